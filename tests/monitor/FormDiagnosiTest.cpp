// The diagnosis window against the simulated ECU on the wire: component tests from their
// pictures, the error list and its captions, clearing, the exclusion, the times, the error poll
// and a lost link, the diagnosis switches.
#include "DiagnosisWindowFixture.h"

#include "ButtonImage.h"
#include "EcuModel.h"
#include "EcuReply.h"
#include "LiveDisplay.h"
#include "PanelImage.h"
#include "ScriptedClock.h"

#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// State byte given to SetEngine for the on-gas case; with it the component test is refused even at
// 1500 rpm.
constexpr uint8_t OnGas = 0x10;

using DiagnosisWindow = TDiagnosisWindowFixture;

// ---- Component tests

struct TStartCase
{
    // Case name, printed by PrintTo and used as the test name by the generator in
    // INSTANTIATE_TEST_SUITE_P.
    const char* Name;
    // Rpm and State are what SetEngine gives the simulated engine before the window opens.
    int Rpm;
    uint8_t State;
    // Whether clicking the first gas valve's start picture must begin the test; when false the
    // test expects a refusal box and no test command.
    bool Started;
};

// Lets gtest show a failing case by its name rather than as raw bytes.
void PrintTo(const TStartCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DiagnosisTestStart : public TDiagnosisWindowFixture, public testing::WithParamInterface<TStartCase>
{
};

TEST_P(DiagnosisTestStart, RunsOnPetrolAbove300RpmUntilTheWindowCloses)
{
    const TStartCase& c = GetParam();
    SetEngine(c.Rpm, c.State);
    Open();
    // Clearing the trace after opening leaves only the commands the click sends, so TestCommands
    // can be compared whole.
    Sim.ClearTrace();
    TScriptedClock clock;
    size_t commandsBeforePause = 0;
    // Records how many test commands had gone out when the scripted clock reaches its first pause;
    // the checks below want one, so command 1 is sent, then a 200 ms pause, then command 4.
    clock.After(1, [&] { commandsBeforePause = TestCommands().size(); });

    Form->ImageEV1ON->click();
    // Refused start: nothing is sent, a single warning box with text 570 shows, and the start
    // picture stays while its stop picture stays hidden.
    if (!c.Started) {
        EXPECT_TRUE(TestCommands().empty());
        EXPECT_EQ(BoxTexts(), QStringList{Text(570)});
        EXPECT_EQ(Boxes.Shown().front().Flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_FALSE(Form->ImageEV1ON->isHidden());
        EXPECT_TRUE(Form->ImageEV1OFF->isHidden());
        return;
    }
    EXPECT_EQ(TestCommands(), (std::vector<int>{1, 4}));
    EXPECT_EQ(commandsBeforePause, 1u);
    EXPECT_EQ(clock.Sleeps().front(), 200u);
    EXPECT_EQ(Sim.TestOutputs(), TestOutputGasValve1);
    // Command 4 is also what the window reports as the running test; only this valve's stop
    // picture is visible, and the other start and stop pictures listed are hidden.
    EXPECT_EQ(Form->RunningTest(), 4);
    EXPECT_FALSE(Form->ImageEV1OFF->isHidden());
    for (QToolButton* hidden : {Form->ImageEV1ON, Form->ImageEV2ON, Form->ImageSwitchON, Form->ImageEV2OFF,
                                Form->ImageSwitchOFF})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();

    // Closing the window ends the test with command 0 and clears the outputs, and with the link up
    // it shows no box.
    Form->reject();
    EXPECT_EQ(TestCommands(), (std::vector<int>{1, 4, 0}));
    EXPECT_EQ(Sim.TestOutputs(), 0);
    EXPECT_TRUE(Boxes.Shown().empty());
}

// 301 rpm on petrol starts; exactly 300 rpm is refused, so the speed has to be strictly above 300;
// 1500 rpm on gas is refused for the fuel.
INSTANTIATE_TEST_SUITE_P(Engines, DiagnosisTestStart,
                         testing::Values(TStartCase{"At301OnPetrol", 301, 0, true},
                                         TStartCase{"At300", 300, 0, false},
                                         TStartCase{"OnGas", 1500, OnGas, false}),
                         [](const testing::TestParamInfo<TStartCase>& info) { return info.param.Name; });

TEST_F(DiagnosisWindow, StopPictureEndsTheTest)
{
    Open();
    Form->ImageSwitchON->click();
    ASSERT_EQ(Sim.TestOutputs(), TestOutputChangeover);
    Form->ImageEV2OFF->click(); // not the running test's
    EXPECT_EQ(Sim.TestOutputs(), TestOutputChangeover);
    // Only the running test's own stop picture ends it: outputs go to 0, no test runs, and the
    // three start pictures come back.
    Form->ImageSwitchOFF->click();
    EXPECT_EQ(Sim.TestOutputs(), 0);
    EXPECT_EQ(Form->RunningTest(), 0);
    for (QToolButton* on : {Form->ImageEV1ON, Form->ImageEV2ON, Form->ImageSwitchON})
        EXPECT_FALSE(on->isHidden());
    EXPECT_TRUE(Form->ImageSwitchOFF->isHidden());
}

TEST_F(DiagnosisWindow, RefusedTestStaysOffAndSaysSo)
{
    // Every request with command 33 gets an error reply from the model, so the second valve's
    // start is refused.
    Sim.Edit([](TEcuModel& ecu) {
        ecu.SetCommand(33, [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, 0x10); });
    });
    Open();
    Form->ImageEV2ON->click();
    // The refusal shows text 473 with the stop icon and leaves the valve's start picture in place.
    EXPECT_EQ(BoxTexts(), QStringList{Text(473)});
    EXPECT_EQ(Boxes.Shown().front().Flags, unsigned(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Form->RunningTest(), 0);
    EXPECT_FALSE(Form->ImageEV2ON->isHidden());
    EXPECT_TRUE(Form->ImageEV2OFF->isHidden());
}

struct TLinkBackCase
{
    const char* Name;
    bool ConnectedBetweenPolls; // the main window connected the ECU found again under the window
};

void PrintTo(const TLinkBackCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DiagnosisLinkBack : public TDiagnosisWindowFixture, public testing::WithParamInterface<TLinkBackCase>
{
};

// The cable goes while a valve is open: the poll shows the lost link and says the test could not
// be stopped, once; when the cable is back the next poll stops it, whoever connected the ECU.
TEST_P(DiagnosisLinkBack, TestCutOffByALostLinkIsStoppedWhenTheLinkIsBack)
{
    // No retries, so the first exchange on the dropped line fails at once instead of being
    // repeated.
    Gas()->SetRetries(0);
    Open();
    Form->ImageEV1ON->click();
    ASSERT_EQ(Sim.TestOutputs(), TestOutputGasValve1);
    // From here the simulated line carries no frames, while the valve output in the model stays
    // on.
    Sim.DropLineAfter(0);

    Form->TimerDatiTimer();
    EXPECT_FALSE(Form->LabelLinkLost->isHidden());
    EXPECT_TRUE(BoxTexts().contains(Text(474)));
    // Remembers the box count after the first failing poll; a second failing poll must add none.
    const size_t boxes = Boxes.Shown().size();
    Form->TimerDatiTimer();
    EXPECT_EQ(Boxes.Shown().size(), boxes) << "said once";
    EXPECT_EQ(Sim.TestOutputs(), TestOutputGasValve1);

    Sim.RestoreLine();
    // In the main-window case the protocol is connected again before the poll; the output is still
    // on, so the next poll must stop the test although it did no connecting itself.
    if (GetParam().ConnectedBetweenPolls) {
        ASSERT_TRUE(Dati->Protocol()->Connect());
        ASSERT_EQ(Sim.TestOutputs(), TestOutputGasValve1);
    }
    Form->TimerDatiTimer();
    EXPECT_EQ(Sim.TestOutputs(), 0);
    EXPECT_EQ(Form->RunningTest(), 0);
    EXPECT_TRUE(Form->LabelLinkLost->isHidden());
    EXPECT_FALSE(Form->ImageEV1ON->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Ways, DiagnosisLinkBack,
                         testing::Values(TLinkBackCase{"ByThePoll", false}, TLinkBackCase{"ByTheMainWindow", true}),
                         [](const testing::TestParamInfo<TLinkBackCase>& info) { return info.param.Name; });

TEST_F(DiagnosisWindow, FailedStopAtCloseIsReported)
{
    // The second valve's test, running as test 2, cannot be stopped at close once the line is
    // gone, and closing reports it with text 474.
    Gas()->SetRetries(0);
    Open();
    Form->ImageEV2ON->click();
    ASSERT_EQ(Form->RunningTest(), 2);
    Sim.DropLineAfter(0);
    Form->reject();
    EXPECT_TRUE(BoxTexts().contains(Text(474)));
}

// ---- Error list

TEST_F(DiagnosisWindow, ErrorsShowWithInjectorNumbersNewestOnTop)
{
    // Ten cylinders and ECU type 53 let the injector list use the high injector error parameter
    // too: one bit there and one in the low parameter give the caption "(5, 6)".
    SetCylinders(10);
    Dati->EcuType = 53;
    Sim.SetParam(ErrorBytesParam, 0, 0x01);
    Sim.SetParam(InjectorErrorParam, 0, 0x10);
    Sim.SetParam(InjectorErrorHighParam, 0, 0x01);
    Open();
    EXPECT_EQ(Captions(), QStringList{Text(211) + QStringLiteral(" (5, 6)")});

    // A new error from byte 1 goes on top of the list, above the older one.
    Sim.SetParam(ErrorBytesParam, 1, 0x02);
    Form->TimerDatiTimer();
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("P1012 - Level sensor"), Text(211) + QStringLiteral(" (5, 6)")}));

    // A bit without a text of its own: byte 2 bit 3.
    Sim.SetParam(ErrorBytesParam, 2, 0x08);
    Form->TimerDatiTimer();
    // Byte 2 bit 3 is error number 2 * 8 + 3 = 19; with no text of its own it shows text 960
    // followed by that number.
    EXPECT_EQ(Captions().front(), Text(960) + QStringLiteral(" 19"));

    // Clearing byte 1 takes its caption away and leaves the other two.
    Sim.SetParam(ErrorBytesParam, 1, 0x00);
    Form->TimerDatiTimer();
    EXPECT_EQ(Captions().size(), 2);
    EXPECT_FALSE(Captions().contains(QStringLiteral("P1012 - Level sensor")));
}

TEST_F(DiagnosisWindow, UnchangedByteKeepsItsCaptionUntilARefreshIsForced)
{
    Sim.SetParam(ErrorBytesParam, 0, 0x02);
    Sim.SetParam(PetrolSignalParam, 0, 0x01);
    Open();
    // The petrol signal bits name the injectors: 0x01 gives (1), and 0x03 later gives (1, 2).
    EXPECT_EQ(Captions(), QStringList{Text(212) + QStringLiteral(" (1)")});
    Sim.SetParam(PetrolSignalParam, 0, 0x03);
    // The poll rebuilds only the captions of error bytes that changed, so the new petrol signal
    // bits are not shown yet.
    Form->TimerDatiTimer();
    EXPECT_EQ(Captions(), QStringList{Text(212) + QStringLiteral(" (1)")});
    // With ForceRefresh set, RefreshDiagnosis rebuilds the captions from the current readings.
    Form->ForceRefresh = true;
    Form->RefreshDiagnosis();
    EXPECT_EQ(Captions(), QStringList{Text(212) + QStringLiteral(" (1, 2)")});
}

// The poll reads; it never restarts an open session.
TEST_F(DiagnosisWindow, ErrorPollLeavesAnOpenSessionAlone)
{
    Open();
    Sim.ClearTrace();
    Form->TimerDatiTimer();
    const auto trace = Sim.Trace();
    EXPECT_FALSE(trace.empty());
    // The frame that the clearing test finds as the reconnection after a restart must not appear
    // in a poll.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), WithChecksum({0x01, 0x00, 0xA5})), 0);
    EXPECT_TRUE(Form->LabelLinkLost->isHidden());
}

TEST_F(DiagnosisWindow, ClearingWritesTheErrorsRestartsAndEmptiesTheList)
{
    // Error bits in bytes 0 and 3 give two captions; parameter 78 holds 5 so its reset can be
    // seen.
    Sim.SetParam(ErrorBytesParam, 0, 0x08);
    Sim.SetParam(ErrorBytesParam, 3, 0x01);
    Sim.SetParam(78, 0, 5);
    Open();
    ASSERT_EQ(Captions().size(), 2);
    Sim.ClearTrace();

    Form->ButtonAzzeraErrori->click();
    EXPECT_TRUE(Captions().isEmpty());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sim.Param(ErrorBytesParam, i), 0) << i;
    EXPECT_EQ(Sim.Param(78), 0);
    const auto trace = Sim.Trace();
    // The restart frame splits the trace: parameter 78 has to be written to 0 before it and the
    // connection frame has to follow it.
    const auto restart = std::find(trace.begin(), trace.end(), WithChecksum({0x01, 18, 0x00}));
    ASSERT_NE(restart, trace.end());
    EXPECT_NE(std::find(restart, trace.end(), WithChecksum({0x01, 0x00, 0xA5})), trace.end()) << "reconnected";
    EXPECT_NE(std::find(trace.begin(), restart, WithChecksum({0x11, 78, 0})), restart) << "counter before restart";
    // After the restart the window leaves the gas ECU connected.
    EXPECT_TRUE(Gas()->IsConnected());
}

// ---- Exclusion and injector states

TEST_F(DiagnosisWindow, ExclusionClickWritesTheBitAndShowsTheInjectorExcluded)
{
    SetCylinders(6);
    Sim.SetParam(ExclusionParam, 0, 0x0001);
    Open();
    const TFormDiagnosi::TExclusionPosition& g = Form->ExclusionPositions[6]; // bank 2 "C"
    ASSERT_FALSE(g.ImageOn->isHidden());
    Sim.ClearTrace();

    // Clicking the start picture of position 6 sets bit 6 of the exclusion word, 0x0001 | 0x0040 =
    // 0x0041; the window reads the parameter first, then writes the word low byte first, and the
    // position switches to its off picture.
    g.ImageOn->click();
    EXPECT_EQ(Sim.Param(ExclusionParam), 0x0041);
    EXPECT_EQ(Sim.Trace()[0], WithChecksum({0x08, ExclusionParam}));
    EXPECT_EQ(Sim.Trace()[1], WithChecksum({0x12, ExclusionParam, 0x41, 0x00}));
    EXPECT_TRUE(g.ImageOn->isHidden());
    EXPECT_FALSE(g.ImageOff->isHidden());

    // Position 0's off picture clears bit 0 again: 0x0041 becomes 0x0040.
    Form->ExclusionPositions[0].ImageOff->click();
    EXPECT_EQ(Sim.Param(ExclusionParam), 0x0040);
}

TEST_F(DiagnosisWindow, InjectorStatesFollowTheWordsOfTheShownPositionsWhileOnLine)
{
    // Exclusion bits 1 and 8 are set, but only the first four positions are shown, so only
    // position 1 shows as excluded; petrol signal bit 2 marks position 2 as faulty.
    Sim.SetParam(ExclusionParam, 0, 0x0102);
    Sim.SetParam(PetrolSignalParam, 0, 0x04);
    Open();
    for (int x = 0; x < TFormDiagnosi::Positions; ++x) {
        const TFormDiagnosi::TExclusionPosition& e = Form->ExclusionPositions[static_cast<size_t>(x)];
        const TFormDiagnosi::TSignalPosition& s = Form->SignalPositions[static_cast<size_t>(x)];
        const bool shown = x < 4;
        EXPECT_EQ(!e.ImageOn->isHidden(), shown && x != 1) << x;
        EXPECT_EQ(!e.ImageOff->isHidden(), x == 1) << x;
        EXPECT_EQ(!s.ImageKo->isHidden(), x == 2) << x;
        EXPECT_EQ(!s.ImageOk->isHidden(), shown && x != 2) << x;
        EXPECT_EQ(!s.LabelInj->isHidden(), shown) << x;
    }

    // Once the poll fails with no retries, every state picture is hidden and the lost-link label
    // shows.
    Gas()->SetRetries(0);
    Sim.DropLineAfter(0);
    Form->TimerDatiTimer();
    for (int x = 0; x < TFormDiagnosi::Positions; ++x) {
        const TFormDiagnosi::TExclusionPosition& e = Form->ExclusionPositions[static_cast<size_t>(x)];
        const TFormDiagnosi::TSignalPosition& s = Form->SignalPositions[static_cast<size_t>(x)];
        for (QWidget* state : std::initializer_list<QWidget*>{e.ImageOn, e.ImageOff, s.ImageOk, s.ImageKo})
            EXPECT_TRUE(state->isHidden()) << state->objectName().toStdString();
    }
    EXPECT_FALSE(Form->LabelLinkLost->isHidden());
}

// The ECU type without component tests shows the exclusion whatever its level; below level 2 the
// clicks do nothing.
TEST_F(DiagnosisWindow, EcuWithoutTestsShowsTheExclusionAtAnyLevel)
{
    Dati->EcuType = 93;
    Dati->EcuLevel = 1;
    Open();
    EXPECT_FALSE(Form->PanelEsclusione->isHidden());
    EXPECT_TRUE(Form->PanelTestValvole->isHidden());
    Sim.ClearTrace();
    // At level 1 the click changes nothing in the exclusion parameter.
    Form->ExclusionPositions[0].ImageOn->click();
    EXPECT_EQ(Sim.Param(ExclusionParam), 0);
    // A frame whose first byte masked with 0xF8 gives 0x10 counts as a write here; none may be
    // sent.
    for (const TBytes& frame : Sim.Trace())
        EXPECT_NE(frame[0] & 0xF8, 0x10) << "no write";

    // Closing and reopening with ECU type 55, still at level 1, hides the exclusion and shows the
    // valve tests instead.
    Form.reset();
    Dati->EcuType = 55;
    Open();
    EXPECT_TRUE(Form->PanelEsclusione->isHidden()) << "level 1";
    EXPECT_FALSE(Form->PanelTestValvole->isHidden());
}

// ---- Times

TEST_F(DiagnosisWindow, RunningTimesAddTheKeptMinutes)
{
    Sim.SetParam(59, 0, 37);       // 740 minutes
    Sim.SetParam(86, 0, 120);      // 2 more
    Sim.SetParam(60, 0, 6);        // 120 minutes
    Sim.SetParam(86, 2, 59 * 60);  // 59 more
    Open();
    // Gas: 740 + 2 = 742 minutes, shown as 12:22; petrol: 120 + 59 = 179 minutes, shown as 2:59,
    // with the hours not padded.
    EXPECT_EQ(Form->LabelTGas->text(), QStringLiteral("12:22"));
    EXPECT_EQ(Form->LabelTBenz->text(), QStringLiteral("2:59"));
}

TEST_F(DiagnosisWindow, InjectionTimesShowPerInjectorAndKeepBeingRead)
{
    // With a factor of 2560 a raw petrol time of 1000 shows as 2.56.
    Dati->ClockFactor = 2560;
    std::vector<uint8_t> petrol;
    // Block 4 holds ten 16-bit petrol times, low byte first: position 0 reads 1000, position 1
    // reads 0xFFFF and the rest 0.
    for (int x = 0; x < 10; ++x) {
        const int v = x == 0 ? 1000 : x == 1 ? 0xFFFF : 0;
        petrol.push_back(static_cast<uint8_t>(v));
        petrol.push_back(static_cast<uint8_t>(v >> 8));
    }
    Sim.SetBlock(4, petrol);
    Open();
    Form->TimerTempiTimer();
    const auto& a = Form->SignalPositions[0];
    const auto& b = Form->SignalPositions[1];
    EXPECT_EQ(a.LabelTimeInj->text(), TLiveDisplay::TimeText(2.56));
    EXPECT_FALSE(a.LabelTimeInj->isHidden());
    EXPECT_TRUE(b.LabelTimeInj->isHidden()) << "no time while on line";
    EXPECT_TRUE(b.ImageTimeInj->isHidden());
    EXPECT_TRUE(Form->SignalPositions[5].LabelTimeInj->isHidden()) << "no injector at four cylinders";
    // The ECU has no block 5: each of its gas times shows "0,00" hidden, and the reading goes on.
    EXPECT_TRUE(Form->ExclusionPositions[0].LabelTime->isHidden());
    EXPECT_TRUE(Form->TimerTempi->isActive());

    // Two ticks on the dropped line: the timer stays active and position 1 now shows 0,00 instead
    // of staying hidden.
    Sim.DropLineAfter(0);
    Gas()->SetRetries(0);
    Form->TimerTempiTimer();
    Form->TimerTempiTimer();
    EXPECT_TRUE(Form->TimerTempi->isActive()) << "keeps trying after ticks without a block";
    EXPECT_EQ(b.LabelTimeInj->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(b.LabelTimeInj->isHidden()) << "off line the shown positions read 0,00";
    // With the line back and the ECU connected the next tick shows position 0's time again.
    Sim.RestoreLine();
    ASSERT_TRUE(Gas()->Connect());
    Form->TimerTempiTimer();
    EXPECT_EQ(a.LabelTimeInj->text(), TLiveDisplay::TimeText(2.56));
}

// ---- Diagnosis switches and pages

TEST_F(DiagnosisWindow, RefusedDiagnosisSwitchShowsTheEcusStateAndSaysSo)
{
    Open();
    ASSERT_FALSE(Form->CheckDiagnosi->isChecked());
    // One rejection is queued, so the first click fails and the second goes through.
    Sim.InjectReject(0x10, 1);
    Form->CheckDiagnosi->click();
    // After the refusal the box shows the ECU's state, still off, and text 961 is shown.
    EXPECT_FALSE(Form->CheckDiagnosi->isChecked());
    EXPECT_EQ(BoxTexts(), QStringList{Text(961)});

    // The second click is accepted: the box is checked, bit 0x08 of parameter 3 byte 1 is set in
    // the model and no further message shows.
    Form->CheckDiagnosi->click();
    EXPECT_TRUE(Form->CheckDiagnosi->isChecked());
    EXPECT_TRUE(Sim.Param(3, 1) & 0x08);
    EXPECT_EQ(Boxes.Shown().size(), 1u);
}

TEST_F(DiagnosisWindow, ActivePageWarnsEveryTimeAndTakesTheLogo)
{
    Open();
    // Two rounds, because warning 571 must appear on every entry to the active page, not just the
    // first: the box count equals the round number.
    for (int round = 1; round <= 2; ++round) {
        Form->ButtonDiagnosiAttiva->click();
        EXPECT_EQ(Form->PageControl->currentWidget(), Form->TabDiagnosiAttiva);
        // The logo picture moves into the active page's tab with it.
        EXPECT_EQ(Form->ImageLogoReg->parentWidget(), Form->TabDiagnosiAttiva);
        EXPECT_TRUE(Form->ButtonDiagnosiAttiva->Selected());
        EXPECT_FALSE(Form->ButtonListaErrori->Selected());
        ASSERT_EQ(Boxes.Shown().size(), static_cast<size_t>(round));
        EXPECT_EQ(Boxes.Shown().back().Text, Text(571));
        Form->ButtonListaErrori->click();
        EXPECT_EQ(Form->PageControl->currentWidget(), Form->TabListaErrori);
    }
}

} // namespace
