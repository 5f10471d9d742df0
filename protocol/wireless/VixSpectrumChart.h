// The spectrum of the 16 radio channels: one vertical bar per channel, drawn by a line series
// with a wide pen on fixed axes (x -0.5 to 15.5, y 0 to 50).
#pragma once

#include <QtCharts/QChartView>

#include <cstdint>

class QLineSeries;

class TVixSpectrumChart : public QChartView
{
    Q_OBJECT

public:
    explicit TVixSpectrumChart(QWidget* parent = nullptr);

    void Clear();
    // Three points per channel: (i, 0), (i, value), (i, 0).
    void ShowValues(const uint8_t* values, int count);

    QLineSeries* Series1;

    static constexpr double MaxLevel = 50;
};
