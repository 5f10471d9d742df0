// TFormGraficoDrt: a recorded acquisition as a line chart of up to 18 traces against time, with
// rubber-band zoom and its undo, printing, and the trace dialog that switches traces on and off.
// The file is read once and its values kept flat per field; each trace gets, in one call per
// zoom, only the points its pixels can show.
#pragma once

#include "AcquisitionFile.h"

#include <QDialog>

#include <QList>
#include <QPointF>

#include <array>
#include <vector>

class QAction;
class QChart;
class QChartView;
class QLineSeries;
class QMenu;
class QMenuBar;
class QPrinter;
class TFormGestioneTracce;

class TFormGraficoDrt : public QDialog
{
    Q_OBJECT

public:
    static constexpr int SeriesCount = 18;

    // Builds the window and loads the file; Loaded() tells whether it can be shown.
    TFormGraficoDrt(QWidget* owner, const QString& fileName);
    // Opens the file in a chart window and shows it modally; nothing for a missing file, a
    // message for one that cannot be read.
    static void ShowModal(QWidget* owner, const QString& fileName);

    bool Loaded() const { return IsLoaded; }
    // The trace dialog as the menu shows it, and its choice applied.
    TFormGestioneTracce* CreateTraceDialog();
    void ApplyTraceDialog(TFormGestioneTracce* dialog);
    // Prints the chart in landscape, once.
    void PrintTo(QPrinter& printer);

    QMenuBar* MainMenu = nullptr;
    QMenu* MenuGraficoDrt = nullptr;
    QAction* MenuTracce = nullptr;
    QAction* MenuStampa = nullptr;
    QAction* MenuAnnullaZoom = nullptr;
    QAction* MenuEsci = nullptr;
    QChartView* ChartDrt = nullptr;
    QChart* Chart = nullptr;
    std::array<QLineSeries*, SeriesCount> Series{};

public slots:
    void MenuAnnullaZoomClick();
    void MenuStampaClick();
    void MenuTracceClick();
    void MenuEsciClick();

private:
    void CreateChart();
    void Translate(const QString& fileName);
    bool Load(const QString& fileName);
    QString Text(int id) const;
    // Hands each visible trace the points of the time range from..to, thinned to the lowest and
    // highest value per pixel column where there are more points than pixels.
    void ShowRange(double from, double to);
    // A row's time in seconds, and a trace's value in it as the chart draws it.
    double Time(size_t row) const;
    double TraceValue(int trace, size_t row) const;
    // The first row at or after a time.
    size_t FirstRowFrom(double time) const;
    std::vector<size_t> ColumnRuns(size_t first, size_t last, double from, double width) const;
    QList<QPointF> Points(int trace, size_t first, size_t last) const;
    QList<QPointF> Thinned(int trace, const std::vector<size_t>& runs) const;

    AcquisitionFile::TContents Contents; // the whole file

    bool IsLoaded = false;
};
