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

constexpr int SplitFuelColumns = 10;
constexpr int SplitFuelRows = 2;


} // namespace

TTabBenzina::TTabBenzina(QWidget* owner) : TConfigPage(owner, "TabBenzina", QStringLiteral("BENZINA"))
{
    TPageBuilder b(this);
    PanelMinimoBenzina = b.Panel("PanelMinimoBenzina", 0, {}, 2);
    b.Label("LabelMinimoBenzina");
    ShapeBenzinaMin = b.Lamp("ShapeBenzinaMin", Qt::white);
    b.Radio("RadioGas");
    b.Radio("RadioRientro");
    b.Radio("RadioBenzina");
    b.Entry("LabelGiriMinimoPerBenzina", "EditGiriMinimoPerBenzina");

    PanelAltiGiriBenzina = b.Panel("PanelAltiGiriBenzina", 0);
    b.Label("LabelAltiGiriBenzina");
    ShapeBenzinaAlti = b.Lamp("ShapeBenzinaAlti", Qt::white);
    b.Radio("RadioGasAltiGiri");
    b.Radio("RadioContributoAltiGiri");
    b.Radio("RadioBenzinaAltiGiri");
    b.Label("LabelGiriPerBenzina");
    // "from" the lower rpm "to" the upper rpm limit.
    auto* range = new QWidget(PanelAltiGiriBenzina);
    auto* row = new QHBoxLayout(range);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(TPageBuilder::NewLabel(range, "LabelRpmRangeStart"));
    row->addWidget(TPageBuilder::NewEntry(range, "EditGiriPerBenzina"));
    row->addSpacing(36);
    row->addWidget(TPageBuilder::NewLabel(range, "LabelRpmRangeStop"));
    EditGiriSupBenzina = TPageBuilder::NewEntry(range, "EditGiriSupBenzina");
    row->addWidget(EditGiriSupBenzina);
    row->addSpacing(36);
    row->addStretch();
    b.Row(range);
    b.Entry("LabelTempiBenzina", "EditTempoBenzina3");
    b.Entry("LabelTempoBenzina1", "EditTempoBenzina1");

    PanelSplitFuel = b.Panel("PanelSplitFuel", 1);
    b.Check("CheckSplitFuel");
    b.Label("LabelRifSplitFuel");
    b.Label("LabelCoeffSplitFuel");
    DrawGridSplitFuel = b.Row(new TDrawGrid(PanelSplitFuel), 1);
    DrawGridSplitFuel->setObjectName(QStringLiteral("DrawGridSplitFuel"));
    DrawGridSplitFuel->SetColCount(SplitFuelColumns);
    DrawGridSplitFuel->SetRowCount(SplitFuelRows);
    DrawGridSplitFuel->setMinimumHeight(56);
    EditRpmForSplitFuel = b.Entry("LabelRpmForSplitFuel", "EditRpmForSplitFuel");
}
