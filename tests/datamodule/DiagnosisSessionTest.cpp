// The diagnosis steps against the simulated ECU on the wire: component tests with their two
// commands and the pause between them, refused and lost tests, the error bytes and injector
// words, clearing the errors with the restart, the exclusion word and the diagnosis switches.
#include "ParamFixture.h"

#include "DiagnosisSession.h"
#include "EcuModel.h"
#include "LiveFrame.h"
#include "EcuReply.h"
#include "ScriptedClock.h"

#include <functional>

namespace {

using TTestStart = TDiagnosisSession::TTestStart;

// Live-frame state bytes: none set for petrol, or one of the two TLiveFrame flags.
constexpr uint8_t Petrol = 0;
constexpr uint8_t OnGas = TLiveFrame::sfOnGas;
constexpr uint8_t ChangingOver = TLiveFrame::sfChangeoverPending;

// Builds a live frame with the engine speed little-endian in bytes 0 and 1 and the state in byte
// 11, all other bytes zero: 301 rpm gives 0x2D, 0x01.
std::vector<uint8_t> LiveFrame(int rpm, uint8_t state)
{
    std::vector<uint8_t> frame(TLiveFrame::Size, 0);
    frame[0] = static_cast<uint8_t>(rpm);
    frame[1] = static_cast<uint8_t>(rpm >> 8);
    frame[11] = state;
    return frame;
}

} // namespace

// Adds a TDiagnosisSession over the fixture's data module, made fresh for each test.
class DiagnosisSession : public TParamFixture
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        Session = std::make_unique<TDiagnosisSession>(*Dati);
    }

    // The component-test commands in the trace, by their data byte.
    std::vector<int> TestCommands() const
    {
        // Keeps the four-byte frames that start with 0x01 and the component-test command, and
        // collects their third byte, the test data.
        std::vector<int> data;
        for (const TBytes& frame : Sim.Trace())
            if (frame.size() == 4 && frame[0] == 0x01 && frame[1] == EcuCmdComponentTest)
                data.push_back(frame[2]);
        return data;
    }

    std::unique_ptr<TDiagnosisSession> Session;
};

// ---- Component tests

namespace {
struct TTestEngineCase
{
    const char* Name;
    int Rpm;
    uint8_t State;
    TTestStart Result;
};
} // namespace

class ComponentTestStart : public DiagnosisSession, public testing::WithParamInterface<TTestEngineCase>
{
};

TEST_P(ComponentTestStart, NeedsTheEngineOnPetrolAbove300Rpm)
{
    const TTestEngineCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Block 1 is the live frame whose speed and state the start checks.
    Sim.SetBlock(1, LiveFrame(c.Rpm, c.State));
    TScriptedClock clock;
    size_t commandsBeforePause = 0;
    // Counts the test commands already sent when the scripted clock fires this callback; the
    // expected 1 places the pause between the first and second command.
    clock.After(1, [&] { commandsBeforePause = TestCommands().size(); });

    EXPECT_EQ(Session->StartComponentTest(TDiagnosisSession::GasValve1), c.Result);
    // A start is two commands, 1 then 4 for GasValve1, with one pause of 200 between them; a start
    // that does not begin sends nothing and never sleeps.
    const bool started = c.Result == TTestStart::Started;
    EXPECT_EQ(TestCommands(), started ? (std::vector<int>{1, 4}) : (std::vector<int>{}));
    EXPECT_EQ(clock.Sleeps(), started ? (std::vector<uint32_t>{200}) : (std::vector<uint32_t>{}));
    EXPECT_EQ(commandsBeforePause, started ? 1u : 0u);
    EXPECT_EQ(Sim.TestOutputs(), started ? TestOutputGasValve1 : 0);
    EXPECT_EQ(Session->RunningTest(), started ? TDiagnosisSession::GasValve1 : 0);
}

// 301 rpm on petrol starts; 300 does not, nor does either gas state even at 2000.
INSTANTIATE_TEST_SUITE_P(Engines, ComponentTestStart,
                         testing::Values(TTestEngineCase{"At301OnPetrol", 301, Petrol, TTestStart::Started},
                                         TTestEngineCase{"At300", 300, Petrol, TTestStart::EngineNotReady},
                                         TTestEngineCase{"OnGas", 2000, OnGas, TTestStart::EngineNotReady},
                                         TTestEngineCase{"ChangingOver", 2000, ChangingOver, TTestStart::EngineNotReady}),
                         [](const testing::TestParamInfo<TTestEngineCase>& info) { return info.param.Name; });

TEST_F(DiagnosisSession, StopEndsTheTestAndOnlyOneTestRunsAtATime)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetBlock(1, LiveFrame(800, Petrol));
    // Changeover sends 1 then 8; while it runs, a second test is Unavailable and sends nothing.
    ASSERT_EQ(Session->StartComponentTest(TDiagnosisSession::ChangeoverSwitch), TTestStart::Started);
    EXPECT_EQ(Session->StartComponentTest(TDiagnosisSession::GasValve2), TTestStart::Unavailable);
    EXPECT_EQ(Sim.TestOutputs(), TestOutputChangeover);

    // Stop sends 0 and clears both the ECU's outputs and RunningTest.
    EXPECT_TRUE(Session->StopComponentTest());
    EXPECT_EQ(TestCommands(), (std::vector<int>{1, 8, 0}));
    EXPECT_EQ(Sim.TestOutputs(), 0);
    EXPECT_EQ(Session->RunningTest(), 0);
    // With nothing running, stop succeeds without sending anything, so three commands remain.
    EXPECT_TRUE(Session->StopComponentTest()) << "nothing left to stop";
    EXPECT_EQ(TestCommands().size(), 3u);
}

TEST_F(DiagnosisSession, NothingIsSentWithoutASessionOrForAnUnknownOutput)
{
    Sim.SetBlock(1, LiveFrame(800, Petrol));
    // Before Connect there is no session, so even a valid output is Unavailable.
    EXPECT_EQ(Session->StartComponentTest(TDiagnosisSession::GasValve1), TTestStart::Unavailable);
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Outputs 1 and 6 are not test outputs; the empty trace shows these checks come before any
    // sending.
    EXPECT_EQ(Session->StartComponentTest(1), TTestStart::Unavailable);
    EXPECT_EQ(Session->StartComponentTest(6), TTestStart::Unavailable);
    EXPECT_TRUE(Sim.Trace().empty());
}

namespace {
struct TTestRefusalCase
{
    const char* Name;
    std::function<void(TEcuSimulator&, TScriptedClock&)> Refuse;
    std::vector<int> Commands;
    int StillRunning; // counted as running afterwards, to be stopped
};

void PrintTo(const TTestRefusalCase& c, std::ostream* os)
{
    *os << c.Name;
}

// An ECU that knows no component test.
void RefuseEveryTest(TEcuSimulator& sim, TScriptedClock&)
{
    // Every component-test command gets an error reply, so only the first command appears and
    // nothing runs.
    sim.Edit([](TEcuModel& ecu) {
        ecu.SetCommand(EcuCmdComponentTest, [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, 0x10); });
    });
}

// Refuses the commands that follow the pause between the two.
std::function<void(TEcuSimulator&, TScriptedClock&)> RefuseAfterThePause(int commands)
{
    // Arms the clock to inject that many rejections at the pause, which fall on the second command
    // and, when two, on the stop that follows.
    return [commands](TEcuSimulator& sim, TScriptedClock& clock) {
        clock.After(1, [&sim, commands] { sim.InjectReject(0x10, commands); });
    };
}
} // namespace

class ComponentTestRefusal : public DiagnosisSession, public testing::WithParamInterface<TTestRefusalCase>
{
};

TEST_P(ComponentTestRefusal, LeavesTheTestOffOrCountedAsRunningUntilStopped)
{
    const TTestRefusalCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetBlock(1, LiveFrame(800, Petrol));
    TScriptedClock clock;
    c.Refuse(Sim, clock);

    // Each case ends Refused; the cases differ only in whether the stop sent after a refused
    // second command goes through.
    EXPECT_EQ(Session->StartComponentTest(TDiagnosisSession::GasValve2), TTestStart::Refused);
    EXPECT_EQ(TestCommands(), c.Commands);
    EXPECT_EQ(Session->RunningTest(), c.StillRunning);
    EXPECT_EQ(Sim.TestOutputs(), 0);
}

// Output: only the second command is refused, the stop 0 goes through and nothing runs.
// OutputAndStop: the stop is refused too, so GasValve2 stays counted as running though the ECU has
// no output on.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ComponentTestRefusal,
    testing::Values(TTestRefusalCase{"Start", RefuseEveryTest, {1}, 0},
                    TTestRefusalCase{"Output", RefuseAfterThePause(1), {1, 2, 0}, 0},
                    TTestRefusalCase{"OutputAndStop", RefuseAfterThePause(2), {1, 2, 0}, TDiagnosisSession::GasValve2}),
    [](const testing::TestParamInfo<TTestRefusalCase>& info) { return info.param.Name; });

TEST_F(DiagnosisSession, TestCutOffByALostLinkIsStoppedOnceTheEcuAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetBlock(1, LiveFrame(800, Petrol));
    ASSERT_EQ(Session->StartComponentTest(TDiagnosisSession::GasValve1), TTestStart::Started);
    // The line drops at once, so the stop gets no answer; the test stays counted and the ECU keeps
    // its output.
    Sim.DropLineAfter(0);
    EXPECT_FALSE(Session->StopComponentTest());
    EXPECT_EQ(Session->RunningTest(), TDiagnosisSession::GasValve1);
    EXPECT_EQ(Sim.TestOutputs(), TestOutputGasValve1);
    EXPECT_FALSE(Gas()->IsConnected());
    // Without a session each stop tries one connect, no more, and no box.
    Sim.ClearTrace();
    EXPECT_FALSE(Session->StopComponentTest());
    // The only frame is the connect request, sent once per stop.
    EXPECT_EQ(Sim.Trace(), (std::vector<TBytes>{WithChecksum({0x01, 0x00, 0xA5})}));
    EXPECT_TRUE(Boxes.Shown().empty());

    Sim.RestoreLine();
    // With the line back, the stop reconnects, sends its command and clears the test.
    EXPECT_TRUE(Session->StopComponentTest());
    EXPECT_EQ(Session->RunningTest(), 0);
    EXPECT_EQ(Sim.TestOutputs(), 0);
    EXPECT_TRUE(Gas()->IsConnected());
}

// ---- Errors

TEST_F(DiagnosisSession, ErrorBytesComeFromTheFamilysParameterInOneRead)
{
    // Runs the first family with param 29, then the second family with 57; the added 1 makes the
    // second pass's bytes differ from the first's.
    for (const bool second : {false, true}) {
        if (second)
            UseSecondFamily();
        const uint8_t param = second ? 57 : 29;
        ASSERT_NO_FATAL_FAILURE(Connect());
        for (int i = 0; i < 5; ++i)
            Sim.SetParam(param, i, 0x11 * (i + 1) + (second ? 1 : 0));
        const auto bytes = Session->ReadErrorBytes();
        ASSERT_TRUE(bytes.has_value());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ((*bytes)[static_cast<size_t>(i)], 0x11 * (i + 1) + (second ? 1 : 0));
        // All five bytes come from a single read request.
        EXPECT_EQ(Sim.Trace(), (std::vector<TBytes>{WithChecksum({0x28, param})}));
    }
}

TEST_F(DiagnosisSession, ErrorBytesOfALostLinkAreNone)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // No retries, so the dropped line fails the read at the first attempt and gives no value.
    Gas()->SetRetries(0);
    Sim.SetParam(29, 0, 0x01);
    Sim.DropLineAfter(0);
    EXPECT_FALSE(Session->ReadErrorBytes().has_value());
}

TEST_F(DiagnosisSession, InjectorWordsTakeTheirHighByteOnlyOnTheTenInjectorEcu)
{
    const struct
    {
        int EcuType;
        int InjectorError;
        int PetrolSignal;
    } cases[] = {{53, 0x0211, 0x0122}, {0x10, 0x11, 0x22}};
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetParam(32, 0, 0x11);
    Sim.SetParam(34, 0, 0x02);
    Sim.SetParam(33, 0, 0x22);
    Sim.SetParam(35, 0, 0x01);
    for (const auto& c : cases) {
        // The type is set directly on the data module between reads; the ECU's values stay the
        // same.
        Dati->EcuType = static_cast<uint8_t>(c.EcuType);
        EXPECT_EQ(Session->ReadInjectorErrorWord(), c.InjectorError) << c.EcuType;
        EXPECT_EQ(Session->ReadPetrolSignalWord(), c.PetrolSignal) << c.EcuType;
    }
}

TEST_F(DiagnosisSession, ClearingWritesTheErrorBytesAndTheCounterThenRestartsAndReconnects)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (int i = 0; i < 5; ++i)
        Sim.SetParam(29, i, 0xF0 + i);
    Sim.SetParam(78, 0, 9);
    Dati->ConfigHeader[0] = 0; // not official: no mark to clear on the way
    EXPECT_TRUE(Session->ClearErrorBytes());
    // Five writes of 0, one per element of 29, one of 0 to 78, then a read of 29 to check.
    std::vector<TBytes> writes;
    for (uint8_t i = 0; i < 5; ++i)
        writes.push_back(WithChecksum({0x12, 29, i, 0}));
    writes.push_back(WithChecksum({0x11, 78, 0}));
    writes.push_back(WithChecksum({0x28, 29})); // read back
    EXPECT_EQ(Sim.Trace(), writes);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sim.Param(29, i), 0);
    EXPECT_EQ(Sim.Param(78), 0);

    Sim.ClearTrace();
    // The restart frame 0x01, 18, 0x00 opens the trace and the connect request is the third frame;
    // the second frame is not checked.
    EXPECT_TRUE(Session->RestartEcu());
    const auto trace = Sim.Trace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], WithChecksum({0x01, 18, 0x00}));
    EXPECT_EQ(trace[2], WithChecksum({0x01, 0x00, 0xA5}));
    EXPECT_TRUE(Session->IsConnected());
}

TEST_F(DiagnosisSession, ClearingReportsARefusedWrite)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetParam(29, 0, 0x01);
    // One rejection refuses the first write, and ClearErrorBytes reports false.
    Sim.InjectReject(0x10, 1);
    EXPECT_FALSE(Session->ClearErrorBytes());
}

// ---- Gas-injector exclusion

namespace {
struct TExclusionBitCase
{
    const char* Name;
    int Before;
    int Bit;
    bool Excluded;
    int After;
};
} // namespace

class InjectorExclusion : public DiagnosisSession, public testing::WithParamInterface<TExclusionBitCase>
{
};

TEST_P(InjectorExclusion, ReadsTheWordAndWritesItBackWithTheBitChanged)
{
    const TExclusionBitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Exclusion needs level 2, as the next test shows.
    Dati->EcuLevel = 2;
    Sim.SetParam(172, 0, c.Before);
    // Reads word 172 with 0x08, changes the one bit and writes the word back with 0x12, low byte
    // first: 0x0207 without 0x004 gives 0x0203.
    EXPECT_TRUE(Session->SetInjectorExcluded(c.Bit, c.Excluded));
    EXPECT_EQ(Sim.Param(172), c.After);
    EXPECT_EQ(Dati->StatusWord, c.After); // a later whole-configuration write sends the same word
    EXPECT_EQ(Sim.Trace(),
              (std::vector<TBytes>{WithChecksum({0x08, 172}), WithChecksum({0x12, 172, static_cast<uint8_t>(c.After),
                                                                           static_cast<uint8_t>(c.After >> 8)})}));
}

// ExcludedStaysExcluded still reads and writes, the word unchanged at 0x0100.
INSTANTIATE_TEST_SUITE_P(Bits, InjectorExclusion,
                         testing::Values(TExclusionBitCase{"ExcludeBank2A", 0x0003, 0x010, true, 0x0013},
                                         TExclusionBitCase{"ExcludeBank2E", 0x0001, 0x200, true, 0x0201},
                                         TExclusionBitCase{"BringBackBank1C", 0x0207, 0x004, false, 0x0203},
                                         TExclusionBitCase{"ExcludedStaysExcluded", 0x0100, 0x100, true, 0x0100}),
                         [](const testing::TestParamInfo<TExclusionBitCase>& info) { return info.param.Name; });

TEST_F(DiagnosisSession, ExclusionNeedsLevel2AndTheSimpleSequence)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->EcuLevel = 1;
    // Level 1 is refused, and so is level 2 with Flag1 bit 5 set; neither sends a frame.
    EXPECT_FALSE(Session->SetInjectorExcluded(0x01, true));
    Dati->EcuLevel = 2;
    Dati->Flag1 |= 1 << 5; // the advanced injection sequence
    EXPECT_FALSE(Session->SetInjectorExcluded(0x01, true));
    EXPECT_TRUE(Sim.Trace().empty());
}

TEST_F(DiagnosisSession, ExclusionWordTellsARejectionFromAFailure)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Sim.SetParam(172, 0, 0x0105);
    // Each call is a read of its own, so the first two both see 0x0105.
    EXPECT_EQ(Session->ReadExclusionWord().State, TDiagnosisSession::TWordState::Read);
    EXPECT_EQ(Session->ReadExclusionWord().Word, 0x0105);
    // One rejection gives Rejected, while a dropped line with no retries gives Failed.
    Sim.InjectReject(0x10, 1);
    EXPECT_EQ(Session->ReadExclusionWord().State, TDiagnosisSession::TWordState::Rejected);
    Sim.DropLineAfter(0);
    EXPECT_EQ(Session->ReadExclusionWord().State, TDiagnosisSession::TWordState::Failed);
}

// ---- Diagnosis switches

TEST_F(DiagnosisSession, SwitchingOnWritesTheEnablesAndActionsAndReadsTheOptionBack)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const TDiagnosisSession::TSwitchResult on = Session->SetDiagnosisEnabled(true);
    EXPECT_TRUE(on.On);
    EXPECT_TRUE(on.Accepted);
    EXPECT_TRUE(Sim.Param(3, 1) & 0x08); // option 11: Flag2 bit 3
    // The demo variant has the extra diagnosis action: enable bit 17 and action cell [0][1].
    const int enables[] = {249, 17, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sim.Param(28, i), enables[i]) << i;
    const int actions[] = {255, 16, 0, 0, 0, 0, 0, 0, 0};
    for (int cell = 0; cell < 9; ++cell)
        EXPECT_EQ(Sim.Param(31, cell), actions[cell]) << cell;
    // The option is read back after the enables and the actions are written.
    EXPECT_EQ(Sim.Trace().back(), WithChecksum({0x28, 3})) << "read back last";

    // Switching off clears the option bit and writes 0 to all five enables and all nine action
    // cells.
    const TDiagnosisSession::TSwitchResult off = Session->SetDiagnosisEnabled(false);
    EXPECT_FALSE(off.On);
    EXPECT_TRUE(off.Accepted);
    EXPECT_FALSE(Sim.Param(3, 1) & 0x08);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sim.Param(28, i), 0) << i;
    for (int cell = 0; cell < 9; ++cell)
        EXPECT_EQ(Sim.Param(31, cell), 0) << cell;
}

TEST_F(DiagnosisSession, RefusedSwitchShowsWhatTheEcuHasAndWritesNoMore)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The first write, the option, is refused; the result comes from the read-back, and enables
    // and actions are never written.
    Sim.InjectReject(0x10, 1);
    const TDiagnosisSession::TSwitchResult result = Session->SetDiagnosisEnabled(true);
    EXPECT_FALSE(result.On);
    EXPECT_FALSE(result.Accepted);
    EXPECT_EQ(Sim.Trace().size(), 2u) << "the refused option write and the read-back";
    EXPECT_EQ(Sim.Param(28, 0), 0);
}

TEST_F(DiagnosisSession, StartUpSwitchReadsItsOptionBack)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const TDiagnosisSession::TSwitchResult result = Session->SetDiagnosisAtStartUp(true);
    EXPECT_TRUE(result.On);
    EXPECT_TRUE(result.Accepted);
    // Bit 0x2000 of param 192 is set, and param 192 is read back last.
    EXPECT_EQ(Sim.Param(192, 0) & 0x2000, 0x2000);
    EXPECT_EQ(Sim.Trace().back(), WithChecksum({0x28, 192}));
}

// ---- Injection times

TEST_F(DiagnosisSession, InjectionTimesAreOneWordPerPositionOrNoneWithoutTheBlock)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    std::vector<uint8_t> block;
    for (uint16_t i = 0; i < 10; ++i) {
        // Word i is 0x0100 times i plus 7, sent low byte first: i = 3 gives 0x07, 0x03; the last
        // word is 0xFFFF.
        const uint16_t word = i == 9 ? 0xFFFF : static_cast<uint16_t>(0x0100 * i + 7);
        block.push_back(static_cast<uint8_t>(word));
        block.push_back(static_cast<uint8_t>(word >> 8));
    }
    Sim.SetBlock(4, block);
    TDiagnosisSession::TInjectorTimes times{};
    EXPECT_TRUE(Session->ReadInjectorTimes(4, times));
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(times[i], i == 9 ? 0xFFFF : 0x0100 * i + 7) << i;
    // Reading block 5, which the ECU lacks, fails and fills every position with 0xFFFF.
    EXPECT_FALSE(Session->ReadInjectorTimes(5, times)) << "the ECU has no block 5";
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(times[i], 0xFFFF) << i;
}
