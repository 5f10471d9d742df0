/*
 * Supplies the process-wide clock: a steady-clock implementation by default, held in an atomic
 * pointer that SetClock can swap for a test clock.
 */
#include "Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class TSystemClock : public TClock
{
public:
    uint32_t TickCount() override
    {
        using namespace std::chrono;
        // Steady-clock milliseconds cut to 32 bits, so the count wraps about every 49.7 days.
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

TSystemClock systemClock;
std::atomic<TClock*> current{&systemClock};

} // namespace

TClock& Clock()
{
    return *current.load();
}

TClock* SetClock(TClock* clock)
{
    TClock* previous = current.exchange(clock ? clock : &systemClock);
    // Returns null in place of the system clock, so passing the result back to SetClock restores
    // it.
    return previous == &systemClock ? nullptr : previous;
}
