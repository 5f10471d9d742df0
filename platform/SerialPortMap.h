// COM index to device path. VORNC_SERIAL_PORTS, when set, lists the device paths separated by ':'
// (index i is the i-th path, an empty entry is a port that does not exist). Without it, the serial
// devices that really exist: ttyUSB*, then ttyACM*, then ttyS* with a UART behind them.
// The map is kept between look-ups and read again when the variable changes, after a device change
// (DeviceChange.h) and when a rescan is asked for, so that probing every index costs one reading.
#pragma once

#include "PlatformExport.h"

#include <functional>
#include <string>
#include <vector>

inline constexpr const char* SerialPortsVariable = "VORNC_SERIAL_PORTS";

// The device path of a COM index; empty when no port has that index.
PLATFORM_API std::string SerialPortPath(int index);

// The device paths in COM index order.
PLATFORM_API std::vector<std::string> SerialPortPaths();

// The next look-up reads the map again; a search asks for this at the start of each pass.
PLATFORM_API void RescanSerialPorts();

// Where the map comes from without the variable: the serial devices in sysfs unless a test installed
// another source. Installing (an empty source restores the sysfs scan) asks for a rescan and
// returns the previous source.
using TSerialDeviceSource = std::function<std::vector<std::string>()>;
PLATFORM_API TSerialDeviceSource SetSerialDeviceSource(TSerialDeviceSource source);

// The serial devices found under a sysfs tty class folder, as paths under devFolder.
PLATFORM_API std::vector<std::string> SerialDevicesInSysfs(const std::string& ttyClassFolder = "/sys/class/tty",
                                                           const std::string& devFolder = "/dev");
