// A running engine for the simulated ECU: the live frame (data block 1) follows a drive cycle of
// idle, acceleration, cruise and release, while the temperatures warm up and the ECU changes over
// to gas. The frame is a function of the time since the engine started and of the fuel the PC
// last commanded, so a caller that sets the time sees exactly the same frame again. Data blocks 4
// and 5 carry the petrol and gas injection time of each injector of a four-cylinder engine.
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

    // The fuel the engine runs on: by itself petrol until warm, then gas; or the fuel the PC
    // commanded last, kept after the PC hands the choice back, as a changeover switch keeps it.
    enum class TFuel { Automatic, Petrol, Gas };

    // The frame at a time after the start.
    static std::vector<uint8_t> FrameAt(uint32_t elapsedMs, TFuel fuel = TFuel::Automatic);
    std::vector<uint8_t> Frame() const;
    // Block 4 (petrol) or 5 (gas) at a time after the start: one 16-bit time per injector
    // position, 0xFFFF where the engine has no injector.
    static std::vector<uint8_t> InjectorTimesAt(uint32_t elapsedMs, bool gas, TFuel fuel = TFuel::Automatic);

    // Serves blocks 1, 4 and 5 from this engine, which follows the fuel commanded by writes of
    // the ECU's option words; the engine must outlive the model's use of it.
    void Install(TEcuModel& ecu);

private:
    void FollowCommandedFuel(const TEcuModel& ecu);

    TTime Now;
    uint32_t Start;
    TFuel Fuel = TFuel::Automatic;
};
