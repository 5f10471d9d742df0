// The FTDI cable transport: the first FTDI device, not already open, whose description contains
// "USB Serial Port", set up as the serial transport sets up a port but with the time-outs of the
// USB driver. It always reports port 2000.
#pragma once

#include "FtdiDriver.h"
#include "SerialLineDevice.h"

class TGasFtdi : public TSerialLineDevice
{
public:
    // The port argument is ignored: the port is always the cable's.
    TGasFtdi(int port, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl);
    ~TGasFtdi() override;

    int SetPort(int port) override;
    bool Open() override;

    // From now on the device is looked up and opened through this driver; it must outlive the
    // transport.
    void UseDriver(TFtdiDriver& driver) { Library = &driver; }

    static constexpr const char* CableDescription = "USB Serial Port";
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

    TSerialTimeouts LineTimeouts(int t) const override { return DeviceTimeouts(t); }
    TSerialTimeouts FirstByteLineTimeouts(int, int firstByteTimeout) const override
    {
        return DeviceTimeouts(firstByteTimeout);
    }
    // Purges only when allowed and the input count is not 0 (a count of -1 purges too).
    bool PurgesBeforeWrite() override { return PurgeBeforeWrite && InQueueCount() != 0; }
    bool FlushesBeforeBreak() const override { return false; }

    bool PurgeBeforeWrite = true; // a write first discards waiting input
    TFtdiDriver* Library;         // the driver in force when the transport was made

private:
    int FixedPort;
};
