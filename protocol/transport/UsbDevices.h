// The USB interfaces discovery tries before the COM ports: the FTDI cable and the wireless stick,
// each listing and opening its device through the given driver. Each factory answers null when that
// kind of device cannot be used here.
#pragma once

#include <cstdint>

class TFtdiDriver;
class TGasDevice;

TGasDevice* CreateCableDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl,
                              TFtdiDriver& driver);
TGasDevice* CreateStickDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl,
                              TFtdiDriver& driver);

// What the wireless stick's FTDI device says of itself.
constexpr const char* WirelessPortDescription = "Wireless Port";

// An FTDI device that describes itself as the wireless port is plugged in.
bool WirelessPortPresent();
