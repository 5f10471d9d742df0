/*
 * Builds the lambda page: probe combos, the return from cut-off, the rear oxygen readings, the
 * emulation levels with a 13-by-2 emission grid, and a hidden panel of radios. The hidden panel
 * keeps the threshold choice fixed. Widgets that stay hidden are still built and stored, so other
 * code can read and write them.
 */
#include "TabLambda.h"

#include "DrawGrid.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PageBuilder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// The emission grid is 13 columns by 2 rows.
constexpr int EmissionColumns = 13;
constexpr int EmissionRows = 2;


} // namespace

TTabLambda::TTabLambda(QWidget* owner) : TConfigPage(owner, "TabLambda", QStringLiteral("LAMBDA"))
{
    TPageBuilder b(this);
    b.Panel("PanelSonde", 0);
    ComboTipoLambda = b.Combo("LabelTipoLambda", "ComboTipoLambda");
    LabelTipoLambda = b.Caption();
    ComboSonda1 = b.Combo("LabelTipoSonda1", "ComboSonda1");
    LabelTipoSonda1 = b.Caption();
    ComboSonda2 = b.Combo("LabelTipoSonda2", "ComboSonda2");
    LabelTipoSonda2 = b.Caption();

    PanelRientroCutoff = b.Panel("PanelRientroCutoff", 0);
    b.Label("LabelRientroDaCutoff");
    EditSmagrRientroCutoff = b.Entry("LabelSmagrRientroCutoff", "EditSmagrRientroCutoff");
    EditNumeroIniettateSmagr = b.Entry("LabelNumeroIniettateSmagr", "EditNumeroIniettateSmagr");
    // The cut-off pair is never shown.
    QLabel* pairCaption = b.Label("LabelGiriTempoCutoff");
    EditGiriCutoff = b.Entry("LabelGiriCutoff", "EditGiriCutoff");
    QLabel* rpmCaption = b.Caption();
    EditTempoCutoff = b.Entry("LabelTempoCutoff", "EditTempoCutoff");
    QLabel* timeCaption = b.Caption();
    // The casts give the initializer list a single element type, QWidget*, because it mixes QLabel
    // and TNumericEdit pointers. Hiding the widgets one by one leaves the rest of
    // PanelRientroCutoff visible.
    for (QWidget* hidden : {static_cast<QWidget*>(pairCaption), static_cast<QWidget*>(EditGiriCutoff),
                            static_cast<QWidget*>(rpmCaption), static_cast<QWidget*>(EditTempoCutoff),
                            static_cast<QWidget*>(timeCaption)})
        hidden->hide();

    PanelObdLambda = b.Panel("PanelObdLambda", 1);
    b.Label("LabelLambdaPost", QStringLiteral("Lambda post."));
    // Both voltages read n.d. until other code sets them.
    LabOxigen0 = b.Label("LabOxigen0", QStringLiteral("n.d."));
    LabOxigen1 = b.Label("LabOxigen1", QStringLiteral("n.d."));

    // Emulation levels: the front probe's high and low level beside the rear probe's steady and
    // cut-off level.
    PanelEmissioni = b.Panel("PanelEmissioni", 0, {}, 2);
    b.Label("LabelEmulazione");
    // The level table is laid out by hand as a grid.
    auto* levels = new QWidget(PanelEmissioni);
    auto* grid = new QGridLayout(levels);
    grid->setContentsMargins(0, 0, 0, 0);
    // Columns: 0 holds captions, 1 the front entries, 2 a gap of at least 40 pixels, 3 the rear
    // entries, 4 another gap, and 5 a stretch that keeps the table on the left. Rows: 0 holds the
    // headings, 1 and 2 the high/steady and low/cut-off levels, and 3 the rpm delay under the
    // front column.
    grid->addWidget(TPageBuilder::NewLabel(levels, "LabelLivelloAnteriore"), 0, 1);
    grid->addWidget(TPageBuilder::NewLabel(levels, "LabelLivelloPosteriore"), 0, 3);
    grid->addWidget(TPageBuilder::NewLabel(levels, "LabelLivEmulAlto"), 1, 0);
    grid->addWidget(TPageBuilder::NewLabel(levels, "LabelLivEmulBasso"), 2, 0);
    EditLivEmulAlto = TPageBuilder::NewEntry(levels, "EditLivEmulAlto");
    EditLivEmulBasso = TPageBuilder::NewEntry(levels, "EditLivEmulBasso");
    EditLivEmulStabilizzato = TPageBuilder::NewEntry(levels, "EditLivEmulStabilizzato");
    EditLivEmulCutoff = TPageBuilder::NewEntry(levels, "EditLivEmulCutoff");
    grid->addWidget(EditLivEmulAlto, 1, 1);
    grid->addWidget(EditLivEmulBasso, 2, 1);
    grid->addWidget(EditLivEmulStabilizzato, 1, 3);
    grid->addWidget(EditLivEmulCutoff, 2, 3);
    grid->addWidget(TPageBuilder::NewLabel(levels, "LabelRitardoGiriEmulazione"), 3, 0);
    EditRitardoGiriEmulazione = TPageBuilder::NewEntry(levels, "EditRitardoGiriEmulazione");
    grid->addWidget(EditRitardoGiriEmulazione, 3, 1);
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnMinimumWidth(4, 40);
    grid->setColumnStretch(5, 1);
    b.Row(levels);
    DrawGridEmissioni = b.Row(new TDrawGrid(PanelEmissioni), 1);
    DrawGridEmissioni->setObjectName(QStringLiteral("DrawGridEmissioni"));
    DrawGridEmissioni->SetColCount(EmissionColumns);
    DrawGridEmissioni->SetRowCount(EmissionRows);
    DrawGridEmissioni->setMinimumHeight(120);
    // These are hidden, unlaid-out labels, as on the K-map page.
    for (const char* name : {"ImageRedBallEmi", "ImageGreenBallEmi"})
        TPageBuilder::NewLabel(PanelEmissioni, name)->hide();

    // Never shown: the thresholds stay chosen.
    QGroupBox* development = b.Panel("PanelEmulSviluppo", 0);
    // Checking a radio before its panel is hidden fixes the choice. The two radios share a parent,
    // so Qt's auto-exclusivity keeps only one of them checked.
    RadioSoglieEmul = b.Radio("RadioSoglieEmul");
    RadioSoglieEmul->setChecked(true);
    RadioRitardiEmul = b.Radio("RadioRitardiEmul");
    // Only this radio carries a Tag property. Reading Tag from the other radio gives an invalid
    // QVariant, which converts to 0.
    RadioRitardiEmul->setProperty("Tag", 1);
    development->hide();
}
