/*
 * Turns the plan's counters into the faults of one arriving frame, using up a frame of each
 * counted fault that is active.
 */
#include "FaultPlan.h"

namespace {
bool UseOne(int& frames)
{
    if (frames <= 0)
        return false;
    --frames;
    return true;
}
}

TFrameFaults TFaultPlan::NextFrame()
{
    TFrameFaults faults;
    if (Delay > 0) {
        --Delay;
    } else {
        faults.Silent = UseOne(Silence);
        faults.Busy = UseOne(Busy);
        faults.Reject = UseOne(Reject);
        faults.RejectDetail = RejectDetail;
        faults.BadChecksum = UseOne(BadChecksum);
        faults.GarbleEcho = UseOne(Garble);
    }
    // The drop countdown runs even during a delay.
    if (DropAfter == 0)
        faults.Silent = true;
    else if (DropAfter > 0)
        --DropAfter;
    return faults;
}
