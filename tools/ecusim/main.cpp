// ecusim: serves a simulated ECU of the first family, holding the demo car, on a pseudo-terminal.
// Prints the terminal's path on the first line and runs until SIGINT or SIGTERM; its engine runs
// a drive cycle. SIGUSR1 pulls the cable (the ECU stops answering), SIGUSR2 puts
// it back. --pace answers at the line speed the host set.
#include "ComSerGas.h"
#include "DemoCar.h"
#include "DemoDiagnosis.h"
#include "EcuSimulator.h"
#include "LiveEngine.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <pthread.h>

namespace {
constexpr uint8_t SelfCalibrationRpmParam = 150;
// A time of the drive cycle at idle, with the reducer warm and the ECU on gas.
constexpr uint32_t StillAtMs = TLiveEngine::CycleMs;
}

int main(int argc, char** argv)
{
    bool paced = false;
    bool still = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pace") == 0) {
            paced = true;
        } else if (std::strcmp(argv[i], "--still") == 0) {
            still = true; // the engine stands at warm idle on gas: the live frame never changes
        } else {
            std::fprintf(stderr, "usage: %s [--pace] [--still]\n", argv[0]);
            return 2;
        }
    }

    // Block the stop signals before the serving thread starts, so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    sigaddset(&stopSignals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    TLiveEngine engine;
    TEcuSimulator simulator;
    simulator.SetPacing(paced);
    simulator.SetIdentity({0x12, 55, 7, 4, 0, 0});
    // Its boot loader takes plain images of this ECU type, and after a download the new firmware
    // reports version 4.8.
    simulator.Edit([](TEcuModel& ecu) {
        ecu.BootLoader.Identity = {0x12, EcuTypeBootLoader, 0x01, 0x04, 55, 0x00};
        ecu.NewFirmware = [](TEcuModel& fresh) { fresh.Identity[2] = 8; };
    });
    SetUpDemoCar(simulator);
    simulator.Edit([&engine](TEcuModel& ecu) { engine.Install(ecu); });
    SetUpDemoDiagnosis(simulator);
    // The self-calibration at 2500 rpm, two seconds a step at the program's 50 ms poll.
    simulator.SetParam(SelfCalibrationRpmParam, 0, 2500);
    simulator.Edit([](TEcuModel& ecu) { ecu.SelfCalibration.PollsPerStep = 40; });
    if (still)
        simulator.SetBlock(1, TLiveEngine::FrameAt(StillAtMs));
    if (!simulator.Start()) {
        std::fprintf(stderr, "ecusim: cannot create a pseudo-terminal\n");
        return 1;
    }
    std::printf("%s\n", simulator.SlavePath().c_str());
    std::fflush(stdout);

    for (;;) {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (signal == SIGUSR1) {
            simulator.DropLineAfter(0);
            std::fprintf(stderr, "ecusim: cable pulled\n");
        } else if (signal == SIGUSR2) {
            simulator.RestoreLine();
            std::fprintf(stderr, "ecusim: cable back\n");
        } else {
            break;
        }
    }
    simulator.Stop();
    return 0;
}
