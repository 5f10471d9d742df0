// A clock for tests while it lives: sleeping advances the tick count at once and is recorded.
#pragma once

#include "Clock.h"

#include <atomic>
#include <mutex>
#include <vector>

class TFakeClock : public TClock
{
public:
    explicit TFakeClock(uint32_t start = 1000);
    ~TFakeClock() override;

    TFakeClock(const TFakeClock&) = delete;
    TFakeClock& operator=(const TFakeClock&) = delete;

    uint32_t TickCount() override { return Now.load(); }
    void Sleep(uint32_t ms) override;

    void Advance(uint32_t ms) { Now += ms; }
    std::vector<uint32_t> Sleeps() const;

private:
    std::atomic<uint32_t> Now;
    mutable std::mutex Mutex;
    std::vector<uint32_t> SleepLog;
    TClock* Previous;
};
