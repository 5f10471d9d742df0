// The firmware update's steps on the ECU: finding it and checking the file, keeping its data, the
// download with its attempts, reaching it again and giving its data back.
#include "FirmwareUpdate.h"

#include "Clock.h"
#include "CodePage.h"
#include "EcuOperation.h"
#include "FirmwareChecks.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

using TOutcome = TFirmwareUpdate::TOutcome;

constexpr int BootEntryParam = 2;
constexpr int EcuLevelParam = 21;
constexpr int SubCodeParam = 51;
constexpr int GasTimeParam = 59;
constexpr int PetrolTimeParam = 60;
constexpr int TimeShareParam = 86;
constexpr int ServiceParam = 227;
constexpr uint32_t ServiceRecordFlags = 0x19100; // 25 bytes
constexpr uint32_t TimeShareFlags = 0x3300;      // three words
constexpr int MinutesPerCount = 20;
constexpr int NoSubCode = 0x10000;
constexpr uint8_t BlankCustomerCode = 253;
constexpr int ServiceLockBits = 0x03; // service management on, or changeover to gas inhibited
constexpr uint32_t AfterDownloadMs = 2000;
constexpr uint32_t RestartMs = 3000;
constexpr unsigned ReconnectTimeoutMs = 20000;
constexpr uint32_t BeforeRestoreMs = 200;

struct TCodeRow
{
    TOutcome Outcome;
    const char* Code;
};
constexpr TCodeRow Codes[] = {
    {TOutcome::Updated, ""},           {TOutcome::NoEcu, "P01"},         {TOutcome::WrongExtension, "P02"},
    {TOutcome::Unreadable, "P03"},     {TOutcome::NotAContainer, "P04"}, {TOutcome::NotRestored, "P14"},
    {TOutcome::NotWrittenBack, "P15"}, {TOutcome::EcuDataUnread, "P16"}, {TOutcome::ServiceLocked, "P17"},
    {TOutcome::NotReconnected, "C01"}, {TOutcome::NotIdentified, "C02"}, {TOutcome::ServiceManaged, ""},
};

struct TDownloadRow
{
    int Result;
    const char* Code;
};
constexpr TDownloadRow DownloadCodes[] = {{1, "P05"},  {2, "P06"},  {-1, "P07"}, {-2, "P08"},
                                          {-3, "P09"}, {-4, "P10"}, {-5, "P11"}};
constexpr int FirstRecordResult = -1000;

QString ProgramExtension(int code)
{
    const char* extension =
        ResourceFunctionTable.GetProgExt ? ResourceFunctionTable.GetProgExt(code) : nullptr;
    return extension ? FromWindows1252(extension) : QString();
}

bool RejectedOnly(ComSerGas& protocol)
{
    return protocol.GetErrorFlags() == efEcuRejected;
}

} // namespace

TFirmwareUpdate::TFirmwareUpdate(TStreamDati& data) : Data(data) {}

bool TFirmwareUpdate::ServiceManaged() const
{
    return Data.ServiceDataSupported && Data.GetServiceFlag(0);
}

bool TFirmwareUpdate::Downloaded(TOutcome outcome)
{
    switch (outcome) {
    case TOutcome::Updated:
    case TOutcome::DownloadFailed:
    case TOutcome::NotRestored:
    case TOutcome::NotWrittenBack:
    case TOutcome::NotReconnected:
    case TOutcome::NotIdentified:
        return true;
    default:
        return false;
    }
}

QString TFirmwareUpdate::DownloadCode(int result)
{
    const auto row = std::ranges::find(DownloadCodes, result, &TDownloadRow::Result);
    if (row != std::end(DownloadCodes))
        return QLatin1String(row->Code);
    return result <= FirstRecordResult ? u'P' + QString::number(-static_cast<int64_t>(result))
                                       : QStringLiteral("P12");
}

QString TFirmwareUpdate::Code(const TResult& result)
{
    switch (result.Outcome) {
    case TOutcome::DownloadFailed:
        return DownloadCode(result.Detail);
    case TOutcome::Incompatible:
        return QStringLiteral("P13/") + QString::number(result.Detail);
    default:
        return QLatin1String(std::ranges::find(Codes, result.Outcome, &TCodeRow::Outcome)->Code);
    }
}

TFirmwareUpdate::TResult TFirmwareUpdate::Run(const QString& fileName, THost& host)
{
    ComSerGas* protocol = Data.Protocol();
    if (!protocol)
        return {TOutcome::NoEcu};
    const TEcuOperation operation(Data);
    TEcuData ecu;
    ecu.WasOnLine = protocol->IsConnected();
    TResult result = FindAndCheck(fileName, ecu);
    if (result.Outcome == TOutcome::Updated)
        result = Update(fileName, ecu, host);
    // Without a download, the session is left as the update found it.
    if (Downloaded(result.Outcome)) {
        protocol->EnableFrameMode();
    } else if (!ecu.WasOnLine && protocol->IsConnected()) {
        protocol->Disconnect();
    } else if (ecu.CacheIsEcus && !protocol->IsConnected() && result.Outcome != TOutcome::EcuDataUnread &&
               result.Outcome != TOutcome::ServiceLocked) {
        // The search for the ECU ended the session that the update found; it goes on as it was.
        protocol->Connect();
    }
    return result;
}

// The ECU on the link, the file's extension for it, and what it keeps that the new firmware
// would lose.
TFirmwareUpdate::TResult TFirmwareUpdate::FindAndCheck(const QString& fileName, TEcuData& ecu)
{
    ComSerGas& protocol = *Data.Protocol();
    if (!protocol.FindInterface(ecu.Identity))
        return {TOutcome::NoEcu};
    ecu.InBootLoader = ecu.Identity[eiEcuType] == EcuTypeBootLoader;
    // Only a configuration read from this ECU, in a session that is still the same, goes back.
    ecu.CacheIsEcus = ecu.WasOnLine && !ecu.InBootLoader &&
                      std::equal(ecu.Identity, ecu.Identity + 4, static_cast<const uint8_t*>(Data.Identity));
    using namespace FirmwareChecks;
    if (!CheckFirmwareExtension(u'.' + QFileInfo(fileName).suffix(), IdentityLow(ecu.Identity),
                                IdentityHigh(ecu.Identity), ProgramExtension))
        return {TOutcome::WrongExtension};
    const TResult kept = ReadEcuData(ecu);
    if (kept.Outcome != TOutcome::Updated)
        return kept;
    QCoreApplication::processEvents();
    if (Data.GetServiceFlag(0) || Data.GetServiceFlag(1))
        return {TOutcome::ServiceManaged};
    return {};
}

// An ECU that runs its application must give its data: a session, its sub-code, its service
// record (which must allow the update), its running times and parameter 86; a value it does not
// know is simply not kept. An ECU in its boot loader has nothing to keep.
TFirmwareUpdate::TResult TFirmwareUpdate::ReadEcuData(TEcuData& ecu)
{
    if (ecu.InBootLoader)
        return {};
    ComSerGas& protocol = *Data.Protocol();
    if (!protocol.Connect())
        return {TOutcome::EcuDataUnread};
    const auto unread = [&protocol](TOutcome outcome) {
        protocol.Disconnect();
        return TResult{outcome};
    };
    int subCode = 0;
    if (protocol.ReadParam(TStreamDati::Spec(SubCodeParam, psWord), &subCode))
        ecu.SubCode = subCode;
    else if (RejectedOnly(protocol))
        ecu.SubCode = NoSubCode;
    else
        return unread(TOutcome::EcuDataUnread);

    if (!ReadKept(TStreamDati::Spec(ServiceParam, ServiceRecordFlags), ecu.ServiceRecord))
        return unread(TOutcome::EcuDataUnread);
    if (ecu.ServiceRecord && ((*ecu.ServiceRecord)[0] & ServiceLockBits))
        return unread(TOutcome::ServiceLocked);

    std::optional<std::array<int, 1>> gas;
    std::optional<std::array<int, 1>> petrol;
    if (!ReadKept(TStreamDati::Spec(GasTimeParam, psWord), gas) ||
        !ReadKept(TStreamDati::Spec(PetrolTimeParam, psWord), petrol) ||
        !ReadKept(TStreamDati::Spec(TimeShareParam, TimeShareFlags), ecu.Param86))
        return unread(TOutcome::EcuDataUnread);
    if (gas && petrol)
        ecu.Counters = std::array<int, 2>{(*gas)[0], (*petrol)[0]};
    return {};
}

// Reads a value (N elements) into kept; a value the ECU does not know leaves kept empty. False
// when the read failed otherwise.
template <size_t N> bool TFirmwareUpdate::ReadKept(ParamSpec spec, std::optional<std::array<int, N>>& kept)
{
    ComSerGas& protocol = *Data.Protocol();
    std::array<int32_t, N> values{};
    const bool read = N == 1 ? protocol.ReadParam(spec, values.data())
                             : Data.ReadArrayFromEcu(spec, values.data(), static_cast<int>(N));
    if (read) {
        kept.emplace();
        std::copy(values.begin(), values.end(), kept->begin());
    }
    return read || RejectedOnly(protocol);
}

TFirmwareUpdate::TResult TFirmwareUpdate::Update(const QString& fileName, const TEcuData& ecu, THost& host)
{
    const WindowHandle progress = host.Preparing();
    FirmwareBlockPtr image;
    if (const TResult read = ReadImage(fileName, image); read.Outcome != TOutcome::Updated)
        return read;
    ComSerGas& protocol = *Data.Protocol();
    const auto readLevel = [this, &protocol] {
        int level = static_cast<int>(Data.GetEcuLevel());
        int fromEcu = 0;
        if (protocol.ReadParam(TStreamDati::Spec(EcuLevelParam), &fromEcu))
            level = fromEcu;
        return level;
    };
    const int compatibility = FirmwareChecks::CheckFirmwareHeader(
        image.get(), static_cast<uint16_t>(ecu.Identity[0] | ecu.Identity[1] << 8),
        FirmwareChecks::IdentityHigh(ecu.Identity), readLevel, ProgramNumber);
    if (compatibility != FirmwareChecks::hrCompatible)
        return {TOutcome::Incompatible, compatibility};

    // The running times go back with the configuration, in minutes.
    if (ecu.CacheIsEcus && ecu.Counters) {
        Data.SetVariable(GasTimeParam, (*ecu.Counters)[0] * MinutesPerCount);
        Data.SetVariable(PetrolTimeParam, (*ecu.Counters)[1] * MinutesPerCount);
    }
    const int result = Program(image.get(), progress, host);
    image.reset();
    if (result != 0) {
        protocol.Disconnect();
        return {TOutcome::DownloadFailed, result};
    }
    if (const TResult back = ReachAgain(host); back.Outcome != TOutcome::Updated)
        return back;
    return GiveBack(ecu);
}

// The file must be a firmware container whose deciphered image the boot loader can take as it
// stands: a damaged container deciphers into bytes that are no records.
TFirmwareUpdate::TResult TFirmwareUpdate::ReadImage(const QString& fileName, FirmwareBlockPtr& image)
{
    constexpr qsizetype MagicSize = sizeof(ContainerMagic) - 1;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {TOutcome::Unreadable};
    const QByteArray magic = file.read(MagicSize);
    file.close();
    if (magic.size() < MagicSize)
        return {TOutcome::Unreadable};
    if (magic != ContainerMagic || !DecryptFileToBuffer(fileName, image) ||
        !FirmwareChecks::IsSendableImage(image.get()))
        return {TOutcome::NotAContainer};
    return {};
}

// Up to five attempts, the host told of each failure that another attempt follows; the library's
// progress goes to the host's window meanwhile.
int TFirmwareUpdate::Program(const FirmwareBlock* image, WindowHandle progress, THost& host)
{
    ComSerGas& protocol = *Data.Protocol();
    const int replyTimeout = protocol.GetReplyTimeout();
    protocol.EnableFrameMode();
    protocol.SetReplyTimeout(DownloadReplyTimeoutMs);
    protocol.SetNotifyWindow(progress);
    int result = 0;
    for (int attempt = 1;; ++attempt) {
        result = protocol.ProgramBufferSrec(image, TStreamDati::Spec(BootEntryParam), 0, true);
        if (result == 0 || attempt == DownloadAttempts)
            break;
        host.AttemptFailed(result);
    }
    Sleep(AfterDownloadMs);
    protocol.SetNotifyWindow(Data.MainWindow);
    protocol.SetReplyTimeout(replyTimeout);
    return result;
}

// The ECU restarts into the new firmware: a session with it again, and its identity.
TFirmwareUpdate::TResult TFirmwareUpdate::ReachAgain(THost& host)
{
    ComSerGas& protocol = *Data.Protocol();
    host.Reconnecting();
    Sleep(RestartMs);
    Data.Reconnect(ReconnectTimeoutMs);
    while (!protocol.Connect()) {
        if (!host.RetryConnect()) {
            protocol.Disconnect();
            return {TOutcome::NotReconnected};
        }
    }
    if (!Data.ReadEcuIdentity()) {
        protocol.Disconnect();
        return {TOutcome::NotIdentified};
    }
    host.Restoring();
    Sleep(BeforeRestoreMs);
    return {};
}

// Everything kept goes back, each write checked; then the configuration, when it is this ECU's.
// Without it, or after a failure, the session ends, so that the next connection reads what the ECU
// holds.
TFirmwareUpdate::TResult TFirmwareUpdate::GiveBack(const TEcuData& ecu)
{
    ComSerGas& protocol = *Data.Protocol();
    bool restored = true;
    if (Data.CustomerCode == BlankCustomerCode)
        restored &= Data.WriteCustomerCode(ecu.Identity[eiCustomer]);
    if (ecu.SubCode >= 1 && ecu.SubCode < NoSubCode && Data.CustomerSubCode < NoSubCode)
        restored &= Data.WriteCustomerSubCode(ecu.SubCode);
    const int variantSubCode =
        ResourceFunctionTable.GetSubCliCode ? ResourceFunctionTable.GetSubCliCode() & 0xFFFF : 0;
    if (Data.CustomerSubCode == 0 && variantSubCode != 0)
        restored &= Data.WriteCustomerSubCode(variantSubCode);
    if (ecu.Counters) {
        restored &= protocol.WriteParam(TStreamDati::Spec(GasTimeParam, psWord), (*ecu.Counters)[0]);
        restored &= protocol.WriteParam(TStreamDati::Spec(PetrolTimeParam, psWord), (*ecu.Counters)[1]);
    }
    if (ecu.Param86)
        restored &=
            protocol.WriteParamArray(TStreamDati::Spec(TimeShareParam, TimeShareFlags), ecu.Param86->data());
    if (ecu.ServiceRecord)
        restored &= protocol.WriteParamArray(TStreamDati::Spec(ServiceParam, ServiceRecordFlags),
                                             ecu.ServiceRecord->data());

    // A write that failed for good may have ended the session; then the rest went nowhere.
    restored = restored && protocol.IsConnected();
    const bool written =
        !ecu.CacheIsEcus || (Data.TransferAll(TStreamDati::tmWriteEcu, "", 0, TStreamDati::AllGroups, true) &&
                             protocol.IsConnected());
    if (!restored || !written || !ecu.CacheIsEcus)
        protocol.Disconnect();
    if (!restored)
        return {TOutcome::NotRestored};
    return written ? TResult{} : TResult{TOutcome::NotWrittenBack};
}
