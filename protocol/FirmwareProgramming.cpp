// ECU firmware programming (slots 62 to 72): the programming settings and the download through
// the ECU's boot loader.
#include "ProtoGas.h"

#include "transport/GasDevice.h"

#include <fstream>

int TProtoGas::GetProgramTimeout() { return ProgramTimeout; }

void TProtoGas::SetProgramTimeout(int ms)
{
    if (ms >= 0)
        ProgramTimeout = ms;
}

void TProtoGas::EnableBootBaudSwitch() { BootBaudSwitch = true; }

void TProtoGas::DisableBootBaudSwitch() { BootBaudSwitch = false; }

int TProtoGas::GetBootBaudIndex() { return BootBaud; }

bool TProtoGas::SetBootBaudIndex(int index)
{
    if (!IsValidBaudIndex(index))
        return false;
    BootBaud = index;
    return true;
}

int TProtoGas::ProgramFileSrec(const char* fileName, int bootSpec, int reserved, bool useDiscovery)
{
    return ProgramFileImage(fileName, useDiscovery);
}

int TProtoGas::ProgramFileHex(const char* fileName, int bootSpec, int reserved, bool useDiscovery)
{
    return ProgramFileImage(fileName, useDiscovery);
}

int TProtoGas::ProgramBufferSrec(const FirmwareBlock* block, int bootSpec, int reserved, bool useDiscovery)
{
    return ProgramBlockImage(block, useDiscovery);
}

int TProtoGas::ProgramBufferHex(const FirmwareBlock* block, int bootSpec, int reserved, bool useDiscovery)
{
    return ProgramBlockImage(block, useDiscovery);
}

int TProtoGas::ProgramFileImage(const char* fileName, bool useDiscovery)
{
    UseDiscovery = useDiscovery;
    std::ifstream file(fileName ? fileName : "", std::ios::binary);
    if (!file || file.peek() == std::ifstream::traits_type::eof())
        return prEmptyBlock;
    return ProgramNonEmptyImage(useDiscovery);
}

int TProtoGas::ProgramBlockImage(const FirmwareBlock* block, bool useDiscovery)
{
    UseDiscovery = useDiscovery;
    if (!block || block->Length <= 0)
        return prEmptyBlock;
    return ProgramNonEmptyImage(useDiscovery);
}

// Without a transport the boot loader cannot be reached.
int TProtoGas::ProgramNonEmptyImage(bool useDiscovery) { return prNoBootLoader; }

bool TProtoGas::CheckBootLoader(int bootSpec) { return false; }
