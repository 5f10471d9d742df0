// The echoed frame layer: requests built byte by byte, sent in frame or byte mode, replies read and
// classified, and the retry, restore and report policy.
#include "ProtoGas.h"

#include "Clock.h"
#include "FrameRequest.h"
#include "MessageBox.h"
#include "MessageTable.h"
#include "WindowMessage.h"
#include "transport/GasDevice.h"

#include <QString>

namespace {
constexpr int RestorePauseMs = 500;
constexpr uint32_t RestoreWindowMs = 2000;
} // namespace

// After a short I/O or a missing reply, every send stops until BeginFrame clears ErrorFlags.
bool TProtoGas::LineBlocked() const { return (ErrorFlags & (efShortIo | efNoReply)) != 0; }

// Called at the start of each request. It clears the flags from the previous exchange so retries
// start fresh.
void TProtoGas::BeginFrame()
{
    Checksum = 0;
    ErrorFlags = 0;
    TxLength = 0;
}

// In frame mode the byte is only buffered and summed, and EndFrame sends the frame. In byte mode
// each byte is written at once and its echo checked.
bool TProtoGas::SendByte(uint8_t b)
{
    if (!Device || LineBlocked())
        return false;
    if (Device->IsFrameMode()) {
        if (TxLength >= FrameBufferSize)
            return false;
        TxBuffer[TxLength++] = b;
        Checksum += b;
        return true;
    }
    if (!Device->Write(&b, 1, 0))
        return false;
    // The echo is read through ReadByte, which adds it to Checksum. When the echo matches, the sum
    // is the same as frame mode's.
    const uint8_t echo = ReadByte(0);
    if (echo != b)
        ErrorFlags |= efEchoMismatch;
    return echo == b;
}

// Sends the low byte first, so 0x1234 goes out as 0x34 and then 0x12. A mismatched echo on either
// byte sets efEchoMismatch.
bool TProtoGas::SendWord(uint16_t w)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
    if (!Device || LineBlocked())
        return false;
    if (Device->IsFrameMode()) {
        if (TxLength + 2 > FrameBufferSize)
            return false;
        for (uint8_t b : bytes) {
            TxBuffer[TxLength++] = b;
            Checksum += b;
        }
        return true;
    }
    bool matches = false;
    for (uint8_t b : bytes) {
        if (!Device->Write(&b, 1, 0))
            return false;
        RxBuffer[0] = 0;
        Device->Read(RxBuffer, 1, 0);
        Checksum += b;
        matches = RxBuffer[0] == b;
        if (!matches)
            ErrorFlags |= efEchoMismatch;
    }
    return matches;
}

// Byte mode sends the checksum as one more echoed byte. Frame mode appends it if there is room,
// writes the whole buffer, reads the same length back as echo and compares it byte by byte.
void TProtoGas::EndFrame(bool appendChecksum, int attempt)
{
    if (!Device || LineBlocked())
        return;
    if (!Device->IsFrameMode()) {
        if (appendChecksum)
            SendByte(Checksum);
        Checksum = 0;
        return;
    }
    if (appendChecksum && TxLength < FrameBufferSize)
        TxBuffer[TxLength++] = Checksum;
    const unsigned length = static_cast<unsigned>(TxLength);
    // Cleared so that bytes left from an earlier reply cannot pass as this echo.
    std::fill(RxBuffer, RxBuffer + FrameBufferSize, 0);
    if (!Device->Write(TxBuffer, length, attempt) || !Device->Read(RxBuffer, length, 0)) {
        TxLength = 0;
        return;
    }
    for (unsigned i = 0; i < length; ++i) {
        if (RxBuffer[i] != TxBuffer[i]) {
            ErrorFlags |= efEchoMismatch;
            TxLength = 0;
            return;
        }
    }
    // Zeroed only after a good echo, so ReadByte sums the reply from zero for VerifyChecksum.
    Checksum = 0;
}

uint8_t TProtoGas::ReadByte(int firstByteTimeout)
{
    // A read that gets nothing leaves 0, which is what the caller sees on a timeout.
    RxBuffer[0] = 0;
    if (Device)
        Device->Read(RxBuffer, 1, firstByteTimeout);
    Checksum += RxBuffer[0];
    return RxBuffer[0];
}

uint16_t TProtoGas::ReadWord(int firstByteTimeout)
{
    // Reads little-endian: 0x34 and then 0x12 give 0x1234.
    const uint8_t low = ReadByte(firstByteTimeout);
    const uint8_t high = ReadByte(0);
    return static_cast<uint16_t>(low | high << 8);
}

bool TProtoGas::VerifyChecksum()
{
    if (!Device)
        return false;
    // Reads the byte directly, so the checksum byte is not added to the sum it is compared with.
    // The sum is reset for the next reply.
    RxBuffer[0] = 0;
    Device->Read(RxBuffer, 1, 0);
    const bool good = RxBuffer[0] == Checksum;
    Checksum = 0;
    if (!good)
        ErrorFlags |= efChecksum;
    return good;
}

bool TProtoGas::ReadStatus()
{
    if (!Device || LineBlocked())
        return false;
    // Only this first reply byte waits ReplyTimeout; the bytes after it use 0. A timeout reads as
    // 0 and falls to the default case.
    switch (ReadByte(ReplyTimeout)) {
    case ReplyOk:
        return true;
    case ReplyBusy:
        ReadByte(0);
        if (VerifyChecksum()) {
            Sleep(static_cast<uint32_t>(BusyDelay));
            // efBusy is the one flag that ShouldRetry retries in quiet mode.
            ErrorFlags |= efBusy | efEcuError;
        } else {
            ErrorFlags |= efNoReply | efEcuError;
        }
        return false;
    case ReplyError: {
        ReadByte(0);
        const uint8_t detail = ReadByte(0);
        const bool good = VerifyChecksum();
        if (!good)
            ErrorFlags |= efNoReply | efEcuError;
        else
            ErrorFlags |= (detail & RejectDetailUnsupported) ? efEcuRejected : efEcuError;
        return false;
    }
    default:
        // Skipped while Connecting, so a lost reply during Connect does not start another
        // reconnect.
        if (AutoReconnect && Connected && !Connecting)
            RestoreSession();
        ErrorFlags |= efNoReply | efEcuError;
        return false;
    }
}

// A reply was lost during a session: reconnect, repeating while the ECU answers busy.
void TProtoGas::RestoreSession()
{
    Sleep(RestorePauseMs);
    const uint32_t start = GetTickCount();
    // Retries Connect only while it keeps failing with efBusy set, for up to 2000 ms. The unsigned
    // subtraction stays correct when the tick count wraps.
    while (!Connect() && (ErrorFlags & efBusy) && GetTickCount() - start < RestoreWindowMs) {
    }
    Sleep(RestorePauseMs);
    if (!Connected) {
        ErrorFlags |= efDisconnected;
        if (!QuietMode)
            ShowLibraryMessage(Messages[miAutoReconnectFailed], MB_OK | MB_ICONSTOP);
    }
}

// For example, with Retries at 2 a request is sent three times before the user is asked. A
// reconnect the user accepts resets attempt to 0, so another full set of sends follows.
bool TProtoGas::ShouldRetry(int& attempt)
{
    if (QuietMode) {
        if ((ErrorFlags & efBusy) && attempt < Retries) {
            ++attempt;
            return true;
        }
        return false;
    }
    // Outside quiet mode, a clean exchange, a refusal or a lost session ends the loop at once.
    if (ErrorFlags == 0 || (ErrorFlags & (efEcuRejected | efDisconnected)))
        return false;
    if (attempt < Retries) {
        ++attempt;
        return true;
    }
    if (Connecting)
        return false;
    CloseSession();
    if (AutoReconnect) {
        const std::wstring question = Messages[miDisconnectedError] + L" " +
                                      std::to_wstring(static_cast<int32_t>(ErrorFlags)) + L"\n" +
                                      Messages[miAskReconnect];
        if (ShowLibraryMessage(question, MB_YESNO | MB_ICONWARNING) == IDYES) {
            if (Connect()) {
                attempt = 0;
                return true;
            }
            ErrorFlags |= efDisconnected;
            ShowLibraryMessage(Messages[miOperationFailed], MB_OK);
        }
        CloseSession();
    }
    ReportSession();
    return false;
}

void TProtoGas::CloseSession()
{
    Connected = false;
    if (Device)
        Device->Close();
}

// Goes to the notify window when one is set, and to the OnStatus callback otherwise.
void TProtoGas::ReportSession()
{
    if (NotifyWindow)
        PostWindowMessage(NotifyWindow, WM_ECU_STATUS, ErrorFlags, Connected ? esConnected : esDisconnected);
    else
        OnStatus(Connected ? esConnected : esDisconnected, static_cast<int>(ErrorFlags));
}

int TProtoGas::ShowLibraryMessage(const std::wstring& text, unsigned flags)
{
    return ShowMessageBox(nullptr, QString::fromStdWString(text), QString::fromStdWString(Caption), flags);
}

// ---- Requests --------------------------------------------------------------------------------

bool TProtoGas::Sendable(const TFrameRequest& request)
{
    // The header's three-bit count uses 7 to mean that a length byte follows, so without one the
    // body holds at most 6 bytes. ErrorFlags is replaced here, since no frame has begun yet.
    const bool fits = request.FrameBytes() <= FrameBufferSize && (request.HasLengthByte() || request.BodyBytes() <= 6);
    if (!fits)
        ErrorFlags = efWriteFailed;
    return fits;
}

void TProtoGas::SendRequest(const TFrameRequest& request, int attempt)
{
    BeginFrame();
    // Because SendWord sends the low byte first, the header goes out before the id.
    SendWord(static_cast<uint16_t>(request.GetId() << 8 | request.Header()));
    if (request.HasLengthByte())
        SendByte(request.LengthByte());
    for (const TFrameRequest::TField& field : request.Body()) {
        if (field.IsWord)
            SendWord(field.Value);
        else
            SendByte(static_cast<uint8_t>(field.Value));
    }
    EndFrame(true, attempt);
}

bool TProtoGas::Exchange(const TFrameRequest& request, const std::function<bool()>& readReply)
{
    if (!Sendable(request))
        return false;
    int attempt = 0;
    do {
        SendRequest(request, attempt);
        // The reply body is read only after an OK status with no flags set. A retry calls
        // SendRequest again, whose BeginFrame clears the flags.
        if (ReadStatus() && ErrorFlags == 0 && readReply())
            return true;
    } while (ShouldRetry(attempt));
    return false;
}

bool TProtoGas::ReadEmptyReply()
{
    // The single body byte is read only so that it goes into the checksum.
    ReadByte(0);
    return ErrorFlags == 0 && VerifyChecksum();
}
