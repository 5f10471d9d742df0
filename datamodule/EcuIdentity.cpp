// The ECU's identity: read from the connected ECU or made up for a configuration without one,
// the family rule, the customer code and sub-code, the error-state poll and the restart command.
#include "StreamDati.h"

#include "PersCodes.h"
#include "ResourceFunctions.h"
#include "WindowMessage.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace {

// One above 0xFFFF, so it differs from any sub-code a 16-bit word read can return; it is set for a
// second-family ECU, or when the ECU rejected the sub-code read.
constexpr int32_t NoSubCode = 0x10000;
constexpr int OfflineFeatureEcuType = 50;
constexpr int SubCodeParam = 51;
constexpr int CustomerCodeParam = 64;
constexpr int FirstFamilyErrorParam = 29;
constexpr int SecondFamilyErrorParam = 57;
// An array spec whose count field holds 5, so the error read fills five entries of ErrorWords.
constexpr uint32_t FiveBytes = psArray | (5u << psCountShift);
constexpr uint8_t EcuCmdApplyRestart = 18;
constexpr unsigned RestartReconnectMs = 20000;

// Variables an off-line configuration starts with, in this order.
constexpr std::pair<int, double> OfflineCounters[] = {{85, 0},  {59, 0},  {60, 0},    {78, 0},
                                                      {181, 0}, {182, 0}, {88, 21600}};

// The wait cursor while the ECU restarts, where there is a screen to show it on.
class TWaitCursor
{
public:
    // Shown is true only when the application object is a QGuiApplication; under a plain
    // QCoreApplication both the override and the restore are skipped. Copying is deleted so that
    // each override is restored exactly once.
    TWaitCursor() : Shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (Shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        if (Shown)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    bool Shown;
};

} // namespace

// The result is only whether Identify succeeded; the sub-code read never changes it. A failed
// sub-code read keeps 0 unless the protocol reports efEcuRejected, in which case the sub-code is
// NoSubCode.
bool TStreamDati::ReadEcuIdentity()
{
    ComSerGas* protocol = Protocol();
    const bool ok = protocol && protocol->Identify(Identity);
    if (IsSecondFamilyType(EcuType)) {
        CustomerSubCode = NoSubCode;
        SecondFamily = 1;
        return ok;
    }
    CustomerSubCode = 0;
    if (protocol) {
        int subCode = 0;
        if (protocol->ReadParam(Spec(SubCodeParam, psWord), &subCode))
            CustomerSubCode = subCode;
        else if (protocol->GetErrorFlags() & efEcuRejected)
            CustomerSubCode = NoSubCode;
    }
    SecondFamily = 0;
    return ok;
}

void TStreamDati::SetOfflineIdentity(int ecuType)
{
    // A missing resource function gives 0; the customer code is cut to its low 8 bits.
    CustomerCode =
        ResourceFunctionTable.GetCliCode ? static_cast<uint8_t>(ResourceFunctionTable.GetCliCode("")) : 0;
    CustomerSubCode = ResourceFunctionTable.GetSubCliCode ? ResourceFunctionTable.GetSubCliCode() : 0;
    // With the persistent feature, the off-line type is 50 whatever ecuType says.
    EcuType = static_cast<uint8_t>(HasPersFeature(GetPersCode4000()) ? OfflineFeatureEcuType : ecuType);
    FirmwareMinor = 0;
    FirmwareMajor = 0;
    SecondFamily = IsSecondFamilyType(EcuType) ? 1 : 0;
    for (const auto& [n, value] : OfflineCounters)
        SetVariable(n, value);
    std::fill(std::begin(ServiceRecord), std::end(ServiceRecord), 0);
    ForgetEcuOwnedValues();
}

bool TStreamDati::WriteCustomerCode(uint8_t code)
{
    const ParamSpec spec = Spec(CustomerCodeParam);
    // The cached CustomerCode changes only after the ECU took the write; a failed write leaves the
    // old value.
    if (!WriteToEcu([spec](ComSerGas& p, int raw) { return p.WriteParam(spec, raw); }, code))
        return false;
    CustomerCode = code;
    return true;
}

bool TStreamDati::WriteCustomerSubCode(int subCode)
{
    const ParamSpec spec = Spec(SubCodeParam, psWord);
    // The value is bounded to the spec first, and the cache stores that bounded value, so it
    // matches what the ECU received.
    const int32_t sent = BoundToSpec(spec, subCode);
    if (!WriteToEcu([spec](ComSerGas& p, int raw) { return p.WriteParam(spec, raw); }, sent))
        return false;
    CustomerSubCode = sent;
    return true;
}

bool TStreamDati::ApplySettingsAndRestart()
{
    ComSerGas* protocol = Protocol();
    if (!protocol || !protocol->IsConnected())
        return false;
    // The wait cursor lives until return, so it covers both the command and the reconnect wait of
    // up to 20000 ms.
    TWaitCursor cursor;
    uint8_t data[5] = {};
    int length = 1;
    // The command carries one zero data byte. The reconnect runs even when the command failed, and
    // both must succeed for true.
    const bool applied = protocol->SendCommand(EcuCmdApplyRestart, data, &length, sizeof data);
    const bool back = Reconnect(RestartReconnectMs);
    return applied && back;
}

void TStreamDati::PollErrorState()
{
    ComSerGas* protocol = Protocol();
    if (!protocol || !protocol->IsConnected())
        return;
    const int param = SecondFamily ? SecondFamilyErrorParam : FirstFamilyErrorParam;
    // Parameter 57 for the second family, 29 otherwise.
    protocol->ReadParam(Spec(param, FiveBytes), ErrorWords);
    // Any error flag other than efEcuRejected triggers a reconnect and skips the state update. A
    // rejection alone falls through with ErrorWords as the read left them.
    if (protocol->GetErrorFlags() & ~efEcuRejected) {
        protocol->Connect();
        return;
    }
    // present is 1 when any error word is non-zero. The message is posted only when this differs
    // from LastErrorState, so repeated polls in the same state post nothing.
    const uint8_t present =
        std::any_of(std::begin(ErrorWords), std::end(ErrorWords), [](int32_t w) { return w != 0; });
    if (present != LastErrorState) {
        PostWindowMessage(MainWindow, WM_ECU_STATUS, present, esErrorState);
        LastErrorState = present;
    }
}
