// The serial-port transport: a COM index mapped to a serial device, 8 data bits, no parity, one
// stop bit at the rate of the baud index, and reads bounded by time-outs derived from the read
// time-out.
#pragma once

#include "SerialLineDevice.h"

class TGasCom : public TSerialLineDevice
{
public:
    TGasCom(int port, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl);
    ~TGasCom() override;

    int SetPort(int port) override;
    bool Open() override;

    static constexpr int MaxPort = 255;

    // The port time-outs of a read time-out t: interval t, read t/2 per byte plus 2t, write t/2
    // per byte plus t/2.
    static TSerialTimeouts PortTimeouts(int t);
    // The same with the read total constant replaced by the first-byte time-out.
    static TSerialTimeouts FirstByteTimeouts(int t, int firstByteTimeout);

protected:
    TSerialTimeouts LineTimeouts(int t) const override { return PortTimeouts(t); }
    TSerialTimeouts FirstByteLineTimeouts(int t, int firstByteTimeout) const override
    {
        return FirstByteTimeouts(t, firstByteTimeout);
    }
    bool PurgesBeforeWrite() override { return true; }
    bool FlushesBeforeBreak() const override { return true; }
};
