#include "UsbDevices.h"

#include "ComSerGas.h"
#include "FtdiDriver.h"
#include "GasFtdi.h"

TGasDevice* CreateCableDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
{
    return new TGasFtdi(PortFtdiCable, baudIndex, errorFlags, frameMode, dtrControl, rtsControl);
}

// The wireless stick transport is not part of the library yet.
TGasDevice* CreateStickDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
{
    return nullptr;
}

bool WirelessPortPresent()
{
    return FindFtdiDevice(FtdiDriver(), WirelessPortDescription, false).has_value();
}
