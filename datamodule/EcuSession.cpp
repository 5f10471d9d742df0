// The ECU session: the connection's course, the identity and version checks, the off-line
// fallback and the end of the session.
#include "EcuSession.h"

#include "EcuOperation.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int LowestProgramParam = 76;
constexpr int RequestedProgramParam = 91;
constexpr int GasMinutesVariable = 59;
constexpr int PetrolMinutesVariable = 60;
// An ECU reporting this customer code gets the variant's code written at connection.
constexpr uint8_t BlankCustomerCode = 253;

// No protocol or a failed read gives 0. In CheckProgramVersion a bound of 0 is passed by any
// program number of 0 or more.
int ReadWordOrZero(ComSerGas* protocol, int param)
{
    int value = 0;
    if (!protocol || !protocol->ReadParam(TStreamDati::Spec(param, psWord), &value))
        return 0;
    return value;
}

} // namespace

TEcuSession::TEcuSession(TStreamDati& data)
    : Data(data)
{
}

const char* TEcuSession::Code(TOutcome outcome)
{
    // Connected gives an empty string, and so does any value outside the listed cases.
    switch (outcome) {
    case TOutcome::Connected:
        return "";
    case TOutcome::NoInterface:
        return "C01";
    case TOutcome::ReadFailed:
        return "C06";
    case TOutcome::Family:
        return "C03";
    case TOutcome::ProgramVersion:
        return "C04";
    case TOutcome::NotIdentified:
        return "C05";
    }
    return "";
}

TEcuSession::TConnectResult TEcuSession::Connect(const TConnectOptions& options, const TStageHandler& onStage)
{
    // The ECU operation is held for the whole connection, including the off-line fallback, so
    // whatever runs from onStage sees an ECU operation under way.
    const TEcuOperation operation(Data);
    // The wrapper lets callers pass an empty handler; every stage is reported through it.
    const TStageHandler reach = [&onStage](TStage stage) {
        if (onStage)
            onStage(stage);
    };
    TConnectResult result;
    // The variant sub-code and the configuration are handled only after the ECU was found,
    // identified and accepted.
    result.Outcome = OpenAndCheck(result.VersionWarning);
    if (result.Outcome == TOutcome::Connected) {
        if (result.VersionWarning)
            reach(TStage::VersionWarning);
        TakeVariantSubCode();
        result.Outcome = LoadConfiguration(options, reach, result);
    }
    // A failure at any step, including LoadConfiguration, reports EndingOffline and loads the
    // off-line defaults. The result keeps its outcome and the flags set so far.
    if (result.Outcome != TOutcome::Connected) {
        reach(TStage::EndingOffline);
        EndOffline(result.Outcome);
    }
    return result;
}

// A fresh session with the first ECU that answers, identified and accepted by family and version.
TEcuSession::TOutcome TEcuSession::OpenAndCheck(bool& versionWarning)
{
    ComSerGas* protocol = Data.Protocol();
    if (!protocol)
        return TOutcome::NoInterface;
    // The old session is closed and its ECU values forgotten before the search, so nothing from a
    // previous ECU survives into this one.
    protocol->Disconnect();
    Data.ForgetEcuOwnedValues();

    EcuIdentity identity = {};
    if (!protocol->FindInterface(identity))
        return TOutcome::NoInterface;
    if (!protocol->IdentifyAndConnect())
        return TOutcome::NotIdentified;
    Data.ReadEcuIdentity();
    // The result of writing the customer code is not checked; the connection goes on either way.
    if (Data.CustomerCode == BlankCustomerCode)
        Data.WriteCustomerCode(static_cast<uint8_t>(ResourceFunctionTable.GetCliCode("")));
    if (!CheckEcuFamily())
        return TOutcome::Family;
    switch (CheckProgramVersion()) {
    case TVersionCheck::Refused:
        return TOutcome::ProgramVersion;
    case TVersionCheck::Warning:
        versionWarning = true;
        break;
    case TVersionCheck::Accepted:
        break;
    }
    return TOutcome::Connected;
}

uint8_t TEcuSession::CheckEcuFamily() const
{
    // A boot-loader ECU is judged by the type byte in its identity. An unsupported type gives 0,
    // which reads as false.
    const uint8_t type = Data.EcuType == EcuTypeBootLoader ? Data.Identity[eiBootEcuType] : Data.EcuType;
    return std::ranges::find(SupportedFamilies, type) != SupportedFamilies.end() ? type : 0;
}

TEcuSession::TVersionCheck TEcuSession::CheckProgramVersion() const
{
    ComSerGas* protocol = Data.Protocol();
    // Example: lowest 0x0102 and requested 0x0104. Program 0x0103 is below requested but not below
    // lowest, so Warning; program 0x0101 is Refused.
    const int lowest = ReadWordOrZero(protocol, LowestProgramParam);
    const int requested = ReadWordOrZero(protocol, RequestedProgramParam);
    if (ProgramNumber >= lowest && ProgramNumber >= requested)
        return TVersionCheck::Accepted;
    return ProgramNumber < lowest ? TVersionCheck::Refused : TVersionCheck::Warning;
}

// An ECU without a sub-code gets the variant's, where the variant has one.
void TEcuSession::TakeVariantSubCode()
{
    // The sub-code is masked to 16 bits. Only a sub-code of exactly 0 is replaced; NoSubCode is
    // left alone, and a failed write is ignored.
    const int subCode = ResourceFunctionTable.GetSubCliCode() & 0xFFFF;
    if (Data.CustomerSubCode == 0 && subCode != 0)
        Data.WriteCustomerSubCode(subCode);
}

bool TEcuSession::HasSecondProbe() const
{
    // A second bank or lambda probe support counts only for ECU types outside 50, 79 and 88.
    return (Data.HasSecondBank() || Data.LambdaProbesSupported) &&
           std::ranges::find(NoSecondProbeTypes, Data.EcuType) == NoSecondProbeTypes.end();
}

// Every failure ends off line with the variant's default configuration.
void TEcuSession::EndOffline(TOutcome outcome)
{
    ComSerGas* protocol = Data.Protocol();
    // With NoInterface no session was opened here, so there is nothing to disconnect.
    if (protocol && outcome != TOutcome::NoInterface)
        protocol->Disconnect();
    LoadOfflineDefaults();
}

void TEcuSession::LoadOfflineDefaults()
{
    Data.SetOfflineIdentity(OfflineEcuType);
    const TResourceFunctionTable& r = ResourceFunctionTable;
    const int resource = r.GetResourceId(OfflineEcuType, r.GetDefFuelType(r.GetPersProg(-1)), 0,
                                         r.GetDefInjType(r.GetPersProg(-1), 0), r.GetCliCode(""), r.GetSubCliCode());
    // Only the file is loaded; nothing is written to an ECU.
    Data.TransferAll(TStreamDati::tmLoadFile, "", resource, TStreamDati::AllGroups, false);
}

void TEcuSession::Disconnect()
{
    if (ComSerGas* protocol = Data.Protocol())
        protocol->Disconnect();
    // Both flags are taken before the two minute counters are zeroed and put back afterwards. An
    // unmodified configuration stays unmodified, and an official one stays official.
    const bool modified = Data.IsModified();
    const bool official = Data.IsOfficialConfig();
    Data.SetVariable(GasMinutesVariable, 0);
    Data.SetVariable(PetrolMinutesVariable, 0);
    if (!modified)
        Data.ClearModified();
    if (official && !Data.IsOfficialConfig())
        Data.SetOfficialConfig(true);
}
