/*
 * Implements the fake clock: construction installs it through SetClock and keeps what that call
 * returned, destruction puts that clock back, and Sleep logs each duration before advancing the
 * tick count.
 */
#include "FakeClock.h"

TFakeClock::TFakeClock(uint32_t start) : Now(start), Previous(SetClock(this)) {}

TFakeClock::~TFakeClock()
{
    SetClock(Previous);
}

void TFakeClock::Sleep(uint32_t ms)
{
    {
        std::lock_guard lock(Mutex);
        SleepLog.push_back(ms);
    }
    Now += ms;
}

std::vector<uint32_t> TFakeClock::Sleeps() const
{
    std::lock_guard lock(Mutex);
    return SleepLog;
}
