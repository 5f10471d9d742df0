/*
 * Builds the transport base: a null name becomes empty, the name is cut to 50 characters, and the
 * creator's error word is cleared.
 */
#include "GasDevice.h"

TGasDevice::TGasDevice(uint32_t* errorFlags, const char* name)
    : Name(std::string(name ? name : "").substr(0, MaxNameLength)), ErrorFlagsRef(errorFlags)
{
    *ErrorFlagsRef = 0;
}
