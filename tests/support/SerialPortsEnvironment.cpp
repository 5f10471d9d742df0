/*
 * Saves the previous value of the ports variable, writes a colon-joined list of paths, and
 * restores the old value or unsets the variable on destruction.
 */
#include "SerialPortsEnvironment.h"

#include "SerialPortMap.h"

#include <cstdlib>

TSerialPortsEnvironment::TSerialPortsEnvironment(const std::vector<std::string>& paths)
{
    if (const char* current = std::getenv(SerialPortsVariable))
        Saved = current;
    Replace(paths);
}

void TSerialPortsEnvironment::Replace(const std::vector<std::string>& paths)
{
    std::string joined;
    for (size_t i = 0; i < paths.size(); ++i)
        joined += (i ? ":" : "") + paths[i];
    setenv(SerialPortsVariable, joined.c_str(), 1);
}

TSerialPortsEnvironment::~TSerialPortsEnvironment()
{
    if (Saved)
        setenv(SerialPortsVariable, Saved->c_str(), 1);
    else
        unsetenv(SerialPortsVariable);
}
