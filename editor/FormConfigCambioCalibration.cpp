// The changeover page's handlers that replace the calibration or the reducer table: fuel,
// injection group mode and injector type reload the variant's default calibration; the reducer
// type writes its fixed pressure table and the split-fuel axis that goes with it; the low
// pressure writes a computed table.
#include "FormConfig.h"

#include "BusyCursor.h"
#include "ChangeoverRules.h"
#include "Clock.h"
#include "KeyComboBox.h"
#include "ListEnter.h"
#include "MessageBox.h"
#include "NumericEdit.h"
#include "PersCodes.h"
#include "ReducerPressureTable.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"
#include "TabCambio.h"

#include <QLabel>
#include <QTimer>

namespace {

// Option flag indices, and the differential-pressure point read as the nominal pressure.
constexpr int FuelOption = 1;
constexpr int PressureSensorOffsetOption = 13;
constexpr int PressureSensorOption = 14;
constexpr int GroupModeOption = 18;
constexpr int GroupModeSecondOption = 24;
constexpr int NominalBreakpoint = 11;
// Injector data: element 1 holds the injector code. Element 0 is compared with the code's low six
// bits when the ECU level asks about the injector kind.
constexpr int InjectorCodeElement = 1;
constexpr int InjectorKindElement = 0;
constexpr int InjectorKindMask = 0x3F;
constexpr int LevelAskingInjectorKind = 1;
// Pause after writing the reducer table and before its nominal point is read back.
constexpr uint32_t ReducerPauseMs = 200;

// A gas-pressure sensor calibration that, found before an injector change, is written again with
// the external MAP sensor's defaults after it.
constexpr int OffsetCalibration = 4;
constexpr int SlopeCalibration = 5;
constexpr int KnownOffset = -108;
constexpr int KnownSlope = 542;
// Pairs of sensor calibration index and value, written in this order.
constexpr std::pair<int, int> SensorDefaults[] = {{2, 100}, {3, 500}, {4, KnownOffset}, {5, KnownSlope}};

// StoredText indices of the questions, and the translator index of the firmware notice.
constexpr int ReloadQuestionText = 290;
constexpr int InjectorQuestionText = 291;
constexpr int InjectorKindQuestionText = 292;
constexpr int InjectorFirmwareText = 931;

// Asks the question of a list's change; No brings back the item in force.
bool AskOrRestore(TFormConfig& form, TKeyComboBox* combo, int text, int previous)
{
    // Only Yes goes ahead. Any other answer puts the list back on the item in force, and the
    // caller stops.
    if (ShowMessageBox(&form, form.StoredText(text), form.windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        return true;
    combo->setCurrentIndex(previous);
    return false;
}

// Gives an empty name when GetInjName is absent or has no name for the code.
QString InjectorName(int code)
{
    const TResourceFunctionTable& r = ResourceFunctionTable;
    const char* name = r.GetInjName ? r.GetInjName(code) : nullptr;
    return QString::fromLatin1(name ? name : "");
}

// The reload of the changeover page's callers, then what they refresh afterwards: the map bounds,
// their own controls and the page, with the data timer running again.
void ReloadAndShow(TFormConfig& form, const TEcuSession::TReloadVariant& variant, const std::function<void()>& before,
                   const std::function<void()>& after, const std::function<void()>& refresh = {})
{
    // The reload runs the before and after hooks around its work. Afterwards the map bounds are
    // recomputed, the caller's own refresh runs, and the page reloads from StreamDati. That reload
    // also resets the Prev indices before the data timer starts again.
    form.ReloadDefaultCalibration(variant, before, after);
    form.ComputeKMapBounds();
    form.ComputeEmissionBounds();
    if (refresh)
        refresh();
    form.TabCambioShow();
    form.TimerDati->start();
}

} // namespace

// ---- Fuel and injection group mode

void TFormConfig::ComboCarburanteKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    TKeyComboBox* combo = TabCambio->ComboCarburante;
    const int item = combo->currentIndex();
    // Choosing the fuel already in force asks nothing and reloads nothing.
    if (item == PrevFuelIndex)
        return;
    if (!AskOrRestore(*this, combo, ReloadQuestionText, PrevFuelIndex))
        return;
    // Item 0 clears the fuel option and any later item sets it.
    StreamDati->SetOptionFlag(FuelOption, item > 0);
    ReloadAndShow(*this, TEcuSession::ReloadFuel, {}, {}, [this] {
        // The reducer list and its label show only while the fuel option is clear.
        const bool lpg = !StreamDati->GetOptionFlag(FuelOption);
        TabCambio->LabelRiduttore->setVisible(lpg);
        TabCambio->ComboRiduttore->setVisible(lpg);
    });
}

void TFormConfig::ComboFullGroupKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    TKeyComboBox* combo = TabCambio->ComboFullGroup;
    const int item = combo->currentIndex();
    // Item 1 sets group mode. The second group-mode option is always cleared along with it.
    if (item == PrevGroupModeIndex || item < 0)
        return;
    if (!AskOrRestore(*this, combo, ReloadQuestionText, PrevGroupModeIndex))
        return;
    StreamDati->SetOptionFlag(GroupModeOption, item == 1);
    StreamDati->SetOptionFlag(GroupModeSecondOption, false);
    ReloadAndShow(*this, TEcuSession::ReloadFullGroup, {}, {});
}

// ---- Injector type

void TFormConfig::ComboTipoIniettoreKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    TKeyComboBox* combo = TabCambio->ComboTipoIniettore;
    // The list is compared by name with the injector in force, which is also where restore puts it
    // back.
    const QString current = InjectorName(CurrentInjectorCode);
    const auto restore = [&] { combo->setCurrentIndex(combo->findText(current)); };
    if (combo->currentIndex() < 0 || combo->currentIndex() == combo->findText(current))
        return;
    const auto ask = [this](int text) {
        return ShowMessageBox(this, StoredText(text), windowTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    if (!ask(InjectorQuestionText))
        return restore();
    const TResourceFunctionTable& r = ResourceFunctionTable;
    const QByteArray name = combo->currentText().toLatin1();
    // Without GetInjCode the code is 0; otherwise only its low byte is kept.
    const int code = r.GetInjCode ? r.GetInjCode(name.constData()) & 0xFF : 0;
    // At ECU level 1, a change of injector kind needs a second Yes. Only the code's low six bits
    // are compared with element 0.
    if (Session.ReadEcuLevel() == LevelAskingInjectorKind &&
        (code & InjectorKindMask) != StreamDati->ReadInjectorType(InjectorKindElement) && !ask(InjectorKindQuestionText))
        return restore();
    const ChangeoverRules::TInjectorCheck check{code,
                                                HasPersFeature(GetPersCode200()),
                                                Session.IsConnected(),
                                                StreamDati->EcuType,
                                                StreamDati->FirmwareMajor,
                                                StreamDati->FirmwareMinor};
    if (ChangeoverRules::InjectorNeedsNewerFirmware(check)) {
        ShowMessageBox(this, StreamDati->Translator->GetString(InjectorFirmwareText), windowTitle(),
                       MB_OK | MB_ICONSTOP);
        return restore();
    }
    // The code is written before the reload, and the code in force is read back from what was
    // stored.
    StreamDati->SetInjectorType(InjectorCodeElement, code);
    CurrentInjectorCode = StreamDati->ReadInjectorType(InjectorCodeElement);
    int offset = 0;
    int slope = 0;
    // The hooks capture locals by reference; this works because ReloadAndShow returns only after
    // the reload has run them.
    const auto before = [&] {
        offset = StreamDati->GetSensorCalibration(OffsetCalibration);
        slope = StreamDati->GetSensorCalibration(SlopeCalibration);
    };
    const auto after = [&] {
        // Only the exact pair −108 and 542 found before the reload is replaced by the sensor
        // defaults, with the sensor option set and its offset option cleared.
        if (offset != KnownOffset || slope != KnownSlope)
            return;
        for (const auto& [i, value] : SensorDefaults)
            StreamDati->SetSensorCalibration(i, value);
        StreamDati->SetOptionFlag(PressureSensorOption, true);
        StreamDati->SetOptionFlag(PressureSensorOffsetOption, false);
    };
    ReloadAndShow(*this, TEcuSession::ReloadInjector, before, after);
}

// ---- Reducer and low pressure

void TFormConfig::ComboRiduttoreKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    TKeyComboBox* combo = TabCambio->ComboRiduttore;
    const int item = combo->currentIndex();
    if (item == PrevReducerIndex)
        return;
    if (!AskOrRestore(*this, combo, InjectorQuestionText, PrevReducerIndex))
        return;
    // The data timer stays stopped while the table is written. It restarts only after the page
    // reloads.
    TimerDati->stop();
    {
        TBusyCursor busy;
        repaint();
        // TabCambioShow later recomputes this index from the stored nominal pressure.
        PrevReducerIndex = item;
        // An item outside the reducer types writes no table. The split-fuel axis is still rebuilt
        // from the nominal point in force.
        if (item >= 0 && item < ReducerPressureTable::ReducerTypes)
            ReducerPressureTable::Write(*StreamDati,
                                        ReducerPressureTable::Fixed(static_cast<ReducerPressureTable::TReducer>(item)));
        Sleep(ReducerPauseMs);
        const auto axis = ChangeoverRules::SplitFuelAxisFor(StreamDati->GetDiffPressurePoint(NominalBreakpoint));
        for (int i = 0; i < ChangeoverRules::SplitFuelPoints; ++i)
            StreamDati->SetSplitFuelAxis(i, axis[i]);
        StreamDati->ApplySettingsAndRestart();
    }
    TabCambioShow();
    TimerDati->start();
}

void TFormConfig::EditBassaPressioneKeyPress(QObject* sender, QChar& key)
{
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    // Acts only on character 13.
    if (!entry || key != QChar(13))
        return;
    // The entered low pressure and the stored nominal point feed the computed table. The entry
    // then shows the table's first point as stored.
    WriteComputedReducerTable(entry->Value(), StreamDati->GetDiffPressurePoint(NominalBreakpoint));
    entry->SetValue(StreamDati->GetDiffPressurePoint(0));
}
