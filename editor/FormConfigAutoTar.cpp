// The configuration window's calibration page: OBD link, adaptivity, extra injections, enrichment
// and the injection-sequence advance.
#include "FormConfig.h"

#include "BusyCursor.h"
#include "CalibrationRules.h"
#include "ChoiceSignal.h"
#include "KeyComboBox.h"
#include "ListEnter.h"
#include "MessageBox.h"
#include "NumericEdit.h"
#include "StreamDati.h"
#include "TabAutoTar.h"
#include "TabBenzina.h"
#include "TabCambio.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using R = TCalibrationRules;

// The option numbers below go to GetOptionFlag and SetOptionFlag; the ones ending in 2 go to the
// second set, GetOptionFlag2 and SetOptionFlag2.
constexpr unsigned ExtraInjSensitivityOffOption = 2;
constexpr unsigned SequentialChangeoverOffOption = 22;
constexpr unsigned AdaptivityOption = 25;
// FormConfigBenzina.cpp declares its own AdvancedSequenceOption, and both pages read that flag, so
// the two numbers must stay equal.
constexpr unsigned AdvancedSequenceOption = 27;
constexpr unsigned CutExtraInjOption2 = 0;
constexpr unsigned ObdErrorClearOption2 = 4;
constexpr unsigned ObdSelectiveClearOption2 = 7;

// Variable numbers go to GetVariable and SetVariable; a variable paired with an Element constant
// goes to the indexed forms, where the element picks one entry.
constexpr int LeaningVariable = 22;
constexpr int CylindersVariable = 52;
constexpr int EnrichmentVariable = 116;
constexpr int ExtraInjVariable = 155;
constexpr unsigned ExtraInjElement = 1;
constexpr int EmulationOptionsVariable = 185;
constexpr unsigned EmulationOptionsElement = 0;
// Mask on the emulation options element: set selects RadioAdattaInvertiti, clear selects
// RadioAdattaDiritti, and every write keeps the other bits.
constexpr int InvertedTrimsBit = 0x01;
constexpr int ObdTypeVariable = 187;

// Lowest ECU level at which CheckIstantaneo can be enabled, and then only while the sequence is
// not advanced.
constexpr unsigned MinFreeLevel = 2;
// Exclusion word written when the sequence is advanced.
constexpr int AllInjectorsInUse = 0;

// StoredText numbers, one for each outcome message of the advance and the restore.
constexpr int RotationFailedText = 418;
constexpr int AdvanceDoneText = 422;
constexpr int RestoreDoneText = 423;
constexpr int AdvanceFailedText = 941;
constexpr int RestoreFailedText = 942;

// Moves the enrichment bar one step, writes it and shows what the ECU holds.
void StepEnrichment(QSlider* bar, int direction)
{
    // The step is taken from the bar's current position. After the read-back that position is the
    // stored value, so repeated clicks step from what the ECU kept and not from what was asked.
    bar->setValue(R::EnrichmentStepped(bar->value(), direction));
    StreamDati->SetVariable(EnrichmentVariable, bar->value());
    bar->setValue(static_cast<int>(StreamDati->GetVariable(EnrichmentVariable)));
}

// Same step, write and read-back as StepEnrichment, but the bar holds a position and not
// milliseconds. ExtraInjMs converts the stepped position for the write, and ExtraInjPosition turns
// the stored value back into the position shown.
void StepExtraInj(QSlider* bar, int direction)
{
    bar->setValue(R::ExtraInjStepped(bar->value(), direction));
    StreamDati->SetVariableIndexed(ExtraInjVariable, ExtraInjElement, R::ExtraInjMs(bar->value()));
    bar->setValue(R::ExtraInjPosition(StreamDati->GetVariableIndexed(ExtraInjVariable, ExtraInjElement)));
}

} // namespace

// Wires the page once, before it is first shown. OnShow is what reloads the page, the buttons step
// the two bars, and each check box, the two trim radios and the OBD combo reach their handlers.
void TFormConfig::SetUpTabAutoTar()
{
    TTabAutoTar* a = TabAutoTar;
    a->OnShow = [this] { TabAutoTarShow(); };
    connect(a->ButtonMinus, &QPushButton::clicked, this, &TFormConfig::ButtonMinusClick);
    connect(a->ButtonPlus, &QPushButton::clicked, this, &TFormConfig::ButtonPlusClick);
    connect(a->ButtonMinusExtraInj, &QPushButton::clicked, this, &TFormConfig::ButtonMinusExtraInjClick);
    connect(a->ButtonPlusExtraInj, &QPushButton::clicked, this, &TFormConfig::ButtonPlusExtraInjClick);
    // A check box's handler runs on every change of its state, also one made by code.
    const std::pair<QCheckBox*, void (TFormConfig::*)()> checks[] = {
        {a->CheckExtraInj, &TFormConfig::CheckExtraInjClick},
        {a->CheckTagliaExtraIniettate, &TFormConfig::CheckTagliaExtraIniettateClick},
        {a->CheckModificaSequenza2, &TFormConfig::CheckModificaSequenza2Click},
        {a->CheckIstantaneo, &TFormConfig::CheckIstantaneoClick},
        {a->CheckAdattativita, &TFormConfig::CheckAdattativitaClick},
        {a->CheckAzzeraErroriObd, &TFormConfig::CheckAzzeraErroriObdClick},
        {a->CheckAzzeraBlackListObd, &TFormConfig::CheckAzzeraBlackListObdClick}};
    for (const auto& [check, handler] : checks)
        connect(check, &QCheckBox::toggled, this, handler);
    // Both trim radios share one handler, which tells them apart by the sender's Tag property.
    for (QRadioButton* radio : {a->RadioAdattaDiritti, a->RadioAdattaInvertiti})
        ConnectChoice(radio, this, [this](QObject* sender) { RadioAdattaDirittiClick(sender); });
    // Only the combo's key-press signal is connected, so a new connection type is written only
    // through ComboTipoObdKeyPress.
    connect(a->ComboTipoObd, &TKeyComboBox::OnKeyPress, this, &TFormConfig::ComboTipoObdKeyPress);
}

// Reloads the page from StreamDati each time it is shown. The OBD enabling and the bars come
// first. The check boxes and choices follow under the loading flag, so their handlers only update
// the view. The enabling that depends on the loaded checks comes last.
void TFormConfig::TabAutoTarShow()
{
    TTabAutoTar* a = TabAutoTar;
    TStreamDati* d = StreamDati;
    // ObdEnablingOf decides from the ECU type, the level and the three capability tests. Its List
    // field enables the connection-type combo, adaptivity and both trim radios together.
    const R::TObdEnabling obd = R::ObdEnablingOf({d->EcuType, d->GetEcuLevel(), d->OptionFlags2Supported != 0,
                                                  d->HasObdErrorClear(), d->HasSelectiveObdErrorClear()});
    for (QWidget* control : std::initializer_list<QWidget*>{a->ComboTipoObd, a->CheckAdattativita,
                                                            a->RadioAdattaDiritti, a->RadioAdattaInvertiti})
        control->setEnabled(obd.List);
    a->CheckAzzeraErroriObd->setEnabled(obd.ErrorClear);
    a->CheckAzzeraBlackListObd->setEnabled(obd.SelectiveErrorClear);
    a->TrackBarArricchimento->setValue(static_cast<int>(d->GetVariable(EnrichmentVariable)));
    a->TrackBarExtraInj->setValue(R::ExtraInjPosition(d->GetVariableIndexed(ExtraInjVariable, ExtraInjElement)));

    // While this is set, the check-box and choice handlers skip their writes to StreamDati, so
    // loading never writes back the values just read.
    LoadingControls = true;
    // These two handlers run exactly once: by the change, or here when the state stays.
    const auto setRunningOnce = [this](QCheckBox* check, bool on, void (TFormConfig::*handler)()) {
        // Example: CheckExtraInj is already checked and on is true, so setChecked emits no toggled
        // signal and the handler is called directly. Had the box been unchecked, the toggle alone
        // would run the handler.
        const bool unchanged = check->isChecked() == on;
        check->setChecked(on);
        if (unchanged)
            (this->*handler)();
    };
    setRunningOnce(a->CheckModificaSequenza2, d->GetOptionFlag(AdvancedSequenceOption),
                   &TFormConfig::CheckModificaSequenza2Click);
    // The box shows the inverse of the Off option.
    a->CheckIstantaneo->setChecked(!d->GetOptionFlag(SequentialChangeoverOffOption));
    setRunningOnce(a->CheckExtraInj, !d->GetOptionFlag(ExtraInjSensitivityOffOption), &TFormConfig::CheckExtraInjClick);
    a->CheckAdattativita->setChecked(d->GetOptionFlag(AdaptivityOption));
    a->CheckAzzeraErroriObd->setChecked(d->GetOptionFlag2(ObdErrorClearOption2));
    a->CheckAzzeraBlackListObd->setChecked(d->GetOptionFlag2(ObdSelectiveClearOption2));
    // Example: an element value of 0x05 has bit 0x01 set, so RadioAdattaInvertiti is checked; 0x04
    // checks RadioAdattaDiritti.
    const int emulation = static_cast<int>(d->GetVariableIndexed(EmulationOptionsVariable, EmulationOptionsElement));
    (emulation & InvertedTrimsBit ? a->RadioAdattaInvertiti : a->RadioAdattaDiritti)->setChecked(true);
    // ObdItemOf maps the stored type to a list row, given the row count.
    a->ComboTipoObd->setCurrentIndex(
        R::ObdItemOf(static_cast<int>(d->GetVariable(ObdTypeVariable)), a->ComboTipoObd->count()));
    LoadingControls = false;
    KMapRedrawCount = KMapRedrawTicks;

    // These come after the loading block. CheckModificaSequenza2Click, run above, already enabled
    // CheckIstantaneo through UpdateAdvanceDependentControls, and the rule here, which also needs
    // MinFreeLevel, replaces that enabling.
    a->CheckModificaSequenza2->setEnabled(d->EcuType != R::NoAdvanceType);
    a->CheckIstantaneo->setEnabled(!a->CheckModificaSequenza2->isChecked() && d->GetEcuLevel() >= MinFreeLevel);
    a->EditSmagrimento->SetIntValue(static_cast<int>(d->GetVariable(LeaningVariable)));
}

void TFormConfig::ButtonMinusClick()
{
    StepEnrichment(TabAutoTar->TrackBarArricchimento, -1);
}

void TFormConfig::ButtonPlusClick()
{
    StepEnrichment(TabAutoTar->TrackBarArricchimento, +1);
}

void TFormConfig::ButtonMinusExtraInjClick()
{
    StepExtraInj(TabAutoTar->TrackBarExtraInj, -1);
}

void TFormConfig::ButtonPlusExtraInjClick()
{
    StepExtraInj(TabAutoTar->TrackBarExtraInj, +1);
}

void TFormConfig::CheckExtraInjClick()
{
    const bool on = TabAutoTar->CheckExtraInj->isChecked();
    // The panel's enabling follows the box even while loading; only the write of the Off option,
    // the inverse of the box, waits for the flag to be clear.
    TabAutoTar->PanelTrackInj->setEnabled(on);
    if (!LoadingControls)
        StreamDati->SetOptionFlag(ExtraInjSensitivityOffOption, !on);
}

// Cutting the extra injections leaves no sensitivity to set.
void TFormConfig::CheckTagliaExtraIniettateClick()
{
    TTabAutoTar* a = TabAutoTar;
    const bool cut = a->CheckTagliaExtraIniettate->isChecked();
    if (!LoadingControls)
        StreamDati->SetOptionFlag2(CutExtraInjOption2, cut);
    // Visibility is refreshed whether or not the write ran, so it also follows a state set while
    // loading.
    ShowExtraInjectionControls();
}

// The extra-injection sensitivity and its bar show while extra injections are not cut.
void TFormConfig::ShowExtraInjectionControls()
{
    TTabAutoTar* a = TabAutoTar;
    const bool cut = a->CheckTagliaExtraIniettate->isChecked();
    a->CheckExtraInj->setVisible(!cut);
    a->PanelTrackInj->setVisible(!cut);
}

void TFormConfig::CheckIstantaneoClick()
{
    if (!LoadingControls)
        StreamDati->SetOptionFlag(SequentialChangeoverOffOption, !TabAutoTar->CheckIstantaneo->isChecked());
}

void TFormConfig::CheckAdattativitaClick()
{
    if (!LoadingControls)
        StreamDati->SetOptionFlag(AdaptivityOption, TabAutoTar->CheckAdattativita->isChecked());
    // Visibility reads the flag back from StreamDati and not from the box, so the gas-correction
    // labels match memory even when the write was skipped during loading.
    const bool shown = StreamDati->GetOptionFlag(AdaptivityOption);
    for (QLabel* label : {LabelCorrGas, LabCorrGas, LabUnitCorrGas})
        label->setVisible(shown);
}

void TFormConfig::RadioAdattaDirittiClick(QObject* sender)
{
    // A null sender has no Tag to read, so nothing is written.
    if (LoadingControls || !sender)
        return;
    // Read-modify-write of the whole element, where only InvertedTrimsBit changes. Example: 0x06
    // with a non-zero Tag becomes 0x07; 0x07 with a zero Tag becomes 0x06.
    const int options =
        static_cast<int>(StreamDati->GetVariableIndexed(EmulationOptionsVariable, EmulationOptionsElement));
    const bool inverted = sender->property("Tag").toInt() != 0;
    StreamDati->SetVariableIndexed(EmulationOptionsVariable, EmulationOptionsElement,
                                   inverted ? options | InvertedTrimsBit : options & ~InvertedTrimsBit);
}

void TFormConfig::CheckAzzeraErroriObdClick()
{
    if (!LoadingControls)
        StreamDati->SetOptionFlag2(ObdErrorClearOption2, TabAutoTar->CheckAzzeraErroriObd->isChecked());
}

void TFormConfig::CheckAzzeraBlackListObdClick()
{
    if (!LoadingControls)
        StreamDati->SetOptionFlag2(ObdSelectiveClearOption2, TabAutoTar->CheckAzzeraBlackListObd->isChecked());
}

// Enter with the list closed commits the connection type; the ECU restarts to take it.
void TFormConfig::ComboTipoObdKeyPress(QObject* sender, QChar& key)
{
    // ListEnter decides whether this key commits the choice; any other key leaves the stored type
    // alone.
    if (!ListEnter(sender, key))
        return;
    auto* combo = static_cast<TKeyComboBox*>(sender);
    // ObdValueOf maps the row to the stored value. After the restart the combo is set from what
    // the ECU then holds, so a value it did not take shows at once.
    StreamDati->SetVariable(ObdTypeVariable, R::ObdValueOf(combo->currentIndex(), combo->count()));
    StreamDati->ApplySettingsAndRestart();
    combo->setCurrentIndex(R::ObdItemOf(static_cast<int>(StreamDati->GetVariable(ObdTypeVariable)), combo->count()));
}

void TFormConfig::CheckModificaSequenza2Click()
{
    // Checking advances the sequence and unchecking restores it. While loading, neither runs and
    // only the dependent controls are refreshed.
    if (!LoadingControls) {
        if (TabAutoTar->CheckModificaSequenza2->isChecked()) {
            // The refusal's undo already unchecked the box under the loading flag. That toggle ran
            // this handler again and refreshed the controls, so returning here skips nothing.
            if (!AdvanceInjectionSequence())
                return;
        } else {
            RestoreInjectionSequence();
        }
    }
    // This sets RadioGas's enabling, which the next statement reads, so it must come first.
    UpdateAdvanceDependentControls();
    TabCambio->EditIstantaneoValue->setEnabled(StreamDati->InstantInjectionSupported &&
                                               TabBenzina->RadioGas->isEnabled());
    UpdateSplitFuelControls();
}

// Every check comes before the first write: a refused advance leaves the ECU's sequence, its
// option and its injectors as they were. The success text is shown only when every write was
// acknowledged and the ECU came back after its restart.
bool TFormConfig::AdvanceInjectionSequence()
{
    TStreamDati* d = StreamDati;
    TBusyCursor busy;
    // The box is unchecked under the loading flag so that the toggle does not call
    // RestoreInjectionSequence. The option is cleared only when set, which spares a write. The
    // lambda returns false so each refusal is a single return.
    const auto undo = [this, d] {
        LoadingControls = true;
        TabAutoTar->CheckModificaSequenza2->setChecked(false);
        LoadingControls = false;
        if (d->GetOptionFlag(AdvancedSequenceOption))
            d->SetOptionFlag(AdvancedSequenceOption, false);
        return false;
    };
    // Snapshot of the refused-write count: any write refused from here on turns the outcome into a
    // failure.
    const uint32_t refusedBefore = d->RefusedWrites;
    if (!CanAnticipateSequence())
        return undo();
    const int cylinders = static_cast<int>(d->GetVariable(CylindersVariable));
    // AdvanceShift gives the rotation from the cylinder count and whether a second bank exists.
    if (!d->RotateInjectionSequence(R::AdvanceShift(cylinders, d->HasSecondBank()))) {
        // The rotation may have moved some outputs before it stopped: back to the standard sequence.
        d->SetDefaultInjectionSequence();
        ShowMessageBox(this, StoredText(RotationFailedText), windowTitle(), MB_OK | MB_ICONSTOP);
        return undo();
    }
    d->SetOptionFlag(AdvancedSequenceOption, true);
    // With the sequence advanced, the petrol page is set to gas both at idle and at high rpm.
    TabBenzina->RadioGas->setChecked(true);
    TabBenzina->RadioGasAltiGiri->setChecked(true);
    d->SetInjectorExclusionWord(AllInjectorsInUse);
    const bool restarted = d->ApplySettingsAndRestart();
    const bool done = restarted && d->RefusedWrites == refusedBefore && d->GetOptionFlag(AdvancedSequenceOption);
    ShowMessageBox(this, StoredText(done ? AdvanceDoneText : AdvanceFailedText), windowTitle(),
                   MB_OK | (done ? MB_ICONINFORMATION : MB_ICONSTOP));
    // Returns true once the rotation succeeded, whatever the restart gave, so the box stays
    // checked and the caller updates the controls; only the message reports a failed restart.
    return true;
}

// Off line the standard sequence is set in memory and no restart is due.
void TFormConfig::RestoreInjectionSequence()
{
    TStreamDati* d = StreamDati;
    TBusyCursor busy;
    // Off line the short-circuit below makes restarted true without calling
    // ApplySettingsAndRestart, so the outcome rests only on refused writes and the flag.
    const bool online = Session.IsConnected();
    const uint32_t refusedBefore = d->RefusedWrites;
    d->SetOptionFlag(AdvancedSequenceOption, false);
    d->SetDefaultInjectionSequence();
    const bool restarted = !online || d->ApplySettingsAndRestart();
    const bool done = restarted && d->RefusedWrites == refusedBefore && !d->GetOptionFlag(AdvancedSequenceOption);
    ShowMessageBox(this, StoredText(done ? RestoreDoneText : RestoreFailedText), windowTitle(),
                   MB_OK | (done ? MB_ICONINFORMATION : MB_ICONSTOP));
}
