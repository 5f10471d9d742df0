/*
 * Builds the calibration-edit page's widgets with TPageBuilder: an OBD panel in column 0 and four
 * panels stacked in column 1. Only construction happens here; each control gets its object name
 * and is kept in a member for the page's other code. The two track bars take their limits from
 * TCalibrationRules and are disabled, so they cannot be dragged, with a minus and a plus button
 * beside each.
 */
#include "TabAutoTar.h"

#include "CalibrationRules.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageBuilder.h"
#include "ProgramImages.h"
#include "Shape.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

const QColor EnrichmentRed(Qt::red);
// The OBD connection items in list order; there are nine, so the ten visible lines set below show
// them all without scrolling.
const QStringList ObdConnections = {QStringLiteral("Auto"),
                                    QStringLiteral("1: ISO9141-2"),
                                    QStringLiteral("2: KWP-2000 Fast Init"),
                                    QStringLiteral("3: KWP-2000 Slow Init"),
                                    QStringLiteral("6: CAN Standard 250 kbps"),
                                    QStringLiteral("7: CAN Extended 250 kbps"),
                                    QStringLiteral("8: CAN Standard 500 kbps"),
                                    QStringLiteral("9: CAN Extended 500 kbps"),
                                    QStringLiteral("None")};
constexpr int ObdListLines = 10;
constexpr int StepButtonSize = 28;
constexpr int NoteIndent = 24; // a trim direction's note stands under its button's text

QPushButton* StepButton(QWidget* owner, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(StepButtonSize, StepButtonSize);
    // Tab focus only, so clicking a step button leaves keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// A track bar the user cannot drag: its buttons move it.
QSlider* TrackBar(QWidget* owner, const char* name, int min, int max, int position, int tick)
{
    auto* bar = new QSlider(Qt::Horizontal, owner);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(min, max);
    bar->setValue(position);
    bar->setTickInterval(tick);
    bar->setTickPosition(QSlider::TicksBelow);
    // Disabled, the slider ignores mouse and keys but still shows its position.
    bar->setEnabled(false);
    return bar;
}

// A row of a minus button, a track bar and a plus button.
QWidget* TrackRow(QWidget* owner, const char* name, QPushButton*& minus, const char* minusName, QSlider* bar,
                  QPushButton*& plus, const char* plusName)
{
    auto* row = new QWidget(owner);
    row->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The buttons come back through the reference parameters, so the caller's members are set
    // while the row is built.
    minus = StepButton(row, minusName, QStringLiteral("-"));
    plus = StepButton(row, plusName, QStringLiteral("+"));
    // The bar is created on the panel and moved into the row here, before the layout takes it.
    bar->setParent(row);
    layout->addWidget(minus);
    layout->addWidget(bar, 1);
    layout->addWidget(plus);
    return row;
}

} // namespace

TTabAutoTar::TTabAutoTar(QWidget* owner) : TConfigPage(owner, "TabAutoTar", QStringLiteral("MODIFICA CALIBR"))
{
    using R = TCalibrationRules;
    // The builder is local, so its destructor runs at the end of this constructor and finishes the
    // last panel and the page's bottom stretch.
    TPageBuilder b(this);
    PanelObd = b.Panel("PanelObd", 0);
    auto* state = new QWidget(PanelObd);
    // The four status pictures sit side by side, all hidden but keeping their room; the stretch
    // after them holds them at the left.
    auto* pictures = new QHBoxLayout(state);
    pictures->setContentsMargins(0, 0, 0, 0);
    ImageObdOk = TPageBuilder::NewPicture(state, "ImageObdOk");
    ImageObdKo = TPageBuilder::NewPicture(state, "ImageObdKo");
    ImageObdInfo = TPageBuilder::NewPicture(state, "ImageObdInfo");
    ImageObdError = TPageBuilder::NewPicture(state, "ImageObdError");
    for (QLabel* picture : {ImageObdOk, ImageObdKo, ImageObdInfo, ImageObdError})
        pictures->addWidget(picture);
    pictures->addStretch();
    b.Row(state);
    ComboTipoObd = b.Combo("LabelTipoObd", "ComboTipoObd");
    ComboTipoObd->addItems(ObdConnections);
    ComboTipoObd->setMaxVisibleItems(ObdListLines);
    CheckAdattativita = b.Check("CheckAdattativita");
    b.Label("LabelTipoCorrettori");
    RadioAdattaDiritti = b.Radio("RadioAdattaDiritti");
    // Tags 0 and 1 tell the radios apart; as siblings in one group box, Qt makes them exclusive,
    // and this one starts checked.
    RadioAdattaDiritti->setProperty("Tag", 0);
    RadioAdattaDiritti->setChecked(true);
    b.Label("LabelAdattaNota1")->setIndent(NoteIndent);
    RadioAdattaInvertiti = b.Radio("RadioAdattaInvertiti");
    RadioAdattaInvertiti->setProperty("Tag", 1);
    b.Label("LabelAdattaNota2")->setIndent(NoteIndent);
    CheckAzzeraErroriObd = b.Check("CheckAzzeraErroriObd");
    CheckAzzeraBlackListObd = b.Check("CheckAzzeraBlackListObd");

    // This panel and the next three all go in column 1, each below the one before.
    PanelExtraInj = b.Panel("PanelExtraInj", 1);
    CheckTagliaExtraIniettate = b.Check("CheckTagliaExtraIniettate");
    CheckExtraInj = b.Check("CheckExtraInj");
    TrackBarExtraInj =
        TrackBar(PanelExtraInj, "TrackBarExtraInj", R::ExtraInjMin, R::ExtraInjMax, R::ExtraInjStart, R::ExtraInjTick);
    PanelTrackInj = b.Row(TrackRow(PanelExtraInj, "PanelTrackInj", ButtonMinusExtraInj, "ButtonMinusExtraInj",
                                   TrackBarExtraInj, ButtonPlusExtraInj, "ButtonPlusExtraInj"));

    PanelArricchimentoAcc = b.Panel("PanelArricchimentoAcc", 1);
    LabelArricchimento = b.Label("LabelArricchimento");
    // The lamp sits at the right end of LabelArricchimento's row and starts hidden.
    ShapeArricchimentoOn = b.Lamp("ShapeArricchimentoOn", EnrichmentRed);
    ShapeArricchimentoOn->hide();
    TrackBarArricchimento = TrackBar(PanelArricchimentoAcc, "TrackBarArricchimento", R::EnrichmentMin,
                                     R::EnrichmentMax, 0, R::EnrichmentTick);
    PanelArricchimento = b.Row(TrackRow(PanelArricchimentoAcc, "PanelArricchimento", ButtonMinus, "ButtonMinus",
                                        TrackBarArricchimento, ButtonPlus, "ButtonPlus"));

    PanelGasBenzina = b.Panel("PanelGasBenzina", 1);
    CheckModificaSequenza2 = b.Check("CheckModificaSequenza2");
    b.Label("LabelSequenzaBenzina");
    CheckIstantaneo = b.Check("CheckIstantaneo");

    PanelSmagrimento = b.Panel("PanelSmagrimento", 1);
    EditSmagrimento = b.Entry("LabelSmagrimento", "EditSmagrimento");
    // Caption() returns the caption that Entry just made, so it is read before any later entry or
    // list replaces it.
    LabelSmagrimento = b.Caption();
}
