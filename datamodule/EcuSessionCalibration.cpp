// The ECU session's calibration reload: the customer variant's built-in calibration for the ECU
// type, fuel, injection group mode and injector now in force is loaded and written into the ECU,
// and the K map's time axis follows the full-group mode.
#include "EcuSession.h"

#include "Clock.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"

#include <algorithm>

namespace {
// FuelOption and GroupOption are option-flag numbers; InjectorElement is the element whose
// injector type picks the calibration.
constexpr unsigned FuelOption = 1;
constexpr unsigned GroupOption = 18;
constexpr unsigned InjectorElement = 1;
constexpr int InjectorGroups = TStreamDati::grCalibration | TStreamDati::grInjectors;
} // namespace

// The full-group reload moves only the K map, without progress, and pauses first; the map reset is
// the same but does not pause.
const TEcuSession::TReloadVariant TEcuSession::ReloadFullGroup{TStreamDati::grKMap, false, TGroupModeRule::Apply,
                                                               true};
const TEcuSession::TReloadVariant TEcuSession::ReloadFuel{InjectorGroups, true, TGroupModeRule::Keep, true};
const TEcuSession::TReloadVariant TEcuSession::ReloadInjector{InjectorGroups, true, TGroupModeRule::Keep, true};
const TEcuSession::TReloadVariant TEcuSession::ReloadMapReset{TStreamDati::grKMap, true, TGroupModeRule::Apply,
                                                              false};

TEcuSession::TReloadResult TEcuSession::ReloadDefaultCalibration(const TReloadVariant& variant,
                                                                 const std::function<void()>& before,
                                                                 const std::function<void()>& after)
{
    // The pause runs before anything else, giving the ECU time after the caller's own write.
    if (variant.SettingWritten)
        Sleep(ReloadPauseMs);
    if (before)
        before();
    // The group mode is read after before() and before the transfer, which may replace it. Keep
    // restores this value.
    const bool groupModeBefore = Data.GetOptionFlag(GroupOption);
    const TResourceFunctionTable& r = ResourceFunctionTable;
    // A missing resource function gives 0 for its part, and a missing GetResourceId gives resource
    // 0.
    const int resource =
        r.GetResourceId ? r.GetResourceId(Data.EcuType, Data.GetOptionFlag(FuelOption), groupModeBefore,
                                          Data.ReadInjectorType(InjectorElement), r.GetCliCode ? r.GetCliCode("") : 0,
                                          r.GetSubCliCode ? r.GetSubCliCode() : 0)
                        : 0;
    TReloadResult result;
    result.TransferOk = Data.TransferAll(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu, "", resource,
                                         variant.Groups, variant.Progress);
    if (result.TransferOk) {
        // Apply uses the mode the transfer left; Keep uses the earlier one. For example, with
        // Keep, mode on before and off after the load, the axis is written and the flag is set
        // back on.
        const bool writeAxis = variant.Rule == TGroupModeRule::Apply ? Data.GetOptionFlag(GroupOption) : groupModeBefore;
        if (writeAxis) {
            // Writes at most the 12 default points, fewer when the K map has fewer rows.
            const int rows = std::min<int>(Data.GetKMapRows(), DefaultKMapTinjAxis.size());
            for (int i = 0; i < rows; ++i)
                Data.SetKMapTinjAxis(i, DefaultKMapTinjAxis[i]);
            result.AxisWritten = true;
            if (variant.Rule == TGroupModeRule::Apply)
                result.Restarted = Data.ApplySettingsAndRestart();
            else
                Data.SetOptionFlag(GroupOption, groupModeBefore);
        }
    }
    // after() runs even when the transfer failed.
    if (after)
        after();
    return result;
}
