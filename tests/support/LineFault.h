// The line faults a sweep puts at one frame of a run on the simulated ECU: the line dropped for
// good, the ECU silent or busy for a span of frames, or one reply garbled.
#pragma once

#include "EcuSimulator.h"

#include <gtest/gtest.h>

#include <string>

enum class TLineFault { DropLine, SilentPastRetries, BusyPastRetries, GarbledReply };

inline const char* LineFaultName(TLineFault fault)
{
    switch (fault) {
    case TLineFault::DropLine: return "DropLine";
    case TLineFault::SilentPastRetries: return "SilentPastRetries";
    case TLineFault::BusyPastRetries: return "BusyPastRetries";
    case TLineFault::GarbledReply: return "GarbledReply";
    }
    return "";
}

// Arms the fault at the frame with this number, counted from now; silence and busy replies last
// span frames, enough to outlast every sending of one request.
inline void ArmLineFault(TEcuSimulator& sim, TLineFault fault, int frame, int span)
{
    sim.ClearFaults();
    switch (fault) {
    case TLineFault::DropLine:
        sim.DropLineAfter(frame);
        return;
    case TLineFault::SilentPastRetries:
        sim.DelayFaults(frame);
        sim.InjectSilence(span);
        return;
    case TLineFault::BusyPastRetries:
        sim.DelayFaults(frame);
        sim.InjectBusy(span);
        return;
    case TLineFault::GarbledReply:
        sim.DelayFaults(frame);
        sim.InjectBadChecksum(1);
        return;
    }
}

// Every fault, for a parameterised sweep, and each one's name as the test's.
inline auto EveryLineFault()
{
    return testing::Values(TLineFault::DropLine, TLineFault::SilentPastRetries, TLineFault::BusyPastRetries,
                           TLineFault::GarbledReply);
}

inline std::string LineFaultTestName(const testing::TestParamInfo<TLineFault>& info)
{
    return LineFaultName(info.param);
}
