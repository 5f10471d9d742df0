// A serial line on a Linux tty device: termios for the line settings, poll() deadlines for the
// Windows-style read and write time-outs. The port is opened for exclusive use (TIOCEXCL and an
// flock), so a port that another program holds fails to open. A read takes whatever has arrived
// in one call and keeps what it was not asked for, so that a reply read byte by byte costs one
// system call, not one a byte.
#pragma once

#include "PlatformExport.h"
#include "SerialLine.h"

#include <memory>
#include <string>

class PLATFORM_API TSerialPort : public TSerialLine
{
public:
    // Null when the path does not exist, is not a tty or is in use.
    static std::unique_ptr<TSerialPort> Open(const std::string& path);
    ~TSerialPort() override;

    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    bool GetSettings(TSerialSettings& settings) override;
    bool SetSettings(const TSerialSettings& settings) override;
    bool GetTimeouts(TSerialTimeouts& timeouts) override;
    bool SetTimeouts(const TSerialTimeouts& timeouts) override;
    bool SetQueueSizes(unsigned input, unsigned output) override;
    bool Purge() override;
    bool Read(uint8_t* buf, unsigned len, unsigned& got) override;
    bool Write(const uint8_t* buf, unsigned len, unsigned& written) override;
    bool SetDtr(bool on) override;
    bool SetRts(bool on) override;
    bool GetCts(bool& on) override;
    bool FlushOutput() override;
    bool SetBreak(bool on) override;
    int InputCount() override;

private:
    explicit TSerialPort(int fd) : Fd(fd) {}

    bool SetModemLine(int line, bool on);
    bool WriteAll(const uint8_t* buf, unsigned len, unsigned& written, bool timed, long long deadlineUs);
    void DrainUntil(unsigned& written, bool timed, long long deadlineUs);

    // Moves what the kept input holds to buf; the number of bytes moved.
    unsigned TakeKept(uint8_t* buf, unsigned len);

    int Fd;
    uint8_t Kept[256] = {}; // input that arrived and was not read yet, from KeptStart to KeptEnd
    unsigned KeptStart = 0;
    unsigned KeptEnd = 0;
    TSerialTimeouts Timeouts;
    int DtrControl = SerialDtrDisable;
    int RtsControl = SerialRtsDisable;
};
