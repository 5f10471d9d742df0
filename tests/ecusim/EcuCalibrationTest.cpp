// The scripted self-calibration: started, walked step by step by the status requests, stopped,
// failing with its error flags, and leaving the calibrated K map at its last step.
#include "EcuSimFixture.h"

#include "ParamTable.h"

namespace {

// Expected status reply: OK with two bytes, the current step and its error flags.
TBytes Status(uint8_t step, uint8_t flags)
{
    return WithChecksum({ReplyOk, 2, step, flags});
}

class EcuCalibration : public TEcuSimFixture
{
protected:
    void SetUp() override
    {
        TEcuSimFixture::SetUp();
        // The K map has six cells in three columns, and starts with every cell at zero.
        Sim.DefineParam({.Id = TCalibrationScript::KMapParam, .Count = 6, .Columns = 3, .Raw = {}});
        ASSERT_NO_FATAL_FAILURE(OpenSession());
    }

    // A command with no data bytes. The leading 0x00 matches the other data-less commands in these
    // tests.
    TBytes Command(uint8_t command) { return Request({0x00, command}).Reply; }
};

} // namespace

TEST_F(EcuCalibration, WalksItsStepsAndLeavesTheCalibratedMapAtTheLast)
{
    // With PollsPerStep at 2, each step is reported on two status polls before the next one. That
    // is why the loop polls twice per step and checks that the map is unchanged in between.
    Sim.Edit([](TEcuModel& ecu) { ecu.SelfCalibration.PollsPerStep = 2; });
    EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(0, 0)) << "not started";
    ASSERT_EQ(Command(EcuCmdCalibrationStart), WithChecksum({ReplyOk, 0}));
    for (uint8_t step = 0; step < TCalibrationScript::LastStep; ++step) {
        EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(step, 0));
        EXPECT_EQ(Sim.Param(TCalibrationScript::KMapParam, 5), 0) << "map untouched at step " << int(step);
        EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(step, 0));
    }
    // Once the loop is done, the status reports step 12 and stays there. Only then does each cell
    // hold CalibratedCell of its row and column, e.g. cell 4 is row 1, column 1.
    EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(12, 0));
    EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(12, 0)) << "the last step stays";
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_EQ(Sim.Param(TCalibrationScript::KMapParam, cell), TCalibrationScript::CalibratedCell(cell / 3, cell % 3));
}

// Here the default pace moves one step per poll: 0, 1, then 2 with flags 0x0C, after which the
// step stops advancing. Stopping resets the status to 0, 0, adds one to Stops, and leaves the map
// untouched.
TEST_F(EcuCalibration, ReportsItsErrorFlagsWithoutWalkingOnAndStopsWhenTold)
{
    Sim.Edit([](TEcuModel& ecu) {
        ecu.SelfCalibration.ErrorStep = 2;
        ecu.SelfCalibration.ErrorFlags = 0x0C;
    });
    Command(EcuCmdCalibrationStart);
    EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(0, 0));
    EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(1, 0));
    EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(2, 0x0C));
    EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(2, 0x0C));
    EXPECT_EQ(Command(EcuCmdCalibrationStop), WithChecksum({ReplyOk, 0}));
    EXPECT_EQ(Command(EcuCmdCalibrationStatus), Status(0, 0));
    int stops = 0;
    Sim.Edit([&stops](TEcuModel& ecu) { stops = ecu.SelfCalibration.Stops; });
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(Sim.Param(TCalibrationScript::KMapParam, 0), 0);
}
