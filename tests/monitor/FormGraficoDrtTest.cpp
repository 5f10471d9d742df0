// The chart window on acquisition files of every layout: the traces it fills and hides, the time
// axis in seconds, the caption, files it refuses, the trace dialog and printing to a PDF file.
#include "FormGraficoDrt.h"

#include "AcquisitionFile.h"

#include "FormGestioneTracce.h"
#include "ParamFixture.h"
#include "ScriptedMessageBox.h"
#include "StreamDati.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QValueAxis>

#include <functional>

namespace {

// Builds the path of the acquisition fixture for a layout variant under the folder given by
// VORNC_MONITOR_TEST_SOURCES.
QString Fixture(int variant)
{
    return QStringLiteral(VORNC_MONITOR_TEST_SOURCES "/acquisitions/variant%1.txt").arg(variant);
}

class ChartWindow : public TParamFixture
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        // The chart window reads the global StreamDati, so it is pointed at this fixture's data
        // module for the test.
        StreamDati = Dati.get();
    }
    void TearDown() override
    {
        // Cleared before the base tear-down releases the module, so nothing is left pointing at
        // it.
        StreamDati = nullptr;
        TParamFixture::TearDown();
    }
    // Writes the bytes to a file in the temporary folder and returns its path for the window to
    // load.
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = Folder.filePath(QString::fromUtf8(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Temporary folder for written files and PDF output, removed with the fixture.
    QTemporaryDir Folder;
    // Records the message boxes the window shows and answers them as scripted.
    TScriptedMessageBox Boxes;
};

} // namespace

TEST_F(ChartWindow, FillsTheTracesOfEachLayoutAndHidesTheSecondBankOfOneBankFiles)
{
    // Variants 1 to 8: even numbers are two-bank layouts, odd ones one-bank.
    for (int variant = 1; variant <= 8; ++variant) {
        TFormGraficoDrt chart(nullptr, Fixture(variant));
        ASSERT_TRUE(chart.Loaded()) << variant;
        const bool twoBanks = variant % 2 == 0;
        for (int i = 0; i < TFormGraficoDrt::SeriesCount; ++i) {
            QLineSeries* series = chart.Series[static_cast<size_t>(i)];
            // The first 12 series are filled from the file's two rows for every layout; the rest
            // only for two banks, and otherwise stay hidden and empty.
            const bool filled = i < 12 || twoBanks;
            EXPECT_EQ(series->isVisible(), filled) << variant << " series " << i;
            EXPECT_EQ(series->count(), filled ? 2 : 0) << variant << " series " << i;
        }
        // rpm in thousands at the time in seconds; a layout without the level draws it flat at 0.
        EXPECT_EQ(chart.Series[0]->at(1), QPointF(1.5, 2.5)) << variant;
        // Series 8 carries the level: layouts 5 to 8 show 4.5 and the earlier ones draw it at 0.
        EXPECT_EQ(chart.Series[8]->at(0).y(), variant >= 5 ? 4.5 : 0) << variant;
    }
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(ChartWindow, EachTraceChartsItsOwnFieldOfEveryRowAtItsScale)
{
    // Every field of a row differs from the others, so that a trace showing another's field shows.
    auto rowAt = [](int i) {
        TAcquisitionRow r;
        r.Tempo = 40 * i;
        r.Giri = 1000 + i;
        double* reals[] = {&r.Lambda, &r.Inj, &r.InjBnz, &r.Press, &r.TRid, &r.TMot, &r.Map, &r.Slow,
                           &r.Fast, &r.Ox, &r.Lambda2, &r.Inj2, &r.InjBnz2, &r.Slow2, &r.Fast2, &r.Ox2};
        for (size_t f = 0; f < std::size(reals); ++f)
            *reals[f] = 0.5 * (f + 1) + 0.125 * i;
        r.Liv = 30 + i;
        return r;
    };
    QByteArray bytes = AcquisitionFile::Header(true, QDateTime::currentDateTime());
    for (int i = 0; i < 3; ++i)
        bytes += AcquisitionFile::Row(rowAt(i), true);
    TFormGraficoDrt chart(nullptr, Write("fields.txt", bytes));
    ASSERT_TRUE(chart.Loaded());

    struct Trace { const char* Name; std::function<double(const TAcquisitionRow&)> Value; };
    // The table follows the order of chart.Series, which is not the order of the object names, and
    // gives each series its field and scale: rpm times 0.001; temperatures, level, slow and fast
    // times 0.1.
    const Trace traces[] = {
        {"Series1", [](auto& r) { return r.Giri * 0.001; }}, {"Series5", [](auto& r) { return r.Lambda; }},
        {"Series6", [](auto& r) { return r.Inj; }},          {"Series7", [](auto& r) { return r.InjBnz; }},
        {"Series9", [](auto& r) { return r.Press; }},        {"Series11", [](auto& r) { return r.TRid * 0.1; }},
        {"Series2", [](auto& r) { return r.TMot * 0.1; }},   {"Series3", [](auto& r) { return r.Map; }},
        {"Series4", [](auto& r) { return r.Liv * 0.1; }},    {"Series8", [](auto& r) { return r.Slow * 0.1; }},
        {"Series10", [](auto& r) { return r.Fast * 0.1; }},  {"Series15", [](auto& r) { return r.Ox; }},
        {"Series13", [](auto& r) { return r.Lambda2; }},     {"Series12", [](auto& r) { return r.Inj2; }},
        {"Series14", [](auto& r) { return r.InjBnz2; }},     {"Series16", [](auto& r) { return r.Slow2 * 0.1; }},
        {"Series17", [](auto& r) { return r.Fast2 * 0.1; }}, {"Series18", [](auto& r) { return r.Ox2; }},
    };
    // Equal sizes mean every series of the chart is checked against one field.
    ASSERT_EQ(std::size(traces), chart.Series.size());
    for (size_t t = 0; t < std::size(traces); ++t) {
        QLineSeries* series = chart.Series[t];
        EXPECT_EQ(series->objectName(), traces[t].Name);
        ASSERT_EQ(series->count(), 3) << traces[t].Name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(series->at(i).x(), 0.04 * i) << traces[t].Name << " row " << i;
            // Compared as floats, so single-precision storage of the points still passes.
            EXPECT_FLOAT_EQ(series->at(i).y(), traces[t].Value(rowAt(i))) << traces[t].Name << " row " << i;
        }
    }
}

TEST_F(ChartWindow, RefusesAnUnreadableFileWithItsMessageAndIgnoresAMissingOne)
{
    struct Case { const char* Name; QByteArray Bytes; bool Loaded; bool Message; };
    // Each case must fail to load and show text 234 once.
    const Case cases[] = {
        {"empty.txt", "", false, true},
        {"short row.txt", "Ver. 1 7\r\nTEMPO\r\n0\t1\t2", false, true},
        {"junk.txt", QByteArray(70000, '\x01'), false, true},
        {"layout 99.txt", "Ver. 1 99\r\nTEMPO", false, true},
        {"header only.txt", AcquisitionFile::Header(false, QDateTime::currentDateTime()), false, true},
        {"header line only.txt", "Ver. 1 7 real time data ECU8302, 1 June 2026\r\n", false, true},
        {"blank lines.txt", AcquisitionFile::Header(true, QDateTime::currentDateTime()) + QByteArray(100000, '\n'), false, true},
    };
    for (const Case& c : cases) {
        const size_t before = Boxes.Shown().size();
        // An OK answer is queued for the box each bad file raises and dropped after, so an unused
        // answer cannot reach the next case.
        Boxes.Answer(IDOK);
        TFormGraficoDrt chart(nullptr, Write(c.Name, c.Bytes));
        Boxes.ClearAnswers();
        EXPECT_EQ(chart.Loaded(), c.Loaded) << c.Name;
        ASSERT_EQ(Boxes.Shown().size(), before + (c.Message ? 1 : 0)) << c.Name;
        if (c.Message) {
            EXPECT_EQ(Boxes.Shown().back().Text, Dati->Translator->GetString(234)) << c.Name;
        }
    }
    // A missing file loads nothing and adds no box: the total stays at one per case.
    TFormGraficoDrt missing(nullptr, Folder.filePath("none.txt"));
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(Boxes.Shown().size(), std::size(cases));
}

TEST_F(ChartWindow, TheCaptionCarriesTheNameUpToItsFirstPoint)
{
    QFile::copy(Fixture(7), Folder.filePath("run.1.txt"));
    QFile::copy(Fixture(7), Folder.filePath("plain"));
    TFormGraficoDrt dotted(nullptr, Folder.filePath("run.1.txt"));
    // The caption is text 229, a dash and the file name up to its first point: "run.1.txt" gives
    // "run", while a name without a point leaves nothing after the dash.
    EXPECT_EQ(dotted.windowTitle(), Dati->Translator->GetString(229) + " - run");
    TFormGraficoDrt plain(nullptr, Folder.filePath("plain"));
    EXPECT_EQ(plain.windowTitle(), Dati->Translator->GetString(229) + " - ");
}

// Every trace is named whole in the legend, in both languages, at the window's own size and at a
// small one: the names are read from what the chart draws.
TEST_F(ChartWindow, TheLegendShowsEveryTraceNameWhole)
{
    for (int language : {0, 1}) {
        Dati->Translator->SetLanguage(language);
        TFormGraficoDrt chart(nullptr, Fixture(8));
        ASSERT_TRUE(chart.Loaded());
        chart.show();
        // Checked at the window's own size and at 800 by 600; processing events lets the chart lay
        // out the legend before its text items are read.
        for (const QSize size : {chart.size(), QSize(800, 600)}) {
            chart.resize(size);
            QApplication::processEvents();
            QStringList drawn;
            // Collects the visible text items the chart has drawn into its scene.
            for (QGraphicsItem* item : chart.ChartDrt->scene()->items())
                if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                    drawn << text->toPlainText();
            for (QLineSeries* series : chart.Series) {
                ASSERT_TRUE(series->isVisible());
                EXPECT_TRUE(drawn.contains(series->name()))
                    << language << " " << size.width() << ": " << series->name().toStdString();
            }
        }
    }
}

TEST_F(ChartWindow, TheTraceDialogListsEveryTraceAndSwitchesThemOnOk)
{
    TFormGraficoDrt chart(nullptr, Fixture(7));
    // Variant 7 is a one-bank layout, so its last series is hidden and its box starts unchecked.
    std::unique_ptr<TFormGestioneTracce> dialog(chart.CreateTraceDialog());
    // Height of a fresh dialog, before any trace boxes are added.
    const int startHeight = TFormGestioneTracce(nullptr).height();
    auto* first = dialog->findChild<QCheckBox*>("CheckTrack0");
    auto* last = dialog->findChild<QCheckBox*>("CheckTrack17");
    ASSERT_TRUE(first && last);
    // Each of the 18 boxes adds one and a half box heights: with 20-pixel boxes the step is 30,
    // the dialog grows by 540 and OK sits at y = 560.
    const int step = static_cast<int>(1.5 * first->height());
    EXPECT_EQ(dialog->height(), startHeight + 18 * step);
    EXPECT_EQ(dialog->ButtonOk->y(), 20 + 18 * step);
    EXPECT_EQ(first->text(), chart.Series[0]->name());
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(last->isChecked());

    first->setChecked(false);
    last->setChecked(true);
    // Applying the dialog switches each series to its box's state.
    chart.ApplyTraceDialog(dialog.get());
    EXPECT_FALSE(chart.Series[0]->isVisible());
    EXPECT_TRUE(chart.Series[17]->isVisible());
}

TEST_F(ChartWindow, ZoomIsUndoneAndTheChartPrintsToAPdf)
{
    TFormGraficoDrt chart(nullptr, Fixture(8));
    chart.resize(800, 600);
    chart.show();
    // Zooms into a small rectangle; the undo item must return the chart to its full range.
    chart.Chart->zoomIn(QRectF(100, 100, 50, 50));
    EXPECT_TRUE(chart.Chart->isZoomed());
    chart.MenuAnnullaZoomClick();
    EXPECT_FALSE(chart.Chart->isZoomed());

    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Folder.filePath("chart.pdf"));
    // Printing goes to a PDF file that must start with the PDF signature, and leaves the printer
    // in landscape.
    chart.PrintTo(printer);
    QFile pdf(Folder.filePath("chart.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(ChartWindow, ALongRecordingIsThinnedToItsPixelsAndKeepsItsPeaks)
{
    QByteArray bytes = AcquisitionFile::Header(false, QDateTime::currentDateTime());
    // 20000 rows 50 ms apart, 1000 to 1006 rpm, with one 6000 rpm spike at row 12345.
    for (int i = 0; i < 20000; ++i) {
        TAcquisitionRow row;
        row.Tempo = i * 50;
        row.Giri = i == 12345 ? 6000 : 1000 + i % 7;
        bytes += AcquisitionFile::Row(row, false);
    }
    TFormGraficoDrt chart(nullptr, Write("long.txt", bytes));
    ASSERT_TRUE(chart.Loaded());
    QLineSeries* rpm = chart.Series[0];
    // Thinned to fewer than 2000 points, the spike still shows as 6.0 and the last point stays at
    // 19999 * 0.05 = 999.95 s.
    EXPECT_LT(rpm->count(), 2000);
    double highest = 0;
    for (const QPointF& p : rpm->points())
        highest = std::max(highest, p.y());
    EXPECT_EQ(highest, 6.0);
    EXPECT_EQ(rpm->at(rpm->count() - 1).x(), 19999 * 0.05);

    // Zoomed into a few seconds, every point of the range is there.
    auto* x = chart.Chart->axes(Qt::Horizontal).first();
    x->setRange(100.0, 102.0);
    EXPECT_EQ(rpm->count(), 1 + 41); // the one before 100 s, then 100 s to 102 s
}

// Minimising the chart minimises the program's other shown windows with it, as the other working
// windows do.
TEST_F(ChartWindow, MinimisingItMinimisesTheOtherWindows)
{
    QWidget liveView;
    liveView.show();
    // The live view stands as the chart's parent window.
    TFormGraficoDrt chart(&liveView, Fixture(1));
    ASSERT_TRUE(chart.Loaded());
    chart.show();
    ASSERT_FALSE(liveView.windowState() & Qt::WindowMinimized);

    chart.showMinimized();

    EXPECT_TRUE(liveView.windowState() & Qt::WindowMinimized);
}
