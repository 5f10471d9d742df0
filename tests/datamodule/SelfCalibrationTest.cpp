// The self-calibration's steps against the simulated ECU on the wire: a whole run to the new K map,
// status replies that are short or carry error flags, the stops, and an ECU that does not come
// back after its restart.
#include "ParamFixture.h"

#include "EcuModel.h"
#include "EcuReply.h"
#include "ScriptedClock.h"
#include "SelfCalibration.h"

namespace {

using TState = TSelfCalibration::TState;
using TEnd = TSelfCalibration::TEnd;

constexpr uint8_t KMapParam = TCalibrationScript::KMapParam;

} // namespace

// Builds a TSelfCalibration over the fixture's data module for each test; the tests connect to the
// simulated ECU themselves.
class SelfCalibration : public TParamFixture
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        // Created after the base SetUp has run, on the data module it leaves in Dati.
        Run = std::make_unique<TSelfCalibration>(*Dati);
    }

    // The commands in the trace (frames of the command group), by their code.
    std::vector<int> Commands() const
    {
        // Keeps frames of at least three bytes whose first byte is below 8 and whose second byte
        // is 18 to 21: {0x00, 20, ...} counts as 20, while the ready read {0x08, 2, ...} is left
        // out because 0x08 >> 3 is 1.
        std::vector<int> codes;
        for (const TBytes& frame : Sim.Trace())
            if (frame.size() >= 3 && (frame[0] >> 3) == 0 && frame[1] >= 18 && frame[1] <= 21)
                codes.push_back(frame[1]);
        return codes;
    }

    template <typename T>
    int ScriptValue(T TCalibrationScript::*field)
    {
        // Reads a field of the simulated ECU's calibration script inside Sim.Edit and converts it
        // to int, e.g. how many stops or starts the ECU has seen.
        int value = 0;
        Sim.Edit([&](TEcuModel& ecu) { value = static_cast<int>(ecu.SelfCalibration.*field); });
        return value;
    }

    std::unique_ptr<TSelfCalibration> Run;
};

TEST_F(SelfCalibration, RunsToTheLastStepAndReadsTheNewKMapBack)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SetModified();
    ASSERT_TRUE(Run->Start());
    EXPECT_EQ(Run->State(), TState::Running);
    std::vector<int> steps;
    // One status read per step; the expected list below has 13 entries, steps 0 to 12, none with
    // error flags.
    for (int poll = 0; poll < TSelfCalibration::Steps; ++poll) {
        const auto status = Run->ReadStatus();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->Flags, 0);
        steps.push_back(status->Step);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    EXPECT_EQ(Run->Finish(), TEnd::Completed);
    EXPECT_EQ(Run->State(), TState::Ended);
    EXPECT_TRUE(Gas()->IsConnected());
    for (int row : {0, 5, 11})
        for (int column : {0, 7, 11})
            EXPECT_EQ(Dati->GetKMapCell(row, column), TCalibrationScript::CalibratedCell(row, column))
                << row << "," << column;
    std::vector<int> commands = Commands();
    // Command 19 comes first, 20 goes out once per poll and 18 once in the whole run.
    EXPECT_EQ(commands.front(), 19);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 20), TSelfCalibration::Steps);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 18), 1);
    EXPECT_TRUE(Dati->IsModified()) << "the mark of the earlier edit stays";
    EXPECT_EQ(Clock.Sleeps().front(), TSelfCalibration::StopPauseMs);
}

TEST_F(SelfCalibration, AStatusReplyShorterThanTwoBytesIsAFailedPoll)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Run->Start());
    Sim.Edit([](TEcuModel& ecu) {
        ecu.SetCommand(EcuCmdCalibrationStatus, [](const TEcuRequest&) { return TEcuReply::Ok({3}); });
    });
    // A one-byte reply and an error reply both yield no status.
    EXPECT_FALSE(Run->ReadStatus());
    Sim.Edit([](TEcuModel& ecu) {
        ecu.SetCommand(EcuCmdCalibrationStatus, [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, 0x10); });
    });
    EXPECT_FALSE(Run->ReadStatus());
}

TEST_F(SelfCalibration, ReportsTheEcuErrorFlags)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.Edit([](TEcuModel& ecu) {
        ecu.SelfCalibration.ErrorStep = 1;
        ecu.SelfCalibration.ErrorFlags = 12;
    });
    ASSERT_TRUE(Run->Start());
    // With ErrorStep 1 and ErrorFlags 12 the first poll still reports step 0 without flags; the
    // flags come with step 1 on the second poll.
    EXPECT_EQ(Run->ReadStatus()->Flags, 0);
    const auto status = Run->ReadStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->Step, 1);
    EXPECT_EQ(status->Flags, 12);
}

namespace {
struct TStopCase
{
    const char* Name;
    std::function<bool(TSelfCalibration&)> Stop;
    TState After;
};

// Prints only the case name, so gtest does not dump the bytes of the stored std::function.
void PrintTo(const TStopCase& c, std::ostream* os)
{
    *os << c.Name;
}
} // namespace

class SelfCalibrationStop : public SelfCalibration, public testing::WithParamInterface<TStopCase>
{
};

TEST_P(SelfCalibrationStop, StopsTheEcuWaitsAndOpensTheSessionAgain)
{
    const TStopCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Run->Start());
    Run->ReadStatus();
    Dati->SetModified(); // an edit during the run is the ECU's, not the installer's
    EXPECT_TRUE(c.Stop(*Run));
    EXPECT_EQ(Run->State(), c.After);
    // Every way of stopping sends one stop to the ECU, leaves its script not running and the
    // session open, and clears the modified mark set above.
    EXPECT_EQ(ScriptValue(&TCalibrationScript::Stops), 1);
    EXPECT_EQ(ScriptValue(&TCalibrationScript::Running), 0);
    EXPECT_TRUE(Gas()->IsConnected());
    EXPECT_FALSE(Dati->IsModified());
    EXPECT_EQ(Clock.Sleeps().front(), TSelfCalibration::StopPauseMs);
    EXPECT_FALSE(Run->Busy());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SelfCalibrationStop,
    testing::Values(TStopCase{"ByTheInstaller", [](TSelfCalibration& r) { return r.Stop(); }, TState::Idle},
                    TStopCase{"OnErrorFlags", [](TSelfCalibration& r) { return r.StopOnErrors(false); }, TState::Idle},
                    TStopCase{"OnErrorWords", [](TSelfCalibration& r) { return r.StopOnErrors(true); }, TState::Ended},
                    TStopCase{"AfterAFailedPoll", [](TSelfCalibration& r) { return r.GiveUp(); }, TState::Ended}),
    [](const testing::TestParamInfo<TStopCase>& info) { return info.param.Name; });

TEST_F(SelfCalibration, AnEcuThatDoesNotComeBackIsNoCompletedRun)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Run->Start());
    for (int poll = 0; poll < TSelfCalibration::Steps; ++poll)
        Run->ReadStatus();
    Sim.Edit([](TEcuModel& ecu) {
        // After all steps the ECU answers every connect with an error, so Finish cannot reopen the
        // session and reports ReconnectFailed without reading the K map.
        ecu.SetCommand(EcuCmdConnect, [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, 0x00); }, false);
    });
    EXPECT_EQ(Run->Finish(), TEnd::ReconnectFailed);
    EXPECT_EQ(Run->State(), TState::Ended);
    EXPECT_EQ(Dati->GetKMapCell(0, 0), 0u) << "no K map read";
}

TEST_F(SelfCalibration, TheStartRefusedLeavesTheRunIdle)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The ECU rejects the start, so the run stays Idle and the script counts no start.
    Sim.InjectReject(0x10, 1);
    EXPECT_FALSE(Run->Start());
    EXPECT_EQ(Run->State(), TState::Idle);
    EXPECT_EQ(ScriptValue(&TCalibrationScript::Starts), 0);
}
