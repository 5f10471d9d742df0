// The petrol page against a simulated ECU: the stored options and values each choice loads as,
// what every idle and high-rpm choice writes and in which order, the choices an ECU that allows no
// petrol strategy gets while the page loads (with the notice that says so), and the partialisation.
#include "FormConfigFixture.h"

#include "NumericEdit.h"
#include "TabAutoTar.h"
#include "TabBenzina.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <functional>

namespace {

// Parameter ids as they appear in byte 1 of a write frame, the byte WrittenIds compares. Store
// writes Flag1 to element 0 of OptionWordsId and Flag2 to element 1.
constexpr int OptionWordsId = 3;
constexpr int EcuLevelId = 21;
constexpr int ConfigHeaderId = 53;
constexpr int UpperRpmId = 100;
constexpr int PetrolTimeId = 160;
constexpr int PetrolRpmId = 161;
// Store clears the three Flag2 bits before setting them again, so a bit left in the simulator by
// an earlier step never leaks into a case. The Flag1 bit is only ORed in.
constexpr int ContributionBit = 1 << 7;     // Flag2: option 20
constexpr int PetrolAtIdleBit = 1 << 8;     // Flag2: option 21
constexpr int PartialisationOffBit = 1 << 13; // Flag2: option 23
constexpr int AdvancedSequenceBit = 1 << 5; // Flag1: option 27
// Index passed to SelectPage to bring the petrol page to front.
constexpr int PetrolPage = 4;

// Raw times of the simulated car's clock (2560 ns a count).
constexpr int Ms2 = 781;
constexpr int Ms15 = 5859;
constexpr int Ms30 = 11719;

// The enumerator values index the radio arrays in IdleRadio and HighRadio, so their order must
// match the radio order there.
enum TIdle { Gas, Return, Petrol };
enum THigh { HighGas, HighPetrol, HighContribution };

// What the ECU holds for the petrol strategies.
struct TStored
{
    // The defaults are an ECU on gas everywhere: no petrol-at-idle bit, idle rpm 0, no
    // contribution, lower rpm 8500 and petrol time Ms30. The load cases read these values as the
    // two gas choices.
    bool PetrolAtIdle = false;
    int IdleRpm = 0;
    bool Contribution = false;
    int LowerRpm = 8500;
    int ContributionTime = 0;
    int PetrolTime = Ms30;
};

class PetrolPageFixture : public TFormConfigFixture
{
protected:
    // Flag1 keeps its current bits and only gains flag1. Flag2 loses the contribution,
    // petrol-at-idle and partialisation-off bits before flag2 and the struct's two bits are ORed
    // back, so those three bits reflect this call alone. The level goes to element 0 of EcuLevelId
    // and defaults to 2.
    void Store(const TStored& s, int level = 2, int flag1 = 0, int flag2 = 0)
    {
        const int f1 = Sim.Param(OptionWordsId, 0);
        const int f2 = Sim.Param(OptionWordsId, 1) & ~(ContributionBit | PetrolAtIdleBit | PartialisationOffBit);
        Sim.SetParam(OptionWordsId, 0, f1 | flag1);
        Sim.SetParam(OptionWordsId, 1,
                     f2 | flag2 | (s.Contribution ? ContributionBit : 0) | (s.PetrolAtIdle ? PetrolAtIdleBit : 0));
        // Element 0 of PetrolRpmId is the idle rpm and element 1 the lower rpm. Elements 1 and 3
        // of PetrolTimeId are the contribution and petrol times.
        Sim.SetParam(PetrolRpmId, 0, s.IdleRpm);
        Sim.SetParam(PetrolRpmId, 1, s.LowerRpm);
        Sim.SetParam(PetrolTimeId, 1, s.ContributionTime);
        Sim.SetParam(PetrolTimeId, 3, s.PetrolTime);
        Sim.SetParam(EcuLevelId, 0, level);
    }

    // Connects, opens the window and brings the petrol page to front, the frames before it forgotten.
    void ShowPage()
    {
        // A fatal failure here returns from ShowPage only, which is why callers wrap ShowPage in
        // ASSERT_NO_FATAL_FAILURE as well.
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
        Open();
        // The trace is cleared before SelectPage, so writes the page makes while it loads stay in
        // the trace, while the connect and open traffic does not.
        Sim.ClearTrace();
        FormConfig->SelectPage(PetrolPage);
    }

    TTabBenzina* Page() const { return FormConfig->TabBenzina; }
    QRadioButton* IdleRadio(int tag) const
    {
        // The tag must be 0 to 2 in TIdle order. The array is built anew on each call from the
        // page's current radios.
        return std::array{Page()->RadioGas, Page()->RadioRientro, Page()->RadioBenzina}[size_t(tag)];
    }
    QRadioButton* HighRadio(int tag) const
    {
        return std::array{Page()->RadioGasAltiGiri, Page()->RadioBenzinaAltiGiri,
                          Page()->RadioContributoAltiGiri}[size_t(tag)];
    }

    // The parameters the ECU was written, in the order of the frames; the configuration header,
    // whose official mark the first change clears, left out.
    std::vector<int> WrittenIds() const
    {
        std::vector<int> ids;
        // Byte 0 of a frame carries the function group above its low three bits, and byte 1
        // carries the parameter id. Only write-param and write-array frames count, and frames
        // shorter than two bytes are skipped.
        for (const std::vector<uint8_t>& frame : Sim.Trace())
            if (frame.size() >= 2 && (frame[0] >> 3 == fgWriteParam || frame[0] >> 3 == fgWriteArray) &&
                frame[1] != ConfigHeaderId)
                ids.push_back(frame[1]);
        return ids;
    }
};

// An idle choice writes the option words and then the rpm pair. A high-rpm choice also writes the
// two time elements and the upper rpm: five frames.
const std::vector<int> IdleWriteOrder = {OptionWordsId, PetrolRpmId};
const std::vector<int> HighRpmWriteOrder = {OptionWordsId, PetrolRpmId, PetrolTimeId, PetrolTimeId, UpperRpmId};

// ---- Loading: options and values to the checked choices, nothing written

struct TLoadCase
{
    const char* Name;
    TStored Stored;
    int Flag1;
    int Flag2;
    TIdle Idle;
    THigh High;
    bool IdleFree;     // the idle choices enabled
    bool HighRpmFree;  // the gas and petrol high-rpm choices enabled
};

// Aggregate initialisers fill TStored in field order, so {true, 0} is petrol at idle with idle rpm
// 0. Petrol needs both the bit and an rpm; either one alone reads as Return. A petrol time of Ms15
// or a lower rpm of 4500 each read as HighPetrol, and the contribution bit reads as
// HighContribution.
const TLoadCase LoadCases[] = {
    {"GasEverywhere", {}, 0, 0, Gas, HighGas, true, true},
    {"PetrolAtIdleWithoutRpmReturnsToPetrol", {true, 0}, 0, 0, Return, HighGas, true, true},
    {"IdleRpmWithoutOptionReturnsToPetrol", {false, 1100}, 0, 0, Return, HighGas, true, true},
    {"PetrolAtIdle", {true, 1100}, 0, 0, Petrol, HighGas, true, true},
    {"LowerPetrolTimeIsPetrol", {false, 0, false, 8500, 0, Ms15}, 0, 0, Gas, HighPetrol, true, true},
    {"LowerRpmIsPetrol", {false, 0, false, 4500, 0, Ms30}, 0, 0, Gas, HighPetrol, true, true},
    {"Contribution", {false, 0, true, 4500, Ms2, Ms15}, 0, 0, Gas, HighContribution, true, true},
    {"PartialisationOffLocksTheHighRpmChoices", {}, 0, PartialisationOffBit, Gas, HighGas, true, false},
    {"AdvancedSequenceLocksEveryChoice", {}, AdvancedSequenceBit, 0, Gas, HighGas, false, false},
};

class PetrolPageLoad : public PetrolPageFixture, public testing::WithParamInterface<TLoadCase>
{
};

} // namespace

// The trace was cleared before the page was selected, so an empty WrittenIds shows that loading
// only read the ECU.
TEST_P(PetrolPageLoad, ShowsTheStoredChoiceAndWritesNothing)
{
    const TLoadCase& c = GetParam();
    Store(c.Stored, 2, c.Flag1, c.Flag2);
    ASSERT_NO_FATAL_FAILURE(ShowPage());

    EXPECT_TRUE(IdleRadio(c.Idle)->isChecked());
    EXPECT_TRUE(HighRadio(c.High)->isChecked());
    EXPECT_TRUE(WrittenIds().empty());
    EXPECT_TRUE(Page()->LabelAvvisoStrategia->isHidden());
    // The partialisation check shows the Flag2 bit inverted: it is checked while the off bit is
    // clear.
    EXPECT_EQ(Page()->CheckParzializza->isChecked(), !(c.Flag2 & PartialisationOffBit));
    EXPECT_EQ(Page()->RadioGas->isEnabled(), c.IdleFree);
    EXPECT_EQ(Page()->CheckParzializza->isEnabled(), c.IdleFree);
    // The instant checkbox on the TabAutoTar page follows the same lock as the idle choices.
    EXPECT_EQ(FormConfig->TabAutoTar->CheckIstantaneo->isEnabled(), c.IdleFree);
    EXPECT_EQ(Page()->RadioGasAltiGiri->isEnabled(), c.HighRpmFree);
    EXPECT_EQ(Page()->RadioContributoAltiGiri->isEnabled(), c.HighRpmFree);
    // The rpm entries show only for the non-gas choices and the contribution time only for
    // contribution. The label's text id switches with contribution.
    EXPECT_EQ(Page()->EditGiriMinimoPerBenzina->isHidden(), c.Idle == Gas);
    EXPECT_EQ(Page()->EditGiriPerBenzina->isHidden(), c.High == HighGas);
    EXPECT_EQ(Page()->EditTempoBenzina1->isHidden(), c.High != HighContribution);
    EXPECT_EQ(Page()->LabelGiriPerBenzina->text(), Text(c.High == HighContribution ? 438 : 402));
}

// gtest uses the returned Name as the test's suffix, so each Name must be a distinct identifier.
INSTANTIATE_TEST_SUITE_P(Stored, PetrolPageLoad, testing::ValuesIn(LoadCases),
                         [](const testing::TestParamInfo<TLoadCase>& info) { return std::string(info.param.Name); });

namespace {

// ---- Choosing a strategy: its table on the wire, in order

struct TChoiceCase
{
    const char* Name;
    TStored Before;
    bool HighRpm; // a high-rpm choice, else an idle one
    int Tag;
    TStored After;
};

// Each Before differs from the choice under test, so the radio starts unchecked. Idle Gas writes
// rpm 0 with the bit clear, Return writes 1100 with the bit clear, and Petrol writes 1100 with the
// bit set. At high rpm, gas restores 8500 and Ms30, petrol writes 4500 and Ms15, and contribution
// adds Ms2 and its bit.
const TChoiceCase ChoiceCases[] = {
    {"IdleGas", {true, 1100}, false, Gas, {false, 0}},
    {"IdleReturnToPetrol", {}, false, Return, {false, 1100}},
    {"IdlePetrol", {}, false, Petrol, {true, 1100}},
    {"HighRpmGas", {false, 0, true, 4500, Ms2, Ms15}, true, HighGas, {false, 0, false, 8500, 0, Ms30}},
    {"HighRpmPetrol", {}, true, HighPetrol, {false, 0, false, 4500, 0, Ms15}},
    {"HighRpmContribution", {}, true, HighContribution, {false, 0, true, 4500, Ms2, Ms15}},
};

class PetrolChoice : public PetrolPageFixture, public testing::WithParamInterface<TChoiceCase>
{
};

} // namespace

TEST_P(PetrolChoice, WritesItsTableInOrder)
{
    const TChoiceCase& c = GetParam();
    Store(c.Before);
    // The upper rpm starts at 7000, so the 9000 expected after a high-rpm click shows that the
    // choice rewrote it.
    Sim.SetParam(UpperRpmId, 0, 7000);
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    ASSERT_TRUE(WrittenIds().empty());
    QRadioButton* radio = c.HighRpm ? HighRadio(c.Tag) : IdleRadio(c.Tag);
    ASSERT_FALSE(radio->isChecked());

    radio->click();

    EXPECT_TRUE(radio->isChecked());
    // The whole table is written even where a value does not change: HighRpmGas still sends five
    // frames.
    EXPECT_EQ(WrittenIds(), c.HighRpm ? HighRpmWriteOrder : IdleWriteOrder);
    const int flag2 = Sim.Param(OptionWordsId, 1);
    if (c.HighRpm) {
        EXPECT_EQ(bool(flag2 & ContributionBit), c.After.Contribution);
        EXPECT_EQ(Sim.Param(PetrolRpmId, 1), c.After.LowerRpm);
        EXPECT_EQ(Sim.Param(PetrolTimeId, 1), c.After.ContributionTime);
        EXPECT_EQ(Sim.Param(PetrolTimeId, 3), c.After.PetrolTime);
        EXPECT_EQ(Sim.Param(UpperRpmId), 9000);
        EXPECT_EQ(Page()->EditGiriSupBenzina->IntValue(), 9000);
        EXPECT_EQ(Page()->EditGiriPerBenzina->isHidden(), c.Tag == HighGas);
        EXPECT_EQ(Page()->EditTempoBenzina1->isHidden(), c.Tag != HighContribution);
    } else {
        EXPECT_EQ(bool(flag2 & PetrolAtIdleBit), c.After.PetrolAtIdle);
        EXPECT_EQ(Sim.Param(PetrolRpmId, 0), c.After.IdleRpm);
        EXPECT_EQ(Page()->EditGiriMinimoPerBenzina->IntValue(), c.After.IdleRpm);
        EXPECT_EQ(Page()->EditGiriMinimoPerBenzina->isHidden(), c.Tag == Gas);
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, PetrolChoice, testing::ValuesIn(ChoiceCases),
                         [](const testing::TestParamInfo<TChoiceCase>& info) { return std::string(info.param.Name); });

namespace {

// ---- The ECUs that allow no petrol strategy

struct TForcedCase
{
    const char* Name;
    int Level;
    uint8_t EcuType;
    TStored Stored;
    std::vector<int> Written;
    TIdle Idle;
    THigh High;
    bool Notice;
};

// Level 1 with petrol stored writes the idle table and then the high-rpm table, seven frames in
// all, ending on gas everywhere with the notice shown. Level 1 already on gas writes nothing and
// hides the notice. Type 50 at level 2 writes only the high-rpm table, keeps idle Petrol and hides
// the contribution radio. Type 55 at level 2 keeps everything.
const TForcedCase ForcedCases[] = {
    {"LevelOneGetsGasEverywhere", 1, 55, {true, 1100, true, 4500, Ms2, Ms15},
     {OptionWordsId, PetrolRpmId, OptionWordsId, PetrolRpmId, PetrolTimeId, PetrolTimeId, UpperRpmId}, Gas, HighGas,
     true},
    {"LevelOneOnGasAlready", 1, 55, {}, {}, Gas, HighGas, false},
    {"TypeWithoutContributionGetsGasAtHighRpm", 2, 50, {true, 1100, true, 4500, Ms2, Ms15}, HighRpmWriteOrder, Petrol,
     HighGas, true},
    {"LevelTwoKeepsItsChoices", 2, 55, {true, 1100, true, 4500, Ms2, Ms15}, {}, Petrol, HighContribution, false},
};

class PetrolForced : public PetrolPageFixture, public testing::WithParamInterface<TForcedCase>
{
};

} // namespace

TEST_P(PetrolForced, WritesGasWhileLoadingAndSaysSo)
{
    const TForcedCase& c = GetParam();
    // The identity is set before Store and the connect, so the ECU type in its second byte is the
    // one the page sees while it loads.
    Sim.SetIdentity({0x12, c.EcuType, 7, 4, 0, 0});
    Store(c.Stored, c.Level);
    ASSERT_NO_FATAL_FAILURE(ShowPage());

    EXPECT_EQ(WrittenIds(), c.Written);
    EXPECT_TRUE(IdleRadio(c.Idle)->isChecked());
    EXPECT_TRUE(HighRadio(c.High)->isChecked());
    EXPECT_EQ(Page()->LabelAvvisoStrategia->isVisible(), c.Notice);
    // The notice holds this text even while it is hidden.
    EXPECT_EQ(Page()->LabelAvvisoStrategia->text(), Text(940));
    EXPECT_EQ(Page()->RadioGas->isEnabled(), c.Level >= 2);
    EXPECT_EQ(Page()->RadioContributoAltiGiri->isHidden(), c.EcuType == 50);
    // Forcing gas at high rpm leaves 8500 and Ms30 in the ECU, the same values as the TStored
    // defaults.
    if (c.High == HighGas) {
        EXPECT_EQ(Sim.Param(PetrolRpmId, 1), 8500);
        EXPECT_EQ(Sim.Param(PetrolTimeId, 3), Ms30);
    }
    // The forcing is reported by the notice on the page, never by a message box.
    EXPECT_TRUE(Boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Ecus, PetrolForced, testing::ValuesIn(ForcedCases),
                         [](const testing::TestParamInfo<TForcedCase>& info) { return std::string(info.param.Name); });

class PetrolPage : public PetrolPageFixture
{
};

// With the partialisation off the engine runs on gas at high rpm and the high-rpm choices lock.
TEST_F(PetrolPage, PartialisationOffForcesGasAtHighRpm)
{
    Store({false, 0, false, 4500, 0, Ms15});
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    ASSERT_TRUE(Page()->RadioBenzinaAltiGiri->isChecked());

    // Unchecking writes the option words first and then the full high-rpm table as for HighGas:
    // six frames.
    Page()->CheckParzializza->click();

    std::vector<int> expected = {OptionWordsId};
    expected.insert(expected.end(), HighRpmWriteOrder.begin(), HighRpmWriteOrder.end());
    EXPECT_EQ(WrittenIds(), expected);
    EXPECT_TRUE(Sim.Param(OptionWordsId, 1) & PartialisationOffBit);
    EXPECT_TRUE(Page()->RadioGasAltiGiri->isChecked());
    // All three high-rpm radios lock, the checked gas one included, while the idle choices stay
    // enabled.
    EXPECT_FALSE(Page()->RadioGasAltiGiri->isEnabled());
    EXPECT_FALSE(Page()->RadioBenzinaAltiGiri->isEnabled());
    EXPECT_FALSE(Page()->RadioContributoAltiGiri->isEnabled());
    EXPECT_TRUE(Page()->RadioGas->isEnabled());
}

// The page's own entries write their element and show what the ECU holds.
TEST_F(PetrolPage, EntriesCommitTheirElement)
{
    // A stored HighPetrol, so the rpm and petrol-time entries are visible and can take focus.
    Store({false, 0, false, 4500, 0, Ms15});
    ASSERT_NO_FATAL_FAILURE(ShowPage());
    TNumericEdit* rpm = Page()->EditGiriPerBenzina;
    ASSERT_NO_FATAL_FAILURE(Focus(rpm));
    keyinput::Type(QStringLiteral("9500"));
    keyinput::Enter();
    // The typed 9500 reaches the ECU and the entry as 9000.
    EXPECT_EQ(Sim.Param(PetrolRpmId, 1), 9000);
    EXPECT_EQ(rpm->IntValue(), 9000);

    TNumericEdit* time = Page()->EditTempoBenzina3;
    ASSERT_NO_FATAL_FAILURE(Focus(time));
    keyinput::Type(Shown("20.004"));
    keyinput::Enter();
    // 7813 counts × 2560 ns comes to about 20.0 ms; the typed 20.004 does not survive as such.
    EXPECT_EQ(Sim.Param(PetrolTimeId, 3), 7813); // 20 ms
    EXPECT_EQ(Sim.Param(PetrolTimeId, 1), 0);
    // Each entry writes only its own element: one frame per entry, rpm first, and element 1 of
    // PetrolTimeId stays 0.
    EXPECT_EQ(WrittenIds(), (std::vector<int>{PetrolRpmId, PetrolTimeId}));
}
