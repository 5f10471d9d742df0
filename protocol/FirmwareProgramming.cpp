// ECU firmware programming (slots 62 to 72): the programming settings, the way into the ECU's
// boot loader, and the download of an image record by record.
#include "ProtoGas.h"

#include "BlockLineSource.h"
#include "Clock.h"
#include "FileLineSource.h"
#include "FirmwareRecord.h"
#include "FrameRequest.h"
#include "WindowMessage.h"
#include "transport/GasDevice.h"

#include <algorithm>

namespace {

// The boot loader is told a speed as 8000000 / (16 x rate).
constexpr int DivisorClock = 8000000 / 16;
constexpr int SwitchIndexLine = 6;  // 19200 baud on the cable and COM ports
constexpr int SwitchIndexStick = 7; // 38400 baud over the wireless stick
constexpr uint8_t EarlyMajorBelow = 2;
constexpr uint8_t SwitchMajorFrom = 4;
constexpr uint8_t VersionMask = 0x7F;

constexpr uint32_t SearchPauseMs = 100;
constexpr uint32_t RestartWaitMs = 2000;
constexpr uint32_t MismatchWaitMs = 2000;
constexpr uint32_t CleanUpWaitMs = 3300;

constexpr uint8_t EcuCmdKindMismatch = 11;
constexpr uint8_t StartFrameByte = 0x93;
constexpr int StartTries = 4;
constexpr int StartReplyTimeoutMs = 1000;
constexpr uint8_t BootAccepted = 0xA7;
constexpr int RecordTries = 9;
constexpr int RecordReplyTimeoutMs = 200;
constexpr int RecordAttemptFlag = 0x8000;

// Status bytes from here on would read as the download's own results -5 to -1.
constexpr uint8_t FirstAmbiguousStatus = 0xFB;

bool SupportsSpeedSwitch(const uint8_t* identity)
{
    constexpr uint8_t SwitchMinors[] = {0, 1, 6, 7, 9, 10};
    return std::find(std::begin(SwitchMinors), std::end(SwitchMinors), identity[eiMinor]) != std::end(SwitchMinors)
           && (identity[eiMajor] & VersionMask) >= SwitchMajorFrom;
}

// The boot loader's status as a result: signed 8 bits, except 0xFB to 0xFF, which are passed on
// as 251 to 255 so that they cannot be taken for -5 to -1.
int StatusResult(uint8_t status)
{
    return status >= FirstAmbiguousStatus ? status : static_cast<int8_t>(status);
}

// Quiet mode for the whole of a download or check, put back on every exit.
class TQuietProgramming
{
public:
    explicit TQuietProgramming(bool& quiet) : Quiet(quiet), Saved(quiet) { Quiet = true; }
    ~TQuietProgramming() { Quiet = Saved; }

private:
    bool& Quiet;
    bool Saved;
};

} // namespace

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

int TProtoGas::ProgramFileSrec(const char* fileName, int bootSpec, int, bool useDiscovery)
{
    UseDiscovery = useDiscovery;
    TFileLineSource source(fileName);
    return ProgramFirmware(source, bootSpec, TRecordMode::Srecord);
}

int TProtoGas::ProgramFileHex(const char* fileName, int bootSpec, int, bool useDiscovery)
{
    UseDiscovery = useDiscovery;
    TFileLineSource source(fileName);
    return ProgramFirmware(source, bootSpec, TRecordMode::IntelHex);
}

int TProtoGas::ProgramBufferSrec(const FirmwareBlock* block, int bootSpec, int, bool useDiscovery)
{
    UseDiscovery = useDiscovery;
    TBlockLineSource source(block);
    return ProgramFirmware(source, bootSpec, TRecordMode::Srecord);
}

int TProtoGas::ProgramBufferHex(const FirmwareBlock* block, int bootSpec, int, bool useDiscovery)
{
    UseDiscovery = useDiscovery;
    TBlockLineSource source(block);
    return ProgramFirmware(source, bootSpec, TRecordMode::IntelHex);
}

bool TProtoGas::CheckBootLoader(int bootSpec)
{
    TQuietProgramming quiet(QuietMode);
    NotifySuppressed = true;
    SaveBaudSettings();
    if (!EnterBootLoader(bootSpec)) {
        NotifySuppressed = false;
        Disconnect();
        RestoreBaudSettings();
        return false;
    }
    if (ReadBootLoaderStatus() != 0) {
        CleanUpBootLoader();
        return false;
    }
    Disconnect();
    RestoreBaudSettings();
    NotifySuppressed = false;
    return true;
}

// ---- The download ------------------------------------------------------------------------------

int TProtoGas::ProgramFirmware(TFirmwareLineSource& source, int bootSpec, TRecordMode mode)
{
    if (!source.IsReady())
        return prEmptyBlock;
    const int check = CheckImage(source, mode);
    if (check != prDone)
        return check;
    source.Rewind();
    std::string firstLine;
    source.Read(firstLine);

    TQuietProgramming quiet(QuietMode);
    NotifySuppressed = true;
    SaveBaudSettings();
    return Download(source, firstLine, bootSpec, mode);
}

// The whole image is read once before the ECU is touched. An image without a line to send (the
// encrypted-image marker alone is none) is empty; a line that does not fit the line buffer or
// the frame, or an Intel-HEX line that cannot be sent as it is meant, fails as that line. Lines
// are numbered as the download hands them to the record sender, the marker line not counted.
int TProtoGas::CheckImage(TFirmwareLineSource& source, TRecordMode mode)
{
    std::string line;
    int lines = 0;
    bool marked = false;
    for (;;) {
        const TFirmwareLineSource::TRead read = source.Read(line);
        if (read == TFirmwareLineSource::TRead::TooLong)
            return prLineFailedBase - std::max(lines + 1 - int(marked), 1);
        if (read != TFirmwareLineSource::TRead::Line)
            break;
        ++lines;
        if (lines == 1 && TFirmwareRecord::IsEcuImageMarker(line)) {
            marked = true;
            continue;
        }
        const bool sendable = mode == TRecordMode::Srecord ? TFirmwareRecord::SrecordFits(line)
                                                           : TFirmwareRecord::IsSendableHexLine(line);
        if (!sendable)
            return prLineFailedBase - (lines - int(marked));
    }
    return lines > int(marked) ? prDone : prEmptyBlock;
}

int TProtoGas::Download(TFirmwareLineSource& source, const std::string& firstLine, int bootSpec, TRecordMode mode)
{
    if (!EnterBootLoader(bootSpec)) {
        NotifySuppressed = false;
        Disconnect();
        RestoreBaudSettings();
        return prNoBootLoader;
    }
    if (TFirmwareRecord::IsEcuImageMarker(firstLine) != EcuEncrypted) {
        LeaveAfterMismatch();
        return prEncryptionMismatch;
    }
    const int status = ReadBootLoaderStatus();
    if (status != 0) {
        CleanUpBootLoader();
        return status;
    }
    if (!StartProgramming()) {
        CleanUpBootLoader();
        return prStartRefused;
    }
    std::string line = firstLine;
    // The marker line is never sent. The image was checked to hold more, unless it changed since.
    if (EcuEncrypted && source.Read(line) != TFirmwareLineSource::TRead::Line) {
        CleanUpBootLoader();
        return prEmptyBlock;
    }
    ReportProgress(0);
    for (int n = 1;; ++n) {
        if (!SendRecordLine(line, mode)) {
            CleanUpBootLoader();
            return prLineFailedBase - n;
        }
        const TFirmwareLineSource::TRead read = source.Read(line);
        if (read == TFirmwareLineSource::TRead::TooLong) {
            CleanUpBootLoader();
            return prLineFailedBase - (n + 1);
        }
        if (read == TFirmwareLineSource::TRead::Exhausted)
            break;
        ReportProgress(source.Progress());
        if (read == TFirmwareLineSource::TRead::EndRead)
            break;
    }
    Disconnect();
    RestoreBaudSettings();
    NotifySuppressed = false;
    return prDone;
}

void TProtoGas::ReportProgress(int percent)
{
    const int clamped = std::clamp(percent, 0, 100);
    if (NotifyWindow)
        SendWindowMessage(NotifyWindow, WM_ECU_PROGRESS, static_cast<uintptr_t>(clamped), 0);
    else
        OnProgress(clamped, 0);
}

// ---- Speeds ------------------------------------------------------------------------------------

void TProtoGas::SaveBaudSettings()
{
    SavedPortBaud = PortBaud;
    SavedBootBaud = BootBaud;
}

void TProtoGas::RestoreBaudSettings()
{
    SetTransportBaud(SavedPortBaud);
    PortBaud = SavedPortBaud;
    BootBaud = SavedBootBaud;
}

void TProtoGas::SetTransportBaud(int index)
{
    if (Device)
        Device->SetBaudIndex(index);
}

bool TProtoGas::SendDivisorOf(int baudIndex)
{
    return SetBaudDivisor(DivisorClock / BaudRateTable[baudIndex]);
}

// ---- The boot loader ---------------------------------------------------------------------------

// The ECU is looked for at the boot baud first, since it may already run its boot loader, and
// then at the speed in force before. A search builds a transport of its own at PortBaud, so
// PortBaud carries the boot baud into it; RestoreBaudSettings puts it back. A search needs no
// transport to start from, so a download can be tried again after one that found nothing.
bool TProtoGas::ReachEcu(uint8_t* identity)
{
    const auto reach = [&] { return UseDiscovery ? FindInterface(identity) : Identify(identity); };
    const int switchIndex = Device && Device->GetPort() == PortWireless ? SwitchIndexStick : SwitchIndexLine;
    const bool otherSpeed = BootBaud != (Device ? Device->GetBaudIndex() : PortBaud);
    if (otherSpeed) {
        PortBaud = BootBaud;
        SetTransportBaud(BootBaud);
    }
    bool found = reach();
    if (!found && otherSpeed) {
        Sleep(SearchPauseMs);
        RestoreBaudSettings();
        found = reach();
    }
    if (!found)
        found = ReachSwitchedBootLoader(identity, switchIndex, reach);
    if (!found && !UseDiscovery && Device)
        Device->Close();
    return found;
}

// A download cut short after the speed switch (the cable pulled, a reply lost) leaves the boot
// loader at the programming speed, where the searches above cannot hear it. It is looked for
// there as well and told to fall back to its starting speed, where it is reached as usual.
bool TProtoGas::ReachSwitchedBootLoader(uint8_t* identity, int switchIndex, const std::function<bool()>& reach)
{
    if (!BootBaudSwitch || switchIndex == BootBaud || switchIndex == SavedPortBaud)
        return false;
    PortBaud = switchIndex;
    SetTransportBaud(switchIndex);
    if (reach() && identity[eiEcuType] == EcuTypeBootLoader && SendDivisorOf(BootBaud)) {
        PortBaud = BootBaud;
        SetTransportBaud(BootBaud);
        if (Identify(identity))
            return true;
    }
    RestoreBaudSettings();
    return false;
}

bool TProtoGas::EnterBootLoader(int bootSpec)
{
    if (!Device && !UseDiscovery)
        return false;
    uint8_t identity[EcuIdentitySize] = {};
    if (!ReachEcu(identity))
        return false;
    if (identity[eiEcuType] != EcuTypeBootLoader) {
        if (!Connect())
            return false;
        WriteParam(static_cast<ParamSpec>(bootSpec), bootSpec & psWord ? 0xFFFF : 0xFF);
        if (BootBaud != Device->GetBaudIndex())
            SetTransportBaud(BootBaud);
        Sleep(RestartWaitMs);
        if (!Identify(identity)) {
            Device->Close();
            return false;
        }
    }
    if (identity[eiEcuType] != EcuTypeBootLoader)
        return false;
    const uint8_t major = identity[eiMajor] & VersionMask;
    EarlyBootLoader = identity[eiMinor] == 0 && major < EarlyMajorBelow;
    EcuEncrypted = (identity[eiMajor] & EncryptedFirmwareBit) != 0;
    return !BootBaudSwitch || SwitchBootSpeed(identity);
}

bool TProtoGas::SwitchBootSpeed(const uint8_t* identity)
{
    if (!SupportsSpeedSwitch(identity))
        return true;
    const int index = Device->GetPort() == PortWireless ? SwitchIndexStick : SwitchIndexLine;
    if (!SendDivisorOf(index))
        return false;
    SetTransportBaud(index);
    return true;
}

int TProtoGas::ReadBootLoaderStatus()
{
    const int savedTimeout = ReplyTimeout;
    ReplyTimeout = ProgramTimeout;
    uint8_t status = 0;
    const bool answered = Exchange(TFrameRequest(fgCommand, EcuCmdBootStatus), [&] {
        ReadByte(0);
        status = ReadByte(0);
        return ErrorFlags == 0 && VerifyChecksum();
    });
    ReplyTimeout = savedTimeout;
    return answered ? StatusResult(status) : prNoBootStatus;
}

bool TProtoGas::StartProgramming()
{
    for (int attempt = 0; attempt < StartTries; ++attempt) {
        BeginFrame();
        SendByte(StartFrameByte);
        EndFrame(true, attempt);
        const uint8_t first = ReadByte(StartReplyTimeoutMs);
        const uint8_t second = ReadByte(0);
        if (first == second && first == BootAccepted)
            return true;
    }
    return false;
}

// The boot loader is told to fall back to its starting speed before the line does.
void TProtoGas::CleanUpBootLoader()
{
    Sleep(CleanUpWaitMs);
    SendDivisorOf(BootBaud);
    NotifySuppressed = false;
    Disconnect();
    RestoreBaudSettings();
}

void TProtoGas::LeaveAfterMismatch()
{
    SendDivisorOf(BootBaud);
    int length = 0;
    SendCommand(EcuCmdKindMismatch, nullptr, &length, 0);
    Sleep(MismatchWaitMs);
    NotifySuppressed = false;
    Disconnect();
    RestoreBaudSettings();
}

// ---- Records -----------------------------------------------------------------------------------

bool TProtoGas::SendRecordLine(const std::string& line, TRecordMode mode)
{
    return mode == TRecordMode::Srecord ? SendSrecordLine(line) : SendHexLine(line);
}

// S0 records go only to a boot loader that takes encrypted images and is not an early one; an
// early boot loader takes no S1 records below address 0x8000.
bool TProtoGas::SendSrecordLine(const std::string& line)
{
    const char type = line.size() > 1 ? line[1] : '\0';
    const char firstAddressDigit = line.size() > 4 ? line[4] : '\0';
    if (type == '0' && (EarlyBootLoader || !EcuEncrypted))
        return true;
    if (EarlyBootLoader && type == '1' && firstAddressDigit < '8')
        return true;
    return SendRecordFrame(TFirmwareRecord::SrecordFrame(line));
}

bool TProtoGas::SendHexLine(const std::string& line)
{
    if (TFirmwareRecord::HexKindOf(line) == TFirmwareRecord::THexKind::Skipped)
        return true;
    return SendRecordFrame(TFirmwareRecord::HexFrame(line));
}

// A record carries its own checksum, so none is added; the boot loader answers two equal bytes.
bool TProtoGas::SendRecordFrame(const std::vector<uint8_t>& frame)
{
    if (static_cast<int>(frame.size()) > TFirmwareRecord::MaxFrameBytes)
        return false;
    for (int attempt = 0; attempt < RecordTries; ++attempt) {
        BeginFrame();
        for (uint8_t b : frame)
            SendByte(b);
        EndFrame(false, attempt | RecordAttemptFlag);
        const uint8_t first = ReadByte(RecordReplyTimeoutMs);
        const uint8_t second = ReadByte(0);
        if (ErrorFlags == 0 && first == second && (first == BootAccepted || first == ReplyOk))
            return true;
    }
    return false;
}
