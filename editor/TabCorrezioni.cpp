/*
 * Builds the corrections page from two panels, each with a caption label and a 9-by-2 temperature
 * grid made by TemperatureGrid. That helper also hands back the grid's two unit labels through
 * reference parameters, and they go straight into the page's fields.
 */
#include "TabCorrezioni.h"

#include "DrawGrid.h"
#include "PageBuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int TemperatureColumns = 9;
constexpr int TemperatureRows = 2;

// A temperature grid with the units of its two rows beside them.
TDrawGrid* TemperatureGrid(TPageBuilder& b, const char* name, const char* degrees, const char* percent,
                           QLabel*& degreesLabel, QLabel*& percentLabel)
{
    // The row is parented to the builder's current panel, so TemperatureGrid must be called right
    // after that panel is opened.
    auto* row = new QWidget(b.Current());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* units = new QVBoxLayout;
    degreesLabel = TPageBuilder::NewLabel(row, degrees, QStringLiteral("(°C)"));
    percentLabel = TPageBuilder::NewLabel(row, percent, QStringLiteral("(±100%)"));
    // Equal stretch splits the unit column's height between the two labels, one beside each of the
    // grid's two rows.
    units->addWidget(degreesLabel, 1);
    units->addWidget(percentLabel, 1);
    layout->addLayout(units);
    auto* grid = new TDrawGrid(row);
    grid->setObjectName(QLatin1String(name));
    grid->SetColCount(TemperatureColumns);
    grid->SetRowCount(TemperatureRows);
    grid->setMinimumHeight(56);
    // Stretch 1 gives the grid all the spare width beside the labels.
    layout->addWidget(grid, 1);
    b.Row(row, 1);
    return grid;
}

} // namespace

TTabCorrezioni::TTabCorrezioni(QWidget* owner) : TConfigPage(owner, "TabCorrezioni", QStringLiteral("CORREZIONI"))
{
    TPageBuilder b(this);
    b.Panel("PanelTempRid", 0);
    LabelRiferimentiRid = b.Label("LabelRiferimentiRid");
    DrawGridTempRid = TemperatureGrid(b, "DrawGridTempRid", "LabelGC", "LabelPM25", LabelGC, LabelPM25);
    b.Panel("PanelTempGas", 0);
    LabelRiferimentiGas = b.Label("LabelRiferimentiGas");
    DrawGridTempGas = TemperatureGrid(b, "DrawGridTempGas", "LabelGCMot", "LabelPM25Mot", LabelGCMot, LabelPM25Mot);
}
