// Requests against the simulated ECU through the real serial transport on a pseudo-terminal.
// Wall time per iteration gives requests per second; CPU time is the calling thread's own time
// per request (the library's work and its system calls), since waiting for bytes costs no CPU.
// Goal: the library's own time per request stays under 0.2 ms.
#include "EcuSimulator.h"
#include "ProtoGas.h"
#include "SerialPortMap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

struct TBenchLink
{
    explicit TBenchLink(bool paced)
    {
        Sim.DefineParam({.Id = 0x40, .Raw = {0x37}});
        Sim.DefineParam({.Id = 0x44, .Count = 20, .Raw = std::vector<uint32_t>(20, 7)});
        Sim.SetPacing(paced);
        Started = Sim.Start();
        setenv(SerialPortsVariable, Sim.SlavePath().c_str(), 1);
        uint8_t identity[EcuIdentitySize] = {};
        Ready = Started && Gas.FindInterface(identity) && Gas.Connect();
    }

    TEcuSimulator Sim;
    TProtoGas Gas{DefaultBaudIndex};
    bool Started = false;
    bool Ready = false;
};

void RunRequests(benchmark::State& state, bool paced, const std::function<bool(ComSerGas&)>& request)
{
    TBenchLink link(paced);
    if (!link.Ready) {
        state.SkipWithError("the simulated ECU did not answer");
        return;
    }
    for (auto _ : state) {
        if (!request(link.Gas)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void ScalarRead(benchmark::State& state)
{
    RunRequests(state, false, [](ComSerGas& gas) {
        int value = 0;
        return gas.ReadParam(0x40, &value);
    });
}

void ArrayRead(benchmark::State& state)
{
    RunRequests(state, false, [](ComSerGas& gas) {
        int values[20];
        return gas.ReadParam(0x14100 | 0x44, values);
    });
}

void ScalarWrite(benchmark::State& state)
{
    RunRequests(state, false, [](ComSerGas& gas) { return gas.WriteParam(0x40, 5); });
}

// At the line's speed (9600 baud, 10 bits a byte), as a real cable would answer.
void ScalarReadAtLineSpeed(benchmark::State& state)
{
    RunRequests(state, true, [](ComSerGas& gas) {
        int value = 0;
        return gas.ReadParam(0x40, &value);
    });
}

} // namespace

BENCHMARK(ScalarRead)->UseRealTime();
BENCHMARK(ArrayRead)->UseRealTime();
BENCHMARK(ScalarWrite)->UseRealTime();
BENCHMARK(ScalarReadAtLineSpeed)->UseRealTime()->Iterations(20);

BENCHMARK_MAIN();
