// COM index to device path. VORNC_SERIAL_PORTS, when set, lists the device paths separated by ':'
// (index i is the i-th path, an empty entry is a port that does not exist). Without it, the serial
// devices that really exist: ttyUSB*, then ttyACM*, then ttyS* with a UART behind them.
#pragma once

#include "PlatformExport.h"

#include <string>
#include <vector>

inline constexpr const char* SerialPortsVariable = "VORNC_SERIAL_PORTS";

// The device path of a COM index; empty when no port has that index.
PLATFORM_API std::string SerialPortPath(int index);

// The device paths in COM index order.
PLATFORM_API std::vector<std::string> SerialPortPaths();

// The serial devices found under a sysfs tty class folder, as paths under devFolder.
PLATFORM_API std::vector<std::string> SerialDevicesInSysfs(const std::string& ttyClassFolder = "/sys/class/tty",
                                                           const std::string& devFolder = "/dev");
