// The ECU commands (slots 33 to 51). What each needs before it sends anything, and its answer when
// that is not met, is settled here. The exchanges are built on the frame layer; until it carries
// requests, a command whose needs are met fails as unanswered.
#include "ProtoGas.h"

#include "transport/GasDevice.h"

bool TProtoGas::HasOpenSession() { return Device && Device->IsOpen() && Connected; }

bool TProtoGas::HasOpenedTransport() { return Device && (Device->IsOpen() || Device->Open()); }

bool TProtoGas::Unanswered()
{
    ErrorFlags = efNoReply;
    return false;
}

bool TProtoGas::Identify(uint8_t* identity) { return HasOpenedTransport() && Unanswered(); }

bool TProtoGas::Connect() { return HasOpenedTransport() && Unanswered(); }

void TProtoGas::Disconnect()
{
    if (!Device)
        return;
    Connected = false;
}

bool TProtoGas::SendCommand(uint8_t cmd, uint8_t* data, int* len, int maxReply)
{
    return HasOpenSession() && Unanswered();
}

// Writes answer true with nothing sent while no session is open: the data module edits a
// configuration off-line through the same calls.
bool TProtoGas::SendCommand5(int a, int b) { return !HasOpenSession() || Unanswered(); }

bool TProtoGas::SetBaudDivisor(int divisor) { return !Device || !Device->IsOpen() || Unanswered(); }

bool TProtoGas::SetEcuBaud(int baud)
{
    if (!Device || baud < 1200 || baud > 115200)
        return false;
    return !Device->IsOpen() || Unanswered();
}

bool TProtoGas::ReadParam(ParamSpec spec, int* out) { return HasOpenSession() && Unanswered(); }

bool TProtoGas::ReadParamAt(ParamSpec spec, int* out, int index) { return HasOpenSession() && Unanswered(); }

bool TProtoGas::ReadParamAt2(ParamSpec spec, int* out, int i1, int i2)
{
    return HasOpenSession() && Unanswered();
}

bool TProtoGas::ReadBlock(int blockId, uint8_t* buffer, int* len) { return HasOpenSession() && Unanswered(); }

bool TProtoGas::ReadMemory(uint8_t mode, int address, int* out) { return HasOpenSession() && Unanswered(); }

bool TProtoGas::WriteParamArray(ParamSpec spec, const int* values) { return !HasOpenSession() || Unanswered(); }

bool TProtoGas::WriteParam(ParamSpec spec, int value) { return !HasOpenSession() || Unanswered(); }

bool TProtoGas::WriteParamAt(ParamSpec spec, int index, int value) { return !HasOpenSession() || Unanswered(); }

bool TProtoGas::WriteParamAt2(ParamSpec spec, int i1, int i2, int value)
{
    return !HasOpenSession() || Unanswered();
}

bool TProtoGas::WriteParamArrayAt(ParamSpec spec, const int* values, int index)
{
    return !HasOpenSession() || Unanswered();
}

bool TProtoGas::WriteMemory(uint8_t mode, int address, int value) { return !HasOpenSession() || Unanswered(); }

int TProtoGas::GetParamSize(int id, int indexCount)
{
    if (!Device)
        return 0;
    if (indexCount < 0 || indexCount > 2)
        return -3;
    if (!HasOpenSession())
        return -1;
    return Unanswered() ? 0 : -2;
}
