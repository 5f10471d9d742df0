#include "DemoCar.h"

#include "EcuSimulator.h"

#include <string>
#include <vector>

namespace {

constexpr uint8_t ConfigHeaderParam = 53;
constexpr uint8_t PressurePointParam = 123;
constexpr uint8_t PressureCorrectionParam = 124;
constexpr uint8_t LambdaProbesParam = 171;
constexpr uint8_t SplitFuelAxisParam = 196;
constexpr uint8_t ObdStatusBlock = 8;
constexpr int ConfigNameLength = 28;

constexpr int FrontProbe1 = 0x01; // probe 1 fitted, in front; probe 2 not fitted

// The standard reducer (0.90 bar nominal): breakpoints in thousandths of a bar, corrections in
// hundredths of a percent, as the program writes them when the installer picks it; and the
// split-fuel axis (twentieths of a bar) that follows its nominal pressure.
const std::vector<int> StdPressurePoints = {430, 470, 520, 560, 600, 640, 690, 730,
                                            770, 810, 860, 900, 950, 990, 1040};
const std::vector<int> StdCorrections = {3860, 3440, 3040, 2660, 2290, 1930, 1580, 1250,
                                         924,  608,  300,  0,    -322, -637, -944};
const std::vector<int> StdSplitFuelAxis = {20, 22, 24, 26, 28, 30, 32, 34, 36, 38};

void SetArray(TEcuSimulator& simulator, uint8_t id, const std::vector<int>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        simulator.SetParam(id, static_cast<int>(i), values[i]);
}

// Bank 1's fast and slow trims and oxygen sensor valid, closed loop, the link up and good.
std::vector<uint8_t> ObdStatus()
{
    std::vector<uint8_t> block(50, 0);
    block[0] = 0x02 | 0x04 | 0x08;
    block[4] = 128 + 3; // fast trim +2.3 %
    block[5] = 128 - 5; // slow trim -3.9 %
    block[8] = 90;      // oxygen sensor 0.45 V
    block[10] = 0x01 | 0x02;
    return block;
}

} // namespace

void SetUpDemoCar(TEcuSimulator& simulator)
{
    // The configuration header: not official, and a name the program shows in place of the car's.
    const std::string name = "Demo ECU";
    simulator.SetParam(ConfigHeaderParam, 0, 0);
    for (int i = 0; i < ConfigNameLength; ++i)
        simulator.SetParam(ConfigHeaderParam, 2 + i, i < int(name.size()) ? static_cast<uint8_t>(name[size_t(i)]) : 0);
    simulator.SetParam(LambdaProbesParam, 0, FrontProbe1);
    SetArray(simulator, PressurePointParam, StdPressurePoints);
    SetArray(simulator, PressureCorrectionParam, StdCorrections);
    SetArray(simulator, SplitFuelAxisParam, StdSplitFuelAxis);
    simulator.SetBlock(ObdStatusBlock, ObdStatus());
}
