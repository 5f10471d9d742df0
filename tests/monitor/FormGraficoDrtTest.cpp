// The chart window on acquisition files of every layout: the traces it fills and hides, the time
// axis in seconds, the caption, files it refuses, the trace dialog and printing to a PDF file.
#include "FormGraficoDrt.h"

#include "AcquisitionFile.h"

#include "FormGestioneTracce.h"
#include "ParamFixture.h"
#include "ScriptedMessageBox.h"
#include "StreamDati.h"

#include <QCheckBox>
#include <QChart>
#include <QFile>
#include <QLineSeries>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QValueAxis>

namespace {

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
        StreamDati = Dati.get();
    }
    void TearDown() override
    {
        StreamDati = nullptr;
        TParamFixture::TearDown();
    }
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = Folder.filePath(QString::fromUtf8(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QTemporaryDir Folder;
    TScriptedMessageBox Boxes;
};

} // namespace

TEST_F(ChartWindow, FillsTheTracesOfEachLayoutAndHidesTheSecondBankOfOneBankFiles)
{
    for (int variant = 1; variant <= 8; ++variant) {
        TFormGraficoDrt chart(nullptr, Fixture(variant));
        ASSERT_TRUE(chart.Loaded()) << variant;
        const bool twoBanks = variant % 2 == 0;
        for (int i = 0; i < TFormGraficoDrt::SeriesCount; ++i) {
            QLineSeries* series = chart.Series[static_cast<size_t>(i)];
            const bool filled = i < 12 || twoBanks;
            EXPECT_EQ(series->isVisible(), filled) << variant << " series " << i;
            EXPECT_EQ(series->count(), filled ? 2 : 0) << variant << " series " << i;
        }
        // rpm in thousands at the time in seconds; a layout without the level draws it flat at 0.
        EXPECT_EQ(chart.Series[0]->at(1), QPointF(1.5, 2.5)) << variant;
        EXPECT_EQ(chart.Series[8]->at(0).y(), variant >= 5 ? 4.5 : 0) << variant;
    }
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(ChartWindow, RefusesAnUnreadableFileWithItsMessageAndIgnoresAMissingOne)
{
    struct Case { const char* Name; QByteArray Bytes; bool Loaded; bool Message; };
    const Case cases[] = {
        {"empty.txt", "", false, true},
        {"short row.txt", "Ver. 1 7\r\nTEMPO\r\n0\t1\t2", false, true},
        {"junk.txt", QByteArray(70000, '\x01'), false, true},
        {"columns only.txt", "Ver. 1 99\r\nTEMPO", true, false},
    };
    for (const Case& c : cases) {
        const size_t before = Boxes.Shown().size();
        Boxes.Answer(IDOK);
        TFormGraficoDrt chart(nullptr, Write(c.Name, c.Bytes));
        Boxes.ClearAnswers();
        EXPECT_EQ(chart.Loaded(), c.Loaded) << c.Name;
        ASSERT_EQ(Boxes.Shown().size(), before + (c.Message ? 1 : 0)) << c.Name;
        if (c.Message) {
            EXPECT_EQ(Boxes.Shown().back().Text, Dati->Translator->GetString(234)) << c.Name;
        }
    }
    TFormGraficoDrt missing(nullptr, Folder.filePath("none.txt"));
    EXPECT_FALSE(missing.Loaded());
    EXPECT_EQ(Boxes.Shown().size(), 3u);
}

TEST_F(ChartWindow, TheCaptionCarriesTheNameUpToItsFirstPoint)
{
    QFile::copy(Fixture(7), Folder.filePath("run.1.txt"));
    QFile::copy(Fixture(7), Folder.filePath("plain"));
    TFormGraficoDrt dotted(nullptr, Folder.filePath("run.1.txt"));
    EXPECT_EQ(dotted.windowTitle(), Dati->Translator->GetString(229) + " - run");
    TFormGraficoDrt plain(nullptr, Folder.filePath("plain"));
    EXPECT_EQ(plain.windowTitle(), Dati->Translator->GetString(229) + " - ");
}

TEST_F(ChartWindow, TheTraceDialogListsEveryTraceAndSwitchesThemOnOk)
{
    TFormGraficoDrt chart(nullptr, Fixture(7));
    std::unique_ptr<TFormGestioneTracce> dialog(chart.CreateTraceDialog());
    const int startHeight = TFormGestioneTracce(nullptr).height();
    auto* first = dialog->findChild<QCheckBox*>("CheckTrack0");
    auto* last = dialog->findChild<QCheckBox*>("CheckTrack17");
    ASSERT_TRUE(first && last);
    const int step = static_cast<int>(1.5 * first->height());
    EXPECT_EQ(dialog->height(), startHeight + 18 * step);
    EXPECT_EQ(dialog->ButtonOk->y(), 20 + 18 * step);
    EXPECT_EQ(first->text(), chart.Series[0]->name());
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(last->isChecked());

    first->setChecked(false);
    last->setChecked(true);
    chart.ApplyTraceDialog(dialog.get());
    EXPECT_FALSE(chart.Series[0]->isVisible());
    EXPECT_TRUE(chart.Series[17]->isVisible());
}

TEST_F(ChartWindow, ZoomIsUndoneAndTheChartPrintsToAPdf)
{
    TFormGraficoDrt chart(nullptr, Fixture(8));
    chart.resize(800, 600);
    chart.show();
    chart.Chart->zoomIn(QRectF(100, 100, 50, 50));
    EXPECT_TRUE(chart.Chart->isZoomed());
    chart.MenuAnnullaZoomClick();
    EXPECT_FALSE(chart.Chart->isZoomed());

    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Folder.filePath("chart.pdf"));
    chart.PrintTo(printer);
    QFile pdf(Folder.filePath("chart.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(ChartWindow, ALongRecordingIsThinnedToItsPixelsAndKeepsItsPeaks)
{
    QByteArray bytes = AcquisitionFile::Header(false, QDateTime::currentDateTime());
    for (int i = 0; i < 20000; ++i) {
        TAcquisitionRow row;
        row.Tempo = i * 50;
        row.Giri = i == 12345 ? 6000 : 1000 + i % 7;
        bytes += AcquisitionFile::Row(row, false);
    }
    TFormGraficoDrt chart(nullptr, Write("long.txt", bytes));
    ASSERT_TRUE(chart.Loaded());
    QLineSeries* rpm = chart.Series[0];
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
    TFormGraficoDrt chart(&liveView, Fixture(1));
    ASSERT_TRUE(chart.Loaded());
    chart.show();
    ASSERT_FALSE(liveView.windowState() & Qt::WindowMinimized);

    chart.showMinimized();

    EXPECT_TRUE(liveView.windowState() & Qt::WindowMinimized);
}
