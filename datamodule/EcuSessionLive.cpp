// The session's live steps for the windows that poll the ECU by themselves: whether a session is
// open, the petrol ECU's OBD status block, and the fuel switch.
#include "EcuSession.h"

#include "Clock.h"
#include "StreamDati.h"

#include <algorithm>

namespace {
constexpr int ObdStatusBlock = 8;
constexpr unsigned PcCommandsFuelOption = 4;
constexpr unsigned CommandedGasOption = 5;
} // namespace

bool TEcuSession::IsConnected() const
{
    ComSerGas* protocol = Data.Protocol();
    return protocol && protocol->IsConnected();
}

int TEcuSession::ReadObdStatus(uint8_t* buffer, int capacity)
{
    if (capacity <= 0)
        return -1;
    std::fill_n(buffer, capacity, uint8_t(0));
    if (!IsConnected())
        return -1;
    int length = capacity;
    if (!Data.Protocol()->ReadBlock(ObdStatusBlock, buffer, &length))
        return -1;
    return std::clamp(length, 0, capacity);
}

bool TEcuSession::SwitchFuel(bool runningOnGas)
{
    if (!IsConnected())
        return false;
    Data.SetOptionFlag(CommandedGasOption, runningOnGas);
    Data.SetOptionFlag(PcCommandsFuelOption, true);
    Sleep(FuelSwitchPauseMs);
    Data.SetOptionFlag(CommandedGasOption, !Data.GetOptionFlag(CommandedGasOption));
    Sleep(FuelSwitchPauseMs);
    Data.SetOptionFlag(PcCommandsFuelOption, false);
    Sleep(FuelSwitchPauseMs);
    return true;
}
