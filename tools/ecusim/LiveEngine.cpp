#include "LiveEngine.h"

#include "EcuModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

uint32_t SteadyMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Put16(std::vector<uint8_t>& f, int at, int value)
{
    f[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
    f[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(value >> 8);
}

// Load through the drive cycle, 0 at idle to 1 at full load: idle, a rise, cruise, a release.
double LoadAt(uint32_t ms)
{
    const double phase = static_cast<double>(ms % TLiveEngine::CycleMs) / TLiveEngine::CycleMs;
    if (phase < 0.25)
        return 0;
    if (phase < 0.5)
        return (phase - 0.25) / 0.25;
    if (phase < 0.75)
        return 0.6;
    return 0.6 * (1 - (phase - 0.75) / 0.25);
}

// Raw reading of a warming sensor: from cold to warm over warmMs, as an NTC divider falls.
uint8_t WarmingRaw(uint32_t ms, uint32_t warmMs, int cold, int warm)
{
    const double done = std::min(1.0, static_cast<double>(ms) / warmMs);
    return static_cast<uint8_t>(cold + (warm - cold) * done);
}

} // namespace

TLiveEngine::TLiveEngine(TTime now) : Now(now ? std::move(now) : TTime(SteadyMs)), Start(Now()) {}

std::vector<uint8_t> TLiveEngine::Frame() const
{
    return FrameAt(Now() - Start);
}

std::vector<uint8_t> TLiveEngine::FrameAt(uint32_t ms)
{
    std::vector<uint8_t> f(FrameSize, 0);
    const double load = LoadAt(ms);
    const bool onGas = ms >= ChangeoverMs;
    const int rpm = static_cast<int>(800 + 2700 * load);
    // The lambda probes swing between lean and rich about once a second.
    const double swing = std::sin(2 * Pi * (ms % 1000) / 1000.0);
    const int petrolTime = static_cast<int>((2.5 + 9.5 * load) * 1000000 / 2560); // ms in counts of 2.56 us
    const int gasTime = onGas ? petrolTime * 115 / 100 : 0;
    const int manifold = static_cast<int>(350 + 600 * load); // thousandths of a bar

    Put16(f, 0, rpm);
    f[2] = static_cast<uint8_t>(127 + 100 * swing);
    f[3] = static_cast<uint8_t>(manifold * 1020 / 1000 / 10);
    Put16(f, 6, gasTime);
    Put16(f, 8, onGas ? 0 : petrolTime);
    f[10] = load > 0.9 ? 0x01 : 0x00;
    f[11] = static_cast<uint8_t>((onGas ? 0x10 : 0x08) | 0x20 | 0x40 | 0x80);
    f[12] = WarmingRaw(ms, ChangeoverMs, 200, 90);
    f[13] = 150;
    Put16(f, 14, onGas ? 1200 + static_cast<int>(40 * load) : 0);
    f[16] = WarmingRaw(ms, 4 * ChangeoverMs, 190, 140);
    Put16(f, 17, manifold);
    f[20] = static_cast<uint8_t>(static_cast<int8_t>(onGas ? 3 - static_cast<int>(6 * load) : 0));
    f[21] = static_cast<uint8_t>(127 - 100 * swing);
    Put16(f, 24, gasTime);
    Put16(f, 28, onGas ? 0 : petrolTime);
    return f;
}

void TLiveEngine::Install(TEcuModel& ecu)
{
    ecu.SetBlockSource(1, [this] { return Frame(); });
}
