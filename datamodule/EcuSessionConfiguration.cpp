// The ECU session's configuration at connection: the ECU's state before anything moves, the
// variant's defaults for this ECU, and either the ECU's own configuration read or, for an ECU that
// was reset, the defaults adjusted to it and written into it; and the reset from the PC, which puts
// the ECU into that reset state, or off line loads the variant's defaults.
#include "EcuSession.h"

#include "PersCodes.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int ResetParam = 1;
constexpr int OptionWordsParam = 3;
constexpr uint32_t TwoWords = psArray | psWord | 2u << psCountShift;
constexpr int EcuLevelParam = 21;
constexpr int InjectorTypeParam = 148;
constexpr int InstallerInjectorElement = 1;
constexpr int CylindersVariable = 52;
constexpr unsigned ReconnectTimeoutMs = 20000;
constexpr int ResetStateBit = 0x01;
constexpr int ExternalMapSensorBit = 0x10;
constexpr int GroupOption = 18;
constexpr int FuelOption = 1;
constexpr unsigned ExternalMapSensorOption = 14;
constexpr unsigned ManifoldPressureShownOption = 13;

// Offset and slope of the external MAP sensor (indices 2 and 3) and of the gas pressure sensor
// (4 and 5) that go with it.
constexpr std::pair<unsigned, int> ExternalMapSensorCalibration[] = {{2, 100}, {3, 500}, {4, -108}, {5, 542}};

int ReadByteOrZero(ComSerGas& protocol, int param)
{
    int value = 0;
    if (!protocol.ReadParam(TStreamDati::Spec(param), &value))
        return 0;
    return value;
}

} // namespace

int TEcuSession::CylindersOfType(int ecuType)
{
    if (ecuType == TenCylinderType)
        return 10;
    return std::ranges::find(SixCylinderTypes, ecuType) != SixCylinderTypes.end() ? 6 : 4;
}

TEcuSession::TOutcome TEcuSession::LoadConfiguration(const TConnectOptions& options, const TStageHandler& reach,
                                                     TConnectResult& result)
{
    reach(TStage::ReadingState);
    const TEcuState ecu = ReadEcuState(options.ResetFromPc);
    LoadVariantDefaults(ecu.Injector);
    result.EcuWasReset = ecu.Reset;
    if (ecu.Reset) {
        reach(TStage::WritingDefaults);
        PrepareResetEcu(ecu.OptionWord);
        if (!Data.TransferAll(TStreamDati::tmWriteEcu | TStreamDati::tmClearResetFlag, "", 0,
                              TStreamDati::AllGroups, true)) {
            result.DefaultsNotWritten = true;
            reach(TStage::DefaultsNotWritten);
        }
    } else {
        reach(TStage::ReadingConfiguration);
        if (!Data.TransferAll(TStreamDati::tmReadEcu, "", 0, TStreamDati::AllGroups, true))
            return TOutcome::ReadFailed;
    }
    // A session that ended on the way leaves a cache that no ECU holds: off line writes all succeed.
    ComSerGas* protocol = Data.Protocol();
    if (!protocol || !protocol->IsConnected())
        return TOutcome::ReadFailed;
    Data.GasRegistryData->SetIntegerValue(QStringLiteral("ComPort"), protocol->GetPort());
    return TOutcome::Connected;
}

// The reset flag, read before the ECU is restarted for the session, then the ECU's option words
// and level as it holds them before anything is written, and the injector its defaults are for.
TEcuSession::TEcuState TEcuSession::ReadEcuState(bool resetFromPc)
{
    ComSerGas& protocol = *Data.Protocol();
    TEcuState state;
    state.Reset = ReadByteOrZero(protocol, ResetParam) & ResetStateBit;
    Data.Reconnect(ReconnectTimeoutMs);
    Data.ReadEcuIdentity();
    int optionWords[2] = {};
    if (!protocol.ReadParam(TStreamDati::Spec(OptionWordsParam, TwoWords), optionWords))
        optionWords[0] = 0;
    state.OptionWord = optionWords[0];
    const int level = ReadByteOrZero(protocol, EcuLevelParam);

    const TResourceFunctionTable& r = ResourceFunctionTable;
    state.Injector = r.GetDefInjType(r.GetPersProg(-1), 0) & 0xFF;
    if (level != 0 && resetFromPc) {
        int fromEcu = 0;
        if (protocol.ReadParamAt(TStreamDati::Spec(InjectorTypeParam), &fromEcu, InstallerInjectorElement))
            state.Injector = fromEcu;
    }
    return state;
}

// The variant's built-in configuration for this ECU and injector; the injection group mode is the
// one of the configuration in memory before this connection.
void TEcuSession::LoadVariantDefaults(int injector)
{
    const TResourceFunctionTable& r = ResourceFunctionTable;
    const int resource = r.GetResourceId(Data.EcuType, r.GetDefFuelType(r.GetPersProg(-1)),
                                         Data.GetOptionFlag(GroupOption) ? 1 : 0, injector & 0xFF, r.GetCliCode(""),
                                         r.GetSubCliCode());
    Data.TransferAll(TStreamDati::tmLoadFile, "", resource, TStreamDati::AllGroups, false);
}

TEcuSession::TResetRequest TEcuSession::RequestReset()
{
    if (!IsConnected())
        return TResetRequest::NotConnected;
    ComSerGas& protocol = *Data.Protocol();
    const ParamSpec spec = TStreamDati::Spec(ResetParam);
    int flags = 0;
    if (!protocol.ReadParam(spec, &flags))
        return TResetRequest::ReadFailed;
    if (!protocol.WriteParam(spec, flags | ResetStateBit))
        return TResetRequest::WriteRefused;
    return TResetRequest::Requested;
}

void TEcuSession::ResetOffline()
{
    Data.SetOfflineIdentity(OfflineEcuType);
    const TResourceFunctionTable& r = ResourceFunctionTable;
    const int resource = r.GetResourceId(OfflineEcuType, Data.GetOptionFlag(FuelOption) ? 1 : 0,
                                         Data.GetOptionFlag(GroupOption) ? 1 : 0, r.GetDefInjType(r.GetPersProg(-1), 0),
                                         r.GetCliCode(""), r.GetSubCliCode());
    Data.TransferAll(TStreamDati::tmLoadFile, "", resource, TStreamDati::AllGroups, false);
}

// The adjustments a reset ECU gets before the defaults are written into it.
void TEcuSession::PrepareResetEcu(int ecuOptionWord)
{
    const int type = Data.EcuType;
    Data.SetVariable(CylindersVariable, CylindersOfType(type));
    const bool sixCylinders = std::ranges::find(SixCylinderTypes, type) != SixCylinderTypes.end();
    if (sixCylinders && HasPersFeature(GetPersCode8000())) {
        for (unsigned i = 0; i < DiffPressureCorrection.size(); ++i) {
            Data.SetDiffPressurePoint(i, DiffPressureCorrection[i].Bar);
            Data.SetDiffPressureCorrection(i, DiffPressureCorrection[i].Percent);
        }
    }
    if (ecuOptionWord & ExternalMapSensorBit) {
        for (const auto& [index, value] : ExternalMapSensorCalibration)
            Data.SetSensorCalibration(index, value);
        Data.SetOptionFlag(ExternalMapSensorOption, true);
        Data.SetOptionFlag(ManifoldPressureShownOption, false);
    }
}
