// A fake clock that also runs an action when a given sleep ends: lets a test change the ECU while
// the data module waits (the line comes back, the ECU becomes ready).
#pragma once

#include "FakeClock.h"

#include <functional>
#include <map>

class TScriptedClock : public TFakeClock
{
public:
    using TFakeClock::TFakeClock;

    // After the sleep with this number (1 is the first) ends.
    void After(int sleep, std::function<void()> action) { Actions[sleep] = std::move(action); }

    void Sleep(uint32_t ms) override
    {
        TFakeClock::Sleep(ms);
        const auto it = Actions.find(++Count);
        if (it != Actions.end())
            it->second();
    }

private:
    std::map<int, std::function<void()>> Actions;
    int Count = 0;
};
