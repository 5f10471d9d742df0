#include "GasFtdi.h"

#include "Clock.h"
#include "ComSerGas.h"

#include <algorithm>

namespace {

constexpr unsigned QueueSize = 4096;

int DtrControlOf(int mode)
{
    return mode == 1 || mode == 2 ? mode : 0;
}

int RtsControlOf(int mode)
{
    return mode >= 1 && mode <= 3 ? mode : 0;
}

} // namespace

TGasFtdi::TGasFtdi(int, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
    : TGasFtdi(baudIndex, errorFlags, frameMode, dtrControl, rtsControl, "GAS FTDI", PortFtdiCable)
{
}

TGasFtdi::TGasFtdi(int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl,
                   const char* name, int fixedPort)
    : TGasDevice(errorFlags, name), Library(&FtdiDriver()), FixedPort(fixedPort)
{
    Port = fixedPort;
    BaudIndex = IsValidBaudIndex(baudIndex) ? baudIndex : DefaultBaudIndex;
    FrameMode = frameMode;
    DtrControl = DtrControlOf(dtrControl);
    RtsControl = RtsControlOf(rtsControl);
}

TGasFtdi::~TGasFtdi()
{
    TGasFtdi::Close();
}

TSerialTimeouts TGasFtdi::DeviceTimeouts(int t)
{
    return {DriverTimeout, DriverTimeout, static_cast<uint32_t>(std::max(t, 0)), DriverTimeout, DriverTimeout};
}

int TGasFtdi::GetPort()
{
    return Port;
}

int TGasFtdi::SetPort(int)
{
    if (!Opened)
        Port = FixedPort;
    return Port;
}

int TGasFtdi::GetBaudIndex()
{
    return BaudIndex;
}

int TGasFtdi::SetBaudIndex(int index)
{
    if (!IsValidBaudIndex(index))
        return -1;
    if (!Opened) {
        BaudIndex = index;
        return index;
    }
    TSerialSettings settings;
    bool applied = Handle && Handle->GetSettings(settings);
    if (applied) {
        settings.Rate = BaudRateTable[index];
        applied = Handle->SetSettings(settings);
    }
    if (!applied) {
        Close();
        return -1;
    }
    BaudIndex = index;
    Handle->SetDtr(DtrState);
    Handle->SetRts(RtsState);
    return index;
}

void TGasFtdi::SetDtrControl(int mode)
{
    DtrControl = DtrControlOf(mode);
}

void TGasFtdi::SetRtsControl(int mode)
{
    RtsControl = RtsControlOf(mode);
}

void TGasFtdi::SetTimeout(int ms)
{
    if (ms >= 0 && ms <= MaxTimeout)
        ReadTimeout = ms;
    if (Opened && Handle)
        Handle->SetTimeouts(DeviceTimeouts(ReadTimeout));
}

int TGasFtdi::GetTimeout()
{
    return ReadTimeout;
}

bool TGasFtdi::Open()
{
    if (Opened)
        Close();
    *ErrorFlagsRef = 0;
    const auto device = FindFtdiDevice(*Library, CableDescription, true);
    if (!device) {
        AddError(efPortFailed);
        return false;
    }
    if (!OpenDevice(device->LocationId, BaudIndex))
        return false;
    Opened = true;
    return true;
}

bool TGasFtdi::OpenDevice(uint32_t locationId, int baudIndex)
{
    if (!IsValidBaudIndex(baudIndex)) {
        AddError(efPortFailed);
        return false;
    }
    Handle = Library->OpenByLocation(locationId);
    if (!Handle) {
        AddError(efPortFailed);
        return false;
    }
    TSerialSettings settings;
    settings.Rate = BaudRateTable[baudIndex];
    settings.DtrControl = DtrControl & 3;
    settings.RtsControl = RtsControl & 3;
    if (!Handle->SetSettings(settings))
        return FailOpen();
    BaudIndex = baudIndex;
    Handle->SetDtr(DtrState);
    Handle->SetRts(RtsState);
    if (!Handle->GetTimeouts(SavedTimeouts) || !Handle->SetTimeouts(DeviceTimeouts(ReadTimeout)))
        return FailOpen();
    Handle->SetQueueSizes(QueueSize, QueueSize);
    return true;
}

bool TGasFtdi::FailOpen()
{
    AddError(efPortFailed);
    Handle.reset();
    return false;
}

void TGasFtdi::Close()
{
    if (Handle) {
        Handle->SetTimeouts(SavedTimeouts);
        Handle.reset();
    }
    Opened = false;
}

bool TGasFtdi::IsOpen()
{
    return Opened;
}

// A transaction that has already failed moves no more bytes until its owner clears the word.
bool TGasFtdi::TransactionFailed() const
{
    return (*ErrorFlagsRef & (efShortIo | efNoReply)) != 0;
}

bool TGasFtdi::Read(uint8_t* buf, unsigned len, int firstByteTimeout)
{
    if (TransactionFailed())
        return false;
    if (len == 0)
        return true;
    std::fill(buf, buf + len, 0);
    if (!Handle) {
        AddError(efShortIo);
        return false;
    }
    // The first byte may take firstByteTimeout; the time-outs in force are put back right after it.
    const bool firstByteWait = firstByteTimeout > 0;
    TSerialTimeouts normal;
    if (firstByteWait && (!Handle->GetTimeouts(normal) || !Handle->SetTimeouts(DeviceTimeouts(firstByteTimeout)))) {
        AddError(efPortFailed);
        return false;
    }
    unsigned got = 0;
    Handle->Read(buf, 1, got);
    if (firstByteWait)
        Handle->SetTimeouts(normal);
    // Without a first byte the reply has failed already.
    if (got == 1 && len > 1) {
        unsigned more = 0;
        Handle->Read(buf + 1, len - 1, more);
        got += more;
    }
    if (got == len)
        return true;
    AddError(efShortIo);
    return false;
}

bool TGasFtdi::Write(const uint8_t* buf, unsigned len, int)
{
    if (TransactionFailed())
        return false;
    if (!Handle) {
        AddError(efWriteFailed);
        return false;
    }
    // Stale input must not precede the echo of this write; a count that cannot be had purges too.
    if (PurgeBeforeWrite && InQueueCount() != 0)
        Handle->Purge();
    unsigned written = 0;
    if (!Handle->Write(buf, len, written)) {
        AddError(efWriteFailed);
        return false;
    }
    if (written < len) {
        AddError(efShortIo);
        return false;
    }
    return true;
}

int TGasFtdi::InQueueCount()
{
    return Handle ? Handle->InputCount() : -1;
}

bool TGasFtdi::SendBreak(int ms)
{
    if (!Opened || !Handle)
        return false;
    if (ms == 0)
        ms = BreakTime;
    if (ms <= 0)
        return false;
    Handle->SetBreak(true);
    Sleep(static_cast<uint32_t>(ms));
    Handle->SetBreak(false);
    return true;
}

void TGasFtdi::SetBreakTime(int ms)
{
    if (ms >= 0)
        BreakTime = ms;
}

int TGasFtdi::GetBreakTime()
{
    return BreakTime;
}

bool TGasFtdi::SetDtr(bool level)
{
    DtrState = level;
    return Opened && Handle && Handle->SetDtr(level);
}

bool TGasFtdi::SetRts(bool level)
{
    RtsState = level;
    return Opened && Handle && Handle->SetRts(level);
}

bool TGasFtdi::GetCts()
{
    bool on = false;
    return Opened && Handle && Handle->GetCts(on) && on;
}

void TGasFtdi::ClearFrameMode()
{
    FrameMode = false;
}

void TGasFtdi::SetFrameMode()
{
    FrameMode = true;
}

bool TGasFtdi::IsFrameMode()
{
    return FrameMode;
}
