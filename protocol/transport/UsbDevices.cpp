/*
 * Builds the two FTDI transports, the cable and the wireless stick, and hands each the given
 * driver. It also tells whether an FTDI device describing itself as the wireless port is plugged
 * in.
 */
#include "UsbDevices.h"

#include "ComSerGas.h"
#include "FtdiDriver.h"
#include "GasFtdi.h"
#include "wireless/GasVix.h"

TGasDevice* CreateCableDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl,
                              TFtdiDriver& driver)
{
    // The object is made with new and returned as a raw pointer, so the caller owns it and must
    // delete it.
    auto* cable = new TGasFtdi(PortFtdiCable, baudIndex, errorFlags, frameMode, dtrControl, rtsControl);
    cable->UseDriver(driver);
    return cable;
}

TGasDevice* CreateStickDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl,
                              TFtdiDriver& driver)
{
    auto* stick = new TGasVix(PortWireless, baudIndex, errorFlags, frameMode, dtrControl, rtsControl);
    stick->UseDriver(driver);
    return stick;
}

bool WirelessPortPresent()
{
    // This looks through a freshly made FtdiDriver, not through a driver passed in by the caller.
    return FindFtdiDevice(FtdiDriver(), WirelessPortDescription, false).has_value();
}
