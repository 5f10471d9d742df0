// A transport on a serial line (TSerialLine): what the COM port and the FTDI cable do alike. The
// derived transports find and open their line and say which time-outs, purge and break rules apply.
#pragma once

#include "GasDevice.h"
#include "SerialLine.h"

#include <memory>

class TSerialLineDevice : public TGasDevice
{
public:
    TSerialLineDevice(uint32_t* errorFlags, const char* name, int baudIndex, bool frameMode, int dtrControl,
                      int rtsControl);
    ~TSerialLineDevice() override;

    int GetPort() override;
    int GetBaudIndex() override;
    int SetBaudIndex(int index) override;
    void SetDtrControl(int mode) override;
    void SetRtsControl(int mode) override;
    void SetTimeout(int ms) override;
    int GetTimeout() override;
    void Close() override;
    bool IsOpen() override;
    bool Read(uint8_t* buf, unsigned len, int firstByteTimeout) override;
    bool Write(const uint8_t* buf, unsigned len, int attempt) override;
    int InQueueCount() override;
    bool SendBreak(int ms) override;
    void SetBreakTime(int ms) override;
    int GetBreakTime() override;
    bool SetDtr(bool level) override;
    bool SetRts(bool level) override;
    bool GetCts() override;
    void ClearFrameMode() override;
    void SetFrameMode() override;
    bool IsFrameMode() override;

    static constexpr int MaxTimeout = 9999;

protected:
    // The line's time-outs for a read time-out t, and those of a read's first byte.
    virtual TSerialTimeouts LineTimeouts(int t) const = 0;
    virtual TSerialTimeouts FirstByteLineTimeouts(int t, int firstByteTimeout) const = 0;
    // Whether a write first discards everything waiting in the line's queues.
    virtual bool PurgesBeforeWrite() = 0;
    // Whether a break first waits for the output to leave.
    virtual bool FlushesBeforeBreak() const = 0;

    // Sets up a freshly opened line at a baud index, which becomes the transport's: line settings,
    // the stored DTR/RTS levels, saved and working time-outs, queue sizes. On failure sets
    // efPortFailed and holds no line.
    bool SetUpLine(std::unique_ptr<TSerialLine> line, int baudIndex);
    bool FailOpen();

    std::unique_ptr<TSerialLine> Handle;  // the open line; null while closed
    TSerialTimeouts SavedTimeouts;        // the line's time-outs found at open, put back at close

private:
    bool TransactionFailed() const;
};
