/*
 * Builds the petrol page once, in its constructor, by feeding a TPageBuilder one panel after
 * another: idle petrol, high-rpm petrol, then split fuel. Each builder call adds to the panel
 * opened most recently, so the order of the calls decides where each widget lands. Widgets that
 * other code needs are kept in the public fields, and the rest stay only in the widget tree. The
 * high-rpm panel mixes builder rows with one row made by hand.
 */
#include "TabBenzina.h"

#include "DrawGrid.h"
#include "NumericEdit.h"
#include "PageBuilder.h"
#include "Shape.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {

// The split-fuel grid is sized to 10 columns by 2 rows in the constructor.
constexpr int SplitFuelColumns = 10;
constexpr int SplitFuelRows = 2;
const QColor NoticeColour(0xB0, 0x30, 0x00);

} // namespace

TTabBenzina::TTabBenzina(QWidget* owner) : TConfigPage(owner, "TabBenzina", QStringLiteral("BENZINA"))
{
    TPageBuilder b(this);
    PanelMinimoBenzina = b.Panel("PanelMinimoBenzina", 0, {}, 2);
    LabelAvvisoStrategia = b.Label("LabelAvvisoStrategia");
    // The notice gets bold text and its own text colour through its own font and palette, so only
    // this label changes. It then starts hidden.
    QFont bold = LabelAvvisoStrategia->font();
    bold.setBold(true);
    LabelAvvisoStrategia->setFont(bold);
    QPalette palette = LabelAvvisoStrategia->palette();
    palette.setColor(QPalette::WindowText, NoticeColour);
    LabelAvvisoStrategia->setPalette(palette);
    LabelAvvisoStrategia->hide();
    b.Label("LabelMinimoBenzina");
    ShapeBenzinaMin = b.Lamp("ShapeBenzinaMin", Qt::white);
    RadioGas = b.Radio("RadioGas");
    RadioRientro = b.Radio("RadioRientro");
    RadioBenzina = b.Radio("RadioBenzina");
    EditGiriMinimoPerBenzina = b.Entry("LabelGiriMinimoPerBenzina", "EditGiriMinimoPerBenzina");
    LabelGiriMinimoPerBenzina = b.Caption();

    PanelAltiGiriBenzina = b.Panel("PanelAltiGiriBenzina", 0);
    LabelAltiGiriBenzina = b.Label("LabelAltiGiriBenzina");
    ShapeBenzinaAlti = b.Lamp("ShapeBenzinaAlti", Qt::white);
    RadioGasAltiGiri = b.Radio("RadioGasAltiGiri");
    RadioContributoAltiGiri = b.Radio("RadioContributoAltiGiri");
    RadioBenzinaAltiGiri = b.Radio("RadioBenzinaAltiGiri");
    LabelGiriPerBenzina = b.Label("LabelGiriPerBenzina");
    // "from" the lower rpm "to" the upper rpm limit.
    auto* range = new QWidget(PanelAltiGiriBenzina);
    // The rpm range row is made by hand to put two caption-and-entry pairs on one line. It is
    // parented to PanelAltiGiriBenzina and handed to b.Row after LabelGiriPerBenzina is added.
    auto* row = new QHBoxLayout(range);
    // Zero margins remove the layout's default inset around the row.
    row->setContentsMargins(0, 0, 0, 0);
    LabelRpmRangeStart = TPageBuilder::NewLabel(range, "LabelRpmRangeStart");
    row->addWidget(LabelRpmRangeStart);
    EditGiriPerBenzina = TPageBuilder::NewEntry(range, "EditGiriPerBenzina");
    row->addWidget(EditGiriPerBenzina);
    // A fixed 36-pixel gap follows each entry. The stretch at the end takes the remaining width,
    // so both pairs stay on the left.
    row->addSpacing(36);
    LabelRpmRangeStop = TPageBuilder::NewLabel(range, "LabelRpmRangeStop");
    row->addWidget(LabelRpmRangeStop);
    EditGiriSupBenzina = TPageBuilder::NewEntry(range, "EditGiriSupBenzina");
    row->addWidget(EditGiriSupBenzina);
    row->addSpacing(36);
    row->addStretch();
    b.Row(range);
    EditTempoBenzina3 = b.Entry("LabelTempiBenzina", "EditTempoBenzina3");
    LabelTempiBenzina = b.Caption();
    EditTempoBenzina1 = b.Entry("LabelTempoBenzina1", "EditTempoBenzina1");
    LabelTempoBenzina1 = b.Caption();
    CheckParzializza = b.Check("CheckParzializza");

    PanelSplitFuel = b.Panel("PanelSplitFuel", 1);
    CheckSplitFuel = b.Check("CheckSplitFuel");
    b.Label("LabelRifSplitFuel");
    b.Label("LabelCoeffSplitFuel");
    // b.Row returns the grid it was given, as the assignment shows, so the same pointer is then
    // named and sized.
    DrawGridSplitFuel = b.Row(new TDrawGrid(PanelSplitFuel), 1);
    DrawGridSplitFuel->setObjectName(QStringLiteral("DrawGridSplitFuel"));
    DrawGridSplitFuel->SetColCount(SplitFuelColumns);
    DrawGridSplitFuel->SetRowCount(SplitFuelRows);
    DrawGridSplitFuel->setMinimumHeight(56);
    EditRpmForSplitFuel = b.Entry("LabelRpmForSplitFuel", "EditRpmForSplitFuel");
}
