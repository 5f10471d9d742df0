// The self-calibration in the live view against the scripted ECU on the wire: one start, a status
// request every tick with its text and progress, the end with apply and restart and the new K map
// read back and shown; the ECU's error flags, its error words, a failed poll, a failed reconnect,
// a refused start and closing during a run.
#include "LiveViewFixture.h"

#include "ButtonImage.h"
#include "EcuModel.h"
#include "EcuReply.h"
#include "PanelImage.h"
#include "Shape.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace {

// Written both to the data module in SetUp and to the simulated ECU's parameter RpmParam, so the
// two sides agree; step 2's expected range text reads 2200-2800 around it.
constexpr int CalibrationRpm = 2500;
constexpr uint8_t RpmParam = 150;

// Runs the live view in self-calibration mode against the scripted ECU, with helpers that change
// the script, start a run and count the calibration commands sent.
class LiveViewCalibration : public TLiveViewFixture
{
protected:
    void SetUp() override
    {
        TLiveViewFixture::SetUp();
        Dati->GiriAutotaratura = CalibrationRpm;
        Sim.SetParam(RpmParam, 0, CalibrationRpm);
    }

    // Every change to the scripted calibration goes through Sim.Edit. Tests use this to set the
    // error step, the error flags or the polls per step, before a run or between presses.
    void Script(const std::function<void(TCalibrationScript&)>& change)
    {
        Sim.Edit([&](TEcuModel& ecu) { change(ecu.SelfCalibration); });
    }

    // Clearing the trace before the press means Count sees only commands from this run, not from
    // connecting. State 1 is what the tests read as running.
    void StartRun()
    {
        Open(TFormVisualizza::SelfCalibrationRun);
        Sim.ClearTrace();
        Form->ButtonAvvia->click();
        ASSERT_EQ(Form->CalibrationState(), 1);
    }

    // Counts only codes 18 to 21, as CalibrationCommands filters them, so Count(20) is the number
    // of status requests and Count(21) the number of stops.
    int Count(int command) const
    {
        const std::vector<int> commands = CalibrationCommands();
        return static_cast<int>(std::count(commands.begin(), commands.end(), command));
    }

    // The connect command now answers with an error, so the reconnect at the end of a run fails
    // while the earlier steps still succeed.
    void RefuseTheReconnect()
    {
        Sim.Edit([](TEcuModel& ecu) {
            ecu.SetCommand(EcuCmdConnect, [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, 0x00); }, false);
        });
    }
};

} // namespace

TEST_F(LiveViewCalibration, RunsStepByStepToTheNewKMap)
{
    StartRun();
    // The press sends only the start command, 19.
    EXPECT_EQ(CalibrationCommands(), std::vector<int>{19});
    EXPECT_TRUE(Form->PanelMessage->isVisible());
    EXPECT_TRUE(Form->ProgressBar->isVisible());
    EXPECT_EQ(Form->ButtonAvvia->Caption(), Text(457));
    EXPECT_FALSE(Form->PanelFuel->isEnabled());
    EXPECT_FALSE(Form->PanelDimUgelli->isVisible());

    const QString range = Text(304) + QStringLiteral(" 2200-2800 ") + Text(305);
    // Step 2 shows the rpm range instead of a fixed text, so its entry here is unused.
    const int texts[] = {303, 303, 0, 306, 306, 306, 306, 306, 306, 306, 307, 308};
    for (int step = 0; step < 12; ++step) {
        Form->TimerDatiTimer();
        EXPECT_EQ(Count(20), step + 1) << "one status request per tick";
        // Progress is step * 100 / 13 in integer division, for example step 11 gives 1100 / 13 =
        // 84.
        EXPECT_EQ(Form->ProgressBar->value(), step * 100 / 13);
        EXPECT_EQ(Form->LabelOperazione->text(), step == 2 ? range : Text(texts[step])) << "step " << step;
    }
    EXPECT_EQ(Form->ProgressBar->value(), 84);

    // The 13th tick ends the run: it sends apply-and-restart (18) once and no second start,
    // reconnects the session and reaches state 2.
    Form->TimerDatiTimer();
    EXPECT_EQ(Count(18), 1) << "apply and restart";
    EXPECT_EQ(Count(19), 1);
    EXPECT_TRUE(Gas()->IsConnected());
    EXPECT_EQ(Form->CalibrationState(), 2);
    EXPECT_EQ(Form->LabelOperazione->text(), Text(309));
    EXPECT_EQ(Dati->GetKMapCell(3, 4), TCalibrationScript::CalibratedCell(3, 4));
    EXPECT_TRUE(Form->PanelDimUgelli->isVisible());
    EXPECT_TRUE(Form->LabelNota->isVisible());
    EXPECT_TRUE(Form->LabelNota->text().startsWith(Text(318)));
    EXPECT_FALSE(Form->ButtonAvvia->isVisible());
    EXPECT_FALSE(Form->ProgressBar->isVisible());
    EXPECT_TRUE(Form->PanelFuel->isEnabled());
    // The calibrated 12 x 12 map's mean is 148: position 46.
    const int travel = Form->ImageBarUgelli->width() - Form->ShapePosUgelli->width();
    // With a travel of 200 px, for example, the marker sits 92 px right of the bar's left edge.
    EXPECT_EQ(Form->ShapePosUgelli->x(), travel * 46 / 100 + Form->ImageBarUgelli->x());

    Form->TimerDatiTimer();
    // The ending tick still sent a status request, making 13; this later tick sends none.
    EXPECT_EQ(Count(20), 13) << "no more status once ended";
}

TEST_F(LiveViewCalibration, TheEcusErrorFlagsStopTheRunAndShowItStopped)
{
    Script([](TCalibrationScript& s) {
        s.ErrorStep = 1;
        s.ErrorFlags = 12;
    });
    StartRun();
    Form->TimerDatiTimer();
    Form->TimerDatiTimer();
    EXPECT_EQ(Form->LabelOperazione->text(), Text(310) + Text(311) + Text(312));
    EXPECT_EQ(Form->CalibrationState(), 0);
    EXPECT_EQ(Count(21), 1) << "the ECU is told to stop";
    EXPECT_EQ(Form->ButtonAvvia->Caption(), Text(456));
    EXPECT_TRUE(Form->ButtonAvvia->isVisible());
    EXPECT_TRUE(Form->PanelFuel->isEnabled());
    EXPECT_FALSE(Form->ProgressBar->isVisible());

    // An ErrorStep of -1 keeps the next run from being stopped. The trace was not cleared, so this
    // second start makes the count 2.
    Script([](TCalibrationScript& s) { s.ErrorStep = -1; });
    Form->ButtonAvvia->click();
    EXPECT_EQ(Count(19), 2) << "a new run starts on the next press";
}

TEST_F(LiveViewCalibration, AnEcuErrorMidRunStopsIt)
{
    // Five polls per step keeps the run going through all these ticks, so only the ECU's error
    // words can stop it.
    Script([](TCalibrationScript& s) { s.PollsPerStep = 5; });
    StartRun();
    Form->TimerDatiTimer(); // the first tick reads the error words: none
    // Set after the first read, so only the later read sees the error.
    Sim.SetParam(ErrorBytesParam, 1, 0x20);
    for (int tick = 1; tick < 20; ++tick)
        Form->TimerDatiTimer();
    // No stop is sent before the error words are read again.
    EXPECT_EQ(Count(21), 0);
    Form->TimerDatiTimer(); // the 20th tick reads them again
    EXPECT_EQ(Count(21), 1);
    EXPECT_EQ(Form->CalibrationState(), 2);
    EXPECT_EQ(Form->LabelOperazione->text(), Text(427));
    EXPECT_FALSE(Form->ButtonAvvia->isVisible());
    EXPECT_TRUE(Form->ImageError->isVisible());
    EXPECT_TRUE(Gas()->IsConnected());
}

TEST_F(LiveViewCalibration, AFailedPollEndsTheRunAndTheWindowReconnects)
{
    StartRun();
    Sim.Edit([](TEcuModel& ecu) {
        // Every later status poll fails, so the next tick's poll ends the run.
        ecu.SetCommand(EcuCmdCalibrationStatus, [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, 0x10); });
    });
    Form->TimerDatiTimer();
    EXPECT_EQ(Form->LabelOperazione->text(), Text(310) + Text(302));
    EXPECT_EQ(Form->CalibrationState(), 2);
    EXPECT_EQ(Count(21), 1);
    EXPECT_TRUE(Gas()->IsConnected()) << "the session is open again";
    EXPECT_TRUE(Form->ButtonAvvia->isVisible());
    EXPECT_EQ(Form->ButtonAvvia->Caption(), Text(456));
}

TEST_F(LiveViewCalibration, AFailedReconnectIsNotCalledCompleted)
{
    StartRun();
    for (int step = 0; step < 12; ++step)
        Form->TimerDatiTimer();
    // After twelve ticks the next tick ends the run, so only that tick's reconnect is refused.
    RefuseTheReconnect();
    Form->TimerDatiTimer();
    EXPECT_EQ(Count(18), 1);
    EXPECT_EQ(Form->LabelOperazione->text(), Text(310) + Text(30));
    EXPECT_FALSE(Form->PanelDimUgelli->isVisible());
    EXPECT_FALSE(Form->LabelNota->isVisible());
    EXPECT_EQ(Form->CalibrationState(), 2);
}

TEST_F(LiveViewCalibration, ARefusedStartIsReportedAndChangesNothing)
{
    Open(TFormVisualizza::SelfCalibrationRun);
    // The simulator rejects with 0x10, so the start press fails before any run begins.
    Sim.InjectReject(0x10, 1);
    Form->ButtonAvvia->click();
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown().front().Text, Text(301));
    EXPECT_EQ(Boxes.Shown().front().Flags, unsigned(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Form->CalibrationState(), 0);
    EXPECT_FALSE(Form->PanelMessage->isVisible());
}

TEST_F(LiveViewCalibration, TheButtonStopsARunAndClosingStopsOne)
{
    StartRun();
    Form->TimerDatiTimer();
    Form->ButtonAvvia->click();
    EXPECT_EQ(Count(21), 1);
    EXPECT_EQ(Form->CalibrationState(), 0);
    EXPECT_FALSE(Form->ButtonAvvia->isVisible());
    EXPECT_FALSE(Form->PanelMessage->isVisible());

    // A fresh form, and StartRun's cleared trace, mean the stop counted below comes from closing
    // alone.
    Form.reset();
    StartRun();
    Form->reject();
    EXPECT_EQ(Count(21), 1) << "closing during a run stops it";
    bool running = true;
    // The model is read through Sim.Edit to check that the ECU itself stopped the calibration.
    Sim.Edit([&](TEcuModel& ecu) { running = ecu.SelfCalibration.Running; });
    EXPECT_FALSE(running);
    EXPECT_TRUE(Gas()->IsConnected());
}

TEST_F(LiveViewCalibration, TheLiveViewKeepsItsSpaceForTheFuelAndItsButtonHidden)
{
    Open(TFormVisualizza::LiveView);
    EXPECT_FALSE(Form->ButtonAvvia->isVisible());
    // Calling the handler directly checks that the live view ignores it: no start command is sent.
    Form->ButtonAvviaClick();
    EXPECT_EQ(Count(19), 0);
    EXPECT_TRUE(Form->PanelDimUgelli->isVisible());
}
