/*
 * Swaps in a fake serial backend, a fake FTDI driver and a fake clock for the program's global
 * services, and takes them out again in its destructor. The line, the backend and the driver all
 * share one TState. Reads come first from the bytes the line echoed from earlier writes, then from
 * the fuzz input, and never block. Once the input is used up, a read returns nothing, which
 * callers see as a time-out. The clock only moves forward, so timed waits finish without real
 * sleeping.
 */
#include "FuzzServices.h"

#include "Clock.h"
#include "FtdiDriver.h"
#include "SerialBackend.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

// Owned jointly by the line, the backend and the driver through shared_ptr, so a line that is
// still open keeps it alive.
struct TFuzzServices::TState
{
    const uint8_t* Input = nullptr;
    size_t Size = 0;
    size_t Position = 0;
    bool Echo = false;
    std::deque<uint8_t> Echoed; // read before the input
    std::vector<std::string> FtdiDevices;

    // Echoed bytes go out before input bytes. For example, with 2 echoed, 10 input bytes left and
    // count 5, it returns 2 + 3 = 5 and Position moves by 3.
    unsigned Take(uint8_t* buffer, unsigned count)
    {
        unsigned got = 0;
        for (; got < count && !Echoed.empty(); ++got) {
            buffer[got] = Echoed.front();
            Echoed.pop_front();
        }
        const size_t fromInput = std::min<size_t>(count - got, Size - Position);
        std::copy_n(Input + Position, fromInput, buffer + got);
        Position += fromInput;
        return got + static_cast<unsigned>(fromInput);
    }
};

// A line that answers at once: what is there, or nothing (a time-out) once the input is used up.
class TFuzzServices::TLine : public TSerialLine
{
public:
    explicit TLine(std::shared_ptr<TState> state) : State(std::move(state)) {}

    bool GetSettings(TSerialSettings& settings) override
    {
        settings = Settings;
        return true;
    }
    bool SetSettings(const TSerialSettings& settings) override
    {
        Settings = settings;
        return true;
    }
    bool GetTimeouts(TSerialTimeouts& timeouts) override
    {
        timeouts = Timeouts;
        return true;
    }
    bool SetTimeouts(const TSerialTimeouts& timeouts) override
    {
        Timeouts = timeouts;
        return true;
    }
    bool SetQueueSizes(unsigned, unsigned) override { return true; }
    // Clears only the echoed bytes. The input cannot be purged, so its remaining bytes stay
    // readable.
    bool Purge() override
    {
        State->Echoed.clear();
        return true;
    }
    // Always succeeds. A count of 0 once both sources are empty is how a silent line looks.
    bool Read(uint8_t* buf, unsigned len, unsigned& got) override
    {
        got = State->Take(buf, len);
        return true;
    }
    bool Write(const uint8_t* buf, unsigned len, unsigned& written) override
    {
        if (State->Echo)
            State->Echoed.insert(State->Echoed.end(), buf, buf + len);
        written = len;
        return true;
    }
    bool SetDtr(bool) override { return true; }
    bool SetRts(bool) override { return true; }
    bool GetCts(bool& on) override
    {
        on = false;
        return true;
    }
    bool FlushOutput() override { return true; }
    bool SetBreak(bool) override { return true; }
    int InputCount() override
    {
        // The input part is capped at 4096, so 3 echoed bytes and 10000 input bytes left report
        // 4099.
        return static_cast<int>(State->Echoed.size() + std::min<size_t>(State->Size - State->Position, 4096));
    }

private:
    std::shared_ptr<TState> State;
    TSerialSettings Settings;
    TSerialTimeouts Timeouts;
};

class TFuzzServices::TBackend : public TSerialBackend
{
public:
    explicit TBackend(std::shared_ptr<TState> state) : State(std::move(state)) {}
    std::unique_ptr<TSerialLine> Open(const std::string& path) override
    {
        // Only PortPath opens, the same path the constructor puts in VORNC_SERIAL_PORTS.
        return path == PortPath ? std::make_unique<TLine>(State) : nullptr;
    }

private:
    std::shared_ptr<TState> State;
};

class TFuzzServices::TDriver : public TFtdiDriver
{
public:
    explicit TDriver(std::shared_ptr<TState> state) : State(std::move(state)) {}
    bool CreateDeviceInfoList(unsigned& count) override
    {
        count = static_cast<unsigned>(State->FtdiDevices.size());
        return true;
    }
    bool GetDeviceInfoDetail(unsigned index, TFtdiDeviceInfo& info) override
    {
        if (index >= State->FtdiDevices.size())
            return false;
        info = TFtdiDeviceInfo{};
        info.Type = 0x0600;
        info.Id = 0x04036001;
        // Location ids start at 0x100, so OpenByLocation can map an id back to its index.
        info.LocationId = 0x100 + index;
        info.Description = State->FtdiDevices[index];
        return true;
    }
    std::unique_ptr<TSerialLine> OpenByLocation(uint32_t locationId) override
    {
        // The subtraction is unsigned. An id below 0x100 wraps to a very large number and fails
        // the check, so only 0x100 up to 0x100 + n − 1 open.
        return locationId - 0x100 < State->FtdiDevices.size() ? std::make_unique<TLine>(State) : nullptr;
    }

private:
    std::shared_ptr<TState> State;
};

// Time moves only by the sleeps and by a millisecond a look, so waits end without taking any.
class TFuzzServices::TNoSleepClock : public TClock
{
public:
    // Each reading advances time by 1 ms, so a loop that only polls the clock still reaches its
    // deadline.
    uint32_t TickCount() override { return Now += 1; }
    void Sleep(uint32_t ms) override { Now += ms; }

private:
    uint32_t Now = 0;
};

TFuzzServices::TFuzzServices(const uint8_t* input, size_t size, bool echo)
    : State(std::make_shared<TState>()),
      Backend(std::make_unique<TBackend>(State)),
      Driver(std::make_unique<TDriver>(State)),
      Clock(std::make_unique<TNoSleepClock>())
{
    State->Input = input;
    State->Size = size;
    State->Echo = echo;
    // Overwrites any existing value, so the program's port list holds only PortPath.
    setenv("VORNC_SERIAL_PORTS", PortPath, 1);
    // The previous services are kept so the destructor can restore them.
    PreviousBackend = SetSerialBackend(Backend.get());
    PreviousDriver = SetFtdiDriver(Driver.get());
    PreviousClock = SetClock(Clock.get());
}

TFuzzServices::~TFuzzServices()
{
    // Restores in the reverse order of installation.
    SetClock(PreviousClock);
    SetFtdiDriver(PreviousDriver);
    SetSerialBackend(PreviousBackend);
}

void TFuzzServices::AddFtdiDevice(const std::string& description)
{
    // The driver reads the shared list on each call, so a device added after construction shows up
    // in the next device list.
    State->FtdiDevices.push_back(description);
}

size_t TFuzzServices::Left() const
{
    return State->Size - State->Position;
}
