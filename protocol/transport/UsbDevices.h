// The USB interfaces discovery tries before the COM ports: the FTDI cable and the wireless stick.
// Each factory answers null when that kind of device cannot be used here.
#pragma once

#include <cstdint>

class TGasDevice;

TGasDevice* CreateCableDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl);
TGasDevice* CreateStickDevice(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl);

// What the wireless stick's FTDI device says of itself.
constexpr const char* WirelessPortDescription = "Wireless Port";

// An FTDI device that describes itself as the wireless port is plugged in.
bool WirelessPortPresent();
