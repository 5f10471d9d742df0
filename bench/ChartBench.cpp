// Opening an hour-long recording (72,000 rows of 18 traces, one every 50 ms) in the chart window
// and zooming it, then opening 50 MB files of the shortest rows and of line breaks. Run by hand;
// prints figures, passes or fails nothing.
// Goals: the window loads, fills and draws its first frame in under 1 s; a zoom step and its undo
// redraw each in under 100 ms (no visible stutter). A 50 MB file takes no more memory than a few
// times its size while it is read and charted, and line breaks alone take next to none.
#include "AcquisitionFile.h"
#include "DataModuleHost.h"
#include "FormGraficoDrt.h"
#include "MessageBox.h"

#include <QChart>
#include <QChartView>
#include <QFile>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using TSteady = std::chrono::steady_clock;
constexpr int Rows = 72000;

double MsSince(TSteady::time_point start)
{
    return std::chrono::duration<double, std::milli>(TSteady::now() - start).count();
}

QByteArray HourOfDriving()
{
    QByteArray file = AcquisitionFile::Header(true, QDateTime::currentDateTime());
    file.reserve(Rows * 150);
    for (int i = 0; i < Rows; ++i) {
        const double phase = i * 0.001;
        TAcquisitionRow row;
        row.Giri = 800 + static_cast<int>(2500 * (1 + std::sin(phase)));
        row.Lambda = std::trunc((0.45 + 0.4 * std::sin(phase * 37)) * 100) * 0.01;
        row.Inj = 3 + std::sin(phase * 3);
        row.InjBnz = 2.5 + std::sin(phase * 3);
        row.Press = 1.1;
        row.TRid = 60 + i % 30;
        row.TMot = 35;
        row.Map = 0.4 + 0.3 * std::sin(phase * 5);
        row.Liv = i % 256;
        row.Slow = (i % 9 - 4) * 0.78125;
        row.Fast = (i % 5 - 2) * 0.78125;
        row.Ox = 0.7;
        row.Lambda2 = row.Lambda;
        row.Inj2 = row.Inj;
        row.InjBnz2 = row.InjBnz;
        row.Slow2 = row.Slow;
        row.Fast2 = row.Fast;
        row.Ox2 = 0.65;
        row.Tempo = i * 50;
        file += AcquisitionFile::Row(row, true);
    }
    return file;
}

void Run(const QString& path)
{
    const auto open = TSteady::now();
    TFormGraficoDrt chart(nullptr, path);
    chart.resize(1024, 745);
    chart.show();
    chart.ChartDrt->grab();
    std::printf("open and first draw: %.0f ms (goal < 1000), loaded %d\n", MsSince(open), chart.Loaded());

    double worst = 0;
    for (int step = 0; step < 5; ++step) {
        const auto zoom = TSteady::now();
        chart.Chart->zoom(2.0);
        chart.ChartDrt->grab();
        worst = std::max(worst, MsSince(zoom));
    }
    const auto undo = TSteady::now();
    chart.MenuAnnullaZoomClick();
    const double reset = MsSince(undo);
    chart.ChartDrt->grab();
    std::printf("undo without drawing: %.0f ms\n", reset);
    std::printf("zoom step, worst of 5: %.0f ms; undo: %.0f ms (goal < 100 each)\n", worst, MsSince(undo));
}

constexpr qsizetype FiftyMegabytes = 50 * 1024 * 1024;

// The process's peak resident memory in MB since the last reset, which the kernel does on
// request.
long PeakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void OpenLarge(const char* what, const QString& path, const QByteArray& header, const QByteArray& line)
{
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(header);
        QByteArray block;
        for (qsizetype i = 0; i < (1 << 20) / line.size(); ++i)
            block += line;
        for (qsizetype written = 0; written < FiftyMegabytes; written += block.size())
            file.write(block);
    }
    bool refused = false;
    const MessageBoxHandler previous = SetMessageBoxHandler([&refused](const TMessageBoxRequest&) {
        refused = true;
        return IDOK;
    });
    ResetPeak();
    const long before = PeakMegabytes();
    const auto open = TSteady::now();
    {
        TFormGraficoDrt chart(nullptr, path);
        std::printf("50 MB of %s: %s in %.0f ms, peak memory +%ld MB\n", what,
                    chart.Loaded() ? "charted" : refused ? "refused with its message" : "not opened", MsSince(open),
                    PeakMegabytes() - before);
    }
    SetMessageBoxHandler(previous);
    QFile::remove(path);
}

} // namespace

int main(int argc, char** argv)
{
    return RunWithDataModule(argc, argv, [](TStreamDati& dati, QTemporaryDir& folder) {
        StreamDati = &dati;
        const QString path = folder.filePath("hour.txt");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(HourOfDriving());
        file.close();
        Run(path);
        const QString large = folder.filePath("large.txt");
        OpenLarge("line breaks", large, AcquisitionFile::Header(true, QDateTime::currentDateTime()), "\r\n");
        OpenLarge("the shortest rows", large, "Ver. 1 1\r\nTEMPO", "\n0 0 0 0 0 0 0 0");
        StreamDati = nullptr;
        return 0;
    });
}
