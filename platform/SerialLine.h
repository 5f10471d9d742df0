// An open serial line with the operations the serial transport needs: line settings, the five
// read/write time-outs, purge, blocking reads and writes bounded by those time-outs, modem lines,
// break and the input count. TSerialPort implements it on termios; tests may supply their own.
#pragma once

#include "PlatformExport.h"

#include <cstdint>

// Read and write time-outs in ms, with the meaning serial ports have on Windows:
// - a read of n bytes ends when n bytes arrived, when ReadTotalMultiplier * n + ReadTotalConstant
//   ms passed since the call, or when more than ReadInterval ms passed between two bytes (the
//   interval only runs once the first byte arrived); 0 switches a time-out off;
// - a write of n bytes gets WriteTotalMultiplier * n + WriteTotalConstant ms, draining included.
// Unlike Windows, a read never waits without a deadline: with both total values 0 it takes what is
// already waiting and then, when an interval is set, what keeps arriving within the interval.
struct TSerialTimeouts
{
    uint32_t ReadInterval = 0;
    uint32_t ReadTotalMultiplier = 0;
    uint32_t ReadTotalConstant = 0;
    uint32_t WriteTotalMultiplier = 0;
    uint32_t WriteTotalConstant = 0;

    bool operator==(const TSerialTimeouts&) const = default;
};

enum : int { SerialDtrDisable = 0, SerialDtrEnable = 1, SerialDtrHandshake = 2 };
enum : int { SerialRtsDisable = 0, SerialRtsEnable = 1, SerialRtsHandshake = 2, SerialRtsToggle = 3 };

struct TSerialSettings
{
    int Rate = 9600;
    int DataBits = 8;
    char Parity = 'n';  // 'n', 'e' or 'o'
    int StopBits = 1;   // 1 or 2
    int DtrControl = SerialDtrDisable;
    int RtsControl = SerialRtsDisable;

    bool operator==(const TSerialSettings&) const = default;
};

class PLATFORM_API TSerialLine
{
public:
    virtual ~TSerialLine() = default;

    virtual bool GetSettings(TSerialSettings& settings) = 0;
    virtual bool SetSettings(const TSerialSettings& settings) = 0;
    virtual bool GetTimeouts(TSerialTimeouts& timeouts) = 0;
    virtual bool SetTimeouts(const TSerialTimeouts& timeouts) = 0;
    virtual bool SetQueueSizes(unsigned input, unsigned output) = 0;

    // Discards everything waiting in both directions.
    virtual bool Purge() = 0;
    // Reads up to len bytes under the read time-outs; false on an I/O error. got counts the bytes read.
    virtual bool Read(uint8_t* buf, unsigned len, unsigned& got) = 0;
    // Writes and drains len bytes under the write time-outs; false on an I/O error.
    virtual bool Write(const uint8_t* buf, unsigned len, unsigned& written) = 0;

    virtual bool SetDtr(bool on) = 0;
    virtual bool SetRts(bool on) = 0;
    virtual bool GetCts(bool& on) = 0;
    // Waits until everything written has left the line.
    virtual bool FlushOutput() = 0;
    virtual bool SetBreak(bool on) = 0;
    // The number of received bytes waiting; -1 when the line cannot tell.
    virtual int InputCount() = 0;
};
