/*
 * Drives a serial device from its application into its boot loader and then streams a firmware
 * image to it one record at a time. Each request is built with BeginRequest and Append, which keep
 * a write position in TxLength and a running byte sum in Sum. Boot-loader frames end with that
 * sum, go out through SendEchoed and must come back byte for byte before any reply. Application
 * packets end with the byte that brings the total to zero and go out through SendPlain with no
 * echo. BeginRequest also clears the shared error flags, so each retry judges only its own reads,
 * and Program enforces the order: image marker, boot-loader check, init, start, then records.
 */
#include "GasVixProg.h"

#include "BlockLineSource.h"
#include "Clock.h"
#include "FirmwareRecord.h"

#include <algorithm>

namespace {

constexpr uint8_t BootHeader = 0x00; // command group, no body
constexpr uint8_t BootIdentify = 0x02;
constexpr uint8_t BootInit = 0x09;
constexpr uint8_t StartByte = 0x93;
constexpr uint8_t Accepted = 0xA7;
// Compared with identity byte 1 to tell a running boot loader from an application.
constexpr uint8_t IdentityBootLoader = 3;

constexpr uint8_t StickStart = 0xF0;
constexpr uint8_t StickLength = 0x03;
constexpr uint8_t StickReply = 0x64;
constexpr uint8_t AppIdentify = 1;
constexpr uint8_t StickEnterBoot = 28;
constexpr uint8_t ModuleBootCommand1 = 15;
constexpr uint8_t ModuleBootCommand2 = 4;
// A reply length byte must lie in this range; the largest, 110, fills at most 108 bytes of the
// 200-byte RxBuffer.
constexpr int MinReplyLength = 2;
constexpr int MaxReplyLength = 110;

// The size of every identity array here; a boot-loader count equal to this also selects the longer
// identity reply.
constexpr int IdentityBytes = 6;
// SendBreaks sends this many breaks of BreakMs each.
constexpr int BreakCount = 6;
constexpr int BreakMs = 10;
constexpr uint32_t WakeGapMs = 10;

} // namespace

TGasVixProg::TGasVixProg(int port, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl,
                         int rtsControl)
    : TGasCom(port, baudIndex, errorFlags, frameMode, dtrControl, rtsControl)
{
}

// ---- Request building ----------------------------------------------------------------------

void TGasVixProg::BeginRequest()
{
    // The error flags are cleared here, so any flag seen after this point belongs to the current
    // request; the retry loops rely on that.
    Sum = 0;
    TxLength = 0;
    *ErrorFlagsRef = 0;
}

bool TGasVixProg::Append(uint8_t b)
{
    // A byte past the 200-byte buffer is dropped and not added to Sum.
    if (TxLength >= TxBuffer.size())
        return false;
    TxBuffer[TxLength++] = b;
    // The sum wraps modulo 256, for example 0xF0 + 0x03 = 0xF3.
    Sum = static_cast<uint8_t>(Sum + b);
    return true;
}

// Boot-loader frames end with the sum of their bytes.
bool TGasVixProg::AppendSum()
{
    // For the identify frame, 0x00 + 0x02 gives a final byte of 0x02.
    return Append(Sum);
}

// Application packets end with the byte that makes all of them add up to 0.
bool TGasVixProg::AppendZeroSum()
{
    // For the stick identify packet, F0 + 03 + 01 + 00 = 0xF4, and -0xF4 mod 256 = 0x0C, so the
    // total becomes 0x100, which is 0 in eight bits.
    return Append(static_cast<uint8_t>(-Sum));
}

bool TGasVixProg::SendEchoed()
{
    if (!TGasCom::Write(TxBuffer.data(), TxLength, 0))
        return false;
    // The line returns every byte sent, so exactly TxLength bytes are read back before any reply
    // byte can appear.
    if (!Read(RxBuffer.data(), TxLength, 0))
        return false;
    if (!std::equal(TxBuffer.begin(), TxBuffer.begin() + TxLength, RxBuffer.begin())) {
        AddError(efEchoMismatch);
        return false;
    }
    return true;
}

bool TGasVixProg::SendPlain()
{
    return TGasCom::Write(TxBuffer.data(), TxLength, 0);
}

// The byte stays 0 when nothing is read, so callers tell a failure from a real zero by checking
// the error flags, not the value.
uint8_t TGasVixProg::ReadByte(int firstByteTimeout)
{
    uint8_t b = 0;
    Read(&b, 1, firstByteTimeout);
    return b;
}

// ---- Boot-loader frames --------------------------------------------------------------------

// The status byte with the first-byte time-out, then: 0x53, a count, dataBytes bytes and the sum
// of them all; or 0xCA, two bytes and their sum.
bool TGasVixProg::ReadBootReply(int firstByteTimeout, int dataBytes, int* count)
{
    // The buffer is cleared so that data bytes which never arrive read as 0.
    RxBuffer.fill(0);
    const uint8_t status = ReadByte(firstByteTimeout);
    // A missing status byte ends the call before anything else is read.
    if (*ErrorFlagsRef != 0)
        return false;
    // The checksum covers the status byte as well as everything after it.
    uint8_t sum = status;
    const auto take = [&](int n, uint8_t* into) {
        for (int i = 0; i < n; ++i) {
            into[i] = ReadByte(0);
            sum = static_cast<uint8_t>(sum + into[i]);
        }
    };
    // An error reply always fails. A matching checksum reports only the ECU error, while a bad
    // checksum adds the checksum and no-reply flags.
    if (status == ReplyError) {
        uint8_t detail[2];
        take(2, detail);
        const uint8_t checksum = ReadByte(0);
        AddError(checksum == sum ? efEcuError : efEcuError | efChecksum | efNoReply);
        return false;
    }
    if (status != ReplyOk) {
        AddError(efEcuError | efNoReply);
        return false;
    }
    // The count is handed back but does not size the read; the caller's dataBytes does, for
    // example 1 for InitProgramming.
    uint8_t counted = 0;
    take(1, &counted);
    if (count)
        *count = counted;
    take(dataBytes, RxBuffer.data());
    const uint8_t checksum = ReadByte(0);
    // A byte missing anywhere in the reply fails the call before the checksum comparison.
    if (*ErrorFlagsRef != 0)
        return false;
    if (checksum != sum) {
        AddError(efChecksum);
        return false;
    }
    return true;
}

bool TGasVixProg::IdentifyBootLoader(uint8_t* id)
{
    // Up to Tries (4) attempts; BeginRequest rebuilds the frame and clears the flags each time.
    for (int attempt = 0; attempt < Tries; ++attempt) {
        BeginRequest();
        Append(BootHeader);
        Append(BootIdentify);
        AppendSum();
        if (!SendEchoed())
            continue;
        // Four bytes follow the count, and two more when it says six.
        RxBuffer.fill(0);
        // The reply is read by hand here instead of through ReadBootReply, because its length
        // depends on the count byte.
        const uint8_t status = ReadByte(0);
        if (status != ReplyOk || *ErrorFlagsRef != 0) {
            // A read error already flagged is kept rather than overwritten by the ECU error.
            if (*ErrorFlagsRef == 0)
                AddError(efEcuError | efNoReply);
            continue;
        }
        const uint8_t count = ReadByte(0);
        // A count of 6 reads six bytes, and any other count reads four.
        const int bytes = count == IdentityBytes ? IdentityBytes : 4;
        uint8_t sum = static_cast<uint8_t>(status + count);
        for (int i = 0; i < bytes; ++i) {
            RxBuffer[static_cast<size_t>(i)] = ReadByte(0);
            sum = static_cast<uint8_t>(sum + RxBuffer[static_cast<size_t>(i)]);
        }
        const uint8_t checksum = ReadByte(0);
        if (*ErrorFlagsRef != 0)
            continue;
        if (checksum != sum) {
            AddError(efChecksum);
            continue;
        }
        std::fill(id, id + IdentityBytes, 0);
        // Only min(count, bytes) bytes are copied and the rest stay 0. A count of 2 copies two
        // bytes; a count of 9 reads and copies four.
        std::copy_n(RxBuffer.begin(), std::min<int>(count, bytes), id);
        return true;
    }
    return false;
}

// Needs a port that is already open, and closes it when no boot loader answers, so a later call
// has to reopen it.
bool TGasVixProg::CheckInBootLoader()
{
    if (!IsOpen())
        return false;
    uint8_t id[IdentityBytes] = {};
    if (IdentifyBootLoader(id) && id[1] == IdentityBootLoader)
        return true;
    Close();
    return false;
}

// Succeeds only when the reply's single data byte is 0; a nonzero byte returns false at once, with
// no retry.
bool TGasVixProg::InitProgramming()
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        BeginRequest();
        Append(BootHeader);
        Append(BootInit);
        AppendSum();
        // The first reply byte may take up to InitReplyTimeoutMs (2000 ms).
        if (!SendEchoed() || !ReadBootReply(InitReplyTimeoutMs, 1))
            continue;
        return RxBuffer[0] == 0;
    }
    return false;
}

bool TGasVixProg::StartProgramming()
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        BeginRequest();
        Append(StartByte);
        Append(StartByte);
        if (!SendEchoed())
            continue;
        const uint8_t first = ReadByte(0);
        const uint8_t second = ReadByte(0);
        // Both reply bytes must be Accepted. A failed read leaves a 0, which fails the test and
        // leads to another attempt.
        if (first == second && first == Accepted)
            return true;
    }
    return false;
}

// The record goes as it stands: no line is skipped and no checksum added (it carries its own).
bool TGasVixProg::SendRecord(const char* line, int length)
{
    // A negative length is taken as an empty record.
    const std::string text(line, static_cast<size_t>(std::max(length, 0)));
    // A record that does not fit is refused without being sent or retried.
    if (!TFirmwareRecord::SrecordFits(text))
        return false;
    // The frame is built once and resent unchanged on every attempt.
    const std::vector<uint8_t> frame = TFirmwareRecord::SrecordFrame(text);
    for (int attempt = 0; attempt < Tries; ++attempt) {
        BeginRequest();
        for (uint8_t b : frame)
            Append(b);
        if (!SendEchoed())
            continue;
        const uint8_t first = ReadByte(RecordReplyTimeoutMs);
        const uint8_t second = ReadByte(0);
        // The flags were cleared for this attempt, so a timeout on either reply byte fails only
        // this attempt. The two bytes must agree and be Accepted or ReplyOk.
        if (*ErrorFlagsRef == 0 && first == second && (first == Accepted || first == ReplyOk))
            return true;
    }
    return false;
}

// ---- Application packets -------------------------------------------------------------------

// Bytes 0..3 of the identity are reply bytes 5, 3, 2 and 1; what the reply does not carry is 0.
void TGasVixProg::IdentityFrom(const uint8_t* bytes, uint8_t* id) const
{
    // With reply bytes [x, a, b, c, y, d] the identity becomes {d, c, b, a, 0, 0}, so id[1] is
    // reply byte 3, the byte EnterBootLoader uses to tell the device kind.
    id[0] = bytes[5];
    id[1] = bytes[3];
    id[2] = bytes[2];
    id[3] = bytes[1];
    id[4] = 0;
    id[5] = 0;
}

// 0x64, a length L of 2..110, then L - 2 bytes into RxBuffer.
bool TGasVixProg::ReadStickReply()
{
    // The buffer is cleared so that bytes the reply does not fill read as 0.
    RxBuffer.fill(0);
    const uint8_t first = ReadByte(0);
    if (*ErrorFlagsRef != 0)
        return false;
    if (first != StickReply) {
        AddError(efEcuError);
        return false;
    }
    const uint8_t length = ReadByte(0);
    if (*ErrorFlagsRef != 0)
        return false;
    // An out-of-range length is flagged and nothing more is read.
    if (length < MinReplyLength || length > MaxReplyLength) {
        AddError(efNoReply);
        return false;
    }
    // The length counts the two header bytes, so L = 8 reads six bytes.
    return Read(RxBuffer.data(), length - MinReplyLength, 0);
}

bool TGasVixProg::IdentifyStick(uint8_t* id)
{
    BeginRequest();
    // Start byte, length 3, the command and 0, followed by the zero-sum byte.
    for (uint8_t b : {StickStart, StickLength, AppIdentify, uint8_t{0}})
        Append(b);
    AppendZeroSum();
    if (!SendPlain() || !ReadStickReply())
        return false;
    IdentityFrom(RxBuffer.data(), id);
    return true;
}

bool TGasVixProg::StickToBootLoader()
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        BeginRequest();
        for (uint8_t b : {StickStart, StickLength, StickEnterBoot, uint8_t{0}})
            Append(b);
        AppendZeroSum();
        // Any well-formed reply counts as success; its content is not checked.
        if (SendPlain() && ReadStickReply())
            return true;
    }
    return false;
}

bool TGasVixProg::SendBreaks()
{
    bool sent = true;
    for (int i = 0; i < BreakCount; ++i)
        sent = SendBreak(BreakMs) && sent;
    return sent;
}

// The module wakes on a lone zero byte and the breaks; its reply is a length byte, 0x64 and
// length - 1 further bytes.
bool TGasVixProg::IdentifyModule(uint8_t* id)
{
    BeginRequest();
    // The zero byte goes out as a request of its own, before the pause and the breaks.
    Append(0x00);
    if (!SendPlain())
        return false;
    Sleep(WakeGapMs);
    SendBreaks();
    // A fresh request, so the wake byte is not part of this sum: 0x03 + 0x01 = 0x04 gives a final
    // byte of 0xFC.
    BeginRequest();
    Append(0x03);
    Append(AppIdentify);
    AppendZeroSum();
    if (!SendPlain())
        return false;
    RxBuffer.fill(0);
    // The module sends its length first and the reply byte second, the reverse of the stick.
    const uint8_t length = ReadByte(0);
    const uint8_t second = ReadByte(0);
    if (*ErrorFlagsRef != 0)
        return false;
    if (second != StickReply) {
        AddError(efEcuError);
        return false;
    }
    if (length < MinReplyLength || length > MaxReplyLength) {
        AddError(efNoReply);
        return false;
    }
    // A length of 7 reads six bytes into indices 0..5, which is what IdentityFrom uses.
    if (!Read(RxBuffer.data(), length - 1u, 0))
        return false;
    IdentityFrom(RxBuffer.data(), id);
    return true;
}

// A short acknowledgement: the length 1, then 0x64.
bool TGasVixProg::ReadModuleAck()
{
    // The acknowledgement carries no checksum.
    const uint8_t length = ReadByte(0);
    const uint8_t second = ReadByte(0);
    if (*ErrorFlagsRef != 0)
        return false;
    if (length != 1 || second != StickReply) {
        AddError(efEcuError);
        return false;
    }
    return true;
}

bool TGasVixProg::ModuleBootStep1()
{
    // The breaks are sent once before the attempts, not before each one.
    SendBreaks();
    for (int attempt = 0; attempt < Tries; ++attempt) {
        BeginRequest();
        for (uint8_t b : {uint8_t{0x05}, ModuleBootCommand1, uint8_t{0x00}, uint8_t{0xFF}})
            Append(b);
        AppendZeroSum();
        if (SendPlain() && ReadModuleAck())
            return true;
    }
    return false;
}

bool TGasVixProg::ModuleBootStep2()
{
    SendBreaks();
    for (int attempt = 0; attempt < Tries; ++attempt) {
        BeginRequest();
        Append(0x03);
        Append(ModuleBootCommand2);
        AppendZeroSum();
        if (SendPlain() && ReadModuleAck())
            return true;
    }
    return false;
}

// ---- Entering the boot loader and programming ----------------------------------------------

// After a restart into the boot loader: at its speed, a boot loader must answer.
bool TGasVixProg::BootLoaderOf(int)
{
    // The target argument is not used, and only byte 1 of the identity is checked here, not byte
    // 4.
    Sleep(SettleMs);
    SetBaudIndex(BootBaudIndex);
    uint8_t id[IdentityBytes] = {};
    if (IdentifyBootLoader(id) && id[1] == IdentityBootLoader)
        return true;
    Close();
    return false;
}

bool TGasVixProg::EnterBootLoader(int target)
{
    // Opens the port if needed, then first asks at the boot-loader speed whether a boot loader
    // already answers.
    if (!IsOpen() && !Open())
        return false;
    SetBaudIndex(BootBaudIndex);
    uint8_t id[IdentityBytes] = {};
    if (!IdentifyBootLoader(id)) {
        // The application is asked at the boot speed and, failing that, at the fast speed; the
        // port is closed only when both fail.
        const auto askApplication = [&] { return target == TargetModule ? IdentifyModule(id) : IdentifyStick(id); };
        if (!askApplication()) {
            SetBaudIndex(FastBaudIndex);
            if (!askApplication()) {
                Close();
                return false;
            }
        }
    }
    // A running boot loader succeeds only when its byte 4 names the requested target; otherwise
    // the port is closed.
    if (id[1] == IdentityBootLoader) {
        if (id[4] == target)
            return true;
    } else if (id[1] == TargetModule && target == TargetModule) {
        if (ModuleBootStep1() && ModuleBootStep2())
            return BootLoaderOf(target);
    } else if (id[1] == TargetStick && target == TargetStick) {
        if (StickToBootLoader())
            return BootLoaderOf(target);
    }
    Close();
    return false;
}

int TGasVixProg::Program(const FirmwareBlock* block)
{
    if (!IsOpen() && !Open())
        return prNoBootLoader;
    if (!block || block->Length <= 0)
        return prEmptyBlock;
    TBlockLineSource lines(block);
    std::string line;
    // The first line has to be the stick image marker, and it is not sent.
    if (lines.Read(line) != TFirmwareLineSource::TRead::Line || !TFirmwareRecord::IsStickImageMarker(line))
        return prNotStickImage;
    // Only checks the device; it does not switch it, so the device must already be in its boot
    // loader, for example through EnterBootLoader.
    if (!CheckInBootLoader())
        return prNoBootLoader;
    if (!InitProgramming())
        return prInitRefused;
    if (!StartProgramming())
        return prStartRefused;
    // n counts the record lines after the marker, starting at 1; a failing third record returns
    // 103.
    for (int n = 1;; ++n) {
        const TFirmwareLineSource::TRead read = lines.Read(line);
        // Both the end of the block and an end record finish successfully.
        if (read == TFirmwareLineSource::TRead::Exhausted || read == TFirmwareLineSource::TRead::EndRead)
            break;
        // A line that is too long fails with its own number and is never sent.
        if (read == TFirmwareLineSource::TRead::TooLong ||
            !SendRecord(line.data(), static_cast<int>(line.size())))
            return prRecordFailed + n;
    }
    return prDone;
}
