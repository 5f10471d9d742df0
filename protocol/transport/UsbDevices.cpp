#include "UsbDevices.h"

#include "GasDevice.h"

TGasDevice* CreateCableDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
{
    return nullptr;
}

// The wireless stick transport is not part of the library yet.
TGasDevice* CreateStickDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
{
    return nullptr;
}

bool WirelessPortPresent() { return false; }
