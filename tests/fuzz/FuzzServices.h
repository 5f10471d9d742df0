// What a harness puts around the code it feeds, for as long as it lives: a clock that never
// sleeps, and a serial port and FTDI devices whose far end sends the fuzzer's bytes. The serial
// port is the one path of VORNC_SERIAL_PORTS (set by the constructor); with echo, every byte the
// host writes comes back first, as on the ECU's half-duplex line, and then the input follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TClock;
class TFtdiDriver;
class TSerialBackend;

class TFuzzServices
{
public:
    TFuzzServices(const uint8_t* input, size_t size, bool echo);
    ~TFuzzServices();
    TFuzzServices(const TFuzzServices&) = delete;
    TFuzzServices& operator=(const TFuzzServices&) = delete;

    static constexpr const char* PortPath = "/nonexistent/fuzz-line";

    // An FTDI device of this description, on the same far end.
    void AddFtdiDevice(const std::string& description);

    // The input not read yet.
    size_t Left() const;

    struct TState;

private:
    class TLine;
    class TBackend;
    class TDriver;
    class TNoSleepClock;

    std::shared_ptr<TState> State;
    std::unique_ptr<TBackend> Backend;
    std::unique_ptr<TDriver> Driver;
    std::unique_ptr<TNoSleepClock> Clock;
    TSerialBackend* PreviousBackend;
    TFtdiDriver* PreviousDriver;
    TClock* PreviousClock;
};
