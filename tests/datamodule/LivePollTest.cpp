// The live poll against the simulated ECU: the frames of each request, the live buffer's bounds,
// the status word, a lost ECU and another ECU on the link, and the busy flag.
#include "ParamFixture.h"

#include "LiveEngine.h"
#include "ScriptedClock.h"

#include <atomic>
#include <numeric>

namespace {

constexpr int LiveFrameBlock = 1;
const QString NoReply = QStringLiteral("The ECU does not answer");

std::vector<uint8_t> Counting(size_t size, uint8_t first = 1)
{
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

} // namespace

class LivePoll : public TParamFixture
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        Dati->MessDllErrReply = NoReply;
    }

    // Polls once and delivers what it posted.
    std::vector<std::pair<int, int>> Poll()
    {
        Sink.Clear();
        Dati->TimerIOTimer();
        Sink.DeliverPosted();
        return Sink.Statuses();
    }

    using TStatuses = std::vector<std::pair<int, int>>;
    // Where the ECU is silent on purpose, the host need not wait long for it.
    static constexpr int FastReplyTimeout = 20;
};

TEST_F(LivePoll, ParameterZeroPollReadsTheIdentificationStatusWordAndErrors)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetParam(172, 0, 0x0102);
    EXPECT_EQ(Poll(), (TStatuses{{esStatusWord, 0x0102}}));
    EXPECT_EQ(Sim.Trace(), (std::vector<TBytes>{WithChecksum({0x28, 0}), WithChecksum({0x08, 172}),
                                                WithChecksum({0x28, 29})}));
    EXPECT_EQ(Dati->PreviousLiveRequest, TStreamDati::DefaultLiveRequest());
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(LivePoll, BlockPollFillsTheLiveBufferAndReportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetBlock(LiveFrameBlock, Counting(30));
    const auto block = std::vector<int32_t>(Dati->LiveBlock, Dati->LiveBlock + 20);
    Dati->SetLiveRequest(LiveFrameBlock);

    EXPECT_TRUE(Poll().empty());
    EXPECT_EQ(Sim.Trace(), (std::vector<TBytes>{WithChecksum({0x48, LiveFrameBlock})}));
    EXPECT_EQ(Dati->LiveBufferLength, 30);
    EXPECT_EQ(TBytes(Dati->GetLiveBuffer(), Dati->GetLiveBuffer() + 30), Counting(30));
    EXPECT_EQ(std::vector<int32_t>(Dati->LiveBlock, Dati->LiveBlock + 20), block);
    EXPECT_EQ(Dati->PreviousLiveRequest, LiveFrameBlock);
}

// A frame longer than the buffer fills it and no more, on every poll: the capacity handed to the
// read stays the buffer's.
TEST_F(LivePoll, OverlongFrameIsCutToTheBufferOnEveryPoll)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetBlock(LiveFrameBlock, Counting(80));
    Dati->SetLiveRequest(LiveFrameBlock);
    for (int poll = 0; poll < 3; ++poll) {
        Poll();
        EXPECT_EQ(Dati->LiveBufferLength, TStreamDati::LiveBufferSize);
        EXPECT_EQ(Dati->LiveRequest, LiveFrameBlock);
        EXPECT_EQ(Dati->GetLiveBuffer()[49], 50);
    }
}

// Each frame is decoded by its own length: a short frame does not stop the next long one.
TEST_F(LivePoll, SecondBankFollowsTheLengthOfEachFrame)
{
    struct TStep
    {
        size_t Length;
        uint8_t First;
        bool SecondBank;
        uint8_t Lambda2;
    };
    // A 20-byte frame has a second bank, but none of its bytes: they read 0, not the last frame's.
    const TStep steps[] = {{30, 1, true, 22}, {19, 101, false, 0}, {30, 51, true, 72}, {20, 81, true, 0}};
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SetLiveRequest(LiveFrameBlock);
    for (const TStep& step : steps) {
        Sim.SetBlock(LiveFrameBlock, Counting(step.Length, step.First));
        Poll();
        const TLiveFrame frame = Dati->GetLiveFrame();
        EXPECT_EQ(Dati->LiveBufferLength, static_cast<int>(step.Length));
        EXPECT_EQ(frame.Lambda1, step.First + 2);
        EXPECT_EQ(frame.SecondBank, step.SecondBank) << step.Length;
        EXPECT_EQ(frame.Lambda2, step.Lambda2) << step.Length;
    }
}

TEST_F(LivePoll, BusyTransferKeepsThePollOffTheLine)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->LiveBuffer[0] = 7;
    Dati->TransferBusy = 1;
    for (int request : {TStreamDati::DefaultLiveRequest(), LiveFrameBlock}) {
        Dati->SetLiveRequest(request);
        EXPECT_TRUE(Poll().empty());
    }
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_EQ(Dati->LiveBuffer[0], 7);
    EXPECT_EQ(Dati->PreviousLiveRequest, 0);
}

TEST_F(LivePoll, WithoutSessionOnlyTheLiveBufferIsCleared)
{
    std::fill(std::begin(Dati->LiveBuffer), std::end(Dati->LiveBuffer), 9);
    Dati->LiveBufferLength = 12;
    Dati->SetLiveRequest(LiveFrameBlock);
    EXPECT_TRUE(Poll().empty());
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_EQ(Dati->LiveBuffer[11], 0);
    EXPECT_EQ(Dati->LiveBuffer[12], 9);
}

// ---- Status word

namespace {
enum class TStatusRead
{
    Answered,
    Unsupported,
    LineDead
};

struct TStatusCase
{
    const char* Name;
    bool SecondFamily;
    TStatusRead Read;
    std::vector<std::pair<int, int>> Statuses;
    bool StillConnected;
};
} // namespace

class LivePollStatusWord : public LivePoll, public testing::WithParamInterface<TStatusCase>
{
};

TEST_P(LivePollStatusWord, IsPostedOnEveryParameterZeroPoll)
{
    const TStatusCase& c = GetParam();
    if (c.SecondFamily)
        UseSecondFamily();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Sim.SetParam(172, 0, 0x0102);
    Sim.SetParam(178, 0, 0x0405);
    if (c.Read == TStatusRead::Unsupported)
        Sim.Edit([](TEcuModel& ecu) {
            ecu.Params.Find(172, 1)->Id = 254;
            ecu.Params.Find(178, 2)->Id = 255;
        });
    if (c.Read == TStatusRead::LineDead)
        Sim.DropLineAfter(1);

    EXPECT_EQ(Poll(), c.Statuses);
    EXPECT_EQ(Gas()->IsConnected(), c.StillConnected);
    ASSERT_EQ(Boxes.Shown().size(), c.StillConnected ? 0u : 1u);
    if (!c.StillConnected) {
        EXPECT_EQ(Boxes.Shown()[0].Text, NoReply + " 2.");
        EXPECT_EQ(Boxes.Shown()[0].Flags, MB_ICONINFORMATION);
    }
    ASSERT_GE(Sim.Trace().size(), 2u);
    EXPECT_EQ(Sim.Trace()[1], WithChecksum({0x08, static_cast<uint8_t>(c.SecondFamily ? 178 : 172)}));
}

INSTANTIATE_TEST_SUITE_P(
    Reads, LivePollStatusWord,
    testing::Values(TStatusCase{"FirstFamily", false, TStatusRead::Answered, {{esStatusWord, 0x0102}}, true},
                    TStatusCase{"SecondFamily", true, TStatusRead::Answered, {{esStatusWord, 0x0405}}, true},
                    TStatusCase{"Unsupported", false, TStatusRead::Unsupported, {{esStatusWord, 0}}, true},
                    TStatusCase{"LineDead", false, TStatusRead::LineDead,
                                {{esDisconnected, 0}, {esLinkLost, 0}, {esStatusWord, 0}}, false}),
    [](const testing::TestParamInfo<TStatusCase>& info) { return info.param.Name; });

// ---- Another ECU on the link

class LivePollAnotherEcu : public LivePoll, public testing::WithParamInterface<bool>
{
};

// Whether or not the closing of the session is answered, the change is reported once.
TEST_P(LivePollAnotherEcu, IsReportedOnceAndTheSessionEnds)
{
    const bool disconnectAnswered = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Gas()->SetReplyTimeout(FastReplyTimeout);
    Poll();
    Sim.SetParam(172, 0, 0x0102);
    EXPECT_EQ(Poll(), (TStatuses{{esStatusWord, 0x0102}}));
    EXPECT_EQ(Dati->EcuChanged, 0);
    Dati->EcuOwnedFromEcu.set(59);

    Sim.SetParam(0, 7, 0x33);
    if (!disconnectAnswered)
        Sim.DropLineAfter(1);
    EXPECT_EQ(Poll(), (TStatuses{{esDisconnected, 0}, {esLinkLost, 0}, {esStatusWord, 0}}));
    EXPECT_EQ(Dati->EcuChanged, 1);
    EXPECT_TRUE(Dati->EcuOwnedFromEcu.none()) << "another ECU's own values are not this one's";
    EXPECT_FALSE(Gas()->IsConnected());
    EXPECT_EQ(Sim.SessionOpen(), !disconnectAnswered);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, NoReply + " 2.");
    EXPECT_EQ(Boxes.Shown()[0].Caption, ResourceAppName());
    EXPECT_EQ(Boxes.Shown()[0].Flags, MB_ICONINFORMATION);
}

INSTANTIATE_TEST_SUITE_P(Disconnect, LivePollAnotherEcu, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Answered" : "Unanswered";
                         });

// Only two consecutive polls of parameter 0 are compared: the first one after the module starts,
// and the first one after block polls, take what they read as the ECU on the link.
TEST_F(LivePoll, ChangeIsNotReportedAcrossAnotherRequest)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetParam(0, 0, 0x44);
    EXPECT_EQ(Poll(), (TStatuses{{esStatusWord, 0}})); // the module's initial values differ
    Dati->SetLiveRequest(LiveFrameBlock);
    Poll();
    Sim.SetParam(0, 0, 0x45);
    Dati->SetLiveRequest(TStreamDati::DefaultLiveRequest());
    EXPECT_EQ(Poll(), (TStatuses{{esStatusWord, 0}}));
    EXPECT_EQ(Dati->EcuChanged, 1);
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_TRUE(Gas()->IsConnected());
}

// ---- A lost ECU

namespace {
struct TLostCase
{
    const char* Name;
    int Request;
    uint32_t StartTick;
};
} // namespace

class LivePollLostEcu : public LivePoll, public testing::WithParamInterface<TLostCase>
{
};

// Silence: connects at once and then every 500 ms for 4 s, then one stop box and one link loss;
// the session is reported gone before the box.
TEST_P(LivePollLostEcu, IsReportedOnceAfterFourSecondsOfConnects)
{
    const TLostCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Gas()->SetReplyTimeout(FastReplyTimeout);
    Dati->SetLiveRequest(c.Request);
    Poll();
    TFakeClock clock(c.StartTick);
    Sim.DropLineAfter(0);
    Sim.ClearTrace();

    EXPECT_EQ(Poll(), (TStatuses{{esDisconnected, 0}, {esLinkLost, 0}}));
    EXPECT_EQ(clock.Sleeps(), std::vector<uint32_t>(8, 500));
    const auto trace = Sim.Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), WithChecksum({0x01, 0x00, 0xA5})), 9);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, NoReply + " 2.");
    EXPECT_EQ(Boxes.Shown()[0].Caption, ResourceAppName());
    EXPECT_EQ(Boxes.Shown()[0].Flags, MB_ICONSTOP);
}

INSTANTIATE_TEST_SUITE_P(Requests, LivePollLostEcu,
                         testing::Values(TLostCase{"ParameterZero", TStreamDati::DefaultLiveRequest(), 1000},
                                         TLostCase{"LiveFrame", LiveFrameBlock, 1000},
                                         TLostCase{"AcrossTheTickWrap", LiveFrameBlock, 0xFFFFFFFFu - 1500}),
                         [](const testing::TestParamInfo<TLostCase>& info) { return info.param.Name; });

TEST_F(LivePoll, EcuBackWithinTheWindowIsReadAgainWithoutReport)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Gas()->SetReplyTimeout(FastReplyTimeout);
    Poll();
    TScriptedClock clock;
    clock.After(3, [this] { Sim.RestoreLine(); });
    Sim.SetParam(172, 0, 0x0009);
    Sim.DropLineAfter(0);

    EXPECT_EQ(Poll(), (TStatuses{{esStatusWord, 0x0009}}));
    EXPECT_EQ(clock.Sleeps(), std::vector<uint32_t>(3, 500));
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_TRUE(Gas()->IsConnected());
    EXPECT_EQ(Sim.Trace().back(), WithChecksum({0x28, 29}));
}

// ---- A running engine

TEST_F(LivePoll, FollowsTheSimulatedEngine)
{
    std::atomic<uint32_t> now{0};
    TLiveEngine engine([&now] { return now.load(); });
    Sim.Edit([&engine](TEcuModel& ecu) { engine.Install(ecu); });
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SetLiveRequest(LiveFrameBlock);

    Poll();
    TLiveFrame idle = Dati->GetLiveFrame();
    EXPECT_EQ(idle.Rpm, 800);
    EXPECT_FALSE(idle.StateFlags & TLiveFrame::sfOnGas);
    EXPECT_FALSE(idle.GasPressureBar());
    EXPECT_NEAR(Dati->TimeFromRaw(idle.PetrolTime1), 2.5, 0.01);

    now = TLiveEngine::CycleMs + TLiveEngine::CycleMs * 3 / 8; // half load, warm, on gas
    Poll();
    TLiveFrame gas = Dati->GetLiveFrame();
    EXPECT_EQ(gas.Rpm, 2150);
    EXPECT_TRUE(gas.StateFlags & TLiveFrame::sfOnGas);
    EXPECT_TRUE(gas.SecondBank);
    EXPECT_GT(gas.PetrolTime1, idle.PetrolTime1); // measured on gas too: the K map's operating point
    EXPECT_GT(gas.GasTime2, idle.GasTime2);
    EXPECT_NEAR(gas.GasPressureBar().value_or(0), 1.22, 1e-9);
    EXPECT_NEAR(gas.ManifoldPressureBar().value_or(0), 0.65, 1e-9);
    EXPECT_LT(gas.ReducerTemp, idle.ReducerTemp);
    EXPECT_TRUE(gas.LevelShown());
}
