// The sensors page against a simulated ECU: the level list and the thresholds group, the
// thresholds confirmed, refused or partly refused, the empty and full readings recorded from the
// live frame, the thresholds found from them, and the pressure and temperature sensor choices.
#include "FormConfigFixture.h"

#include "KeyComboBox.h"
#include "KeyOrder.h"
#include "NumericEdit.h"
#include "TabSensore.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <optional>

namespace {

// The block Live replaces with a simulated live frame before each timer tick.
constexpr uint8_t LiveBlock = 1;
constexpr int OptionWordsId = 3;
constexpr int RecordedLevelsId = 18;
constexpr int LevelTypeId = 36;
constexpr int ThresholdsId = 37;
constexpr int SensorCalibrationId = 120;
constexpr int GasTempTypeId = 134;
constexpr int InjectorTypeId = 148;
// The command number Restarts counts among the command frames.
constexpr uint8_t ApplyRestartCommand = 18;
// SetCng ORs in CngBit. The Valtek test expects MapShownBit set and Option14Bit cleared.
constexpr int CngBit = 1 << 1;        // Flag1: option 1
constexpr int MapShownBit = 1 << 13;  // Flag1: option 13
constexpr int Option14Bit = 1 << 4;   // Flag1: option 14
constexpr int SensorsPage = 2;
// Level type codes as stored in LevelTypeId. For InvertedCode, and for 0x81, the ECU holds 255
// minus each shown threshold.
constexpr int PlainCode = 0x04;       // non-standard sensor, type 6
constexpr int InvertedCode = 0x83;    // non-standard inverted sensor, type 7
// A status byte value that refuses recording in the OnGas case.
constexpr int OnGas = 0x10;
constexpr int ThresholdRefusedText = 641;

using TLevels = std::array<int, 4>;

// A fixture shared by the sensor page tests. BoxesBefore marks where Messages starts reading the
// boxes shown.
class SensorPage : public TFormConfigFixture
{
protected:
    // The simulated car with a level sensor and its thresholds as the ECU stores them.
    void SetLevelSensor(int code, const TLevels& raw)
    {
        // Element 0 of LevelTypeId holds the code, and elements 0 to 3 of ThresholdsId hold the
        // raw thresholds.
        Sim.SetParam(LevelTypeId, 0, code);
        for (int i = 0; i < 4; ++i)
            Sim.SetParam(ThresholdsId, i, raw[size_t(i)]);
    }

    // ORing keeps the other Flag1 bits.
    void SetCng() { Sim.SetParam(OptionWordsId, 0, Sim.Param(OptionWordsId, 0) | CngBit); }

    // Connects, reads the car, and opens the window on the sensors page with no official mark to
    // clear, so that the writes on the wire are the page's own.
    void OpenConnected()
    {
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
        // The official mark is cleared before Open, so no header write from the first change lands
        // in the trace.
        if (StreamDati->IsOfficialConfig())
            StreamDati->SetOfficialConfig(false);
        Open();
        FormConfig->SelectPage(SensorsPage);
        // Unlike the petrol fixture, the trace is cleared after SelectPage, so frames sent while
        // the page loads are not counted either.
        Sim.ClearTrace();
    }

    // One tick with a live frame of this rpm, status byte and level reading.
    void Live(int rpm, int status, int level)
    {
        // Thirty zeroed bytes: the rpm goes little-endian in bytes 0 and 1 (800 → 0x20, 0x03), the
        // status in byte 11 and the level reading in byte 13.
        std::vector<uint8_t> frame(30, 0);
        frame[0] = uint8_t(rpm);
        frame[1] = uint8_t(rpm >> 8);
        frame[11] = uint8_t(status);
        frame[13] = uint8_t(level);
        Sim.SetBlock(LiveBlock, frame);
        // One tick lets the form take in the live frame. The trace is then cleared, so the tick's
        // own frames never count as the page's writes.
        FormConfig->TimerDatiTimer();
        Sim.ClearTrace();
    }

    // Reads the car again after a test changed it, and shows the page anew.
    void Reload()
    {
        // A failed read returns from Reload only; callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(StreamDati->TransferAll(TStreamDati::tmReadEcu, "", 0, TStreamDati::AllGroups, false));
        if (StreamDati->IsOfficialConfig())
            StreamDati->SetOfficialConfig(false);
        FormConfig->TabSensore->PageShow();
        Sim.ClearTrace();
        // Boxes shown before this point are skipped by Messages, so each loop iteration checks
        // only its own boxes.
        BoxesBefore = Boxes.Shown().size();
    }

    TTabSensore* Page() const { return FormConfig->TabSensore; }

    // The four values in the entries. InEcu gives the raw ECU values, which for inverted codes are
    // 255 minus these.
    TLevels Shown() const
    {
        TLevels levels{};
        for (int i = 0; i < 4; ++i)
            levels[size_t(i)] = Page()->EditLivello[i]->IntValue();
        return levels;
    }

    TLevels InEcu() const
    {
        TLevels levels{};
        for (int i = 0; i < 4; ++i)
            levels[size_t(i)] = Sim.Param(ThresholdsId, i);
        return levels;
    }

    // Only sets the entries. The refused cases still count zero threshold writes, so nothing
    // reaches the ECU until ButtonAccetta.
    void Type(const TLevels& levels)
    {
        for (int i = 0; i < 4; ++i)
            Page()->EditLivello[i]->SetIntValue(levels[size_t(i)]);
    }

    // Enter on a list with this item, the list closed.
    static void Choose(TKeyComboBox* combo, int item)
    {
        combo->setCurrentIndex(item);
        // The list must be closed, so Enter reaches the list's key handler as a confirmation.
        ASSERT_FALSE(combo->DroppedDown());
        QChar enter = TKeyOrder::Enter;
        // Enter goes through the combo's OnKeyPress signal, the same path a key press takes.
        emit combo->OnKeyPress(combo, enter);
    }

    // Counted among the frames since the last ClearTrace.
    size_t Restarts() const { return Frames(fgCommand, ApplyRestartCommand); }

    // The texts of the boxes shown so far.
    std::vector<QString> Messages() const
    {
        // Each new box must be an OK-only stop box whose caption is the window title. The texts
        // come back in the order shown.
        std::vector<QString> texts;
        for (size_t i = BoxesBefore; i < Boxes.Shown().size(); ++i) {
            const TMessageBoxRequest& box = Boxes.Shown()[i];
            EXPECT_EQ(box.Flags, unsigned(MB_OK | MB_ICONSTOP));
            EXPECT_EQ(box.Caption, FormConfig->windowTitle());
            texts.push_back(box.Text);
        }
        return texts;
    }
    std::vector<QString> Only(int textId) const { return {Text(textId)}; }

    // Stays 0 until Reload sets it. Tests that never reload count every box shown.
    size_t BoxesBefore = 0;
};

// ---- FIND

struct TFindCase
{
    const char* Name;
    int Code;
    int Empty;
    int Full;
    bool RefuseSecondWrite;
    // When set, the thresholds the page shows; the ECU holds these or 255 minus each for the
    // inverted code.
    std::optional<TLevels> Found; // the thresholds the page shows and the ECU holds; none: refused
    int Message;                  // 0: none
};

// Plain 20→220 steps by (220−20)/5 = 40: 60, 100, 140, 180. Inverted 200→40 steps by −32: 168 to
// 72, stored as 87, 119, 151, 183. 10→22 steps by 2.4: 12.4, 14.8, 17.2, 19.6 round to 12, 15, 17,
// 20. 10→12 steps by 0.4 and rounds to 10, 11, 11, 12, which do not strictly rise and are refused
// with 186, the out-of-order text.
const TFindCase FindCases[] = {
    {"Plain", PlainCode, 20, 220, false, TLevels{60, 100, 140, 180}, 0},
    {"Inverted", InvertedCode, 200, 40, false, TLevels{168, 136, 104, 72}, 0},
    {"RoundsHalfToEven", PlainCode, 10, 22, false, TLevels{12, 15, 17, 20}, 0},
    {"ReadingsTooClose", PlainCode, 10, 12, false, std::nullopt, 186},
    {"FullBelowEmpty", PlainCode, 220, 20, false, std::nullopt, 606},
    {"InvertedFullAboveEmpty", InvertedCode, 40, 200, false, std::nullopt, 606},
    {"EcuRefusesAThreshold", PlainCode, 20, 220, true, std::nullopt, ThresholdRefusedText},
};

// gtest prints the case by its Name in failure output instead of dumping raw bytes.
void PrintTo(const TFindCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SensorFind : public SensorPage, public testing::WithParamInterface<TFindCase>
{
};

} // namespace

TEST_P(SensorFind, ComputesWritesAndClearsTheReadingsOnlyWhenTheEcuHoldsTheThresholds)
{
    const TFindCase& c = GetParam();
    const TLevels before = {30, 40, 50, 60};
    SetLevelSensor(c.Code, before);
    // Full goes in the high byte and empty in the low byte: 220 << 8 | 20 = 0xDC14.
    const int readings = c.Full << 8 | c.Empty;
    Sim.SetParam(RecordedLevelsId, 0, readings);
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    ASSERT_TRUE(Page()->GroupRifSensore->isVisibleTo(Page()));
    const TLevels shownBefore = Shown();
    if (c.RefuseSecondWrite) {
        // The simulator lets one write through and refuses the next, so the first threshold lands
        // and the second is refused.
        Sim.DelayFaults(1);
        Sim.InjectReject(0x10, 1);
    }

    Page()->ButtonFindLevel->click();

    // On success: no box, the thresholds shown and stored, one restart, and the readings word
    // written back to 0, so both labels read 0.
    if (c.Found) {
        EXPECT_TRUE(Boxes.Shown().empty());
        EXPECT_EQ(Shown(), *c.Found);
        TLevels raw = *c.Found;
        if (c.Code == InvertedCode)
            for (int& level : raw)
                level = 255 - level;
        EXPECT_EQ(InEcu(), raw);
        EXPECT_EQ(Restarts(), 1u);
        EXPECT_EQ(Sim.Param(RecordedLevelsId), 0);
        EXPECT_EQ(Page()->LabelMinLevel->text(), QStringLiteral("0"));
        EXPECT_EQ(Page()->LabelMaxLevel->text(), QStringLiteral("0"));
        return;
    }
    // On refusal: one box, no restart, the readings word neither written nor changed, and the
    // labels still show the readings.
    EXPECT_EQ(Messages(), Only(c.Message));
    EXPECT_EQ(Restarts(), 0u);
    EXPECT_EQ(Sim.Param(RecordedLevelsId), readings);
    EXPECT_EQ(Writes(RecordedLevelsId), 0u);
    EXPECT_EQ(Page()->LabelMinLevel->text(), QString::number(c.Empty));
    EXPECT_EQ(Page()->LabelMaxLevel->text(), QString::number(c.Full));
    // In the ECU refusal case the thresholds were written up to the refused one, so the
    // zero-writes check covers only the other cases.
    if (!c.RefuseSecondWrite) {
        EXPECT_EQ(Writes(ThresholdsId), 0u);
    }
    // With text 606 the entries keep the values they had before the click.
    if (c.Message == 606) {
        EXPECT_EQ(Shown(), shownBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, SensorFind, testing::ValuesIn(FindCases),
                         [](const testing::TestParamInfo<TFindCase>& info) { return std::string(info.param.Name); });

// ---- Recording the empty and full readings

namespace {

struct TRecordRefusal
{
    const char* Name;
    bool Connected;
    int Rpm;
    int Status;
};

// Each row refuses recording for one reason: no connection, rpm 0, or the on-gas status.
const TRecordRefusal RecordRefusals[] = {
    {"NotConnected", false, 800, 0},
    {"EngineStopped", true, 0, 0},
    {"OnGas", true, 800, OnGas},
};

void PrintTo(const TRecordRefusal& c, std::ostream* os)
{
    *os << c.Name;
}

class SensorRecordRefused : public SensorPage, public testing::WithParamInterface<TRecordRefusal>
{
};

} // namespace

TEST_P(SensorRecordRefused, ShowsTheTextAndWritesNothing)
{
    const TRecordRefusal& c = GetParam();
    SetLevelSensor(PlainCode, {10, 20, 30, 40});
    // Worked: 0x9005 is full 0x90 = 144 and empty 5, the values the labels must still show.
    Sim.SetParam(RecordedLevelsId, 0, 0x9005);
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    // The link drops only after the tick, so the frame with rpm 800 has been taken in before the
    // refusal.
    Live(c.Rpm, c.Status, 77);
    if (!c.Connected)
        StreamDati->Protocol()->Disconnect();

    // Both buttons are clicked, so two boxes with text 605 are expected.
    for (QPushButton* button : {Page()->ButtonMinLevel, Page()->ButtonMaxLevel})
        button->click();

    EXPECT_EQ(Messages(), std::vector<QString>(2, Text(605)));
    EXPECT_EQ(Writes(RecordedLevelsId), 0u);
    // Checks the data module's copy as well as the simulator's.
    EXPECT_EQ(StreamDati->GetVariable(RecordedLevelsId), 0x9005);
    EXPECT_EQ(Page()->LabelMinLevel->text(), QStringLiteral("5"));
    EXPECT_EQ(Page()->LabelMaxLevel->text(), QStringLiteral("144"));
}

INSTANTIATE_TEST_SUITE_P(Conditions, SensorRecordRefused, testing::ValuesIn(RecordRefusals),
                         [](const testing::TestParamInfo<TRecordRefusal>& info) { return std::string(info.param.Name); });

TEST_F(SensorPage, MinAndMaxWriteTheReadingAndShowItOnlyWhenTheEcuTookIt)
{
    SetLevelSensor(PlainCode, {10, 20, 30, 40});
    Sim.SetParam(RecordedLevelsId, 0, 0x9005);
    ASSERT_NO_FATAL_FAILURE(OpenConnected());

    // 37 = 0x25 replaces the low byte: 0x9005 becomes 0x9025. Then 201 = 0xC9 replaces the high
    // byte: 0xC925.
    Live(800, 0, 37);
    Page()->ButtonMinLevel->click();
    EXPECT_EQ(Sim.Param(RecordedLevelsId), 0x9025);
    EXPECT_EQ(Page()->LabelMinLevel->text(), QStringLiteral("37"));

    Live(800, 0, 201);
    Page()->ButtonMaxLevel->click();
    EXPECT_EQ(Sim.Param(RecordedLevelsId), 0xC925);
    EXPECT_EQ(Page()->LabelMaxLevel->text(), QStringLiteral("201"));

    Live(800, 0, 99);
    // The rejected write is sent once, but the word and the label keep 37, and no box is shown.
    Sim.InjectReject(0x10, 1);
    Page()->ButtonMinLevel->click();
    EXPECT_EQ(Writes(RecordedLevelsId), 1u);
    EXPECT_EQ(Sim.Param(RecordedLevelsId), 0xC925);
    EXPECT_EQ(Page()->LabelMinLevel->text(), QStringLiteral("37"));
    EXPECT_TRUE(Boxes.Shown().empty());
}

// ---- Confirming the thresholds

TEST_F(SensorPage, ThresholdsOutOfOrderAreRefusedAndInOrderAreWritten)
{
    const struct
    {
        int Code;
        TLevels Typed;
        bool Accepted;
    } cases[] = {
        {PlainCode, {10, 20, 20, 40}, false},
        {PlainCode, {40, 30, 20, 10}, false},
        {PlainCode, {10, 20, 30, 45}, true},
        {InvertedCode, {200, 150, 150, 50}, false},
        {InvertedCode, {200, 150, 100, 50}, true},
    };
    // Opened once. Each case sets a new code and thresholds in the simulator, and Reload reads
    // them in before typing.
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    for (const auto& c : cases) {
        SetLevelSensor(c.Code, {1, 2, 3, 4});
        ASSERT_NO_FATAL_FAILURE(Reload());
        Type(c.Typed);
        Page()->ButtonAccetta->click();
        // An inverted code stores 255 minus each typed value: 200, 150, 100, 50 become 55, 105,
        // 155, 205.
        TLevels raw = c.Typed;
        if (c.Code == InvertedCode)
            for (int& level : raw)
                level = 255 - level;
        if (c.Accepted) {
            EXPECT_TRUE(Messages().empty());
            EXPECT_EQ(InEcu(), raw);
            // An accepted set sends four threshold frames and one restart. A refused set shows 186
            // and leaves the ECU at 1, 2, 3, 4.
            EXPECT_EQ(Writes(ThresholdsId), 4u);
            EXPECT_EQ(Restarts(), 1u);
        } else {
            EXPECT_EQ(Messages(), Only(186));
            EXPECT_EQ(InEcu(), (TLevels{1, 2, 3, 4}));
            EXPECT_EQ(Writes(ThresholdsId), 0u);
            EXPECT_EQ(Restarts(), 0u);
        }
    }
}

// The first threshold is in the ECU when it refuses the second: the page says so and shows the
// ECU's own values, read back from it, and applies nothing.
TEST_F(SensorPage, RefusalInTheMiddleShowsWhatTheEcuHolds)
{
    SetLevelSensor(PlainCode, {10, 20, 30, 40});
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    // Only the simulator changes, so 44 can reach the page only by a read back from the ECU.
    Sim.SetParam(ThresholdsId, 3, 44); // changed behind the data module's back
    Type({50, 60, 70, 80});
    Sim.DelayFaults(1);
    Sim.InjectReject(0x10, 1);

    Page()->ButtonAccetta->click();

    EXPECT_EQ(Messages(), Only(ThresholdRefusedText));
    // Two frames: the accepted first one and the refused second one. The third and fourth are
    // never sent.
    EXPECT_EQ(Writes(ThresholdsId), 2u);
    EXPECT_EQ(InEcu(), (TLevels{50, 20, 30, 44}));
    EXPECT_EQ(Shown(), (TLevels{50, 20, 30, 44}));
    EXPECT_EQ(Restarts(), 0u);
    // Keeps the message comparison from passing on two empty strings.
    EXPECT_FALSE(Text(ThresholdRefusedText).isEmpty());
}

// ---- Level sensor list

TEST_F(SensorPage, CngNonStandardSensorWithTheFixedThresholdsIsTheSensata)
{
    // Sensata is recognised only by its exact thresholds. Raising the last one from 145 to 146
    // falls back to the text-147 item and shows the group.
    const struct
    {
        TLevels Thresholds;
        QString Item;
        bool Group;
    } cases[] = {
        {{45, 70, 100, 145}, QStringLiteral("Sensata 260bar"), false},
        {{45, 70, 100, 146}, QString(), true}, // the text-147 item
    };
    SetCng();
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    for (const auto& c : cases) {
        SetLevelSensor(PlainCode, c.Thresholds);
        ASSERT_NO_FATAL_FAILURE(Reload());
        TKeyComboBox* combo = Page()->ComboSensore;
        EXPECT_EQ(combo->currentText(), c.Item.isEmpty() ? Text(147) : c.Item);
        EXPECT_EQ(combo->itemText(0), QStringLiteral("806/807"));
        EXPECT_EQ(Page()->GroupRifSensore->isVisibleTo(Page()), c.Group);
        EXPECT_EQ(Shown(), c.Thresholds);
    }
}

TEST_F(SensorPage, ChoosingSensataWritesTheFixedThresholds)
{
    SetCng();
    // On the CNG list, index 0 is the 806/807 item, which this code and these thresholds select.
    SetLevelSensor(0x81, {56, 115, 162, 216});
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    ASSERT_EQ(Page()->ComboSensore->currentIndex(), 0);

    // Index 1 is Sensata 260bar. Choosing it writes the plain code with the fixed thresholds and
    // hides the group.
    ASSERT_NO_FATAL_FAILURE(Choose(Page()->ComboSensore, 1));

    EXPECT_EQ(Sim.Param(LevelTypeId), PlainCode);
    EXPECT_EQ(InEcu(), (TLevels{45, 70, 100, 145}));
    EXPECT_FALSE(Page()->GroupRifSensore->isVisibleTo(Page()));
    EXPECT_EQ(Restarts(), 1u);
}

TEST_F(SensorPage, Choosing1050WritesTheTypeAndItsDefaults)
{
    SetLevelSensor(PlainCode, {10, 20, 30, 40});
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    ASSERT_EQ(Page()->ComboSensore->currentText(), Text(147));
    ASSERT_TRUE(Page()->GroupRifSensore->isVisibleTo(Page()));
    ASSERT_EQ(Page()->ComboSensore->itemText(0), QStringLiteral("1050"));

    // The entries show 255 minus the raw values: 255−56 = 199, 255−115 = 140, 255−162 = 93,
    // 255−216 = 39.
    ASSERT_NO_FATAL_FAILURE(Choose(Page()->ComboSensore, 0));

    EXPECT_EQ(Sim.Param(LevelTypeId), 0x81); // type 0 reads inverted
    EXPECT_EQ(Shown(), (TLevels{199, 140, 93, 39}));
    EXPECT_EQ(InEcu(), (TLevels{56, 115, 162, 216}));
    EXPECT_FALSE(Page()->GroupRifSensore->isVisibleTo(Page()));
    EXPECT_EQ(Restarts(), 1u);
}

// ---- Pressure and temperature sensors

TEST_F(SensorPage, PressureSensorShownByInjectorAndPair)
{
    // The pair must match a sensor on this injector's list. GAS030's pair under injector 12, or
    // GAS025's under 33, selects no item.
    const struct
    {
        int Injector;
        int Offset;
        int Slope;
        const char* Item; // empty: none
    } cases[] = {
        {33, -444, 2222, "GAS030"},
        {12, -444, 2222, ""},
        {12, 35, 826, "GAS025"},
        {33, 35, 826, ""},
        {33, -937, 2875, "SENSATA"},
    };
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    for (const auto& c : cases) {
        Sim.SetParam(InjectorTypeId, 1, c.Injector);
        Sim.SetParam(SensorCalibrationId, 4, c.Offset);
        Sim.SetParam(SensorCalibrationId, 5, c.Slope);
        ASSERT_NO_FATAL_FAILURE(Reload());
        TKeyComboBox* combo = Page()->ComboSensorePressione;
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentText(), QLatin1String(c.Item)) << c.Injector << " " << c.Offset;
        // No match gives an index below 0 and an empty text.
        EXPECT_EQ(combo->currentIndex() < 0, *c.Item == 0);
        EXPECT_FALSE(Page()->ComboSensoreMap->isVisibleTo(Page()));
    }
}

TEST_F(SensorPage, ChoosingValtekWritesItsPairAndGasTemperatureType)
{
    // Injector 12 puts Valtek Type 97 at index 1.
    Sim.SetParam(InjectorTypeId, 1, 12);
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    TKeyComboBox* combo = Page()->ComboSensorePressione;
    ASSERT_EQ(combo->itemText(1), QStringLiteral("Valtek Type 97"));

    ASSERT_NO_FATAL_FAILURE(Choose(combo, 1));

    // Elements 4 and 5 take the Valtek pair; elements 2 and 3 are set to 100 and 500 as well.
    EXPECT_EQ(Sim.Param(SensorCalibrationId, 4), 125);
    EXPECT_EQ(Sim.Param(SensorCalibrationId, 5), 750);
    EXPECT_EQ(Sim.Param(SensorCalibrationId, 2), 100);
    EXPECT_EQ(Sim.Param(SensorCalibrationId, 3), 500);
    // The low five bits take gas temperature type 2, which the reducer list shows as 2k.
    EXPECT_EQ(Sim.Param(GasTempTypeId) & 0x1F, 2);
    const int flag1 = Sim.Param(OptionWordsId, 0);
    // The choice sets MapShownBit and clears Option14Bit, which brings up the map list on
    // Standard.
    EXPECT_TRUE(flag1 & MapShownBit);
    EXPECT_FALSE(flag1 & Option14Bit);
    EXPECT_EQ(Page()->ComboTempRiduttore->currentText(), QStringLiteral("2k"));
    EXPECT_TRUE(Page()->ComboSensoreMap->isVisibleTo(Page()));
    EXPECT_EQ(Page()->ComboSensoreMap->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(Restarts(), 1u);
}

TEST_F(SensorPage, TemperatureSensorChoicesWriteTheirTypes)
{
    ASSERT_NO_FATAL_FAILURE(OpenConnected());
    const struct
    {
        TKeyComboBox* Combo;
        int Item;
        int Type;
        int Shift;
        int Mask;
    } cases[] = {
        {Page()->ComboTempRiduttore, 2, 5, 0, 0x1F},
        {Page()->ComboTempRiduttore, 1, 0, 0, 0x1F},
        {Page()->ComboTempMotore, 0, 1, 5, 0x07},
        {Page()->ComboTempMotore, 2, 2, 5, 0x07},
    };
    // The shift and mask isolate one field: ComboTempRiduttore uses the low five bits and
    // ComboTempMotore bits 5 to 7, so each choice keeps the other field.
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Choose(c.Combo, c.Item));
        EXPECT_EQ(Sim.Param(GasTempTypeId) >> c.Shift & c.Mask, c.Type) << c.Combo->objectName().toStdString();
    }
    // Reloading maps the stored types back to items: type 0 to item 1 and type 2 to item 2, the
    // last two choices.
    FormConfig->TabSensore->PageShow();
    EXPECT_EQ(Page()->ComboTempRiduttore->currentIndex(), 1);
    EXPECT_EQ(Page()->ComboTempMotore->currentIndex(), 2);
}
