// The FTDI cable transport: the first FTDI device, not already open, whose description contains
// "USB Serial Port", set up as the serial transport sets up a port but with the time-outs of the
// USB driver. It always reports port 2000.
#pragma once

#include "FtdiDriver.h"
#include "GasDevice.h"

#include <memory>
#include <string>

class TGasFtdi : public TGasDevice
{
public:
    // The port argument is ignored: the port is always the cable's.
    TGasFtdi(int port, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl);
    ~TGasFtdi() override;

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

    static constexpr const char* CableDescription = "USB Serial Port";
    static constexpr int MaxTimeout = 9999;
    static constexpr uint32_t DriverTimeout = 5; // ms: interval, multipliers and write constant

    // The device time-outs of a read time-out t: 5, 5, t, 5, 5. A read's first byte gets the
    // first-byte time-out in place of t.
    static TSerialTimeouts DeviceTimeouts(int t);

protected:
    // For transports on another FTDI device: their own name and fixed port.
    TGasFtdi(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl, const char* name,
             int fixedPort);

    // Opens the device at a location and sets it up at a baud index, which becomes the line's: line,
    // DTR/RTS levels, saved and working time-outs, queues. On failure sets efPortFailed and holds no
    // device.
    bool OpenDevice(uint32_t locationId, int baudIndex);

    std::unique_ptr<TSerialLine> Handle;  // the open device; null while closed
    TSerialTimeouts SavedTimeouts;        // the device's time-outs found at open, put back at close
    bool PurgeBeforeWrite = true;         // a write first discards waiting input
    TFtdiDriver* Library;                 // the driver in force when the transport was made

private:
    bool FailOpen();
    bool TransactionFailed() const;

    int FixedPort;
};
