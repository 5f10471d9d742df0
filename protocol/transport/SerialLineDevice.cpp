/*
 * Implements the serial-line behaviour shared by the COM and FTDI transports, on top of the
 * TSerialLine held in Handle. A derived Open obtains a line and calls SetUpLine, which applies the
 * rate, the DTR/RTS modes and levels, saves the line's own time-outs and installs working ones.
 * Close puts the saved time-outs back and drops the line. Reads and writes report failures by
 * ORing bits into the creator's error word, and once efShortIo or efNoReply is set they return
 * false until the owner clears it.
 */
#include "SerialLineDevice.h"

#include "Clock.h"
#include "ComSerGas.h"

#include <algorithm>

namespace {

// Size in bytes requested for both the input and the output queue.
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

TSerialLineDevice::TSerialLineDevice(uint32_t* errorFlags, const char* name, int baudIndex, bool frameMode,
                                     int dtrControl, int rtsControl)
    : TGasDevice(errorFlags, name)
{
    // An invalid index falls back to DefaultBaudIndex, so every transport starts with a usable
    // rate.
    BaudIndex = IsValidBaudIndex(baudIndex) ? baudIndex : DefaultBaudIndex;
    FrameMode = frameMode;
    DtrControl = DtrControlOf(dtrControl);
    RtsControl = RtsControlOf(rtsControl);
}

TSerialLineDevice::~TSerialLineDevice()
{
    // The qualified call runs this class's Close, which restores the saved time-outs before the
    // line is released.
    TSerialLineDevice::Close();
}

int TSerialLineDevice::GetPort()
{
    return Port;
}

int TSerialLineDevice::GetBaudIndex()
{
    return BaudIndex;
}

int TSerialLineDevice::SetBaudIndex(int index)
{
    if (!IsValidBaudIndex(index))
        return -1;
    // While closed, the index is only stored, and the next SetUpLine applies it.
    if (!Opened) {
        BaudIndex = index;
        return index;
    }
    TSerialSettings settings;
    // The settings are read, changed and written back so only the rate changes. If either step
    // fails, the transport is closed and -1 returned, and BaudIndex keeps its old value.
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
    // The stored DTR and RTS levels are set again after the rate change.
    Handle->SetDtr(DtrState);
    Handle->SetRts(RtsState);
    return index;
}

void TSerialLineDevice::SetDtrControl(int mode)
{
    DtrControl = DtrControlOf(mode);
}

void TSerialLineDevice::SetRtsControl(int mode)
{
    RtsControl = RtsControlOf(mode);
}

void TSerialLineDevice::SetTimeout(int ms)
{
    // Values outside 0 to MaxTimeout are ignored, but an open line still has the current time-out
    // applied again.
    if (ms >= 0 && ms <= MaxTimeout)
        ReadTimeout = ms;
    if (Opened && Handle)
        Handle->SetTimeouts(LineTimeouts(ReadTimeout));
}

int TSerialLineDevice::GetTimeout()
{
    return ReadTimeout;
}

bool TSerialLineDevice::SetUpLine(std::unique_ptr<TSerialLine> line, int baudIndex)
{
    // The line is owned from the start, so every failure path releases it through reset.
    Handle = std::move(line);
    if (!Handle || !IsValidBaudIndex(baudIndex)) {
        AddError(efPortFailed);
        Handle.reset();
        return false;
    }
    TSerialSettings settings;
    settings.Rate = BaudRateTable[baudIndex];
    // The modes are already normalized (DTR 0 to 2, RTS 0 to 3), and the mask keeps them within 0
    // to 3.
    settings.DtrControl = DtrControl & 3;
    settings.RtsControl = RtsControl & 3;
    if (!Handle->SetSettings(settings))
        return FailOpen();
    BaudIndex = baudIndex;
    Handle->SetDtr(DtrState);
    Handle->SetRts(RtsState);
    // The line's own time-outs are saved before the working ones replace them, so Close can
    // restore them.
    if (!Handle->GetTimeouts(SavedTimeouts) || !Handle->SetTimeouts(LineTimeouts(ReadTimeout)))
        return FailOpen();
    Handle->SetQueueSizes(QueueSize, QueueSize);
    return true;
}

bool TSerialLineDevice::FailOpen()
{
    AddError(efPortFailed);
    Handle.reset();
    return false;
}

void TSerialLineDevice::Close()
{
    // Time-outs are restored only when a line exists; Opened is cleared either way.
    if (Handle) {
        Handle->SetTimeouts(SavedTimeouts);
        Handle.reset();
    }
    Opened = false;
}

bool TSerialLineDevice::IsOpen()
{
    return Opened;
}

// A transaction that has already failed moves no more bytes until its owner clears the word.
bool TSerialLineDevice::TransactionFailed() const
{
    return (*ErrorFlagsRef & (efShortIo | efNoReply)) != 0;
}

bool TSerialLineDevice::Read(uint8_t* buf, unsigned len, int firstByteTimeout)
{
    if (TransactionFailed())
        return false;
    if (len == 0)
        return true;
    // The buffer is zeroed first, so any byte that never arrives reads as 0.
    std::fill(buf, buf + len, 0);
    if (!Handle) {
        AddError(efShortIo);
        return false;
    }
    // The first byte may take firstByteTimeout; the time-outs in force are put back right after it.
    const bool firstByteWait = firstByteTimeout > 0;
    TSerialTimeouts normal;
    // If the time-outs in force cannot be saved or the first-byte ones cannot be installed, the
    // read fails with efPortFailed before any byte moves.
    if (firstByteWait && (!Handle->GetTimeouts(normal) ||
                          !Handle->SetTimeouts(FirstByteLineTimeouts(ReadTimeout, firstByteTimeout)))) {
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
    // For example, with len 5, a first byte and 3 more bytes, got is 4, so efShortIo is set and
    // false returned.
    if (got == len)
        return true;
    AddError(efShortIo);
    return false;
}

// The attempt number is not used by this transport.
bool TSerialLineDevice::Write(const uint8_t* buf, unsigned len, int)
{
    if (TransactionFailed())
        return false;
    if (!Handle) {
        AddError(efWriteFailed);
        return false;
    }
    // Stale bytes must not precede the echo of this write.
    if (PurgesBeforeWrite())
        Handle->Purge();
    unsigned written = 0;
    if (!Handle->Write(buf, len, written)) {
        AddError(efWriteFailed);
        return false;
    }
    // A partial write counts as a short transfer, not as a write failure.
    if (written < len) {
        AddError(efShortIo);
        return false;
    }
    return true;
}

int TSerialLineDevice::InQueueCount()
{
    // -1 means there is no line; the FTDI transport's purge rule counts it as non-zero.
    return Handle ? Handle->InputCount() : -1;
}

bool TSerialLineDevice::SendBreak(int ms)
{
    if (!Opened || !Handle)
        return false;
    // 0 selects the default BreakTime; if that is also 0, no break is sent and false is returned.
    if (ms == 0)
        ms = BreakTime;
    if (ms <= 0)
        return false;
    if (FlushesBeforeBreak())
        Handle->FlushOutput();
    Handle->SetBreak(true);
    // The line is held in break for ms milliseconds, and the caller blocks for that time.
    Sleep(static_cast<uint32_t>(ms));
    Handle->SetBreak(false);
    return true;
}

void TSerialLineDevice::SetBreakTime(int ms)
{
    // Negative durations are ignored.
    if (ms >= 0)
        BreakTime = ms;
}

int TSerialLineDevice::GetBreakTime()
{
    return BreakTime;
}

bool TSerialLineDevice::SetDtr(bool level)
{
    // The level is stored even while closed, so SetUpLine and SetBaudIndex apply it later.
    DtrState = level;
    return Opened && Handle && Handle->SetDtr(level);
}

bool TSerialLineDevice::SetRts(bool level)
{
    RtsState = level;
    return Opened && Handle && Handle->SetRts(level);
}

bool TSerialLineDevice::GetCts()
{
    bool on = false;
    // Returns false when the line is closed, when the query fails or when CTS is off.
    return Opened && Handle && Handle->GetCts(on) && on;
}

void TSerialLineDevice::ClearFrameMode()
{
    FrameMode = false;
}

void TSerialLineDevice::SetFrameMode()
{
    FrameMode = true;
}

bool TSerialLineDevice::IsFrameMode()
{
    return FrameMode;
}
