#include "TabCorrezioni.h"

#include "DrawGrid.h"
#include "NumericEdit.h"
#include "PageBuilder.h"

#include <QGroupBox>
#include <QLabel>

namespace {

constexpr int TemperatureColumns = 9;
constexpr int TemperatureRows = 2;

TDrawGrid* TemperatureGrid(TPageBuilder& b, const char* name)
{
    auto* grid = b.Row(new TDrawGrid(b.Current()), 1);
    grid->setObjectName(QLatin1String(name));
    grid->SetColCount(TemperatureColumns);
    grid->SetRowCount(TemperatureRows);
    grid->setMinimumHeight(56);
    return grid;
}

} // namespace

TTabCorrezioni::TTabCorrezioni(QWidget* owner) : TConfigPage(owner, "TabCorrezioni", QStringLiteral("CORREZIONI"))
{
    TPageBuilder b(this);
    b.Panel("PanelTempRid", 0);
    b.Label("LabelRiferimentiRid");
    DrawGridTempRid = TemperatureGrid(b, "DrawGridTempRid");
    b.Panel("PanelTempGas", 0);
    b.Label("LabelRiferimentiGas");
    DrawGridTempGas = TemperatureGrid(b, "DrawGridTempGas");

    // Entries that share the commit path but stay hidden.
    QGroupBox* hidden = b.Panel("PanelNascosti", 0);
    b.Entry("LabelTMaxExtraInjBenz", "EditTMaxExtraInjBenz");
    b.Entry("LabelExtraIniettate", "EditTempoGasExtra");
    b.Entry("LabelGiriAutotaratura", "EditGiriAutotaratura");
    b.Entry("LabelTempTaratura", "EditTempTaratura");
    hidden->hide();
}
