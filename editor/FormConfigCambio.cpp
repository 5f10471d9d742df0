// The configuration window's changeover page: its loader and the handlers of the changeover, the
// cylinders, ignition and rpm signal, the return to petrol, the low gas temperature, the
// instantaneous injections, the electrovalve and engine options and the configuration note. The
// handlers that replace the calibration or the reducer table are in FormConfigCambioCalibration.cpp.
#include "FormConfig.h"

#include "ChangeoverRules.h"
#include "CodePage.h"
#include "KeyComboBox.h"
#include "ListEnter.h"
#include "MessageBox.h"
#include "NumericEdit.h"
#include "PersCodes.h"
#include "ResourceFunctions.h"
#include "Shape.h"
#include "StreamDati.h"
#include "TabAutoTar.h"
#include "TabCambio.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Bit indices into the first set of option flags, read and written through GetOptionFlag and
// SetOptionFlag; the names ending in 2 index the second set, reached through GetOptionFlag2 and
// SetOptionFlag2, which only ECUs with OptionFlags2Supported carry.
constexpr int MonofuelOption = 0;
constexpr int FuelOption = 1;
constexpr int NoIgnitionChoiceOption = 6;
constexpr int DiagnosisOption = 11;
constexpr int GroupModeOption = 18;
constexpr int EarlyValvesOption = 19;
constexpr int CutExtraInjectionsOption2 = 0;
constexpr int HotStartOption2 = 1;
constexpr int ValvetronikOption2 = 2;
constexpr int MultiAirOption2 = 3;
constexpr int StartAndStopOption2 = 12;

// Variable numbers for GetVariable and SetVariable. The instantaneous-injection variable is
// indexed: when a new count is entered, the reset element is written to zero before the count
// element takes the value.
constexpr int ChangeoverTempVariable = 15;
constexpr int ChangeoverRpmVariable = 16;
constexpr int DelayLowVariable = 17;
constexpr int IgnitionVariable = 20;
constexpr int CylindersVariable = 52;
constexpr int ReturnDelayVariable = 62;
constexpr int PrimingVariable = 110;
constexpr int DelayHighVariable = 178;
constexpr int ActivationDelayVariable = 207;
constexpr int InstantVariable = 226;
constexpr int InstantResetElement = 0;
constexpr int InstantCountElement = 2;

// StartOnGas is the changeover mode under which the dual-fuel controls hide. MonofuelItem is the
// changeover list's item that stands for the monofuel option rather than a mode. ReturnOff stored
// in the return delay means the return to petrol is off.
constexpr int StartOnGas = 2;
constexpr int MonofuelItem = 3;
constexpr int ReturnOff = 255;
constexpr int LowGasTempThreshold = 2;
// The low gas temperature threshold counts as switched on when stored above LowGasTempOff.
// Switching it on writes LowGasTempOn, and switching it off writes LowGasTempOff. The entry itself
// is bounded by LowGasTempMin and LowGasTempMax.
constexpr double LowGasTempOn = 0;
constexpr double LowGasTempOff = -40;
constexpr double LowGasTempMin = -20;
constexpr double LowGasTempMax = 15;
constexpr int InstantMax = 15;
constexpr double LowPressureStep = 0.005;
constexpr int EnableWord = 0;
constexpr int EnableKind = 2;
// Bit of the diagnosis enable word that switches the dedicated rear electrovalve.
constexpr int RearValveBit = 1 << 2;
// Index of the differential-pressure point read as the reducer's nominal pressure; it is also the
// upper bound of the low-pressure entry.
constexpr int NominalBreakpoint = 11;
constexpr int EcuTypeWithoutRpmChoice = 93; // nor the changeover temperature, nor instantaneous injections
constexpr int EcuTypesWithoutRearValve[] = {50, 79};
// ECU level needed before the instantaneous-injection entry is enabled.
constexpr int LeastInstantLevel = 2;

// Indices passed to StoredText for the page's notices.
constexpr int EarlyValvesText = 395;
constexpr int MonofuelText = 449;
constexpr int EngineKindText = 469;
constexpr int RpmSignalOffText = 582;

// An engine option of the second set written as its box shows it, with a notice when switched on
// (noticeText 0: none).
void WriteEngineOption(TFormConfig& form, QCheckBox* check, int option, int noticeText)
{
    // TabCambioShow sets the boxes from the stored flags with LoadingControls raised, so loading
    // writes nothing back and shows no notice.
    if (form.LoadingControls)
        return;
    StreamDati->SetOptionFlag2(option, check->isChecked());
    if (noticeText && check->isChecked())
        ShowMessageBox(&form, form.StoredText(noticeText), form.windowTitle(), MB_OK | MB_ICONINFORMATION);
}

// Sets the visibility of every control in the list to the same value.
void Show(bool visible, std::initializer_list<QWidget*> controls)
{
    for (QWidget* control : controls)
        control->setVisible(visible);
}

// Passes the note entry's typed characters through the window's filter and commits on Enter;
// leaving the entry shows the stored note again.
class TNoteKeys : public QObject
{
public:
    // Parented to the note entry, so Qt deletes the filter together with the entry.
    TNoteKeys(TFormConfig* form, QLineEdit* edit) : QObject(edit), Form(form), Edit(edit)
    {
        edit->installEventFilter(this);
    }

protected:
    // Leaving the entry does not consume the event, so focus handling goes on normally. Enter is
    // consumed. A printable character is passed to the window's handler by reference, and the
    // handler may rewrite it. A null result swallows the key. A different character is inserted in
    // place of the typed one. An unchanged character reaches the entry as typed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            Form->EditNoteConfigExit();
        } else if (event->type() == QEvent::KeyPress) {
            const auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter reaches the handler as character 13 and is swallowed, so the entry itself
                // never receives it.
                QChar key(13);
                Form->EditNoteConfigKeyPress(key);
                return true;
            }
            const QString text = k->text();
            // Keys with no printable text, such as Backspace or the arrows, and multi-character
            // texts skip the filter and go straight to the entry.
            if (text.size() == 1 && text.at(0).isPrint()) {
                QChar key = text.at(0);
                Form->EditNoteConfigKeyPress(key);
                if (key.isNull())
                    return true;
                if (key != text.at(0)) {
                    Edit->insert(QString(key));
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TFormConfig* Form;
    QLineEdit* Edit;
};

} // namespace

// Wires the page's lists, numeric entries and boxes to their handlers, and sets the fixed bounds
// of the entries. The lists and entries report keys by reference through OnKeyPress, so a handler
// can rewrite the key.
void TFormConfig::SetUpTabCambio()
{
    TTabCambio* c = TabCambio;
    c->OnShow = [this] { TabCambioShow(); };
    const std::pair<TKeyComboBox*, void (TFormConfig::*)(QObject*, QChar&)> lists[] = {
        {c->ComboCarburante, &TFormConfig::ComboCarburanteKeyPress},
        {c->ComboTipoIniettore, &TFormConfig::ComboTipoIniettoreKeyPress},
        {c->ComboCambio, &TFormConfig::ComboCambioKeyPress},
        {c->ComboCilindri, &TFormConfig::ComboCilindriKeyPress},
        {c->ComboFullGroup, &TFormConfig::ComboFullGroupKeyPress},
        {c->ComboSegnaleGiri, &TFormConfig::ComboSegnaleGiriKeyPress},
        {c->ComboAccensione, &TFormConfig::ComboAccensioneKeyPress},
        {c->ComboRiduttore, &TFormConfig::ComboRiduttoreKeyPress}};
    for (const auto& [combo, handler] : lists)
        connect(combo, &TKeyComboBox::OnKeyPress, this, handler);
    const std::pair<TNumericEdit*, void (TFormConfig::*)(QObject*, QChar&)> entries[] = {
        {c->EditRitMin, &TFormConfig::EditRitMinKeyPress},
        {c->EditTempGasBassa, &TFormConfig::EditTempGasBassaKeyPress},
        {c->EditBassaPressione, &TFormConfig::EditBassaPressioneKeyPress},
        {c->EditIstantaneoValue, &TFormConfig::EditIstantaneoValueKeyPress}};
    for (const auto& [entry, handler] : entries)
        connect(entry, &TNumericEdit::OnKeyPress, this, handler);
    // The boxes are wired to toggled, which also fires on setChecked from code. This is why
    // TabCambioShow raises LoadingControls around its setChecked calls, and why the box handlers
    // test it.
    const std::pair<QCheckBox*, void (TFormConfig::*)()> checks[] = {
        {c->CheckSegnaleGiri, &TFormConfig::CheckSegnaleGiriClick},
        {c->CheckRitornoBenzina, &TFormConfig::CheckRitornoBenzinaClick},
        {c->CheckElettrovalvole, &TFormConfig::CheckElettrovalvoleClick},
        {c->CheckPosteriore, &TFormConfig::CheckPosterioreClick},
        {c->CheckTempGasBassa, &TFormConfig::CheckTempGasBassaClick},
        {c->CheckPartenzaGasCaldo, &TFormConfig::CheckPartenzaGasCaldoClick},
        {c->CheckValvetronik, &TFormConfig::CheckValvetronikClick},
        {c->CheckStartAndStop, &TFormConfig::CheckStartAndStopClick},
        {c->CheckMultiAir, &TFormConfig::CheckMultiAirClick}};
    for (const auto& [check, handler] : checks)
        connect(check, &QCheckBox::toggled, this, handler);
    NoteKeys = new TNoteKeys(this, c->EditNoteConfig);

    // Low gas temperature: whole degrees from −20 to 15 °C.
    c->EditTempGasBassa->SetMinValue(LowGasTempMin);
    c->EditTempGasBassa->SetMaxValue(LowGasTempMax);
    c->EditTempGasBassa->SetPrecision(1);
    c->EditTempGasBassa->UnitLabel()->setText(QStringLiteral("°C"));
    // The low pressure's minimum is fixed here; its maximum depends on the stored reducer table,
    // so TabCambioShow sets it on every load.
    c->EditBassaPressione->SetMinValue(0);
    c->EditBassaPressione->SetPrecision(LowPressureStep);
    c->EditIstantaneoValue->SetMinValue(0);
    c->EditIstantaneoValue->SetMaxValue(InstantMax);
    c->EditIstantaneoValue->SetPrecision(1);
}

// Loads every control of the page from StreamDati. It also records the items in force in
// PrevFuelIndex, PrevReducerIndex, PrevGroupModeIndex and CurrentInjectorCode, which the list
// handlers use to detect a real change and to restore the list on No. Boxes whose toggled handlers
// would write or restart are set with LoadingControls raised.
void TFormConfig::TabCambioShow()
{
    TTabCambio* c = TabCambio;
    TStreamDati* d = StreamDati;
    const TResourceFunctionTable& r = ResourceFunctionTable;

    // Fuel and injectors.
    c->ComboCarburante->setCurrentIndex(d->GetOptionFlag(FuelOption) ? 1 : 0);
    PrevFuelIndex = c->ComboCarburante->currentIndex() > 0 ? 1 : 0;
    FillInjectorList();
    // GetInjName may be absent. With no function, or no name, or a name missing from the list, the
    // list shows no selection (index −1).
    const char* injector = r.GetInjName ? r.GetInjName(d->ReadInjectorType(1)) : nullptr;
    c->ComboTipoIniettore->setCurrentIndex(injector ? c->ComboTipoIniettore->findText(QString::fromLatin1(injector)) : -1);
    CurrentInjectorCode = d->ReadInjectorType(1);

    // Reducer, from the nominal pressure as stored.
    c->ComboRiduttore->setCurrentIndex(
        ChangeoverRules::ReducerItemOfRaw(static_cast<uint32_t>(d->RifPressDiff[NominalBreakpoint])));
    PrevReducerIndex = c->ComboRiduttore->currentIndex();

    // Rpm signal.
    LoadingControls = true;
    c->CheckSegnaleGiri->setChecked(d->IsRpmSignalTypeEnabled());
    LoadingControls = false;
    // With option 6 set, the rpm signal and ignition controls hide. Where the ECU has no
    // rpm-signal selection, its box hides and the label shows in its place. The list and the
    // ignition stay enabled regardless of the box. Example: selection false, box clear:
    // signalEnabled is true.
    const bool choice = !d->GetOptionFlag(NoIgnitionChoiceOption);
    const bool selection = d->HasRpmSignalSelection();
    const bool signalEnabled = c->CheckSegnaleGiri->isChecked() || !selection;
    c->ComboSegnaleGiri->setCurrentIndex(d->GetRpmSignalType());
    c->ComboSegnaleGiri->setVisible(choice);
    c->ComboSegnaleGiri->setEnabled(signalEnabled);
    c->CheckSegnaleGiri->setVisible(choice && selection);
    c->CheckSegnaleGiri->setEnabled(d->EcuType != EcuTypeWithoutRpmChoice);
    c->LabelSegnaleGiri->setVisible(choice && !selection);

    // Cylinders, changeover, group mode, ignition.
    const int cylinderCode = static_cast<int>(d->GetVariable(CylindersVariable));
    // findData gives −1 for a cylinder code the list lacks, so the list shows nothing.
    c->ComboCilindri->setCurrentIndex(c->ComboCilindri->findData(cylinderCode));
    // A set monofuel option takes precedence over the stored changeover mode and selects the
    // monofuel item.
    c->ComboCambio->setCurrentIndex(d->GetOptionFlag(MonofuelOption) ? MonofuelItem : d->GetChangeoverMode());
    Show(!HasPersFeature(GetPersCode8000()), {c->LabelFullGroup, c->ComboFullGroup});
    c->ComboFullGroup->setCurrentIndex(d->GetOptionFlag(GroupModeOption) ? 1 : 0);
    PrevGroupModeIndex = c->ComboFullGroup->currentIndex();
    Show(choice, {c->LabelAccensione, c->ComboAccensione});
    c->ComboAccensione->setEnabled(signalEnabled);
    c->ComboAccensione->setCurrentIndex(ChangeoverRules::IgnitionItemOf(
        static_cast<int>(d->GetVariable(IgnitionVariable)), cylinderCode));

    c->EditTempRiduttore->SetValue(d->GetVariable(ChangeoverTempVariable));
    const double delayHigh = d->SecondFamily ? 0 : d->GetVariable(DelayHighVariable);
    // The delay is rebuilt from its two bytes. Example: low 44 and high 1 give 44 + 256 = 300. On
    // the second family the high part is taken as 0.
    c->EditRitMin->SetIntValue(static_cast<int>(d->GetVariable(DelayLowVariable) + 256 * delayHigh));
    c->EditCicchetto->SetValue(d->GetVariable(PrimingVariable));
    RefreshChangeoverControls(true);

    // Engine options and the changeover conditions.
    QCheckBox* cutExtra = TabAutoTar->CheckTagliaExtraIniettate;
    // The engine options of the second set, including the box on the other tab, can be changed
    // only when the ECU supports that set. Start and stop depends on its own capability.
    const bool secondSet = d->OptionFlags2Supported;
    for (QCheckBox* check : {c->CheckPartenzaGasCaldo, c->CheckValvetronik, c->CheckMultiAir, cutExtra})
        check->setEnabled(secondSet);
    c->CheckStartAndStop->setEnabled(d->HasStartAndStop());
    LoadingControls = true;
    const std::pair<QCheckBox*, int> secondOptions[] = {{cutExtra, CutExtraInjectionsOption2},
                                                        {c->CheckPartenzaGasCaldo, HotStartOption2},
                                                        {c->CheckValvetronik, ValvetronikOption2},
                                                        {c->CheckStartAndStop, StartAndStopOption2},
                                                        {c->CheckMultiAir, MultiAirOption2}};
    for (const auto& [check, option] : secondOptions)
        check->setChecked(d->GetOptionFlag2(option));
    // When the box already matches the stored state, setChecked would not emit toggled. The
    // handler is then called directly so the delay controls still refresh. Because LoadingControls
    // is raised, neither path writes the delay.
    const bool returnOn = static_cast<int>(d->GetVariable(ReturnDelayVariable)) != ReturnOff;
    if (c->CheckRitornoBenzina->isChecked() == returnOn)
        CheckRitornoBenzinaClick();
    else
        c->CheckRitornoBenzina->setChecked(returnOn);
    c->CheckElettrovalvole->setChecked(d->GetOptionFlag(EarlyValvesOption));
    const int type = d->EcuType;
    // The rear electrovalve box is hidden only for the ECU types listed in
    // EcuTypesWithoutRearValve.
    c->CheckPosteriore->setVisible(std::find(std::begin(EcuTypesWithoutRearValve), std::end(EcuTypesWithoutRearValve),
                                             type) == std::end(EcuTypesWithoutRearValve));
    c->CheckPosteriore->setEnabled(d->GetOptionFlag(DiagnosisOption));
    // The box is checked whenever the rear-valve bit is set, even if diagnosis is off and the box
    // is disabled.
    c->CheckPosteriore->setChecked(d->GetDiagnosisWord(EnableWord, EnableKind) & RearValveBit);
    const double lowGasTemp = d->GetDiagnosisTemp(LowGasTempThreshold);
    // Example: a stored threshold of 0 checks the box; a stored threshold of −40 clears it.
    c->CheckTempGasBassa->setChecked(lowGasTemp > LowGasTempOff);
    c->CheckTempGasBassa->setEnabled(d->HasLowGasTempCheck());
    c->EditTempGasBassa->SetIntValue(static_cast<int>(lowGasTemp));
    // isHidden tests the box's own flag, so the entry follows the box even while the page itself
    // is not yet visible.
    c->EditTempGasBassa->setVisible(c->CheckTempGasBassa->isChecked() && !c->CheckTempGasBassa->isHidden());
    c->EditTempGasBassa->setEnabled(c->CheckTempGasBassa->isEnabled());
    LoadingControls = false;

    c->EditRitardoAttivazioneIniettori->SetValue(d->GetVariable(ActivationDelayVariable));
    c->EditRitardoAttivazioneIniettori->setEnabled(d->ActivationDelaySupported);
    ShowExtraInjectionControls();
    // The note is decoded from Windows-1252 and trimmed of surrounding whitespace;
    // EditNoteConfigKeyPress and EditNoteConfigExit show it the same way.
    c->EditNoteConfig->setText(FromWindows1252(d->GetNoteConfig()).trimmed());

    // Low pressure: up to the reducer's nominal pressure.
    const bool dualFuel = d->GetChangeoverMode() != StartOnGas && !d->GetOptionFlag(MonofuelOption);
    c->EditBassaPressione->SetMinValue(0);
    c->EditBassaPressione->SetMaxValue(d->GetDiffPressurePoint(NominalBreakpoint));
    Show(dualFuel, {c->LabelBassaPressione, c->EditBassaPressione});
    // The entry shows the table's first point, bounded above by point 11.
    c->EditBassaPressione->SetValue(d->GetDiffPressurePoint(0));

    // Instantaneous injections.
    Show(true, {c->LabelIstantaneo, c->EditIstantaneoValue, c->ShapeIstantaneo});
    // Editing needs every one of these: ECU support, the sequence-modify box on the auto-tar tab
    // clear, ECU level 2 or more, and an ECU type other than the one without rpm choice.
    c->EditIstantaneoValue->setEnabled(d->InstantInjectionSupported && !TabAutoTar->CheckModificaSequenza2->isChecked() &&
                                       d->GetEcuLevel() >= LeastInstantLevel && type != EcuTypeWithoutRpmChoice);
    c->EditIstantaneoValue->SetIntValue(static_cast<int>(d->GetVariableIndexed(InstantVariable, InstantCountElement)));
}

// Refreshes the changeover rpm and, when visibility is true, the visibility of the controls that
// depend on the changeover mode and on the monofuel option.
void TFormConfig::RefreshChangeoverControls(bool visibility)
{
    TTabCambio* c = TabCambio;
    TStreamDati* d = StreamDati;
    c->EditGiriCambio->SetIntValue(static_cast<int>(d->GetVariable(ChangeoverRpmVariable)));
    if (!visibility)
        return;
    Show(true, {c->LabelCambio, c->ComboCambio});
    const bool monofuel = d->GetOptionFlag(MonofuelOption);
    const bool dualFuel = d->GetChangeoverMode() != StartOnGas && !monofuel;
    // The changeover rpm, hot start and minimum delay controls apply only in dual fuel.
    Show(dualFuel, {c->LabelGiriCambio, c->EditGiriCambio, c->CheckPartenzaGasCaldo, c->ShapePartenzaGasCaldo,
                    c->LabelRitardoCambio, c->EditRitMin});
    // The window's rule stands too: an ECU without the changeover temperature never shows it.
    Show(dualFuel && d->EcuType != EcuTypeWithoutRpmChoice, {c->LabelTempRiduttore, c->EditTempRiduttore});
    // The priming entry applies only to monofuel.
    Show(monofuel, {c->LabelCicchetto, c->EditCicchetto});
    c->EditTempGasBassa->SetIntValue(static_cast<int>(d->GetDiagnosisTemp(LowGasTempThreshold)));
}

// ---- Changeover

void TFormConfig::ComboCambioKeyPress(QObject* sender, QChar& key)
{
    // Acts only when ListEnter accepts the key as a confirmation. An empty selection does nothing.
    if (!ListEnter(sender, key))
        return;
    TTabCambio* c = TabCambio;
    TStreamDati* d = StreamDati;
    const int item = c->ComboCambio->currentIndex();
    if (item < 0)
        return;
    bool monofuel = false;
    // The monofuel item sets the option and leaves the stored changeover mode as it was. Any other
    // item stores its index as the mode and clears the monofuel option.
    if (item == MonofuelItem) {
        ShowMessageBox(this, StoredText(MonofuelText), windowTitle(), MB_OK | MB_ICONINFORMATION);
        monofuel = true;
    } else {
        d->SetChangeoverMode(item);
    }
    d->SetOptionFlag(MonofuelOption, monofuel);
    RefreshChangeoverControls(true);
    const bool dualFuel = d->GetChangeoverMode() != StartOnGas && !d->GetOptionFlag(MonofuelOption);
    // The return-to-petrol box is shown first, so that the isHidden test below already sees its
    // new state.
    Show(dualFuel, {c->CheckRitornoBenzina, c->ShapeCheckRitornoBenzina});
    Show(c->CheckRitornoBenzina->isChecked() && !c->CheckRitornoBenzina->isHidden(),
         {c->LabelRitornoBenzina, c->EditRitornoBenzina});
    Show(dualFuel, {c->LabelBassaPressione, c->EditBassaPressione});
}

// The return to petrol on low gas level: off stores 255 and keeps the delay; on brings it back.
void TFormConfig::CheckRitornoBenzinaClick()
{
    TTabCambio* c = TabCambio;
    TStreamDati* d = StreamDati;
    // Example: with a delay of 30, clearing the box saves 30 and stores 255; checking it again
    // writes 30 back. With nothing saved, or a negative value, the delay becomes 0. During loading
    // the stored value is only shown, never written.
    const bool on = c->CheckRitornoBenzina->isChecked();
    Show(on && !c->CheckRitornoBenzina->isHidden(), {c->LabelRitornoBenzina, c->EditRitornoBenzina});
    if (on) {
        if (!LoadingControls)
            d->SetVariable(ReturnDelayVariable, SavedPetrolReturnDelay > 0 ? SavedPetrolReturnDelay : 0);
        c->EditRitornoBenzina->SetIntValue(static_cast<int>(d->GetVariable(ReturnDelayVariable)));
    } else if (!LoadingControls) {
        SavedPetrolReturnDelay = static_cast<int>(d->GetVariable(ReturnDelayVariable));
        d->SetVariable(ReturnDelayVariable, ReturnOff);
    }
}

// The minimum changeover delay: its low byte in variable 17 and, on the first family, its high
// byte in variable 178. The second family keeps its status word there: the delay, at most 250,
// lives in variable 17 alone.
void TFormConfig::EditRitMinKeyPress(QObject* sender, QChar& key)
{
    // Acts only on Enter from a numeric entry.
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    if (!entry || !IsEnter(key))
        return;
    TStreamDati* d = StreamDati;
    const int v = entry->IntValue();
    // Example: 300 stores a low byte of 44 and a high byte of 1. On the second family only the low
    // byte is written, so 300 reads back as 44.
    d->SetVariable(DelayLowVariable, v % 256);
    if (!d->SecondFamily)
        d->SetVariable(DelayHighVariable, v / 256);
    const double high = d->SecondFamily ? 0 : d->GetVariable(DelayHighVariable);
    // The entry is reloaded from the stored bytes, so it always shows what the ECU data now holds.
    entry->SetIntValue(static_cast<int>(d->GetVariable(DelayLowVariable) + 256 * high));
}

// ---- Cylinders, ignition and rpm signal

void TFormConfig::ComboCilindriKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    TTabCambio* c = TabCambio;
    // A list item without a cylinder code in its data does nothing.
    const QVariant data = c->ComboCilindri->currentData();
    if (!data.isValid())
        return;
    const int code = data.toInt();
    StreamDati->SetVariable(CylindersVariable, code);
    // With the ignition on the rev-counter item, the stored ignition value depends on the cylinder
    // count, so it is recomputed. If ChangeoverRules gives no index, the old value stays.
    if (c->ComboAccensione->currentIndex() == ChangeoverRules::RevCounterItem)
        if (const auto index = ChangeoverRules::RevCounterIgnitionIndex(code))
            StreamDati->SetVariable(IgnitionVariable, *index);
    // The sequence-modify box on the auto-tar tab is cleared before the settings are applied and
    // the ECU restarts.
    TabAutoTar->CheckModificaSequenza2->setChecked(false);
    StreamDati->ApplySettingsAndRestart();
}

void TFormConfig::ComboAccensioneKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    TTabCambio* c = TabCambio;
    const int item = c->ComboAccensione->currentIndex();
    if (item < 0)
        return;
    // Any item other than the rev counter is stored as its own index. The rev counter needs a
    // valid cylinder code that ChangeoverRules maps to an index. Without one, nothing is written,
    // but the restart still happens.
    std::optional<int> index = item;
    if (item == ChangeoverRules::RevCounterItem) {
        const QVariant cylinders = c->ComboCilindri->currentData();
        index = cylinders.isValid() ? ChangeoverRules::RevCounterIgnitionIndex(cylinders.toInt()) : std::nullopt;
    }
    if (index)
        StreamDati->SetVariable(IgnitionVariable, *index);
    StreamDati->ApplySettingsAndRestart();
}

void TFormConfig::ComboSegnaleGiriKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key) || TabCambio->ComboSegnaleGiri->currentIndex() < 0)
        return;
    // Item 1 selects the signal type stored as true; item 0 selects the one stored as false.
    StreamDati->SetRpmSignalType(TabCambio->ComboSegnaleGiri->currentIndex() == 1);
    StreamDati->ApplySettingsAndRestart();
}

void TFormConfig::CheckSegnaleGiriClick()
{
    TTabCambio* c = TabCambio;
    const bool on = c->CheckSegnaleGiri->isChecked();
    // During loading the box only drives the enabled state below: nothing is written and there is
    // no restart or notice.
    if (!LoadingControls) {
        StreamDati->SetRpmSignalTypeEnabled(on);
        StreamDati->ApplySettingsAndRestart();
        if (!on)
            ShowMessageBox(this, StoredText(RpmSignalOffText), windowTitle(), MB_OK | MB_ICONINFORMATION);
    }
    // Without an rpm-signal selection on the ECU, the list and the ignition stay enabled whether
    // the box is checked or not.
    const bool enabled = on || !StreamDati->HasRpmSignalSelection();
    c->ComboSegnaleGiri->setEnabled(enabled);
    c->ComboAccensione->setEnabled(enabled);
}

// ---- Low gas temperature and instantaneous injections

void TFormConfig::CheckTempGasBassaClick()
{
    TTabCambio* c = TabCambio;
    if (!LoadingControls)
        StreamDati->SetDiagnosisTemp(LowGasTempThreshold, c->CheckTempGasBassa->isChecked() ? LowGasTempOn : LowGasTempOff);
    c->EditTempGasBassa->SetIntValue(static_cast<int>(StreamDati->GetDiagnosisTemp(LowGasTempThreshold)));
    c->EditTempGasBassa->setVisible(c->CheckTempGasBassa->isChecked() && !c->CheckTempGasBassa->isHidden());
}

void TFormConfig::EditTempGasBassaKeyPress(QObject* sender, QChar& key)
{
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    if (!entry || !IsEnter(key))
        return;
    // Only the whole-degree value is stored. The entry then reloads what was kept.
    StreamDati->SetDiagnosisTemp(LowGasTempThreshold, entry->IntValue());
    entry->SetIntValue(static_cast<int>(StreamDati->GetDiagnosisTemp(LowGasTempThreshold)));
}

void TFormConfig::EditIstantaneoValueKeyPress(QObject* sender, QChar& key)
{
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    if (!entry || !IsEnter(key))
        return;
    // The reset element is zeroed before the new count is written, and the entry reloads the
    // stored count.
    StreamDati->SetVariableIndexed(InstantVariable, InstantResetElement, 0);
    StreamDati->SetVariableIndexed(InstantVariable, InstantCountElement, entry->IntValue());
    entry->SetIntValue(static_cast<int>(StreamDati->GetVariableIndexed(InstantVariable, InstantCountElement)));
}

// ---- Electrovalves and engine options

void TFormConfig::CheckElettrovalvoleClick()
{
    // The flag is written only on a click by the user; the notice appears only when switching on.
    if (LoadingControls)
        return;
    const bool on = TabCambio->CheckElettrovalvole->isChecked();
    StreamDati->SetOptionFlag(EarlyValvesOption, on);
    if (on)
        ShowMessageBox(this, StoredText(EarlyValvesText), windowTitle(), MB_OK | MB_ICONINFORMATION);
}

// The dedicated rear electrovalve needs the ECU's diagnosis; without it the box stays clear.
void TFormConfig::CheckPosterioreClick()
{
    if (LoadingControls)
        return;
    QCheckBox* check = TabCambio->CheckPosteriore;
    // Unchecking from here fires toggled again, but that nested call stops at this same test and
    // writes nothing.
    if (!StreamDati->GetOptionFlag(DiagnosisOption)) {
        check->setChecked(false);
        return;
    }
    // Read-modify-write keeps the other bits of the enable word. Example: 0x03 becomes 0x07 on and
    // returns to 0x03 off.
    const int word = StreamDati->GetDiagnosisWord(EnableWord, EnableKind);
    StreamDati->SetDiagnosisWord(EnableWord, EnableKind,
                                 check->isChecked() ? word | RearValveBit : word & ~RearValveBit);
}

void TFormConfig::CheckPartenzaGasCaldoClick()
{
    WriteEngineOption(*this, TabCambio->CheckPartenzaGasCaldo, HotStartOption2, 0);
}

void TFormConfig::CheckValvetronikClick()
{
    WriteEngineOption(*this, TabCambio->CheckValvetronik, ValvetronikOption2, EngineKindText);
}

void TFormConfig::CheckStartAndStopClick()
{
    WriteEngineOption(*this, TabCambio->CheckStartAndStop, StartAndStopOption2, EngineKindText);
}

void TFormConfig::CheckMultiAirClick()
{
    // WriteEngineOption has its own guard, but the restart below does not, so loading must stop
    // here.
    if (LoadingControls)
        return;
    WriteEngineOption(*this, TabCambio->CheckMultiAir, MultiAirOption2, 0);
    StreamDati->ApplySettingsAndRestart();
}

// ---- Configuration note

void TFormConfig::EditNoteConfigKeyPress(QChar& key)
{
    // Any key other than Enter is replaced by ChangeoverRules::NoteCharacter. TNoteKeys then
    // swallows it, inserts the replacement or lets it through.
    if (!IsEnter(key)) {
        key = ChangeoverRules::NoteCharacter(key);
        return;
    }
    // A pasted text never passed the typing filter: the whole text is filtered before it is packed.
    StreamDati->SetNoteConfig(ChangeoverRules::NoteText(TabCambio->EditNoteConfig->text()).constData());
    // The entry reloads the stored note, so it shows exactly what was packed.
    TabCambio->EditNoteConfig->setText(FromWindows1252(StreamDati->GetNoteConfig()).trimmed());
}

void TFormConfig::EditNoteConfigExit()
{
    // Edits not confirmed with Enter are dropped when the entry loses focus.
    TabCambio->EditNoteConfig->setText(FromWindows1252(StreamDati->GetNoteConfig()).trimmed());
}
