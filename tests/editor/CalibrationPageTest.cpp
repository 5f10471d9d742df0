// The calibration page against a simulated ECU: what the stored options and values load as, the
// enrichment and extra-injection buttons with their limits and rounding, the OBD list, and the
// injection-sequence advance: its checks before any write, its writes and restart, the standard
// sequence restored, and failure reported as failure.
#include "CalibrationRules.h"
#include "FormConfigFixture.h"

#include "EcuReply.h"
#include "KeyComboBox.h"
#include "TabAutoTar.h"
#include "TabBenzina.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <functional>

namespace {

// Element 0 holds the bits named Flag1 below and element 1 those named Flag2; OptionWords2Id
// element 0 holds Flag3.
constexpr int OptionWordsId = 3;
constexpr int EcuLevelId = 21;
constexpr int SequenceId = 13;      // two rows of eight: the petrol order, the gas outputs
constexpr int InjectorOrderId = 14; // the ECU's own injector order
constexpr int EnrichmentId = 116;
constexpr int ExtraInjId = 155;
constexpr int ExclusionId = 172;
constexpr int EmulationOptionsId = 185;
constexpr int ObdTypeId = 187;
constexpr int OptionWords2Id = 192;
// The block Live fills: thirty bytes carrying the rpm and the status byte.
constexpr uint8_t LiveBlock = 1;
// Counted by Restarts: the command the page sends to have the ECU restart.
constexpr uint8_t ApplyRestartCommand = 18;
constexpr int CalibrationPage = 5;

constexpr int ExtraInjSensitivityOffBit = 1 << 9; // Flag1: option 2
constexpr int AdvancedSequenceBit = 1 << 5;       // Flag1: option 27
constexpr int SequentialChangeoverOffBit = 1 << 12; // Flag2: option 22
constexpr int AdaptivityBit = 1 << 15;            // Flag2: option 25
constexpr int CutExtraInjBit = 1 << 0;            // Flag3: option 0
constexpr int ObdErrorClearBit = 1 << 4;          // Flag3: option 4
constexpr int ObdSelectiveClearBit = 1 << 7;      // Flag3: option 7
constexpr uint8_t OnGas = 0x10;
constexpr uint8_t StatusBit7 = 0x80;
// Marks an order slot with no cylinder.
constexpr int Unused = 182;

// The simulated car: four cylinders in one bank. A valid order, and the outputs it advances to.
constexpr int ValidOrder[8] = {0, 1, 2, 3, Unused, Unused, Unused, Unused};
// StandardOutputs rotated by one used position: 1, 2, 4, 8 becomes 2, 4, 8, 1, and the unused
// slots stay 0.
constexpr int AdvancedOutputs[8] = {2, 4, 8, 1, 0, 0, 0, 0};
constexpr int StandardOutputs[8] = {1, 2, 4, 8, 0, 0, 0, 0};

class CalibrationPageFixture : public TFormConfigFixture
{
protected:
    void SetUp() override
    {
        // The base fixture first, then level 2 and a valid injector order, so each test starts
        // from them and overrides only what it needs.
        TFormConfigFixture::SetUp();
        Sim.SetParam(EcuLevelId, 0, 2);
        for (int i = 0; i < 8; ++i)
            Sim.SetParam(InjectorOrderId, i, ValidOrder[i]);
    }

    // ORs into the stored element, keeping its other bits.
    void SetBits(int id, int element, int bits) { Sim.SetParam(id, element, Sim.Param(id, element) | bits); }

    void ShowPage()
    {
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
        Open();
        // Cleared after the initial read so that Writes, Frames and Restarts count only what the
        // page sends from here on.
        Sim.ClearTrace();
        FormConfig->SelectPage(CalibrationPage);
    }

    // One tick of the window with this live frame: rpm and status byte.
    void Live(int rpm, uint8_t status)
    {
        // Little-endian rpm in bytes 0 and 1, status in byte 11: 1501 is stored as 0xDD, 0x05.
        std::vector<uint8_t> frame(30, 0);
        frame[0] = uint8_t(rpm);
        frame[1] = uint8_t(rpm >> 8);
        frame[11] = status;
        Sim.SetBlock(LiveBlock, frame);
        // One tick takes in the block; the trace is cleared afterwards so that the tick's own
        // frames are not counted.
        FormConfig->TimerDatiTimer();
        Sim.ClearTrace();
    }

    TTabAutoTar* Page() const { return FormConfig->TabAutoTar; }
    QCheckBox* Advance() const { return Page()->CheckModificaSequenza2; }
    // Memory writes are not counted here.
    size_t AllWrites() const { return Frames(fgWriteParam) + Frames(fgWriteArray); }
    size_t Restarts() const { return Frames(fgCommand, ApplyRestartCommand); }
    // The second row of SequenceId, elements 8 to 15: the gas outputs.
    std::vector<int> Outputs() const
    {
        std::vector<int> row;
        for (int i = 0; i < 8; ++i)
            row.push_back(Sim.Param(SequenceId, 8 + i));
        return row;
    }
    // Only the last box counts, and BoxIcon masks away everything but the icon bits.
    QString BoxText() const { return Boxes.Shown().empty() ? QString() : Boxes.Shown().back().Text; }
    unsigned BoxIcon() const { return Boxes.Shown().empty() ? 0 : Boxes.Shown().back().Flags & MB_ICONMASK; }
};

// ---- Loading

struct TLoadCase
{
    const char* Name;
    // Applied to Sim before the page reads the ECU.
    std::function<void(TEcuSimulator&)> Store;
    bool Advanced, Sequential, Sensitivity, Adaptivity, ErrorClear, SelectiveClear, Inverted;
    int ObdItem;
    int Enrichment;
    int ExtraInj;
};

// As shipped no option bit is set, yet Sequential and Sensitivity are expected checked: their bits
// switch those options off.
const TLoadCase LoadCases[] = {
    {"CarAsShipped", [](TEcuSimulator&) {}, false, true, true, false, false, false, false, 0, 0, 0},
    {"EveryOptionSet",
     [](TEcuSimulator& sim) {
         sim.SetParam(OptionWordsId, 0, sim.Param(OptionWordsId, 0) | AdvancedSequenceBit | ExtraInjSensitivityOffBit);
         sim.SetParam(OptionWordsId, 1, sim.Param(OptionWordsId, 1) | SequentialChangeoverOffBit | AdaptivityBit);
         sim.SetParam(OptionWords2Id, 0, ObdErrorClearBit | ObdSelectiveClearBit);
         // 0x11 sets the trim-direction bit 0x01 along with 0x10, so Inverted is expected.
         sim.SetParam(EmulationOptionsId, 0, 0x11);
         // 255 is "none", shown as item 8, the last one; 3 in the next case is shown as item 3.
         sim.SetParam(ObdTypeId, 0, 255);
         sim.SetParam(EnrichmentId, 0, -35);
         // At 0.2 ms a position, one millisecond lands on position 5.
         sim.SetParam(ExtraInjId, 1, 391); // 1.00 ms
     },
     true, false, false, true, true, true, true, 8, -35, 5},
    {"ObdIndexAndTimeBetweenSteps",
     [](TEcuSimulator& sim) {
         sim.SetParam(ObdTypeId, 0, 3);
         sim.SetParam(EnrichmentId, 0, 12);
         sim.SetParam(ExtraInjId, 1, 1367); // 3.4995 ms: nearest step 17
     },
     false, true, true, false, false, false, false, 3, 12, 17},
};

class CalibrationLoad : public CalibrationPageFixture, public testing::WithParamInterface<TLoadCase>
{
};

} // namespace

// Loading only reads: no write, no restart and no box, whatever the stored options.
TEST_P(CalibrationLoad, ShowsTheStoredOptionsAndValuesAndWritesNothing)
{
    const TLoadCase& c = GetParam();
    c.Store(Sim);
    ASSERT_NO_FATAL_FAILURE(ShowPage());

    EXPECT_EQ(Advance()->isChecked(), c.Advanced);
    EXPECT_EQ(Page()->CheckIstantaneo->isChecked(), c.Sequential);
    EXPECT_EQ(Page()->CheckExtraInj->isChecked(), c.Sensitivity);
    EXPECT_EQ(Page()->PanelTrackInj->isEnabled(), c.Sensitivity);
    EXPECT_EQ(Page()->CheckAdattativita->isChecked(), c.Adaptivity);
    EXPECT_EQ(FormConfig->LabCorrGas->isHidden(), !c.Adaptivity);
    EXPECT_EQ(Page()->CheckAzzeraErroriObd->isChecked(), c.ErrorClear);
    EXPECT_EQ(Page()->CheckAzzeraBlackListObd->isChecked(), c.SelectiveClear);
    EXPECT_EQ(Page()->RadioAdattaInvertiti->isChecked(), c.Inverted);
    EXPECT_EQ(Page()->RadioAdattaDiritti->isChecked(), !c.Inverted);
    EXPECT_EQ(Page()->ComboTipoObd->currentIndex(), c.ObdItem);
    EXPECT_EQ(Page()->TrackBarArricchimento->value(), c.Enrichment);
    EXPECT_EQ(Page()->TrackBarExtraInj->value(), c.ExtraInj);
    // With the advance on, the sequential changeover and the gas choice are disabled.
    EXPECT_EQ(Page()->CheckIstantaneo->isEnabled(), !c.Advanced);
    EXPECT_EQ(FormConfig->TabBenzina->RadioGas->isEnabled(), !c.Advanced);
    EXPECT_EQ(AllWrites(), 0u);
    EXPECT_EQ(Restarts(), 0u);
    EXPECT_TRUE(Boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Stored, CalibrationLoad, testing::ValuesIn(LoadCases),
                         [](const testing::TestParamInfo<TLoadCase>& info) { return std::string(info.param.Name); });

namespace {

// ---- The buttons: one step, within the bar, the value read back

struct TButtonCase
{
    const char* Name;
    bool Enrichment; // else the extra-injection time
    int Stored;      // raw on the ECU before
    int Direction;
    int Written;     // raw on the ECU after
    int Bar;
};

// Enrichment moves by 5 and stops at plus or minus 50; extra injection moves one 0.2 ms position
// between 0 and 18; a step at a limit still writes the limit once.
const TButtonCase ButtonCases[] = {
    {"PlusStopsAt50", true, 48, +1, 50, 50},
    {"PlusAt50WritesItAgain", true, 50, +1, 50, 50},
    {"MinusStopsAtMinus50", true, -47, -1, -50, -50},
    {"MinusMovesFive", true, 0, -1, -5, -5},
    {"ExtraMinusAt0WritesZero", false, 0, -1, 0, 0},
    {"ExtraPlusAt9WritesTwoMs", false, 703, +1, 781, 10},   // 1.8 ms -> 2.0 ms
    {"ExtraPlusAt18WritesItAgain", false, 1406, +1, 1406, 18}, // 3.6 ms
};

class CalibrationButton : public CalibrationPageFixture, public testing::WithParamInterface<TButtonCase>
{
};

} // namespace

TEST_P(CalibrationButton, MovesOneStepWithinTheBarAndShowsTheEcuValue)
{
    const TButtonCase& c = GetParam();
    const int id = c.Enrichment ? EnrichmentId : ExtraInjId;
    // Enrichment is element 0 of its parameter, the extra-injection time element 1.
    const int element = c.Enrichment ? 0 : 1;
    Sim.SetParam(uint8_t(id), element, c.Stored);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    QPushButton* button = c.Enrichment ? (c.Direction > 0 ? Page()->ButtonPlus : Page()->ButtonMinus)
                                       : (c.Direction > 0 ? Page()->ButtonPlusExtraInj : Page()->ButtonMinusExtraInj);
    QSlider* bar = c.Enrichment ? Page()->TrackBarArricchimento : Page()->TrackBarExtraInj;

    button->click();

    // Exactly one write even when the value is already at its limit.
    EXPECT_EQ(Writes(id), 1u);
    EXPECT_EQ(Sim.Param(uint8_t(id), element), c.Written);
    EXPECT_EQ(bar->value(), c.Bar);
    EXPECT_FALSE(bar->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Buttons, CalibrationButton, testing::ValuesIn(ButtonCases),
                         [](const testing::TestParamInfo<TButtonCase>& info) { return std::string(info.param.Name); });

// A time read back lands on the nearest step, a half step on the even one.
TEST(CalibrationRules, ExtraInjectionTimeRoundsHalvesToEven)
{
    // In 0.2 ms positions: 0.5 ms is 2.5, rounded to the even 2; 3.5 ms is 17.5, rounded to 18;
    // 0.29 ms is 1.45, rounded to 1.
    const std::pair<double, int> cases[] = {{0.0, 0}, {0.1, 0}, {0.5, 2}, {0.9, 4}, {1.5, 8},
                                            {1.79968, 9}, {2.5, 12}, {3.5, 18}, {0.29, 1}};
    for (const auto& [ms, position] : cases)
        EXPECT_EQ(TCalibrationRules::ExtraInjPosition(ms), position) << ms;
}

namespace {

// ---- The sequence advance: every check before the first write

enum class TLink { Online, Offline };

struct TAdvanceCase
{
    const char* Name;
    TLink Link;
    int Rpm;
    uint8_t Status;
    bool ValidOrder;
    int TextId;
    // Appended after Text(TextId) in the expected box.
    const char* Suffix; // after the text
    bool Advanced;
};

// Offline is refused with 419; gas, a missing status bit 7 and more than 1500 rpm with 420; an
// invalid order with 421 and its suffix; 1500 rpm itself is accepted with 422.
const TAdvanceCase AdvanceCases[] = {
    {"RefusedOffLine", TLink::Offline, 800, StatusBit7, true, 419, "", false},
    {"RefusedOnGas", TLink::Online, 800, StatusBit7 | OnGas, true, 420, "", false},
    {"RefusedWithoutStatusBit7", TLink::Online, 800, 0, true, 420, "", false},
    {"RefusedAbove1500Rpm", TLink::Online, 1501, StatusBit7, true, 420, "", false},
    {"RefusedOnAnInvalidOrder", TLink::Online, 800, StatusBit7, false, 421, " -3", false},
    {"AcceptedAtIdleOnPetrol", TLink::Online, 1500, StatusBit7, true, 422, "", true},
};

class CalibrationAdvance : public CalibrationPageFixture, public testing::WithParamInterface<TAdvanceCase>
{
};

} // namespace

TEST_P(CalibrationAdvance, ChecksBeforeItWrites)
{
    const TAdvanceCase& c = GetParam();
    // An all-zero injector order is the invalid one.
    if (!c.ValidOrder)
        for (int i = 0; i < 8; ++i)
            Sim.SetParam(InjectorOrderId, i, 0);
    // All four bits set, so clearing them on success shows.
    Sim.SetParam(ExclusionId, 0, 0x0F);
    // Read before any change, so a refusal can be shown to leave the outputs as they were.
    const std::vector<int> outputsBefore = Outputs();
    if (c.Link == TLink::Offline) {
        // The offline case loads without the link and gets no live tick.
        ASSERT_NO_FATAL_FAILURE(LoadOffline());
        Open();
        FormConfig->SelectPage(CalibrationPage);
    } else {
        ASSERT_NO_FATAL_FAILURE(ShowPage());
        Live(c.Rpm, c.Status);
    }

    Advance()->click();

    EXPECT_EQ(BoxText(), Text(c.TextId) + QLatin1String(c.Suffix));
    EXPECT_EQ(BoxIcon(), c.Advanced ? unsigned(MB_ICONINFORMATION) : unsigned(MB_ICONSTOP));
    EXPECT_EQ(Advance()->isChecked(), c.Advanced);
    // Option 27 in StreamDati follows the Flag1 bit on the ECU.
    EXPECT_EQ(StreamDati->GetOptionFlag(27), c.Advanced);
    EXPECT_EQ(bool(Sim.Param(OptionWordsId, 0) & AdvancedSequenceBit), c.Advanced);
    // One restart on success, none on any refusal.
    EXPECT_EQ(Restarts(), c.Advanced ? 1u : 0u);
    if (c.Advanced) {
        EXPECT_EQ(Outputs(), std::vector<int>(std::begin(AdvancedOutputs), std::end(AdvancedOutputs)));
        EXPECT_EQ(Sim.Param(ExclusionId), 0);
        // StatusWord is reset to 0 as well.
        EXPECT_EQ(StreamDati->StatusWord, 0);
        EXPECT_FALSE(FormConfig->TabBenzina->RadioGas->isEnabled());
        EXPECT_FALSE(FormConfig->TabBenzina->CheckSplitFuel->isEnabled());
    } else {
        // A refusal comes before any write.
        EXPECT_EQ(AllWrites(), 0u);
        EXPECT_EQ(Outputs(), outputsBefore);
        EXPECT_EQ(Sim.Param(ExclusionId), 0x0F);
        EXPECT_EQ(FormConfig->TabBenzina->RadioGas->isEnabled(), true);
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, CalibrationAdvance, testing::ValuesIn(AdvanceCases),
                         [](const testing::TestParamInfo<TAdvanceCase>& info) { return std::string(info.param.Name); });

class CalibrationPage : public CalibrationPageFixture
{
protected:
    // The ECU refuses the apply command: its restart fails.
    void RefuseRestart()
    {
        // Replaces the handler of the apply command with an error reply carrying
        // ErrorDetailRefused.
        Sim.Edit([](TEcuModel& ecu) {
            ecu.SetCommand(ApplyRestartCommand,
                           [](const TEcuRequest&) { return TEcuReply::Error(0, ErrorDetailRefused); });
        });
    }
};

// What another page does: unchecking the box in code restores the standard sequence.
TEST_F(CalibrationPage, UncheckingRestoresTheStandardSequence)
{
    // The advance stored as on, so that unchecking has something to restore.
    SetBits(OptionWordsId, 0, AdvancedSequenceBit);
    for (int i = 0; i < 8; ++i)
        Sim.SetParam(SequenceId, 8 + i, AdvancedOutputs[i]);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    ASSERT_TRUE(Advance()->isChecked());

    Advance()->setChecked(false);

    EXPECT_FALSE(Sim.Param(OptionWordsId, 0) & AdvancedSequenceBit);
    EXPECT_EQ(Outputs(), std::vector<int>(std::begin(StandardOutputs), std::end(StandardOutputs)));
    EXPECT_EQ(Restarts(), 1u);
    EXPECT_EQ(BoxText(), Text(423));
    EXPECT_EQ(BoxIcon(), unsigned(MB_ICONINFORMATION));
    EXPECT_TRUE(FormConfig->TabBenzina->RadioGas->isEnabled());
}

TEST_F(CalibrationPage, RefusedWriteOnRestoreIsReportedAsFailure)
{
    SetBits(OptionWordsId, 0, AdvancedSequenceBit);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    // A rejection injected into the simulator makes the restore fail.
    Sim.InjectReject(0x10, 1);
    Advance()->setChecked(false);
    EXPECT_EQ(BoxText(), Text(942));
    EXPECT_EQ(BoxIcon(), unsigned(MB_ICONSTOP));
}

TEST_F(CalibrationPage, FailedRestartIsReportedAsFailure)
{
    SetBits(OptionWordsId, 0, AdvancedSequenceBit);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    RefuseRestart();
    Advance()->setChecked(false);
    EXPECT_EQ(BoxText(), Text(942));

    // The restart is still refused; an idle petrol live frame lets the advance pass its checks, so
    // only the restart can fail.
    Live(800, StatusBit7);
    Advance()->click();
    // The option bit is written before the restart, so it stays set though the box reports
    // failure.
    EXPECT_TRUE(Sim.Param(OptionWordsId, 0) & AdvancedSequenceBit);
    EXPECT_EQ(BoxText(), Text(941));
    EXPECT_EQ(BoxIcon(), unsigned(MB_ICONSTOP));
}

// "None" is the value 255; the ECU restarts to take the connection type.
TEST_F(CalibrationPage, ObdConnectionNoneWrites255AndRestarts)
{
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    TKeyComboBox* combo = Page()->ComboTipoObd;
    ASSERT_TRUE(combo->isEnabled());
    // The last item is "none".
    combo->setCurrentIndex(combo->count() - 1);
    // The choice is written through the key handler, with Enter given as char 13.
    QChar enter(13);
    FormConfig->ComboTipoObdKeyPress(combo, enter);
    EXPECT_EQ(Sim.Param(ObdTypeId), TCalibrationRules::ObdNone);
    EXPECT_EQ(Restarts(), 1u);
    EXPECT_EQ(combo->currentIndex(), combo->count() - 1);
}

TEST_F(CalibrationPage, CuttingExtraInjectionsHidesTheirSensitivity)
{
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    // The first click sets bit 0 of Flag3 and hides the sensitivity; the second click shows it
    // again.
    Page()->CheckTagliaExtraIniettate->click();
    EXPECT_TRUE(Sim.Param(OptionWords2Id, 0) & CutExtraInjBit);
    EXPECT_TRUE(Page()->CheckExtraInj->isHidden());
    EXPECT_TRUE(Page()->PanelTrackInj->isHidden());
    Page()->CheckTagliaExtraIniettate->click();
    EXPECT_FALSE(Page()->CheckExtraInj->isHidden());
}

TEST_F(CalibrationPage, TrimDirectionKeepsTheOtherOptionBits)
{
    // Only the direction bit 0x01 changes; 0x10 stays.
    Sim.SetParam(EmulationOptionsId, 0, 0x10);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    Page()->RadioAdattaInvertiti->click();
    EXPECT_EQ(Sim.Param(EmulationOptionsId), 0x11);
    Page()->RadioAdattaDiritti->click();
    EXPECT_EQ(Sim.Param(EmulationOptionsId), 0x10);
}

TEST_F(CalibrationPage, AdaptivityShowsItsLivePanelReadout)
{
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    Page()->CheckAdattativita->click();
    // Bit 15 of Flag2, and both gas-correction labels of the window show.
    EXPECT_TRUE(Sim.Param(OptionWordsId, 1) & AdaptivityBit);
    EXPECT_FALSE(FormConfig->LabCorrGas->isHidden());
    EXPECT_FALSE(FormConfig->LabelCorrGas->isHidden());
}

// Four cylinders in two banks move by two used positions.
TEST_F(CalibrationPage, TwoBanksAdvanceByTwoPositions)
{
    // Cleared, the car has two banks, and the outputs move by two used positions: 1, 2, 4, 8
    // becomes 4, 8, 1, 2.
    constexpr int SingleBankBit = 1 << 2; // Flag1
    Sim.SetParam(OptionWordsId, 0, Sim.Param(OptionWordsId, 0) & ~SingleBankBit);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    Live(800, StatusBit7);
    Advance()->click();
    EXPECT_EQ(BoxText(), Text(422));
    EXPECT_EQ(Outputs(), (std::vector<int>{4, 8, 1, 2, 0, 0, 0, 0}));
}

// An order the ECU accepts but that cannot be rotated: the standard sequence comes back, and the
// option, the injectors and the restart are left alone.
TEST_F(CalibrationPage, RotationFailureRestoresTheStandardSequence)
{
    // Differs from the valid order only in its first entry, 4 instead of 0.
    const int order[8] = {4, 1, 2, 3, Unused, Unused, Unused, Unused};
    for (int i = 0; i < 8; ++i)
        Sim.SetParam(InjectorOrderId, i, order[i]);
    // Outputs zeroed first, so the standard outputs seen afterwards must have been written back.
    for (int i = 0; i < 8; ++i)
        Sim.SetParam(SequenceId, 8 + i, 0);
    // Set so that the exclusion can be shown to be left alone.
    Sim.SetParam(ExclusionId, 0, 0x0F);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    Live(800, StatusBit7);

    Advance()->click();

    EXPECT_EQ(BoxText(), Text(418));
    EXPECT_EQ(BoxIcon(), unsigned(MB_ICONSTOP));
    EXPECT_FALSE(Advance()->isChecked());
    EXPECT_FALSE(Sim.Param(OptionWordsId, 0) & AdvancedSequenceBit);
    EXPECT_EQ(Outputs(), std::vector<int>(std::begin(StandardOutputs), std::end(StandardOutputs)));
    EXPECT_EQ(Sim.Param(ExclusionId), 0x0F);
    EXPECT_EQ(Restarts(), 0u);
}
