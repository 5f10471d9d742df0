#include "UsbDevices.h"

#include "ComSerGas.h"
#include "FtdiDriver.h"
#include "GasFtdi.h"
#include "wireless/GasVix.h"

TGasDevice* CreateCableDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
{
    return new TGasFtdi(PortFtdiCable, baudIndex, errorFlags, frameMode, dtrControl, rtsControl);
}

TGasDevice* CreateStickDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
{
    return new TGasVix(PortWireless, baudIndex, errorFlags, frameMode, dtrControl, rtsControl);
}

bool WirelessPortPresent()
{
    return FindFtdiDevice(FtdiDriver(), WirelessPortDescription, false).has_value();
}
