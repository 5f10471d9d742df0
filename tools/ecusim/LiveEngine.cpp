#include "LiveEngine.h"

#include "EcuModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int InjectorPositions = 10;
constexpr int EngineInjectors = 4;
constexpr uint16_t NoInjector = 0xFFFF;
constexpr int OptionWordsParam = 3;
constexpr uint32_t PcCommandsFuelBit = 1u << 11;
constexpr uint32_t CommandedGasBit = 1u << 12;
// A narrow-band probe in closed loop swings from 0.16 to 0.94 V around the 0.55 V reference of a
// 0-1 V probe (raw readings, 51 a volt).
constexpr int ProbeReferenceRaw = 28;
constexpr int ProbeSwingRaw = 20;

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

bool OnGas(uint32_t ms, TLiveEngine::TFuel fuel)
{
    return fuel == TLiveEngine::TFuel::Automatic ? ms >= TLiveEngine::ChangeoverMs : fuel == TLiveEngine::TFuel::Gas;
}

// Petrol injection time in counts of 2.56 us, and the gas time that replaces it on gas.
int PetrolTime(double load)
{
    return static_cast<int>((2.5 + 9.5 * load) * 1000000 / 2560);
}
int GasTime(double load, bool onGas)
{
    return onGas ? PetrolTime(load) * 115 / 100 : 0;
}

} // namespace

TLiveEngine::TLiveEngine(TTime now) : Now(now ? std::move(now) : TTime(SteadyMs)), Start(Now()) {}

std::vector<uint8_t> TLiveEngine::Frame() const
{
    return FrameAt(Now() - Start, Fuel);
}

std::vector<uint8_t> TLiveEngine::FrameAt(uint32_t ms, TFuel fuel)
{
    std::vector<uint8_t> f(FrameSize, 0);
    const double load = LoadAt(ms);
    const bool onGas = OnGas(ms, fuel);
    const int rpm = static_cast<int>(800 + 2700 * load);
    // The lambda probes swing between lean and rich about once a second, in opposite phase.
    const double swing = std::sin(2 * Pi * (ms % 1000) / 1000.0);
    const int petrolTime = PetrolTime(load);
    const int gasTime = GasTime(load, onGas);
    // Waiting to change over: on petrol by itself, not by the PC's choice.
    const bool waiting = !onGas && fuel == TFuel::Automatic;
    const int manifold = static_cast<int>(350 + 600 * load); // thousandths of a bar

    Put16(f, 0, rpm);
    f[2] = static_cast<uint8_t>(ProbeReferenceRaw + ProbeSwingRaw * swing);
    f[3] = static_cast<uint8_t>(manifold * 1020 / 1000 / 10);
    Put16(f, 6, gasTime);
    Put16(f, 8, petrolTime); // the petrol ECU's time is measured on either fuel
    f[10] = load > 0.9 ? 0x01 : 0x00;
    f[11] = static_cast<uint8_t>((onGas ? 0x10 : 0) | (waiting ? 0x08 : 0) | 0x20 | 0x40 | 0x80);
    f[12] = WarmingRaw(ms, ChangeoverMs, 200, 90);
    f[13] = 150;
    Put16(f, 14, onGas ? 1200 + static_cast<int>(40 * load) : 0);
    f[16] = WarmingRaw(ms, 4 * ChangeoverMs, 190, 140);
    Put16(f, 17, manifold);
    f[20] = static_cast<uint8_t>(static_cast<int8_t>(onGas ? 3 - static_cast<int>(6 * load) : 0));
    f[21] = static_cast<uint8_t>(ProbeReferenceRaw - ProbeSwingRaw * swing);
    Put16(f, 24, gasTime);
    Put16(f, 28, petrolTime);
    return f;
}

// The injectors of one bank differ a little from each other, as real ones do.
std::vector<uint8_t> TLiveEngine::InjectorTimesAt(uint32_t ms, bool gas, TFuel fuel)
{
    std::vector<uint8_t> block(2 * InjectorPositions, 0);
    const double load = LoadAt(ms);
    const int time = gas ? GasTime(load, OnGas(ms, fuel)) : PetrolTime(load);
    for (int i = 0; i < InjectorPositions; ++i) {
        const int value = i >= EngineInjectors ? NoInjector : time == 0 ? 0 : time + 8 * (i - 1);
        Put16(block, 2 * i, value);
    }
    return block;
}

void TLiveEngine::FollowCommandedFuel(const TEcuModel& ecu)
{
    const TEcuParam* options = ecu.Params.Find(OptionWordsParam, ecu.Family);
    if (!options || options->Raw.empty() || !(options->Raw[0] & PcCommandsFuelBit))
        return;
    Fuel = options->Raw[0] & CommandedGasBit ? TFuel::Gas : TFuel::Petrol;
}

// The fuel follows each write of the option words, so that a command the PC takes back at once
// still leaves its fuel.
void TLiveEngine::Install(TEcuModel& ecu)
{
    ecu.SetBlockSource(1, [this] { return Frame(); });
    for (const bool gas : {false, true})
        ecu.SetBlockSource(gas ? 5 : 4, [this, gas] { return InjectorTimesAt(Now() - Start, gas, Fuel); });
    ecu.OnParamWritten = [this, &ecu](uint8_t id) {
        if (id == OptionWordsParam)
            FollowCommandedFuel(ecu);
    };
}
