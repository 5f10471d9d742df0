// The K-map and lambda pages against a simulated ECU: the bank count with the controls that depend
// on it, the second bank's corrector written to every element, the lambda type with its restart
// and the defaults the next tick writes, the probe positions, the cut-off pair, and the lambda
// page's rules as a table.
#include "FormConfigFixture.h"

#include "KeyComboBox.h"
#include "LambdaPageRules.h"
#include "NumericEdit.h"
#include "TabAutoTar.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"

#include <QCheckBox>
#include <QLabel>

namespace {

constexpr int OptionWordsId = 3;
constexpr int LambdaTypeId = 4;
constexpr int EcuLevelId = 21;
constexpr int EmulationHighId = 71;
constexpr int EmulationLowId = 72;
constexpr int ReferenceRowId = 130;
constexpr int ReferenceMapId = 112;
constexpr int SecondBankId = 158;
constexpr int ProbePositionsId = 171;
constexpr int CutoffId = 50;
constexpr int ConfigNameId = 53; // its first byte is the official mark the first change clears
constexpr uint8_t ApplyRestartCommand = 18;
constexpr int32_t SingleBankBit = 1 << 2; // Flag1
constexpr int SimulatedFlag1 = 1044;      // the simulated car: one bank
constexpr int KMapPage = 3;
constexpr int LambdaPage = 1;
constexpr int LevelWithProbes = 2;

// The simulated ECU as a test wants it before the configuration is read.
struct TCar
{
    uint8_t EcuType = 55;
    bool ProbesReported = false;
    int Banks = 1;
};

class KMapLambdaPages : public TFormConfigFixture
{
protected:
    void ReadCar(const TCar& car)
    {
        Sim.SetIdentity({0x12, car.EcuType, 7, 4, 0, 0});
        Sim.SetParam(EcuLevelId, 0, car.ProbesReported ? LevelWithProbes : 0);
        Sim.SetParam(OptionWordsId, 0, car.Banks == 2 ? SimulatedFlag1 & ~SingleBankBit : SimulatedFlag1 | SingleBankBit);
        ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
        ASSERT_EQ(StreamDati->LambdaProbesSupported != 0, car.ProbesReported);
    }

    // Opens a closed list with Enter, moves in it and closes it with Enter, as the user chooses.
    void Choose(TKeyComboBox* combo, int index)
    {
        ASSERT_NO_FATAL_FAILURE(Focus(combo));
        keyinput::Enter();
        ASSERT_TRUE(combo->DroppedDown());
        while (combo->currentIndex() < index)
            keyinput::Down();
        while (combo->currentIndex() > index)
            keyinput::Up();
        keyinput::Enter();
        ASSERT_FALSE(combo->DroppedDown());
    }

    // The writes (id, element, value) and restarts (id 0x100 + command) on the wire, in order,
    // but for the official mark.
    std::vector<std::tuple<int, int, int>> WritesAndRestarts() const
    {
        std::vector<std::tuple<int, int, int>> seen;
        for (const std::vector<uint8_t>& f : Sim.Trace()) {
            const int group = f[0] >> 3;
            if (f[1] == ConfigNameId)
                continue;
            if (group == fgWriteParam && f.size() == 5)
                seen.emplace_back(f[1], f[2], f[3]);
            else if (group == fgWriteParam || group == fgWriteArray)
                seen.emplace_back(f[1], -1, -1);
            else if (group == fgCommand && f[1] == ApplyRestartCommand)
                seen.emplace_back(0x100 + ApplyRestartCommand, -1, -1);
        }
        return seen;
    }

    static bool Visible(const QWidget* w) { return !w->isHidden(); }
};

// ---- The lambda page's rules

struct TRulesCase
{
    int EcuType;
    bool ProbesSupported;
    bool OffsetEmulation;
    TLambdaPageRules Expected; // list 1, list 2, front levels, rear levels
};

const TRulesCase RulesCases[] = {
    {55, false, false, {false, false, true, false}},
    {55, true, false, {true, true, true, true}},
    {55, true, true, {true, true, false, true}},
    {55, false, true, {false, false, false, false}},
    {50, true, false, {true, false, true, true}},
    {79, true, false, {true, false, true, true}},
    {88, true, true, {true, false, false, true}},
    {88, false, false, {false, false, true, false}},
    {93, true, false, {true, true, true, true}},
};

} // namespace

TEST(LambdaPageRules, ProbeListsAndEmulationLevelsFollowTypeProbesAndOffsets)
{
    for (const TRulesCase& c : RulesCases) {
        const TLambdaPageRules r = TLambdaPageRules::Of({c.EcuType, c.ProbesSupported, c.OffsetEmulation});
        EXPECT_EQ(r.ProbeList1, c.Expected.ProbeList1) << c.EcuType << c.ProbesSupported << c.OffsetEmulation;
        EXPECT_EQ(r.ProbeList2, c.Expected.ProbeList2) << c.EcuType << c.ProbesSupported << c.OffsetEmulation;
        EXPECT_EQ(r.FrontLevels, c.Expected.FrontLevels) << c.EcuType << c.ProbesSupported << c.OffsetEmulation;
        EXPECT_EQ(r.RearLevels, c.Expected.RearLevels) << c.EcuType << c.ProbesSupported << c.OffsetEmulation;
    }
}

// ---- Bank count

namespace {

struct TBankCase
{
    const char* Name;
    TCar Car;
    int Choice; // item index: 0 one bank, 1 two banks
    bool Corrector;
    bool Lambda2;
};

const TBankCase BankCases[] = {
    {"TwoBanksShowTheCorrectorAndLambda2", {55, false, 1}, 1, true, true},
    {"TwoBanksOnAnEcuWithOneProbeShowNoLambda2", {88, true, 1}, 1, true, false},
    {"OneBankHidesTheCorrectorAndLambda2", {55, false, 2}, 0, false, false},
    {"OneBankKeepsLambda2WhereTheEcuReportsItsProbes", {55, true, 2}, 0, false, true},
};

class BankCount : public KMapLambdaPages, public testing::WithParamInterface<TBankCase>
{
};

} // namespace

// The Enter that opens the list writes nothing; the Enter that closes it writes the bank count,
// shows the controls that depend on it and switches the sequence advance off.
TEST_P(BankCount, CommitOnTheClosingEnterShowsTheBankControls)
{
    const TBankCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ReadCar(c.Car));
    Open();
    FormConfig->SelectPage(KMapPage);
    TTabKCoefficienti* k = FormConfig->TabKCoefficienti;
    auto* advance = FormConfig->TabAutoTar->findChild<QCheckBox*>(QStringLiteral("CheckModificaSequenza2"));
    ASSERT_NE(advance, nullptr);
    // Checked as the calibration page shows an advanced sequence: loading, nothing written.
    FormConfig->LoadingControls = true;
    advance->setChecked(true);
    FormConfig->LoadingControls = false;
    int unchecked = 0;
    QObject::connect(advance, &QCheckBox::toggled, [&unchecked](bool on) { unchecked += on ? 0 : 1; });
    ASSERT_EQ(k->ComboNumeroSonde->currentIndex(), c.Car.Banks - 1);

    ASSERT_NO_FATAL_FAILURE(Focus(k->ComboNumeroSonde));
    keyinput::Enter();
    ASSERT_TRUE(k->ComboNumeroSonde->DroppedDown());
    EXPECT_EQ(Writes(OptionWordsId), 0u);
    EXPECT_TRUE(advance->isChecked());
    (c.Choice > k->ComboNumeroSonde->currentIndex()) ? keyinput::Down() : keyinput::Up();
    keyinput::Enter();

    // The bank count, then the advance switched off by the calibration page's handler.
    EXPECT_EQ(Writes(OptionWordsId), 2u);
    EXPECT_EQ((Sim.Param(OptionWordsId) & SingleBankBit) == 0, c.Choice == 1);
    EXPECT_EQ(Visible(k->EditCorrBancata2), c.Corrector);
    EXPECT_EQ(Visible(k->LabelCorrBancata2), c.Corrector);
    EXPECT_EQ(Visible(FormConfig->LabelLambda2), c.Lambda2);
    EXPECT_EQ(Visible(FormConfig->LabLambda2), c.Lambda2);
    EXPECT_FALSE(advance->isChecked());
    EXPECT_EQ(unchecked, 1);
}

INSTANTIATE_TEST_SUITE_P(Choices, BankCount, testing::ValuesIn(BankCases),
                         [](const testing::TestParamInfo<TBankCase>& info) { return std::string(info.param.Name); });

// ---- Second-bank corrector

namespace {

struct TCorrectorCase
{
    const char* Name;
    const char* Typed;
    bool FirstRefused;
    int Sent;   // the value every element was sent
    int Shown;  // element 0 read back
};

const TCorrectorCase CorrectorCases[] = {
    {"EveryElementGetsTheValue", "5", false, 5, 5},
    {"NegativeBeyondTheLimitIsSentAsTheLimit", "-35", false, -20, -20},
    {"RefusedFirstElementShowsItsOldValue", "5", true, 5, 0},
};

class SecondBankCorrector : public KMapLambdaPages, public testing::WithParamInterface<TCorrectorCase>
{
};

} // namespace

TEST_P(SecondBankCorrector, EnterWritesAllTwelveElementsInOrderAndShowsElementZero)
{
    const TCorrectorCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ReadCar({55, false, 2}));
    Open();
    FormConfig->SelectPage(KMapPage);
    TNumericEdit* entry = FormConfig->TabKCoefficienti->EditCorrBancata2;
    ASSERT_NO_FATAL_FAILURE(Focus(entry));
    if (c.FirstRefused)
        Sim.InjectReject(0x10, 1);
    keyinput::Type(QString::fromLatin1(c.Typed));
    keyinput::Enter();

    std::vector<std::tuple<int, int, int>> expected;
    for (int i = 0; i < 12; ++i)
        expected.emplace_back(SecondBankId, i, uint8_t(c.Sent));
    EXPECT_EQ(WritesAndRestarts(), expected);
    EXPECT_EQ(entry->text(), QString::number(c.Shown));
    EXPECT_EQ(Sim.Param(SecondBankId, 11), c.Sent);
}

INSTANTIATE_TEST_SUITE_P(Values, SecondBankCorrector, testing::ValuesIn(CorrectorCases),
                         [](const testing::TestParamInfo<TCorrectorCase>& info) { return std::string(info.param.Name); });

// ---- Lambda type

namespace {

struct TLambdaTypeCase
{
    const char* Name;
    int Choice;
    int Threshold; // raw value every threshold gets
    bool FrontLevelsAfter;
};

const TLambdaTypeCase LambdaTypeCases[] = {
    {"ZeroToOneVoltSetsHalfAVolt", 0, 26, true},
    {"UegoSetsZeroOffsetsAndLocksTheFrontLevels", 4, 127, false},
};

class LambdaType : public KMapLambdaPages, public testing::WithParamInterface<TLambdaTypeCase>
{
};

} // namespace

// The type, the 48 thresholds and the restart, in that order; the type's defaults wait for the
// next tick, which writes them and shows the emulation levels again.
TEST_P(LambdaType, ChoiceWritesTypeThresholdsRestartsAndTheTickWritesTheDefaults)
{
    const TLambdaTypeCase& c = GetParam();
    Sim.SetParam(LambdaTypeId, 0, 40); // "0 - 5 Volt"
    for (int i = 0; i < 12; ++i)
        Sim.SetParam(ReferenceRowId, i, 100);
    for (int i = 0; i < 36; ++i)
        Sim.SetParam(ReferenceMapId, i, 100);
    Sim.SetParam(EmulationHighId, 0, 200);
    Sim.SetParam(EmulationLowId, 0, 100);
    ASSERT_NO_FATAL_FAILURE(ReadCar({}));
    Open();
    FormConfig->SelectPage(LambdaPage);
    TTabLambda* l = FormConfig->TabLambda;
    ASSERT_EQ(l->ComboTipoLambda->currentIndex(), 1);

    ASSERT_NO_FATAL_FAILURE(Choose(l->ComboTipoLambda, c.Choice));

    const auto seen = WritesAndRestarts();
    ASSERT_EQ(seen.size(), 50u);
    EXPECT_EQ(std::get<0>(seen.front()), LambdaTypeId);
    for (size_t i = 1; i < 49; ++i)
        EXPECT_TRUE(std::get<0>(seen[i]) == ReferenceRowId || std::get<0>(seen[i]) == ReferenceMapId) << i;
    EXPECT_EQ(std::get<0>(seen.back()), 0x100 + ApplyRestartCommand);
    EXPECT_EQ(Writes(ReferenceRowId), 12u);
    EXPECT_EQ(Writes(ReferenceMapId), 36u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Sim.Param(ReferenceRowId, i), c.Threshold) << i;
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(Sim.Param(ReferenceMapId, i), c.Threshold) << i;
    EXPECT_TRUE(FormConfig->LambdaDefaultsPending);
    EXPECT_NE(l->EditLivEmulAlto->palette().color(QPalette::Base), FormConfig->palette().color(QPalette::Base));
    EXPECT_EQ(Writes(EmulationHighId) + Writes(EmulationLowId), 0u);

    FormConfig->TimerDatiTimer();

    EXPECT_FALSE(FormConfig->LambdaDefaultsPending);
    EXPECT_EQ(Writes(EmulationHighId), 1u);
    EXPECT_EQ(Writes(EmulationLowId), 1u);
    EXPECT_NE(Sim.Param(EmulationHighId), 200);
    EXPECT_EQ(l->EditLivEmulAlto->Value(), TNumericEdit::Snap(StreamDati->GetVariable(EmulationHighId), 0.02));
    EXPECT_EQ(l->EditLivEmulBasso->Value(), TNumericEdit::Snap(StreamDati->GetVariable(EmulationLowId), 0.02));
    EXPECT_EQ(l->EditLivEmulAlto->palette().color(QPalette::Base), FormConfig->palette().color(QPalette::Base));
    FormConfig->TimerDatiTimer();
    EXPECT_EQ(Writes(EmulationHighId), 1u);

    FormConfig->SelectPage(0);
    FormConfig->SelectPage(LambdaPage);
    EXPECT_EQ(l->ComboTipoLambda->currentIndex(), c.Choice);
    EXPECT_EQ(l->EditLivEmulAlto->isEnabled(), c.FrontLevelsAfter);
    EXPECT_EQ(l->EditLivEmulBasso->isEnabled(), c.FrontLevelsAfter);
}

INSTANTIATE_TEST_SUITE_P(Types, LambdaType, testing::ValuesIn(LambdaTypeCases),
                         [](const testing::TestParamInfo<TLambdaTypeCase>& info) { return std::string(info.param.Name); });

// A code the type table lacks shows no item, and Enter then commits nothing.
TEST_F(KMapLambdaPages, UnknownLambdaTypeLoadsAsNoItemAndCommitsNothing)
{
    Sim.SetParam(LambdaTypeId, 0, 99);
    ASSERT_NO_FATAL_FAILURE(ReadCar({}));
    Open();
    FormConfig->SelectPage(LambdaPage);
    TKeyComboBox* combo = FormConfig->TabLambda->ComboTipoLambda;
    EXPECT_EQ(combo->currentIndex(), -1);
    ASSERT_NO_FATAL_FAILURE(Focus(combo));
    keyinput::Enter();
    keyinput::Enter();
    EXPECT_TRUE(WritesAndRestarts().empty());
    EXPECT_FALSE(FormConfig->LambdaDefaultsPending);
}

// ---- Probe positions

namespace {

struct TProbeCase
{
    const char* Name;
    int Probe;
    int Choice;
    int Word; // the ECU's probe-position word afterwards, from 0x11 (both front)
};

const TProbeCase ProbeCases[] = {
    {"FirstProbeRear", 1, 2, 0x13},
    {"SecondProbeNotConnected", 2, 0, 0x01},
};

class ProbePosition : public KMapLambdaPages, public testing::WithParamInterface<TProbeCase>
{
};

} // namespace

// Every Enter commits, the one that opens the list too: the position is written and the ECU
// restarts at once.
TEST_P(ProbePosition, EveryEnterWritesThePositionAndRestarts)
{
    const TProbeCase& c = GetParam();
    Sim.SetParam(ProbePositionsId, 0, 0x11);
    ASSERT_NO_FATAL_FAILURE(ReadCar({55, true, 1}));
    Open();
    FormConfig->SelectPage(LambdaPage);
    TKeyComboBox* combo = c.Probe == 1 ? FormConfig->TabLambda->ComboSonda1 : FormConfig->TabLambda->ComboSonda2;
    ASSERT_EQ(combo->currentIndex(), 1);

    ASSERT_NO_FATAL_FAILURE(Focus(combo));
    keyinput::Enter();
    ASSERT_TRUE(combo->DroppedDown());
    ASSERT_EQ(WritesAndRestarts().size(), 2u);
    EXPECT_EQ(std::get<0>(WritesAndRestarts()[0]), ProbePositionsId);
    EXPECT_EQ(std::get<0>(WritesAndRestarts()[1]), 0x100 + ApplyRestartCommand);
    EXPECT_EQ(Sim.Param(ProbePositionsId), 0x11);

    while (combo->currentIndex() < c.Choice)
        keyinput::Down();
    while (combo->currentIndex() > c.Choice)
        keyinput::Up();
    keyinput::Enter();

    EXPECT_EQ(Writes(ProbePositionsId), 2u);
    EXPECT_EQ(Frames(fgCommand, ApplyRestartCommand), 2u);
    EXPECT_EQ(Sim.Param(ProbePositionsId), c.Word);
    EXPECT_EQ(combo->currentIndex(), c.Choice);
    EXPECT_EQ(StreamDati->GetLambdaProbePosition(c.Probe), c.Choice);
}

INSTANTIATE_TEST_SUITE_P(Probes, ProbePosition, testing::ValuesIn(ProbeCases),
                         [](const testing::TestParamInfo<TProbeCase>& info) { return std::string(info.param.Name); });

// ---- The page loader on the window

namespace {

struct TLoaderCase
{
    const char* Name;
    TCar Car;
    bool List1;
    bool List2;
    bool RearLevels;
};

const TLoaderCase LoaderCases[] = {
    {"NoProbePositionsHideTheListsAndLockTheRearLevels", {55, false, 1}, false, false, false},
    {"ProbePositionsOfferBothLists", {55, true, 1}, true, true, true},
    {"OneProbeEcuOffersTheFirstListOnly", {88, true, 1}, true, false, true},
};

class LambdaLoader : public KMapLambdaPages, public testing::WithParamInterface<TLoaderCase>
{
};

} // namespace

TEST_P(LambdaLoader, ShowsTheListsAndLevelsTheEcuHasWithoutWriting)
{
    const TLoaderCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(ReadCar(c.Car));
    Open();
    FormConfig->SelectPage(LambdaPage);
    TTabLambda* l = FormConfig->TabLambda;
    EXPECT_EQ(Visible(l->ComboSonda1), c.List1);
    EXPECT_EQ(Visible(l->LabelTipoSonda1), c.List1);
    EXPECT_EQ(Visible(l->ComboSonda2), c.List2);
    EXPECT_EQ(Visible(l->LabelTipoSonda2), c.List2);
    EXPECT_EQ(l->EditLivEmulStabilizzato->isEnabled(), c.RearLevels);
    EXPECT_EQ(l->EditLivEmulCutoff->isEnabled(), c.RearLevels);
    EXPECT_TRUE(l->EditLivEmulAlto->isEnabled());
    EXPECT_EQ(l->EditGiriCutoff->IntValue(), int(StreamDati->GetCutoffValue(0)));
    EXPECT_TRUE(WritesAndRestarts().empty());
    EXPECT_FALSE(StreamDati->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Cars, LambdaLoader, testing::ValuesIn(LoaderCases),
                         [](const testing::TestParamInfo<TLoaderCase>& info) { return std::string(info.param.Name); });

// The hidden cut-off pair commits its own element and shows it read back.
TEST_F(KMapLambdaPages, CutoffEntriesWriteTheirElement)
{
    ASSERT_NO_FATAL_FAILURE(ReadCar({}));
    Open();
    TTabLambda* l = FormConfig->TabLambda;
    QChar enter(13);
    l->EditGiriCutoff->setText(QStringLiteral("3000"));
    FormConfig->EditGiriCutoffKeyPress(l->EditGiriCutoff, enter);
    l->EditTempoCutoff->setText(Shown("1.28"));
    FormConfig->EditGiriCutoffKeyPress(l->EditTempoCutoff, enter);

    EXPECT_EQ(Writes(CutoffId), 2u);
    EXPECT_EQ(Sim.Param(CutoffId, 0), 3000);
    EXPECT_EQ(Sim.Param(CutoffId, 1), 500); // 2560 ns a count
    EXPECT_EQ(l->EditGiriCutoff->IntValue(), 3000);
    EXPECT_NEAR(l->EditTempoCutoff->Value(), 1.28, 1e-9);
}
