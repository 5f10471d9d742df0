#include "DemoDiagnosis.h"

#include "EcuSimulator.h"

#include <cstdio>

namespace {
constexpr uint8_t EcuLevelParam = 21;
constexpr uint8_t ErrorBytesParam = 29;
constexpr uint8_t InjectorErrorParam = 32;
constexpr uint8_t PetrolSignalParam = 33;
constexpr uint8_t GasRunningParam = 59;
constexpr uint8_t PetrolRunningParam = 60;
constexpr uint8_t InfoBlockParam = 194;
constexpr int FallbackStartsFeature = 8; // element of the information block, bit 0

void ReportOutputs(uint8_t outputs)
{
    const struct
    {
        uint8_t Bit;
        const char* Name;
    } names[] = {{TestOutputGasValve1, "gas valve 1"},
                 {TestOutputGasValve2, "gas valve 2"},
                 {TestOutputChangeover, "changeover switch"}};
    std::fprintf(stderr, "ecusim: component test outputs:");
    bool any = false;
    for (const auto& n : names)
        if (outputs & n.Bit) {
            std::fprintf(stderr, " %s on", n.Name);
            any = true;
        }
    std::fprintf(stderr, any ? "\n" : " all off\n");
}
} // namespace

void SetUpDemoDiagnosis(TEcuSimulator& simulator)
{
    simulator.SetParam(EcuLevelParam, 0, 2);
    // Gas injectors 1 and 3 in error, the petrol signal of injector 2 missing, the level sensor.
    simulator.SetParam(ErrorBytesParam, 0, 0x0B);
    simulator.SetParam(ErrorBytesParam, 1, 0x02);
    simulator.SetParam(InjectorErrorParam, 0, 0x05);
    simulator.SetParam(PetrolSignalParam, 0, 0x02);
    // 12:20 on gas and 3:00 on petrol, counted in units of 20 minutes.
    simulator.SetParam(GasRunningParam, 0, 37);
    simulator.SetParam(PetrolRunningParam, 0, 9);
    simulator.SetParam(InfoBlockParam, FallbackStartsFeature, 0x01);
    simulator.Edit([](TEcuModel& ecu) { ecu.OnTestOutputs = ReportOutputs; });
}
