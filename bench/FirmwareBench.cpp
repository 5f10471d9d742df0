// A firmware download of a full-size image into the simulated ECU's boot loader, which paces its
// bytes at the line speed. Run by hand; prints figures, passes or fails nothing.
//
// The download is timed at 9600 and at 115200 baud against the time its bytes need on the wire:
// every request and its reply, 10 bits a byte (the echo of a half-duplex line arrives while the
// request goes out, so it takes no time of its own), plus the pauses the library takes.
// Goal: at most 1.15 times that at both speeds. The same download with the simulator answering at
// once is timed too: what the library and the transport take of their own.
//
// firmware_bench [data bytes]   (default 32768)
#include "EcuModel.h"
#include "EcuSimulator.h"
#include "FirmwareImage.h"
#include "PauseCountingClock.h"
#include "ProtoGas.h"
#include "RequestParser.h"
#include "SerialPortMap.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using TSteady = std::chrono::steady_clock;
constexpr int BitsPerByte = 10;
constexpr int BootEntrySpec = 2;
constexpr int DownloadReplyTimeoutMs = 3000;
constexpr double Goal = 1.15;
// A boot loader that keeps to its starting speed, so that the whole download runs at the speed
// being measured.
const std::vector<uint8_t> BootIdentity{0x12, EcuTypeBootLoader, 0x03, 0x04, 55, 0x00};

void SetUpBootLoader(TEcuModel& ecu, int baud)
{
    ecu.BootLoader.Identity = BootIdentity;
    ecu.BootLoader.StartBaud = baud;
    ecu.EnterBootLoader();
}

// The bytes of the traced requests and of the replies a boot loader as it stood before gives them.
uint64_t WireBytes(const std::vector<std::vector<uint8_t>>& frames, int baud)
{
    TEcuModel replay;
    SetUpBootLoader(replay, baud);
    uint64_t bytes = 0;
    for (const std::vector<uint8_t>& frame : frames) {
        TRequestParser parser;
        for (uint8_t b : frame)
            if (parser.Feed(b))
                bytes += frame.size() + replay.Answer(parser.Take()).size();
    }
    return bytes;
}

struct TRun
{
    int Result = 0;
    double ElapsedMs = 0;
    double WireMs = 0;
    uint64_t Bytes = 0;
    uint64_t PausedMs = 0;
};

std::optional<TRun> Download(int baudIndex, const FirmwareBlock* image, bool paced)
{
    const int baud = BaudRateTable[baudIndex];
    TEcuSimulator sim;
    sim.Edit([baud](TEcuModel& ecu) { SetUpBootLoader(ecu, baud); });
    sim.SetPacing(paced);
    if (!sim.Start()) {
        std::printf("no pseudo-terminal for the simulated ECU\n");
        return std::nullopt;
    }
    setenv(SerialPortsVariable, sim.SlavePath().c_str(), 1);
    TProtoGas gas(baudIndex);
    gas.SetBootBaudIndex(baudIndex);
    gas.SetReplyTimeout(DownloadReplyTimeoutMs);
    uint8_t identity[EcuIdentitySize] = {};
    if (!gas.FindInterface(identity)) {
        std::printf("the simulated boot loader did not answer at %d baud\n", baud);
        return std::nullopt;
    }
    sim.ClearTrace();

    TPauseCountingClock clock;
    const auto start = TSteady::now();
    TRun run;
    run.Result = gas.ProgramBufferSrec(image, BootEntrySpec, 0, true);
    run.ElapsedMs = std::chrono::duration<double, std::milli>(TSteady::now() - start).count();
    run.Bytes = WireBytes(sim.Trace(), baud);
    run.PausedMs = clock.PausedMs;
    run.WireMs = double(run.Bytes) * BitsPerByte * 1000 / baud + double(run.PausedMs);
    return run;
}

void TimeDownload(int baudIndex, const FirmwareBlock* image, size_t records)
{
    const auto paced = Download(baudIndex, image, true);
    const auto unpaced = Download(baudIndex, image, false);
    if (!paced || !unpaced)
        return;
    const double ratio = paced->ElapsedMs / paced->WireMs;
    std::printf("%6d baud: %zu records, result %d, %9.1f ms; on the wire %9.1f ms (%llu bytes, %llu ms of "
                "pauses); ratio %.3f, goal %.2f %s; answered at once %.1f ms\n",
                BaudRateTable[baudIndex], records, paced->Result, paced->ElapsedMs, paced->WireMs,
                static_cast<unsigned long long>(paced->Bytes),
                static_cast<unsigned long long>(paced->PausedMs), ratio, Goal,
                ratio <= Goal ? "met" : "MISSED", unpaced->ElapsedMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int size = argc > 1 ? std::atoi(argv[1]) : 32768;
    if (size <= 0) {
        std::printf("usage: firmware_bench [data bytes]\n");
        return 2;
    }
    TFirmwareImageSpec spec;
    spec.Size = size;
    spec.Header = TFirmwareHeaderFields::For(55);
    const QByteArray text = BuildFirmwareImage(spec).Text;
    std::vector<char> block(sizeof(FirmwareBlock) + static_cast<size_t>(text.size()));
    const int32_t length = static_cast<int32_t>(text.size());
    std::memcpy(block.data(), &length, sizeof length);
    std::memcpy(block.data() + sizeof(FirmwareBlock), text.constData(), static_cast<size_t>(text.size()));
    const size_t records = static_cast<size_t>(text.count("\r\n"));
    for (const int baudIndex : {5, 9})
        TimeDownload(baudIndex, reinterpret_cast<const FirmwareBlock*>(block.data()), records);
    return 0;
}
