// Opens serial lines by device path. The process-wide backend opens real ports (TSerialPort);
// tests install a fake one to see modem lines and breaks that a pseudo-terminal cannot show.
#pragma once

#include "PlatformExport.h"
#include "SerialLine.h"

#include <memory>
#include <string>

class PLATFORM_API TSerialBackend
{
public:
    virtual ~TSerialBackend() = default;
    // The open line for exclusive use; null when the path is empty, does not exist, is not a
    // serial line or is in use.
    virtual std::unique_ptr<TSerialLine> Open(const std::string& path) = 0;
};

// The backend every transport uses: the termios one unless a test installed another.
PLATFORM_API TSerialBackend& SerialBackend();

// Installs a backend (null restores the termios one) and returns the previous one.
PLATFORM_API TSerialBackend* SetSerialBackend(TSerialBackend* backend);
