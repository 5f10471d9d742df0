// The configuration window's sensors page: tank level sensor and its thresholds, gas pressure and temperature sensors.
#include "FormConfig.h"

#include "FontColour.h"
#include "KeyComboBox.h"
#include "ListEnter.h"
#include "LiveFrame.h"
#include "MessageBox.h"
#include "NumericEdit.h"
#include "SensorRules.h"
#include "StreamDati.h"
#include "TabSensore.h"
#include "Translator.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Fills the sensors page from the data stream each time the page is shown. Each combo commits its
// choice only when ListEnter accepts the key, writing the choice to the stream and calling
// ApplySettingsAndRestart. Level calibration runs in steps: RecordLevelReading stores the empty
// and full readings in one variable word, ButtonFindLevelClick turns them into four thresholds in
// the edits, and ButtonAccettaClick writes those with a read-back check. LoadingControls is set
// while the heating checkbox is loaded, so its handler does not write the flag back.
constexpr int FuelOption = 1;             // set: CNG
constexpr int MapShownOption = 13;        // the manifold pressure is shown
constexpr int PressureSensorOption14 = 14; // cleared with a pressure sensor choice
constexpr int InjectorHeatingOption = 6;  // second option set
constexpr int RecordedLevelsVariable = 18;
constexpr int InjectorHeatingVariable = 219;
constexpr int LevelThresholdParam = 37;
constexpr int InjectorCodeElement = 1;
constexpr int PressureOffsetValue = 4;
constexpr int PressureSlopeValue = 5;
constexpr int MapOffsetValue = 2;
constexpr int MapSlopeValue = 3;
constexpr int NoGasTempChoiceEcuType = 93;
constexpr int LevelThresholds = 4;
constexpr int MaxLevel = 255;

constexpr int ThresholdsOutOfOrderText = 186;
constexpr int LevelNotRecordableText = 605;
constexpr int FindRefusedText = 606;
constexpr int ThresholdRefusedText = 641;

// Builds the QString from the view's explicit length, so the view need not end in a null
// character.
QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void TFormConfig::SetUpTabSensore()
{
    TTabSensore* p = TabSensore;
    p->OnShow = [this] { TabSensoreShow(); };
    connect(p->ComboSensore, &TKeyComboBox::OnKeyPress, this, &TFormConfig::ComboSensoreKeyPress);
    connect(p->ComboSensorePressione, &TKeyComboBox::OnKeyPress, this, &TFormConfig::ComboSensorePressioneKeyPress);
    connect(p->ComboTempRiduttore, &TKeyComboBox::OnKeyPress, this, &TFormConfig::ComboTempRiduttoreKeyPress);
    connect(p->ComboTempMotore, &TKeyComboBox::OnKeyPress, this, &TFormConfig::ComboTempMotoreKeyPress);
    connect(p->ButtonAccetta, &QPushButton::clicked, this, [this] { ButtonAccettaClick(); });
    connect(p->ButtonMinLevel, &QPushButton::clicked, this, &TFormConfig::ButtonMinLevelClick);
    connect(p->ButtonMaxLevel, &QPushButton::clicked, this, &TFormConfig::ButtonMaxLevelClick);
    connect(p->ButtonFindLevel, &QPushButton::clicked, this, &TFormConfig::ButtonFindLevelClick);
    connect(p->CheckRiscaldamentoIniettori, &QCheckBox::toggled, this, &TFormConfig::CheckRiscaldamentoIniettoriClick);
}

void TFormConfig::TabSensoreShow()
{
    TTabSensore* p = TabSensore;
    TStreamDati* d = StreamDati;
    const bool cng = d->GetOptionFlag(FuelOption);

    // Level sensor list by fuel, its item and the thresholds group.
    const std::vector<SensorRules::TLevelItem> items = SensorRules::LevelItems(cng, d->HasExtraLevelSensor());
    // The list is rebuilt on every show because it depends on the fuel and on the extra level
    // sensor. Each item carries its sensor type as data, which is read back when a choice is
    // committed.
    p->ComboSensore->clear();
    for (const SensorRules::TLevelItem& item : items)
        p->ComboSensore->addItem(item.TextId ? d->Translator->GetString(item.TextId) : FromView(item.Name), item.Type);
    const int type = d->GetLevelSensorType();
    SensorRules::TThresholds thresholds{};
    for (int i = 0; i < LevelThresholds; ++i)
        thresholds[size_t(i)] = static_cast<int>(d->GetLevelThreshold(i));
    // The shown item depends on the thresholds as well as the stored type, which is why the four
    // thresholds are read first.
    const int shown = SensorRules::LevelItemShown(items, cng, type, thresholds);
    p->ComboSensore->setCurrentIndex(shown);
    // On CNG, SensataItem hides the threshold group even when its type would have one.
    const bool sensata = cng && shown == SensorRules::SensataItem;
    p->GroupRifSensore->setVisible(SensorRules::HasThresholdGroup(type) && !sensata);
    ShowLevelThresholds();
    ShowRecordedLevels();

    // Injector heating (the panel stays hidden).
    LoadingControls = true;
    const bool heating = d->HasInjectorHeating();
    p->CheckRiscaldamentoIniettori->setChecked(d->GetOptionFlag2(InjectorHeatingOption));
    p->CheckRiscaldamentoIniettori->setEnabled(heating);
    const std::pair<TNumericEdit*, QLabel*> heatingEntries[] = {{p->EditPiccoRiscaldamento, p->LabelPiccoRiscaldamento},
                                                                {p->EditPeriodoRiscaldamento, p->LabelPeriodoRiscaldamento}};
    for (unsigned i = 0; i < std::size(heatingEntries); ++i) {
        auto [entry, label] = heatingEntries[i];
        // Entry i shows element i of the heating variable: element 0 in the peak edit and element
        // 1 in the period edit.
        entry->SetValue(d->GetVariableIndexed(InjectorHeatingVariable, i));
        entry->setEnabled(heating);
        SetFontColour(label, heating ? Qt::black : FontGrey);
    }
    LoadingControls = false;

    // Gas pressure sensors offered with the injectors, and the one the calibration pair stands for.
    p->ComboSensorePressione->clear();
    for (std::string_view name : SensorRules::PressureSensorItems(d->ReadInjectorType(InjectorCodeElement)))
        p->ComboSensorePressione->addItem(FromView(name));
    // The combo stays blank when no known sensor matches the stored offset and slope. It also
    // stays blank when the match is not among the items offered for this injector, since findText
    // then returns -1.
    p->ComboSensorePressione->setCurrentIndex(-1);
    if (const SensorRules::TPressureSensor* sensor = SensorRules::PressureSensorOfPair(
            d->GetSensorCalibration(PressureOffsetValue), d->GetSensorCalibration(PressureSlopeValue)))
        p->ComboSensorePressione->setCurrentIndex(p->ComboSensorePressione->findText(FromView(sensor->Name)));

    ShowTempSensorItems();
}

void TFormConfig::ShowLevelThresholds()
{
    for (int i = 0; i < LevelThresholds; ++i)
        TabSensore->EditLivello[i]->SetIntValue(static_cast<int>(StreamDati->GetLevelThreshold(i)));
}

// The recorded empty and full readings as the data module holds them.
void TFormConfig::ShowRecordedLevels()
{
    const int word = static_cast<int>(StreamDati->GetVariable(RecordedLevelsVariable));
    TabSensore->LabelMinLevel->setText(QString::number(SensorRules::EmptyReading(word)));
    TabSensore->LabelMaxLevel->setText(QString::number(SensorRules::FullReading(word)));
}

void TFormConfig::ShowTempSensorItems()
{
    TTabSensore* p = TabSensore;
    // On that one ECU type, the gas temperature label and combo are hidden, though the combo's
    // index is still set from the stored type.
    const bool gasChoice = StreamDati->EcuType != NoGasTempChoiceEcuType;
    p->LabelTipoTempGas->setVisible(gasChoice);
    p->ComboTempRiduttore->setVisible(gasChoice);
    p->ComboTempRiduttore->setCurrentIndex(SensorRules::GasTempItemOfType(StreamDati->GetGasTempSensorType()));
    p->LabelTipoTempMot->setVisible(true);
    p->ComboTempMotore->setVisible(true);
    p->ComboTempMotore->setEnabled(StreamDati->HasReducerTempSensorSelection());
    p->ComboTempMotore->setCurrentIndex(SensorRules::ReducerTempItemOfType(StreamDati->GetReducerTempSensorType()));
}

void TFormConfig::LevelSensorMessage(int textId)
{
    // A stored text is used first, and the translator is the fallback only when the stored text is
    // empty.
    QString text = StoredText(textId);
    if (text.isEmpty())
        text = StreamDati->Translator->GetString(textId);
    ShowMessageBox(this, text, windowTitle(), MB_OK | MB_ICONSTOP);
}

void TFormConfig::ComboSensoreKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    TTabSensore* p = TabSensore;
    const int item = p->ComboSensore->currentIndex();
    // A negative index means nothing is selected, so nothing is written.
    if (item < 0)
        return;
    StreamDati->SetLevelSensorType(p->ComboSensore->itemData(item).toInt());
    p->GroupRifSensore->setVisible(SensorRules::HasThresholdGroup(StreamDati->GetLevelSensorType()));
    // On CNG, SensataItem overrides the visibility set just above: its fixed thresholds are
    // written and the group is hidden.
    if (StreamDati->GetOptionFlag(FuelOption) && item == SensorRules::SensataItem) {
        for (int i = 0; i < LevelThresholds; ++i)
            StreamDati->SetLevelThreshold(i, SensorRules::SensataThresholds[size_t(i)]);
        p->GroupRifSensore->hide();
    }
    ShowLevelThresholds();
    repaint();
    StreamDati->ApplySettingsAndRestart();
}

// The thresholds go to the ECU one by one. When it refuses one, the ones before it are in the ECU
// already: the page then says so and shows what the ECU holds, and nothing is applied.
bool TFormConfig::ButtonAccettaClick()
{
    SensorRules::TThresholds levels{};
    for (int i = 0; i < LevelThresholds; ++i)
        levels[size_t(i)] = std::clamp(TabSensore->EditLivello[i]->IntValue(), 0, MaxLevel);
    // The order test takes the sensor's inversion into account, and an out-of-order set writes
    // nothing.
    if (!SensorRules::ThresholdsInOrder(levels, StreamDati->IsLevelSensorInverted())) {
        LevelSensorMessage(ThresholdsOutOfOrderText);
        return false;
    }
    for (int i = 0; i < LevelThresholds; ++i) {
        StreamDati->SetLevelThreshold(i, levels[size_t(i)]);
        // Each write is read back at once. A mismatch stops at that threshold, rereads all four
        // from the ECU into RifSensore and shows them.
        if (static_cast<int>(StreamDati->GetLevelThreshold(i)) != levels[size_t(i)]) {
            LevelSensorMessage(ThresholdRefusedText);
            StreamDati->ReadArrayFromEcu(TStreamDati::Spec(LevelThresholdParam), StreamDati->RifSensore,
                                         LevelThresholds);
            ShowLevelThresholds();
            return false;
        }
    }
    // Only a fully accepted set is applied, and the return value tells ButtonFindLevelClick
    // whether to clear the recorded readings.
    StreamDati->ApplySettingsAndRestart();
    return true;
}

void TFormConfig::ButtonMinLevelClick()
{
    RecordLevelReading(false);
}

void TFormConfig::ButtonMaxLevelClick()
{
    RecordLevelReading(true);
}

// The level reading of the running engine on petrol becomes the empty or the full reading; the
// labels show what the data module holds afterwards, so a refused write shows the old reading.
void TFormConfig::RecordLevelReading(bool full)
{
    const bool onGas = Live.StateFlags & TLiveFrame::sfOnGas;
    // A reading needs a connected session, a nonzero engine speed and the on-gas state flag clear.
    if (!Session.IsConnected() || Live.Rpm == 0 || onGas) {
        LevelSensorMessage(LevelNotRecordableText);
        return;
    }
    const int word = static_cast<int>(StreamDati->GetVariable(RecordedLevelsVariable));
    const int reading = Live.Level;
    // One word holds both readings; the chosen helper replaces one of them and keeps the other
    // before the whole word is written back.
    StreamDati->SetVariable(RecordedLevelsVariable, full ? SensorRules::WithFullReading(word, reading)
                                                         : SensorRules::WithEmptyReading(word, reading));
    ShowRecordedLevels();
}

// The recorded readings are cleared only once the ECU holds the thresholds computed from them, so
// that a refusal leaves them for another try.
void TFormConfig::ButtonFindLevelClick()
{
    const int word = static_cast<int>(StreamDati->GetVariable(RecordedLevelsVariable));
    const std::optional<SensorRules::TThresholds> levels = SensorRules::FindThresholds(
        SensorRules::EmptyReading(word), SensorRules::FullReading(word), StreamDati->IsLevelSensorInverted());
    // When no thresholds can be found from the recorded pair, the message is shown and the edits
    // keep their values.
    if (!levels) {
        LevelSensorMessage(FindRefusedText);
        return;
    }
    // The computed thresholds go into the edits first because ButtonAccettaClick reads its values
    // from there.
    for (int i = 0; i < LevelThresholds; ++i)
        TabSensore->EditLivello[i]->SetIntValue((*levels)[size_t(i)]);
    if (!ButtonAccettaClick())
        return;
    StreamDati->SetVariable(RecordedLevelsVariable, 0);
    ShowRecordedLevels();
}

void TFormConfig::ComboSensorePressioneKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    TTabSensore* p = TabSensore;
    TStreamDati* d = StreamDati;
    // The sensor is looked up by the combo's text. An unmatched name skips the calibration and
    // option writes, but the MAP sensor below is reset anyway.
    if (const SensorRules::TPressureSensor* sensor =
            SensorRules::PressureSensorNamed(p->ComboSensorePressione->currentText().toStdString())) {
        d->SetSensorCalibration(PressureOffsetValue, sensor->Offset);
        d->SetSensorCalibration(PressureSlopeValue, sensor->Slope);
        d->SetOptionFlag(PressureSensorOption14, false);
        d->SetOptionFlag(MapShownOption, true);
        d->SetGasTempSensorType(sensor->GasTempType);
    }
    // Every commit puts the MAP combo back to its first item, writes the default MAP offset and
    // slope and shows the MAP controls.
    p->ComboSensoreMap->setCurrentIndex(0);
    d->SetSensorCalibration(MapOffsetValue, SensorRules::MapSensorOffset);
    d->SetSensorCalibration(MapSlopeValue, SensorRules::MapSensorSlope);
    p->LabelSensoreMap->show();
    p->ComboSensoreMap->show();
    // The temperature items are refreshed because the chosen pressure sensor may have set a new
    // gas temperature type.
    ShowTempSensorItems();
    repaint();
    d->ApplySettingsAndRestart();
}

void TFormConfig::ComboTempRiduttoreKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    // SensorRules turns the item index into a sensor type, the reverse of GasTempItemOfType used
    // when the page is shown.
    StreamDati->SetGasTempSensorType(SensorRules::GasTempTypeOfItem(TabSensore->ComboTempRiduttore->currentIndex()));
    repaint();
    StreamDati->ApplySettingsAndRestart();
}

void TFormConfig::ComboTempMotoreKeyPress(QObject* sender, QChar& key)
{
    if (!ListEnter(sender, key))
        return;
    StreamDati->SetReducerTempSensorType(SensorRules::ReducerTempTypeOfItem(TabSensore->ComboTempMotore->currentIndex()));
    repaint();
    StreamDati->ApplySettingsAndRestart();
}

void TFormConfig::CheckRiscaldamentoIniettoriClick()
{
    if (LoadingControls)
        return;
    // Unlike the combos, the checkbox writes its flag straight to the stream without
    // ApplySettingsAndRestart.
    StreamDati->SetOptionFlag2(InjectorHeatingOption, TabSensore->CheckRiscaldamentoIniettori->isChecked());
}
