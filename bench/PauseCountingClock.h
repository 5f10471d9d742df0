// The system clock, with the pauses it was asked for added up: a benchmark's bound on the time an
// exchange with the ECU needs counts the pauses the library and the data module take.
#pragma once

#include "Clock.h"

#include <cstdint>

class TPauseCountingClock : public TClock
{
public:
    TPauseCountingClock() : System(&Clock()) { Previous = SetClock(this); }
    ~TPauseCountingClock() override { SetClock(Previous); }

    uint32_t TickCount() override { return System->TickCount(); }
    void Sleep(uint32_t ms) override
    {
        PausedMs += ms;
        System->Sleep(ms);
    }

    uint64_t PausedMs = 0;

private:
    TClock* System;
    TClock* Previous = nullptr;
};
