/*
 * Implements the FTDI cable transport. The port is fixed at construction and SetPort only restores
 * it. Open looks up the cable by its description through the driver in Library, opens it by
 * location id and sets it up through SetUpLine at the stored baud index.
 */
#include "GasFtdi.h"

#include "ComSerGas.h"

#include <algorithm>

// The port argument is dropped; the cable's name and PortFtdiCable are used instead.
TGasFtdi::TGasFtdi(int, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
    : TGasFtdi(baudIndex, errorFlags, frameMode, dtrControl, rtsControl, "GAS FTDI", PortFtdiCable)
{
}

TGasFtdi::TGasFtdi(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl,
                   const char* name, int fixedPort)
    : TSerialLineDevice(errorFlags, name, baudIndex, frameMode, dtrControl, rtsControl), Library(&FtdiDriver()),
      FixedPort(fixedPort)
{
    Port = fixedPort;
}

TGasFtdi::~TGasFtdi() = default;

// For example, t = 300 gives 5, 5, 300, 5, 5; a negative t counts as 0.
TSerialTimeouts TGasFtdi::DeviceTimeouts(int t)
{
    return {DriverTimeout, DriverTimeout, static_cast<uint32_t>(std::max(t, 0)), DriverTimeout, DriverTimeout};
}

int TGasFtdi::SetPort(int)
{
    // The fixed port comes back only while closed; the argument is never used.
    if (!Opened)
        Port = FixedPort;
    return Port;
}

bool TGasFtdi::Open()
{
    if (Opened)
        Close();
    *ErrorFlagsRef = 0;
    const auto device = FindFtdiDevice(*Library, CableDescription, true);
    // No matching cable means nothing is opened and efPortFailed is set.
    if (!device) {
        AddError(efPortFailed);
        return false;
    }
    if (!OpenDevice(device->LocationId, BaudIndex))
        return false;
    Opened = true;
    return true;
}

bool TGasFtdi::OpenDevice(uint32_t locationId, int baudIndex)
{
    // An invalid baud index fails before any device is opened, so nothing is left to release.
    if (!IsValidBaudIndex(baudIndex)) {
        AddError(efPortFailed);
        return false;
    }
    return SetUpLine(Library->OpenByLocation(locationId), baudIndex);
}
