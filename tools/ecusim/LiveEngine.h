// A running engine for the simulated ECU: the live frame (data block 1) follows a drive cycle of
// idle, acceleration, cruise and release, while the temperatures warm up and the ECU changes over
// to gas. The frame is a function of the time since the engine started, so a caller that sets
// the time sees exactly the same frame again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TEcuModel;

class TLiveEngine
{
public:
    // Milliseconds since an arbitrary start.
    using TTime = std::function<uint32_t()>;

    static constexpr int FrameSize = 30;
    static constexpr uint32_t CycleMs = 20000;
    static constexpr uint32_t ChangeoverMs = 15000; // petrol until the reducer is warm

    // Without a time source the engine runs on the steady clock.
    explicit TLiveEngine(TTime now = {});

    // The frame at a time after the start.
    static std::vector<uint8_t> FrameAt(uint32_t elapsedMs);
    std::vector<uint8_t> Frame() const;

    // Serves block 1 from this engine; the engine must outlive the model's use of it.
    void Install(TEcuModel& ecu);

private:
    TTime Now;
    uint32_t Start;
};
