// The configuration window's petrol page: where the engine runs on petrol at idle and at high rpm,
// the partialisation, the split-fuel switch, and the check the calibration page runs before it
// advances the injection sequence.
#include "FormConfig.h"

#include "CalibrationRules.h"
#include "ChoiceSignal.h"
#include "FontColour.h"
#include "LiveFrame.h"
#include "MessageBox.h"
#include "NumericEdit.h"
#include "PetrolStrategies.h"
#include "StreamDati.h"
#include "TabAutoTar.h"
#include "TabBenzina.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <utility>

namespace {

using P = TPetrolStrategies;

// Option numbers for GetOptionFlag; SplitFuelOption2 belongs to the second set read by
// GetOptionFlag2.
constexpr unsigned ContributionOption = 20;
constexpr unsigned PetrolAtIdleOption = 21;
constexpr unsigned PartialisationOffOption = 23;
constexpr unsigned AdvancedSequenceOption = 27;
constexpr unsigned SplitFuelOption2 = 9;

// PetrolRpmVariable holds the idle and lower rpm as its elements, and PetrolTimeVariable holds the
// contribution and petrol times.
constexpr int UpperRpmVariable = 100;
constexpr int PetrolTimeVariable = 160;
constexpr int PetrolRpmVariable = 161;
constexpr int SplitFuelRpmVariable = 200;
constexpr unsigned IdleRpmElement = 0;
constexpr unsigned LowerRpmElement = 1;
constexpr unsigned ContributionElement = 1;
constexpr unsigned PetrolTimeElement = 3;

constexpr int NotConnectedText = 419;
constexpr int NotIdlingOnPetrolText = 420;
constexpr int SequenceCheckFailedText = 421;
constexpr int PetrolRpmText = 402;
constexpr int PetrolTimeText = 403;
constexpr int ContributionRpmText = 438;
constexpr int ContributionTimeText = 439;

// The sequence may be advanced only with bit 7 of the live status set, on petrol, at idle.
constexpr uint8_t SequenceCheckStatusBit = 0x80;
// A Live.Rpm above this refuses the advance.
constexpr unsigned MaxIdleRpm = 1500;


// The page's own entries: the element each edits is its Tag.
struct TPetrolEntry
{
    // Pointer to member that SetUpTabBenzina resolves against the page with p->*Entry.
    TNumericEdit* TTabBenzina::*Entry;
    // Set as the widget's Tag property and read back by EntryTag as the element the Enter handler
    // writes.
    int Tag;
    double MinValue;
    double MaxValue;
    double Precision;
    const char* Unit;
    bool Time; // commits a petrol time (variable 160), else an rpm (variable 161)
};
// Example: EditTempoBenzina3 gets Tag 3 and has Time set, so Enter in it writes element 3 of
// PetrolTimeVariable through EditTempoBenzina0KeyPress. The entry is given the bounds 0 and 30 and
// a precision of 0.01.
constexpr TPetrolEntry PetrolEntries[] = {
    {&TTabBenzina::EditGiriMinimoPerBenzina, int(IdleRpmElement), 0, 2000, 1, "rpm", false},
    {&TTabBenzina::EditGiriPerBenzina, int(LowerRpmElement), 100, 9000, 1, "rpm", false},
    {&TTabBenzina::EditTempoBenzina3, int(PetrolTimeElement), 0, 30, 0.01, "ms", true},
    {&TTabBenzina::EditTempoBenzina1, int(ContributionElement), 0, 30, 0.01, "ms", true},
};

int EntryTag(const QObject* entry)
{
    // Returns -1 for a null object, which the click handlers' range checks reject.
    return entry ? entry->property("Tag").toInt() : -1;
}

} // namespace

// Configures each table entry and wires the radios. The three idle radios share RadioGasClick and
// the three high-rpm radios share RadioGasAltiGiriClick, each told apart by its Tag.
void TFormConfig::SetUpTabBenzina()
{
    TTabBenzina* p = TabBenzina;
    p->OnShow = [this] { TabBenzinaShow(); };
    for (const TPetrolEntry& e : PetrolEntries) {
        TNumericEdit* entry = p->*e.Entry;
        entry->setProperty("Tag", e.Tag);
        entry->SetMaxValue(e.MaxValue);
        entry->SetMinValue(e.MinValue);
        entry->SetPrecision(e.Precision);
        entry->UnitLabel()->setText(QLatin1String(e.Unit));
        entry->UnitLabel()->adjustSize();
        connect(entry, &TNumericEdit::OnKeyPress, this,
                e.Time ? &TFormConfig::EditTempoBenzina0KeyPress : &TFormConfig::EditGiriPerBenzinaKeyPress);
    }
    // The tags are choice values, and the click handlers use them as indices into IdleWrites and
    // HighRpmWrites.
    const std::pair<QRadioButton*, int> idle[] = {
        {p->RadioGas, P::IdleGas}, {p->RadioRientro, P::IdleReturnToPetrol}, {p->RadioBenzina, P::IdlePetrol}};
    for (const auto& [radio, tag] : idle) {
        radio->setProperty("Tag", tag);
        ConnectChoice(radio, this, [this](QObject* sender) { RadioGasClick(sender); });
    }
    const std::pair<QRadioButton*, int> high[] = {{p->RadioGasAltiGiri, P::HighRpmGas},
                                                  {p->RadioBenzinaAltiGiri, P::HighRpmPetrol},
                                                  {p->RadioContributoAltiGiri, P::HighRpmContribution}};
    for (const auto& [radio, tag] : high) {
        radio->setProperty("Tag", tag);
        ConnectChoice(radio, this, [this](QObject* sender) { RadioGasAltiGiriClick(sender); });
    }
    connect(p->CheckParzializza, &QCheckBox::toggled, this, &TFormConfig::CheckParzializzaClick);
}

// Loads the entries first, because the choices are derived from their values. It then checks the
// choices under the loading flag, and applies any forced gas choice after the flag is cleared.
void TFormConfig::TabBenzinaShow()
{
    TTabBenzina* p = TabBenzina;
    TStreamDati* d = StreamDati;
    p->EditGiriMinimoPerBenzina->SetIntValue(int(d->GetVariableIndexed(PetrolRpmVariable, IdleRpmElement)));
    p->EditGiriPerBenzina->SetIntValue(int(d->GetVariableIndexed(PetrolRpmVariable, LowerRpmElement)));
    p->EditGiriSupBenzina->SetIntValue(int(d->GetVariable(UpperRpmVariable)));
    p->EditGiriSupBenzina->setEnabled(d->PetrolRpmLimitSupported);
    p->EditTempoBenzina1->SetValue(d->GetVariableIndexed(PetrolTimeVariable, ContributionElement));
    p->EditTempoBenzina3->SetValue(d->GetVariableIndexed(PetrolTimeVariable, PetrolTimeElement));

    LoadingControls = true;
    // The idle choice comes from the petrol-at-idle flag and the idle rpm just loaded. The
    // high-rpm choice comes from the contribution flag, the lower rpm and the petrol time.
    const P::TIdle idle =
        P::IdleChoiceOf(d->GetOptionFlag(PetrolAtIdleOption), p->EditGiriMinimoPerBenzina->IntValue());
    const P::THighRpm high = P::HighRpmChoiceOf(d->GetOptionFlag(ContributionOption),
                                                p->EditGiriPerBenzina->IntValue(), p->EditTempoBenzina3->IntValue());
    QRadioButton* const idleRadios[] = {p->RadioGas, p->RadioRientro, p->RadioBenzina};
    QRadioButton* const highRadios[] = {p->RadioGasAltiGiri, p->RadioBenzinaAltiGiri, p->RadioContributoAltiGiri};
    // Both arrays are indexed by the choice value, so they must list the radios in the order of
    // those values, the same pairing the tags in SetUpTabBenzina use.
    idleRadios[idle]->setChecked(true);
    highRadios[high]->setChecked(true);
    p->CheckParzializza->setChecked(!d->GetOptionFlag(PartialisationOffOption));
    // The choices follow the sequence advance, also before the calibration page was ever shown.
    TabAutoTar->CheckModificaSequenza2->setChecked(d->GetOptionFlag(AdvancedSequenceOption));
    LoadingControls = false;

    // An ECU that allows no petrol strategy gets gas at once; the page says it changed the choice.
    const P::TForced forced = P::ForcedToGas(d->GetEcuLevel(), d->EcuType, idle, high);
    // The loading flag is already clear, so handlers reached by these checks may write. The
    // warning label shows only while something was forced.
    if (forced.Idle)
        p->RadioGas->setChecked(true);
    if (forced.HighRpm)
        p->RadioGasAltiGiri->setChecked(true);
    p->LabelAvvisoStrategia->setVisible(forced.Any());

    // A choice that stayed checked ran no handler: its panel shows the values now in memory too.
    ShowIdleChoice();
    ShowHighRpmChoice();
    // Uses CheckModificaSequenza2 as set just above, even when the calibration page has never
    // loaded it.
    UpdateAdvanceDependentControls();
    UpdateSplitFuelControls();
}

void TFormConfig::RadioGasClick(QObject* sender)
{
    const int tag = EntryTag(sender);
    // Rejects a null sender, whose tag is -1, and any tag beyond the write table.
    if (tag < 0 || tag >= int(P::IdleWrites.size()))
        return;
    if (!LoadingControls) {
        // Each IdleWrites row holds the option and the idle rpm for one choice; the panel is then
        // refilled from memory.
        const P::TIdleWrite& w = P::IdleWrites[size_t(tag)];
        StreamDati->SetOptionFlag(PetrolAtIdleOption, w.PetrolAtIdle);
        StreamDati->SetVariableIndexed(PetrolRpmVariable, IdleRpmElement, w.IdleRpm);
    }
    ShowIdleChoice();
}

void TFormConfig::ShowIdleChoice()
{
    TTabBenzina* p = TabBenzina;
    // Reads the idle rpm back from memory, so the entry shows the value just written or, while
    // loading, the stored one.
    p->EditGiriMinimoPerBenzina->SetIntValue(int(StreamDati->GetVariableIndexed(PetrolRpmVariable, IdleRpmElement)));
    // Return-to-petrol and petrol both show the idle rpm controls; only gas hides them.
    const bool petrol = !p->RadioGas->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(p->LabelGiriMinimoPerBenzina),
                             static_cast<QWidget*>(p->EditGiriMinimoPerBenzina), static_cast<QWidget*>(p->ShapeBenzinaMin)})
        control->setVisible(petrol);
}

void TFormConfig::RadioGasAltiGiriClick(QObject* sender)
{
    const int tag = EntryTag(sender);
    if (tag < 0 || tag >= int(P::HighRpmWrites.size()))
        return;
    if (!LoadingControls) {
        // One row gives all five writes, so changing the choice replaces the rpm range and both
        // times together.
        const P::THighRpmWrite& w = P::HighRpmWrites[size_t(tag)];
        StreamDati->SetOptionFlag(ContributionOption, w.Contribution);
        StreamDati->SetVariableIndexed(PetrolRpmVariable, LowerRpmElement, w.LowerRpm);
        StreamDati->SetVariableIndexed(PetrolTimeVariable, ContributionElement, w.ContributionMs);
        StreamDati->SetVariableIndexed(PetrolTimeVariable, PetrolTimeElement, w.PetrolTimeMs);
        StreamDati->SetVariable(UpperRpmVariable, w.UpperRpm);
    }
    ShowHighRpmChoice();
}

void TFormConfig::ShowHighRpmChoice()
{
    TTabBenzina* p = TabBenzina;
    TStreamDati* d = StreamDati;
    p->EditGiriPerBenzina->SetIntValue(int(d->GetVariableIndexed(PetrolRpmVariable, LowerRpmElement)));
    p->EditGiriSupBenzina->SetIntValue(int(d->GetVariable(UpperRpmVariable)));
    p->EditTempoBenzina1->SetValue(d->GetVariableIndexed(PetrolTimeVariable, ContributionElement));
    p->EditTempoBenzina3->SetValue(d->GetVariableIndexed(PetrolTimeVariable, PetrolTimeElement));
    // Gas hides the rpm range. Petrol shows it together with the petrol time. Contribution adds
    // the contribution time and switches both labels to their contribution texts.
    const bool gas = p->RadioGasAltiGiri->isChecked();
    const bool contribution = p->RadioContributoAltiGiri->isChecked();
    const bool petrolTime = p->RadioBenzinaAltiGiri->isChecked() || contribution;
    for (QWidget* control : std::initializer_list<QWidget*>{p->LabelGiriPerBenzina, p->EditGiriPerBenzina,
                                                            p->LabelRpmRangeStart, p->LabelRpmRangeStop,
                                                            p->EditGiriSupBenzina, p->ShapeBenzinaAlti})
        control->setVisible(!gas);
    p->LabelTempiBenzina->setVisible(petrolTime);
    p->EditTempoBenzina3->setVisible(petrolTime);
    p->LabelTempoBenzina1->setVisible(contribution);
    p->EditTempoBenzina1->setVisible(contribution);
    TTranslator* t = d->Translator;
    p->LabelGiriPerBenzina->setText(t->GetString(contribution ? ContributionRpmText : PetrolRpmText));
    p->LabelTempiBenzina->setText(t->GetString(contribution ? ContributionTimeText : PetrolTimeText));
}

void TFormConfig::EditGiriPerBenzinaKeyPress(QObject* sender, QChar& key)
{
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    // Only character 13, Enter, commits.
    if (!entry || key != QChar(13))
        return;
    // The tag picks the element of PetrolRpmVariable: idle or lower rpm.
    const unsigned element = unsigned(EntryTag(entry));
    StreamDati->SetVariableIndexed(PetrolRpmVariable, element, entry->IntValue());
    // Reading back shows the value memory kept, which may differ from what was typed.
    entry->SetIntValue(int(StreamDati->GetVariableIndexed(PetrolRpmVariable, element)));
}

void TFormConfig::EditTempoBenzina0KeyPress(QObject* sender, QChar& key)
{
    auto* entry = qobject_cast<TNumericEdit*>(sender);
    if (!entry || key != QChar(13))
        return;
    const unsigned element = unsigned(EntryTag(entry));
    // Same commit as the rpm entries, but the fractional value is kept.
    StreamDati->SetVariableIndexed(PetrolTimeVariable, element, entry->Value());
    entry->SetValue(StreamDati->GetVariableIndexed(PetrolTimeVariable, element));
}

// With the partialisation off the engine runs on gas at high rpm.
void TFormConfig::CheckParzializzaClick()
{
    TTabBenzina* p = TabBenzina;
    if (!LoadingControls) {
        // Turning the partialisation off also moves any high-rpm choice other than gas to gas. The
        // test reads the flag back from memory rather than the box.
        StreamDati->SetOptionFlag(PartialisationOffOption, !p->CheckParzializza->isChecked());
        if (StreamDati->GetOptionFlag(PartialisationOffOption) && !p->RadioGasAltiGiri->isChecked())
            p->RadioGasAltiGiri->setChecked(true);
    }
    // Here the advance box's enabling depends only on the ECU type.
    TabAutoTar->CheckModificaSequenza2->setEnabled(StreamDati->EcuType != TCalibrationRules::NoAdvanceType);
    UpdateAdvanceDependentControls();
}

void TFormConfig::UpdateAdvanceDependentControls()
{
    TTabBenzina* p = TabBenzina;
    // EnablingOf weighs the advance, the ECU level, the partialisation and the type. Its Idle
    // result also governs CheckIstantaneo on the calibration page and greys the high-rpm label.
    const P::TEnabling e =
        P::EnablingOf(TabAutoTar->CheckModificaSequenza2->isChecked(), StreamDati->GetEcuLevel(),
                      StreamDati->GetOptionFlag(PartialisationOffOption), StreamDati->EcuType);
    for (QWidget* control : std::initializer_list<QWidget*>{p->RadioGas, p->RadioRientro, p->RadioBenzina,
                                                            p->CheckParzializza, TabAutoTar->CheckIstantaneo})
        control->setEnabled(e.Idle);
    SetFontColour(p->LabelAltiGiriBenzina, e.Idle ? QColor(Qt::black) : FontGrey);
    p->RadioGasAltiGiri->setEnabled(e.HighRpm);
    p->RadioBenzinaAltiGiri->setEnabled(e.HighRpm);
    // The contribution radio has its own enabling and can be hidden altogether.
    p->RadioContributoAltiGiri->setEnabled(e.Contribution);
    p->RadioContributoAltiGiri->setVisible(e.ContributionShown);
}

void TFormConfig::UpdateSplitFuelControls()
{
    TTabBenzina* p = TabBenzina;
    TStreamDati* d = StreamDati;
    // std::exchange keeps the caller's flag, so a call made inside a loading block leaves the flag
    // set on return.
    const bool loading = std::exchange(LoadingControls, true);
    p->CheckSplitFuel->setChecked(d->GetOptionFlag2(SplitFuelOption2));
    // SplitFuelEnabled depends on axis support, the advance option and the ECU type.
    p->CheckSplitFuel->setEnabled(
        P::SplitFuelEnabled(d->SplitFuelAxisSupported, d->GetOptionFlag(AdvancedSequenceOption), d->EcuType));
    // With the loading flag set the switch's handler writes nothing and only shows or hides its table.
    CheckSplitFuelClick();
    LoadingControls = loading;
    p->EditRpmForSplitFuel->SetIntValue(int(d->GetVariable(SplitFuelRpmVariable)));
}

bool TFormConfig::CanAnticipateSequence()
{
    // Each refusal shows its text and returns false, and AdvanceInjectionSequence then writes
    // nothing.
    const auto refuse = [this](const QString& text) {
        ShowMessageBox(this, text, windowTitle(), MB_OK | MB_ICONSTOP);
        return false;
    };
    if (!Session.IsConnected())
        return refuse(StoredText(NotConnectedText));
    // Refused when the live frame reports gas, when bit 0x80 is clear, or above MaxIdleRpm. For
    // example, 1600 rpm is refused even with bit 0x80 set and the engine off gas.
    if ((Live.StateFlags & TLiveFrame::sfOnGas) || !(Live.StateFlags & SequenceCheckStatusBit) || Live.Rpm > MaxIdleRpm)
        return refuse(StoredText(NotIdlingOnPetrolText));
    // A nonzero result from the ECU's check is appended to the text; a result of 5 adds a space
    // and 5.
    const int result = StreamDati->VerifyInjectionSequence();
    if (result != 0)
        return refuse(StoredText(SequenceCheckFailedText) + QLatin1Char(' ') + QString::number(result));
    return true;
}
