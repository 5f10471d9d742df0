// Tick counts and sleeping behind one replaceable clock, so that long waits cost tests no time.
#pragma once

#include "PlatformExport.h"

#include <cstdint>

class PLATFORM_API TClock
{
public:
    virtual ~TClock() = default;
    // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// The clock every caller uses: the system clock unless a test installed another.
PLATFORM_API TClock& Clock();

// Installs a clock (null restores the system clock) and returns the previous one.
PLATFORM_API TClock* SetClock(TClock* clock);

inline uint32_t GetTickCount() { return Clock().TickCount(); }
inline void Sleep(uint32_t ms) { Clock().Sleep(ms); }
