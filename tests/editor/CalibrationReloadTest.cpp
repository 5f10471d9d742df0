// The calibration reload of the session model against the simulated ECU, without a window: the
// four callers' variants on the wire (pause, groups, the group-mode rule and the restart) and a
// failed transfer, after which the time axis, the mode and the ECU stay as they were.
#include "FormConfigFixture.h"

#include "EcuSession.h"

#include <algorithm>

namespace {

constexpr int OptionWordsId = 3;
constexpr int KTimeAxisId = 55;
constexpr uint8_t ApplyRestartCommand = 18;
constexpr int FullGroupBit = 1 << 6; // Flag1: option 18

struct TReloadCase
{
    const char* Name;
    const TEcuSession::TReloadVariant* Variant;
    bool FullGroup; // option 18 set in the ECU before
    bool Pause;
    bool AxisWritten;
    bool Restart;
};

const TReloadCase ReloadCases[] = {
    {"FullGroupChange", &TEcuSession::ReloadFullGroup, true, true, true, true},
    {"FullGroupChangeToSequential", &TEcuSession::ReloadFullGroup, false, true, false, false},
    {"FuelChangeInFullGroup", &TEcuSession::ReloadFuel, true, true, true, false},
    {"InjectorChangeSequential", &TEcuSession::ReloadInjector, false, true, false, false},
    {"MapReset", &TEcuSession::ReloadMapReset, true, false, true, true},
};

class CalibrationReload : public TFormConfigFixture, public testing::WithParamInterface<TReloadCase>
{
protected:
    void SetFullGroup(bool on)
    {
        const int flag1 = Sim.Param(OptionWordsId, 0);
        Sim.SetParam(OptionWordsId, 0, on ? flag1 | FullGroupBit : flag1 & ~FullGroupBit);
    }
};

} // namespace

TEST_P(CalibrationReload, VariantOnTheWire)
{
    const TReloadCase& c = GetParam();
    SetFullGroup(c.FullGroup);
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    StreamDati->SetKMapTinjAxis(0, 0.7);
    Sim.ClearTrace();
    const size_t sleepsBefore = Clock.Sleeps().size();
    TEcuSession session(*StreamDati);
    std::vector<const char*> steps;
    const auto result = session.ReloadDefaultCalibration(
        *c.Variant, [&] { steps.push_back("before"); }, [&] { steps.push_back("after"); });
    EXPECT_TRUE(result.TransferOk);
    EXPECT_EQ(steps, (std::vector<const char*>{"before", "after"}));
    const std::vector<uint32_t> sleeps = Clock.Sleeps();
    EXPECT_EQ(sleeps.size() > sleepsBefore && sleeps[sleepsBefore] == TEcuSession::ReloadPauseMs, c.Pause);
    EXPECT_EQ(result.AxisWritten, c.AxisWritten);
    // The transfer writes the axis as one block; the default axis follows element by element.
    EXPECT_EQ(Frames(fgWriteParam, KTimeAxisId), c.AxisWritten ? size_t(StreamDati->GetKMapRows()) : 0u);
    if (c.AxisWritten) {
        for (int i = 0; i < StreamDati->GetKMapRows(); ++i)
            EXPECT_NEAR(StreamDati->GetKMapTinjAxis(i), TEcuSession::DefaultKMapTinjAxis[i], 0.01) << i;
    }
    // The transfer ends with its own restart.
    EXPECT_EQ(Frames(fgCommand, ApplyRestartCommand), c.Restart ? 2u : 1u);
    EXPECT_EQ(result.Restarted, c.Restart);
    EXPECT_EQ(StreamDati->GetOptionFlag(18), c.FullGroup);
}

INSTANTIATE_TEST_SUITE_P(Callers, CalibrationReload, testing::ValuesIn(ReloadCases),
                         [](const testing::TestParamInfo<TReloadCase>& info) { return info.param.Name; });

// The transfer is refused (another one runs): no axis, no restart, the failure reported to the
// caller. (A link that dies on the way leaves the transfer off line, where it succeeds in memory.)
TEST_F(CalibrationReload, FailedTransferLeavesTheAxisAndTheEcuAlone)
{
    SetFullGroup(true);
    ASSERT_NO_FATAL_FAILURE(ConnectAndRead());
    const int axis = Sim.Param(KTimeAxisId, 0);
    StreamDati->TransferBusy = 1;
    TEcuSession session(*StreamDati);
    const auto result = session.ReloadDefaultCalibration(TEcuSession::ReloadMapReset);
    StreamDati->TransferBusy = 0;
    EXPECT_FALSE(result.TransferOk);
    EXPECT_FALSE(result.AxisWritten);
    EXPECT_FALSE(result.Restarted);
    EXPECT_EQ(Writes(KTimeAxisId), 0u);
    EXPECT_EQ(Frames(fgCommand, ApplyRestartCommand), 0u);
    EXPECT_EQ(Sim.Param(KTimeAxisId, 0), axis);
}
