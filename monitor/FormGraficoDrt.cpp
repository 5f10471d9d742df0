/*
 * Shows an acquisition file as a zoomable line chart. The constructor builds the menus and one
 * line series per entry of the trace table on shared time and value axes, then translates the
 * captions and loads the file. Load reads every row once to fix the value range, and hides the
 * second-bank traces when the file has no second bank. ShowRange fills the series with the rows of
 * the visible time span, keeping only a low and a high point per pixel column when there are too
 * many rows. ShowRange follows every change of the x range, so a zoom redraws from the loaded
 * contents.
 */
#include "FormGraficoDrt.h"

#include "AcquisitionFile.h"
#include "FormGestioneTracce.h"
#include "GasRegistryData.h"
#include "MessageBox.h"
#include "StreamDati.h"
#include "Translator.h"
#include "WindowZoom.h"
#include "WorkingWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QChartView>
#include <QFile>
#include <QFileInfo>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// One chart line: its object name, its pen colour and dash, the translated text (TextId) and fixed
// suffix (Title) that make its legend name, the factor that turns the stored field into the
// plotted value, and that field.
struct TTrace
{
    const char* Name;
    QColor Colour;
    bool Dashed;
    int TextId; // 0: Title only
    const char* Title;
    double Scale;
    AcquisitionFile::TField Field;
};

// Indexed like Series; the scale matches the title's suffix, so " x 1000" with 0.001 plots a
// stored 2500 as 2.5.
const TTrace Traces[TFormGraficoDrt::SeriesCount] = {
    {"Series1", Qt::red, false, 235, " x 1000", 0.001, AcquisitionFile::fGiri},
    {"Series5", QColor(0xc0, 0xc0, 0xc0), false, 236, "", 1, AcquisitionFile::fLambda},
    {"Series6", QColor(0x80, 0x80, 0x80), false, 237, "", 1, AcquisitionFile::fInj},
    {"Series7", QColor(0xff, 0x00, 0xff), false, 238, "", 1, AcquisitionFile::fInjBnz},
    {"Series9", Qt::black, false, 240, "", 1, AcquisitionFile::fPress},
    {"Series11", QColor(0x00, 0xff, 0x00), false, 241, " x 10", 0.1, AcquisitionFile::fTRid},
    {"Series2", QColor(0x00, 0xff, 0x00), false, 242, " x 10", 0.1, AcquisitionFile::fTMot},
    {"Series3", QColor(0xff, 0xff, 0x00), false, 0, "MAP", 1, AcquisitionFile::fMap},
    {"Series4", QColor(255, 128, 0), false, 0, "Level x 10", 0.1, AcquisitionFile::fLiv},
    {"Series8", QColor(243, 156, 53), true, 0, "Corr.Slow x 10", 0.1, AcquisitionFile::fSlow},
    {"Series10", QColor(241, 76, 20), true, 0, "Corr.Fast x 10", 0.1, AcquisitionFile::fFast},
    {"Series15", QColor(78, 151, 168), true, 0, "Ox.Sens.", 1, AcquisitionFile::fOx},
    {"Series13", QColor(0x00, 0x80, 0x80), false, 243, "", 1, AcquisitionFile::fLambda2},
    {"Series12", QColor(0xc0, 0xc0, 0xc0), false, 244, "", 1, AcquisitionFile::fInj2},
    {"Series14", QColor(0x80, 0x80, 0x80), false, 245, "", 1, AcquisitionFile::fInjBnz2},
    {"Series16", QColor(43, 64, 107), true, 0, "Corr.Slow 2 x 10", 0.1, AcquisitionFile::fSlow2},
    {"Series17", QColor(29, 123, 99), true, 0, "Corr.Fast 2 x 10", 0.1, AcquisitionFile::fFast2},
    {"Series18", QColor(179, 8, 14), true, 0, "Ox.Sens. 2", 1, AcquisitionFile::fOx2},
};

// Traces from this index on (Series13 to Series18) are filled only when the file's variant has a
// second bank.
constexpr int FirstSecondBankSeries = 12;

} // namespace

// The order matters: Translate and Load use the menus, series and axes that CreateChart makes, and
// ShowRange inside Load reads the chart view's width.
TFormGraficoDrt::TFormGraficoDrt(QWidget* owner, const QString& fileName) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormGraficoDrt"));
    setWindowTitle(QStringLiteral("Grafico"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    MinimiseApplicationAlong(this);
    MarkWorkingWindow(this);
    resize(DesignedWindowSize);
    CreateChart();
    ZoomAndPlace(this, StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Zoom")));
    Translate(fileName);
    IsLoaded = Load(fileName);
}

// The window lives on the stack for this call; a file that did not load shows nothing more here,
// since a read failure has already shown its message in Load and a missing file shows none.
void TFormGraficoDrt::ShowModal(QWidget* owner, const QString& fileName)
{
    TFormGraficoDrt chart(owner, fileName);
    if (chart.Loaded())
        chart.exec();
}

void TFormGraficoDrt::CreateChart()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    layout->setMenuBar(MainMenu);
    MenuGraficoDrt = MainMenu->addMenu(QStringLiteral("&Grafico"));
    MenuTracce = MenuGraficoDrt->addAction(QStringLiteral("Gestione tracce"), this, &TFormGraficoDrt::MenuTracceClick);
    MenuStampa = MenuGraficoDrt->addAction(QStringLiteral("&Stampa"), this, &TFormGraficoDrt::MenuStampaClick);
    MenuGraficoDrt->addSeparator();
    MenuAnnullaZoom = MenuGraficoDrt->addAction(QStringLiteral("&Annulla zoom"), this, &TFormGraficoDrt::MenuAnnullaZoomClick);
    MenuGraficoDrt->addSeparator();
    MenuEsci = MenuGraficoDrt->addAction(QStringLiteral("&Esci"), this, &TFormGraficoDrt::MenuEsciClick);

    Chart = new QChart;
    Chart->setTitle(QStringLiteral("Grafico dati in tempo reale"));
    Chart->setBackgroundBrush(Qt::white);
    for (int i = 0; i < SeriesCount; ++i) {
        auto* series = new QLineSeries(Chart);
        series->setObjectName(QLatin1String(Traces[i].Name));
        QPen pen(Traces[i].Colour, 2);
        if (Traces[i].Dashed)
            pen.setStyle(Qt::DashLine);
        series->setPen(pen);
        series->setPointsVisible(false);
        Chart->addSeries(series);
        Series[static_cast<size_t>(i)] = series;
    }
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("Tempo (s)"));
    auto* y = new QValueAxis;
    QFont bold = x->labelsFont();
    bold.setBold(true);
    x->setLabelsFont(bold);
    y->setLabelsFont(bold);
    Chart->addAxis(x, Qt::AlignBottom);
    Chart->addAxis(y, Qt::AlignLeft);
    // All series share the one x and the one y axis, so Load sets a single value range for every
    // trace and a zoom moves them together.
    for (QLineSeries* series : Series) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    Chart->legend()->setAlignment(Qt::AlignRight);
    ChartDrt = new QChartView(Chart, this);
    ChartDrt->setObjectName(QStringLiteral("ChartDrt"));
    // Dragging a rectangle zooms both axes; the x range change it makes reaches ShowRange through
    // the connection made in Load.
    ChartDrt->setRubberBand(QChartView::RectangleRubberBand);
    ChartDrt->setRenderHint(QPainter::Antialiasing, false);
    layout->addWidget(ChartDrt);
}

QString TFormGraficoDrt::Text(int id) const
{
    return StreamDati->Translator->GetString(id);
}

// The caption carries the file's name up to its first point.
void TFormGraficoDrt::Translate(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype point = name.indexOf(u'.');
    // For example "prova.drt.bak" puts "prova" after the dash; a name without a point leaves
    // nothing after it.
    setWindowTitle(Text(229) + QStringLiteral(" - ") + (point < 0 ? QString() : name.left(point)));
    MenuGraficoDrt->setTitle(Text(231));
    MenuTracce->setText(Text(232));
    MenuAnnullaZoom->setText(Text(233));
    MenuStampa->setText(Text(23));
    MenuEsci->setText(Text(20));
    Chart->axes(Qt::Horizontal).first()->setTitleText(Text(247));
    Chart->setTitle(Text(246));
    for (int i = 0; i < SeriesCount; ++i) {
        const TTrace& t = Traces[i];
        // A trace with TextId 0 gets its Title alone, as "MAP"; the others append the Title suffix
        // to their translated text.
        Series[static_cast<size_t>(i)]->setName((t.TextId ? Text(t.TextId) : QString()) + QLatin1String(t.Title));
    }
}

bool TFormGraficoDrt::Load(const QString& fileName)
{
    QFile file(fileName);
    // A missing file returns false without a message; only an open or read failure is reported.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly) || !AcquisitionFile::Read(file, Contents)) {
        Contents = {};
        ShowMessageBox(this, Text(234), QApplication::applicationName(), MB_OK | MB_ICONSTOP);
        return false;
    }
    const bool secondBank = AcquisitionFile::HasSecondBank(Contents.Variant);
    // Both bounds start at 0, so the value axis always includes zero: values from 3 to 8 give a
    // range of 0 to 8.
    double minimum = 0, maximum = 0;
    for (int i = 0; i < SeriesCount; ++i) {
        // Traces left hidden do not enter the range, so their values cannot stretch the axis.
        const bool shown = i < FirstSecondBankSeries || secondBank;
        for (size_t row = 0; shown && row < Contents.RowCount; ++row) {
            const double y = TraceValue(i, row);
            minimum = std::min(minimum, y);
            maximum = std::max(maximum, y);
        }
        Series[static_cast<size_t>(i)]->setVisible(shown);
    }
    const double start = Time(0);
    const double end = Time(Contents.RowCount - 1);
    // An empty span, such as all values 0, would give a range of zero width; it becomes 0 to 1
    // instead, and the time axis does the same for equal start and end.
    Chart->axes(Qt::Vertical).first()->setRange(minimum, maximum > minimum ? maximum : minimum + 1);
    auto* x = static_cast<QValueAxis*>(Chart->axes(Qt::Horizontal).first());
    x->setRange(start, end > start ? end : start + 1);
    // The first fill covers the whole file; after that the rangeChanged connection refills the
    // series on each zoom.
    ShowRange(x->min(), x->max());
    connect(x, &QValueAxis::rangeChanged, this, &TFormGraficoDrt::ShowRange);
    return true;
}

double TFormGraficoDrt::Time(size_t row) const
{
    // Rows must come in ascending time, as the binary search of FirstRowFrom and the runs of
    // ColumnRuns rely on; a stored 1500 sits at 1.5 on the x axis.
    return Contents.Value(AcquisitionFile::fTempo, row) * 0.001;
}

double TFormGraficoDrt::TraceValue(int trace, size_t row) const
{
    return Contents.Value(Traces[trace].Field, row) * Traces[trace].Scale;
}

// Splits the rows first..last into runs of one pixel column each; the row before from is a run
// of its own. Returns where each run starts, and last.
std::vector<size_t> TFormGraficoDrt::ColumnRuns(size_t first, size_t last, double from, double width) const
{
    std::vector<size_t> starts;
    for (size_t row = first; row != last;) {
        starts.push_back(row);
        const double x = Time(row);
        // A row before from ends its run at from, so the rows left of the view make one run.
        // Otherwise the run ends at the right edge of the pixel column holding x: from 10, width
        // 0.5 and x 11.2 give floor(2.4) + 1 = 3 columns, so rows before 11.5 join it.
        const double runEnd = x < from ? from : from + (std::floor((x - from) / width) + 1) * width;
        for (++row; row != last && Time(row) < runEnd; ++row) {
        }
    }
    // last closes the final run, so run k covers starts[k] up to but not including starts[k+1].
    starts.push_back(last);
    return starts;
}

void TFormGraficoDrt::ShowRange(double from, double to)
{
    // Two pixels a column: wide enough for pens of width 2, few enough points to redraw at once.
    const size_t columns = static_cast<size_t>(std::max(ChartDrt->width(), DesignedWindowSize.width()) / 2);
    // One row beyond each end, so that the lines run to the edges.
    size_t first = FirstRowFrom(from);
    size_t last = FirstRowFrom(to);
    // Widened by one row on each side that has one, so the row just left of from and the one just
    // right of to are drawn too.
    if (first > 0)
        --first;
    if (last < Contents.RowCount)
        ++last;
    // A view 1000 pixels wide gives 500 columns, so thinning starts above 1000 rows in the span; a
    // narrower view still counts the designed width.
    const bool thinned = last - first > 2 * columns;
    // Each run spans one pixel column, (to - from) / columns wide in time.
    const std::vector<size_t> runs = thinned ? ColumnRuns(first, last, from, (to - from) / columns) : std::vector<size_t>{};
    const bool secondBank = AcquisitionFile::HasSecondBank(Contents.Variant);
    for (int i = 0; i < SeriesCount; ++i) {
        QList<QPointF> shown;
        if (i < FirstSecondBankSeries || secondBank)
            shown = thinned ? Thinned(i, runs) : Points(i, first, last);
        // The whole point list is swapped at once; second-bank traces of a file without that bank
        // get an empty list.
        Series[static_cast<size_t>(i)]->replace(shown);
    }
}

// Binary search for the first row whose time is not below the given time, or RowCount when every
// row is earlier: times 0, 1, 2 and a time of 1.5 give row 2.
size_t TFormGraficoDrt::FirstRowFrom(double time) const
{
    size_t low = 0, high = Contents.RowCount;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (Time(middle) < time)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

QList<QPointF> TFormGraficoDrt::Points(int trace, size_t first, size_t last) const
{
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(last - first));
    for (size_t row = first; row != last; ++row)
        points.append(QPointF(Time(row), TraceValue(trace, row)));
    return points;
}

// The lowest and the highest value of each run, in the order of their times.
QList<QPointF> TFormGraficoDrt::Thinned(int trace, const std::vector<size_t>& runs) const
{
    QList<QPointF> points;
    points.reserve(2 * static_cast<qsizetype>(runs.size()));
    for (size_t run = 0; run + 1 < runs.size(); ++run) {
        // Both extremes start at the run's first row; the strict comparisons keep the earliest row
        // of a repeated extreme.
        size_t low = runs[run], high = runs[run];
        double lowest = TraceValue(trace, low), highest = lowest;
        for (size_t row = runs[run] + 1; row != runs[run + 1]; ++row) {
            const double y = TraceValue(trace, row);
            if (y < lowest) {
                low = row;
                lowest = y;
            }
            if (y > highest) {
                high = row;
                highest = y;
            }
        }
        // Rows 10, 11, 12 valued 5, 2, 8 give low 11 and high 12, hence (t11, 2) then (t12, 8);
        // when both extremes are one row, as for a single row or a flat run, the run gives one
        // point.
        points.append(QPointF(Time(std::min(low, high)), low < high ? lowest : highest));
        if (low != high)
            points.append(QPointF(Time(std::max(low, high)), low < high ? highest : lowest));
    }
    return points;
}

void TFormGraficoDrt::MenuAnnullaZoomClick()
{
    // Goes back to the range before the first zoom; its x range change refills the series through
    // ShowRange.
    Chart->zoomReset();
}

void TFormGraficoDrt::PrintTo(QPrinter& printer)
{
    // The chart view is painted as shown, at its current zoom and trace visibility.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&printer);
    ChartDrt->render(&painter);
}

void TFormGraficoDrt::MenuStampaClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int copies = printer.copyCount();
    // The copies chosen in the dialog are drawn one by one, each with its own painter on the
    // printer, while the printer's own copy count stays 1.
    printer.setCopyCount(1);
    for (int copy = 0; copy < copies; ++copy)
        PrintTo(printer);
}

TFormGestioneTracce* TFormGraficoDrt::CreateTraceDialog()
{
    // Owned by this window, and deleted by MenuTracceClick once it closes.
    auto* dialog = new TFormGestioneTracce(this);
    dialog->setWindowTitle(Text(230));
    dialog->ButtonOk->setText(Text(77));
    dialog->ButtonAnnulla->setText(Text(78));
    int y = 20;
    int height = dialog->height();
    QWidget* previous = nullptr;
    for (int i = 0; i < SeriesCount; ++i) {
        auto* box = new QCheckBox(Series[static_cast<size_t>(i)]->name(), dialog);
        box->setObjectName(QStringLiteral("CheckTrack%1").arg(i));
        // A box starts checked when its series is visible now, so the second-bank traces that Load
        // hid start unchecked.
        box->setChecked(Series[static_cast<size_t>(i)]->isVisible());
        const int boxHeight = box->sizeHint().height();
        box->setGeometry(20, y, dialog->width() - 30, boxHeight);
        if (previous)
            QWidget::setTabOrder(previous, box);
        previous = box;
        // Each box takes 1.5 times its height and the dialog grows by the same: with boxes 20
        // high, the 18 boxes put the buttons at y 560 in a window 600 high.
        y += static_cast<int>(1.5 * boxHeight);
        height += static_cast<int>(1.5 * boxHeight);
    }
    dialog->resize(dialog->width(), height);
    for (QPushButton* button : {dialog->ButtonOk, dialog->ButtonAnnulla})
        button->move(button->x(), y);
    // Tab order runs through the boxes from top to bottom, then OK, then the other button.
    QWidget::setTabOrder(previous, dialog->ButtonOk);
    QWidget::setTabOrder(dialog->ButtonOk, dialog->ButtonAnnulla);
    return dialog;
}

void TFormGraficoDrt::ApplyTraceDialog(TFormGestioneTracce* dialog)
{
    // Boxes are found by the names CreateTraceDialog gave them; only visibility changes, and the
    // points stay as ShowRange filled them.
    for (int i = 0; i < SeriesCount; ++i)
        if (auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("CheckTrack%1").arg(i)))
            Series[static_cast<size_t>(i)]->setVisible(box->isChecked());
}

void TFormGraficoDrt::MenuTracceClick()
{
    TFormGestioneTracce* dialog = CreateTraceDialog();
    // A rejected dialog leaves every trace as it was.
    if (dialog->exec() == QDialog::Accepted)
        ApplyTraceDialog(dialog);
    delete dialog;
}

void TFormGraficoDrt::MenuEsciClick()
{
    close();
}
