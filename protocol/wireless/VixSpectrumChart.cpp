/*
 * Builds a chart view whose one line series draws each channel's level as a vertical bar, with a
 * wide, flat-capped pen tracing up and back down at each x position. ShowValues replaces every
 * point at once, and Clear empties the series.
 */
#include "VixSpectrumChart.h"

#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

namespace {
constexpr int BarWidth = 10;
}

// The view takes the chart at construction: a chart set later would leave the view's own one to
// nobody.
TVixSpectrumChart::TVixSpectrumChart(QWidget* parent) : QChartView(new QChart, parent), Series1(new QLineSeries)
{
    QChart* chart = this->chart();
    chart->legend()->hide();
    chart->addSeries(Series1);
    QPen pen(Qt::blue);
    pen.setWidth(BarWidth);
    pen.setCapStyle(Qt::FlatCap);
    Series1->setPen(pen);

    auto* x = new QValueAxis;
    // Half a unit on each side keeps the bars of channels 0 and 15 wholly inside the plot.
    x->setRange(-0.5, 15.5);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    x->setTickInterval(1);
    x->setLabelFormat("%d");
    auto* y = new QValueAxis;
    y->setRange(0, MaxLevel);
    y->setTickCount(6);
    y->setLabelFormat("%d");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    Series1->attachAxis(x);
    Series1->attachAxis(y);
    setRenderHint(QPainter::Antialiasing, false);
    setInteractive(false);
}

void TVixSpectrumChart::Clear()
{
    Series1->clear();
}

void TVixSpectrumChart::ShowValues(const uint8_t* values, int count)
{
    QList<QPointF> points;
    // The return to 0 after each peak keeps the line from slanting across to the next channel;
    // values 3, 7 give (0,0) (0,3) (0,0) (1,0) (1,7) (1,0).
    for (int i = 0; i < count; ++i)
        points << QPointF(i, 0) << QPointF(i, values[i]) << QPointF(i, 0);
    Series1->replace(points);
}
