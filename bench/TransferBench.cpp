// Whole-configuration transfers against the simulated ECU pacing its bytes at the line speed, and
// loading and saving a configuration file. Run by hand; prints figures, passes or fails nothing.
//
// A read and a write are timed at 9600 and at 115200 baud and printed against the wire-time
// bound: every byte that crosses the line (request, its echo and the reply; 10 bits a byte) plus
// the pauses the transfer takes. Goals: at most 1.10 times the bound at 9600, 1.5 at 115200.
// The simulator paces only what it sends (echo and reply); the host's requests reach it at once,
// so the figure against the paced part alone is printed too.
// Loading and saving a configuration file: goal under 20 ms each.
#include "Clock.h"
#include "DataModuleHost.h"
#include "EcuModel.h"
#include "EcuSimulator.h"
#include "PauseCountingClock.h"
#include "PersCodes.h"
#include "RequestParser.h"
#include "ResourceFunctions.h"
#include "SerialPortMap.h"
#include "StreamDati.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using TSteady = std::chrono::steady_clock;
constexpr int All = TStreamDati::AllGroups;
constexpr int BitsPerByte = 10;
constexpr int FileRuns = 20;

double MsSince(TSteady::time_point start)
{
    return std::chrono::duration<double, std::milli>(TSteady::now() - start).count();
}

struct TWireBytes
{
    uint64_t Requests = 0; // sent by the host; the pseudo-terminal does not pace them
    uint64_t All = 0;      // the requests, their echo and the replies
};

// The bytes that crossed the line for the traced requests: each request, its echo and the reply
// a copy of the ECU as it stood before the transfer gives to it.
TWireBytes WireBytes(TEcuSimulator& sim, const TEcuModel& before)
{
    TEcuModel replay;
    replay.Identity = before.Identity;
    replay.Family = before.Family;
    replay.SessionOpen = before.SessionOpen;
    replay.Params = before.Params;
    TWireBytes bytes;
    for (const std::vector<uint8_t>& frame : sim.Trace()) {
        TRequestParser parser;
        for (uint8_t b : frame)
            if (parser.Feed(b)) {
                bytes.Requests += frame.size();
                bytes.All += 2 * frame.size() + replay.Answer(parser.Take()).size();
            }
    }
    return bytes;
}

TEcuModel Snapshot(TEcuSimulator& sim)
{
    TEcuModel copy;
    sim.Edit([&copy](TEcuModel& ecu) {
        copy.Identity = ecu.Identity;
        copy.Family = ecu.Family;
        copy.SessionOpen = ecu.SessionOpen;
        copy.Params = ecu.Params;
    });
    return copy;
}

void TimeTransfer(TStreamDati& dati, TEcuSimulator& sim, int mode, const char* name, int baud)
{
    TPauseCountingClock clock;
    const TEcuModel before = Snapshot(sim);
    sim.ClearTrace();
    const auto start = TSteady::now();
    const bool ok = dati.TransferAll(mode, "", 0, All, false);
    const double elapsedMs = MsSince(start);
    const TWireBytes bytes = WireBytes(sim, before);
    const auto lineMs = [baud](uint64_t count) { return double(count) * BitsPerByte * 1000 / baud; };
    const double boundMs = lineMs(bytes.All) + double(clock.PausedMs);
    const double pacedMs = lineMs(bytes.All - bytes.Requests) + double(clock.PausedMs);
    std::printf("%-6s %6d baud: %s %9.1f ms, bound %9.1f ms (%llu bytes on the line, %llu of them requests; "
                "%llu ms of pauses), ratio %.3f; %.3f of the paced part alone\n",
                name, baud, ok ? "ok  " : "FAIL", elapsedMs, boundMs,
                static_cast<unsigned long long>(bytes.All), static_cast<unsigned long long>(bytes.Requests),
                static_cast<unsigned long long>(clock.PausedMs), elapsedMs / boundMs, elapsedMs / pacedMs);
}

void TimeEcuTransfers(TStreamDati& dati, int baudIndex)
{
    TEcuSimulator sim;
    sim.SetIdentity({0x12, 55, 0x05, 0x02, 0x00, 0x00});
    sim.SetPacing(true);
    if (!sim.Start()) {
        std::printf("no pseudo-terminal for the simulated ECU\n");
        return;
    }
    setenv(SerialPortsVariable, sim.SlavePath().c_str(), 1);
    ComSerGas* gas = dati.GasConnection->Protocol;
    gas->Disconnect();
    gas->SetBaudIndex(baudIndex);
    uint8_t identity[EcuIdentitySize] = {};
    if (!gas->FindInterface(identity) || !gas->Connect() || !dati.ReadEcuIdentity()) {
        std::printf("the simulated ECU did not answer at index %d\n", baudIndex);
        return;
    }
    const int baud = BaudRateTable[gas->GetBaudIndex()];
    TimeTransfer(dati, sim, TStreamDati::tmReadEcu, "read", baud);
    TimeTransfer(dati, sim, TStreamDati::tmWriteEcu, "write", baud);
    const std::vector<int> bauds = sim.TraceBauds();
    if (!bauds.empty() && std::any_of(bauds.begin(), bauds.end(), [baud](int b) { return b != baud; }))
        std::printf("       note: not every frame went at %d baud\n", baud);
    gas->Disconnect();
}

void TimeFileTransfers(TStreamDati& dati, const QTemporaryDir& dir)
{
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bench.cfg")));
    for (const auto& [mode, name] :
         {std::pair{int(TStreamDati::tmSaveFile), "save"}, std::pair{int(TStreamDati::tmLoadFile), "load"}}) {
        std::vector<double> times;
        for (int i = 0; i < FileRuns; ++i) {
            const auto start = TSteady::now();
            if (!dati.TransferAll(mode, path.constData(), 0, All, false)) {
                std::printf("%s of a configuration file failed\n", name);
                return;
            }
            times.push_back(MsSince(start));
        }
        std::sort(times.begin(), times.end());
        std::printf("%-6s configuration file (%lld bytes): median %.2f ms, slowest %.2f ms over %d runs\n",
                    name, static_cast<long long>(QFile(QFile::decodeName(path)).size()),
                    times[times.size() / 2], times.back(), FileRuns);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return RunWithDataModule(argc, argv, [](TStreamDati& dati, QTemporaryDir& programFolder) {
        if (!dati.GasConnection->Protocol) {
            std::printf("the protocol library is missing\n");
            return 1;
        }
        dati.SetOfflineIdentity(55);
        dati.TransferAll(TStreamDati::tmLoadFile, "", 0, All, false);
        TimeFileTransfers(dati, programFolder);
        for (const int baudIndex : {5, 9})
            TimeEcuTransfers(dati, baudIndex);
        return 0;
    });
}
