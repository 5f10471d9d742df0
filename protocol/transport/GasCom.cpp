/*
 * Implements the COM-port transport, whose port is a COM index from 0 to 255. Open maps that index
 * to a device path, opens it through the serial back end and hands the line to SetUpLine at the
 * stored baud index. The port can only change while the transport is closed.
 */
#include "GasCom.h"

#include "ComSerGas.h"
#include "SerialBackend.h"
#include "SerialPortMap.h"

#include <algorithm>

namespace {

bool IsComIndex(int port)
{
    return port >= 0 && port <= TGasCom::MaxPort;
}

} // namespace

TGasCom::TGasCom(int port, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
    : TSerialLineDevice(errorFlags, "GAS COM", baudIndex, frameMode, dtrControl, rtsControl)
{
    // An out-of-range port falls back to COM index 0.
    Port = IsComIndex(port) ? port : 0;
}

TGasCom::~TGasCom() = default;

// For example, t = 100 gives interval 100, read 50 per byte plus 200, and write 50 per byte plus
// 50. A negative t counts as 0.
TSerialTimeouts TGasCom::PortTimeouts(int t)
{
    const uint32_t time = static_cast<uint32_t>(std::max(t, 0));
    return {time, time / 2, 2 * time, time / 2, time / 2};
}

TSerialTimeouts TGasCom::FirstByteTimeouts(int t, int firstByteTimeout)
{
    TSerialTimeouts timeouts = PortTimeouts(t);
    timeouts.ReadTotalConstant = static_cast<uint32_t>(std::max(firstByteTimeout, 0));
    return timeouts;
}

int TGasCom::SetPort(int port)
{
    // While open, the current port is kept and returned. An invalid index returns the current
    // port, or -1 if that is itself out of range.
    if (Opened)
        return Port;
    if (!IsComIndex(port))
        return IsComIndex(Port) ? Port : -1;
    Port = port;
    return Port;
}

bool TGasCom::Open()
{
    if (Opened)
        Close();
    *ErrorFlagsRef = 0;
    // The error word has just been cleared, so the only bits left are from this attempt.
    if (GetPort() == -1 || GetBaudIndex() == -1) {
        AddError(efPortFailed);
        return false;
    }
    if (!SetUpLine(SerialBackend().Open(SerialPortPath(Port)), BaudIndex))
        return false;
    Opened = true;
    return true;
}
