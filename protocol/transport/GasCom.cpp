#include "GasCom.h"

#include "Clock.h"
#include "ComSerGas.h"
#include "SerialBackend.h"
#include "SerialPortMap.h"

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

bool IsComIndex(int port)
{
    return port >= 0 && port <= TGasCom::MaxPort;
}

} // namespace

TGasCom::TGasCom(int port, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
    : TGasDevice(errorFlags, "GAS COM")
{
    Port = IsComIndex(port) ? port : 0;
    BaudIndex = IsValidBaudIndex(baudIndex) ? baudIndex : DefaultBaudIndex;
    FrameMode = frameMode;
    DtrControl = DtrControlOf(dtrControl);
    RtsControl = RtsControlOf(rtsControl);
}

TGasCom::~TGasCom()
{
    TGasCom::Close();
}

TSerialTimeouts TGasCom::PortTimeouts(int t)
{
    const uint32_t time = static_cast<uint32_t>(std::max(t, 0));
    return {time, time / 2, 2 * time, time / 2, time / 2};
}

TSerialTimeouts TGasCom::FirstByteTimeouts(int t, int firstByteTimeout)
{
    TSerialTimeouts timeouts = PortTimeouts(t);
    timeouts.ReadTotalConstant = static_cast<uint32_t>(std::max(firstByteTimeout, 0));
    return timeouts;
}

int TGasCom::GetPort()
{
    return Port;
}

int TGasCom::SetPort(int port)
{
    if (Opened)
        return Port;
    if (!IsComIndex(port))
        return IsComIndex(Port) ? Port : -1;
    Port = port;
    return Port;
}

int TGasCom::GetBaudIndex()
{
    return BaudIndex;
}

int TGasCom::SetBaudIndex(int index)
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

void TGasCom::SetDtrControl(int mode)
{
    DtrControl = DtrControlOf(mode);
}

void TGasCom::SetRtsControl(int mode)
{
    RtsControl = RtsControlOf(mode);
}

void TGasCom::SetTimeout(int ms)
{
    if (ms >= 0 && ms <= MaxTimeout)
        ReadTimeout = ms;
    if (Opened && Handle)
        Handle->SetTimeouts(PortTimeouts(ReadTimeout));
}

int TGasCom::GetTimeout()
{
    return ReadTimeout;
}

bool TGasCom::Open()
{
    if (Opened)
        Close();
    *ErrorFlagsRef = 0;
    if (GetPort() == -1 || GetBaudIndex() == -1 || !IsValidBaudIndex(BaudIndex)) {
        AddError(efPortFailed);
        return false;
    }
    Handle = SerialBackend().Open(SerialPortPath(Port));
    if (!Handle) {
        AddError(efPortFailed);
        return false;
    }
    TSerialSettings settings;
    settings.Rate = BaudRateTable[BaudIndex];
    settings.DtrControl = DtrControl & 3;
    settings.RtsControl = RtsControl & 3;
    if (!Handle->SetSettings(settings))
        return FailOpen();
    Handle->SetDtr(DtrState);
    Handle->SetRts(RtsState);
    if (!Handle->GetTimeouts(SavedTimeouts) || !Handle->SetTimeouts(PortTimeouts(ReadTimeout)))
        return FailOpen();
    Handle->SetQueueSizes(QueueSize, QueueSize);
    Opened = true;
    return true;
}

bool TGasCom::FailOpen()
{
    AddError(efPortFailed);
    Handle.reset();
    return false;
}

void TGasCom::Close()
{
    if (Handle) {
        Handle->SetTimeouts(SavedTimeouts);
        Handle.reset();
    }
    Opened = false;
}

bool TGasCom::IsOpen()
{
    return Opened;
}

// A transaction that has already failed moves no more bytes until its owner clears the word.
bool TGasCom::TransactionFailed() const
{
    return (*ErrorFlagsRef & (efShortIo | efNoReply)) != 0;
}

bool TGasCom::Read(uint8_t* buf, unsigned len, int firstByteTimeout)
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
    if (firstByteWait
        && (!Handle->GetTimeouts(normal) || !Handle->SetTimeouts(FirstByteTimeouts(ReadTimeout, firstByteTimeout)))) {
        AddError(efPortFailed);
        return false;
    }
    unsigned got = 0;
    Handle->Read(buf, 1, got);
    if (firstByteWait)
        Handle->SetTimeouts(normal);
    // The rest follows under the normal time-outs; without a first byte the reply has failed already.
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

bool TGasCom::Write(const uint8_t* buf, unsigned len, int)
{
    if (TransactionFailed())
        return false;
    if (!Handle) {
        AddError(efWriteFailed);
        return false;
    }
    // Stale bytes must not precede the echo of this write.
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

int TGasCom::InQueueCount()
{
    return Handle ? Handle->InputCount() : -1;
}

bool TGasCom::SendBreak(int ms)
{
    if (!Opened || !Handle)
        return false;
    if (ms == 0)
        ms = BreakTime;
    if (ms <= 0)
        return false;
    Handle->FlushOutput();
    Handle->SetBreak(true);
    Sleep(static_cast<uint32_t>(ms));
    Handle->SetBreak(false);
    return true;
}

void TGasCom::SetBreakTime(int ms)
{
    if (ms >= 0)
        BreakTime = ms;
}

int TGasCom::GetBreakTime()
{
    return BreakTime;
}

bool TGasCom::SetDtr(bool level)
{
    DtrState = level;
    return Opened && Handle && Handle->SetDtr(level);
}

bool TGasCom::SetRts(bool level)
{
    RtsState = level;
    return Opened && Handle && Handle->SetRts(level);
}

bool TGasCom::GetCts()
{
    bool on = false;
    return Opened && Handle && Handle->GetCts(on) && on;
}

void TGasCom::ClearFrameMode()
{
    FrameMode = false;
}

void TGasCom::SetFrameMode()
{
    FrameMode = true;
}

bool TGasCom::IsFrameMode()
{
    return FrameMode;
}
