// The serial-port transport: a COM index mapped to a serial device, 8 data bits, no parity, one
// stop bit at the rate of the baud index, and reads bounded by time-outs derived from the read
// time-out.
#pragma once

#include "GasDevice.h"
#include "SerialLine.h"

#include <memory>

class TGasCom : public TGasDevice
{
public:
    TGasCom(int port, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl);
    ~TGasCom() override;

    int GetPort() override;
    int SetPort(int port) override;
    int GetBaudIndex() override;
    int SetBaudIndex(int index) override;
    void SetDtrControl(int mode) override;
    void SetRtsControl(int mode) override;
    void SetTimeout(int ms) override;
    int GetTimeout() override;
    bool Open() override;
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

    static constexpr int MaxPort = 255;
    static constexpr int MaxTimeout = 9999;

    // The port time-outs of a read time-out t: interval t, read t/2 per byte plus 2t, write t/2
    // per byte plus t/2.
    static TSerialTimeouts PortTimeouts(int t);
    // The same with the read total constant replaced by the first-byte time-out.
    static TSerialTimeouts FirstByteTimeouts(int t, int firstByteTimeout);

protected:
    std::unique_ptr<TSerialLine> Handle;  // the open line; null while closed
    TSerialTimeouts SavedTimeouts;        // the line's time-outs found at open, put back at close

private:
    bool FailOpen();
    bool TransactionFailed() const;
};
