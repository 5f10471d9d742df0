// Reconnection after an ECU restart against the simulated ECU: the pause, the connects every
// 500 ms, the wait for the ready value, the poll timer's state, deadlines across the tick wrap.
#include "ParamFixture.h"

#include "ScriptedClock.h"

namespace {

// Parameter whose element 0 WaitEcuReady reads, one frame {0x08, ReadyParam} per read; the ECU
// counts as ready once it holds EcuReady.
constexpr int ReadyParam = 2;
// Written into the ready parameter to keep the ECU not ready until a scripted action writes
// EcuReady.
constexpr int NotReady = 0x11;

struct TReconnectCase
{
    const char* Name;
    int LineBackAfterSleep; // 0: the line never dies, -1: it never comes back
    int ReadyAfterSleep;    // 0: ready at once, -1: never
    unsigned TimeoutMs;
    bool Result;
    std::vector<uint32_t> Sleeps;
};

// Expands runs of equal sleeps into the flat list the clock records, e.g. {{800, 1}, {500, 3}}
// gives {800, 500, 500, 500}.
std::vector<uint32_t> Pause(std::initializer_list<std::pair<uint32_t, int>> runs)
{
    std::vector<uint32_t> sleeps;
    for (const auto& [ms, count] : runs)
        sleeps.insert(sleeps.end(), static_cast<size_t>(count), ms);
    return sleeps;
}

} // namespace

class Reconnect : public TParamFixture, public testing::WithParamInterface<TReconnectCase>
{
};

TEST_P(Reconnect, ConnectsAgainAndWaitsForTheReadyValue)
{
    const TReconnectCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    TScriptedClock clock;
    if (c.LineBackAfterSleep != 0)
        Sim.DropLineAfter(1); // the disconnect is still answered
    // Sleep numbers count from 1. With LineBackAfterSleep 3 the line returns when the third sleep
    // ends, so the list is 800 then two 500 ms waits. ReadyAfterSleep 4 likewise gives 800 then
    // three 500 ms waits before the read that finds EcuReady.
    if (c.LineBackAfterSleep > 0)
        clock.After(c.LineBackAfterSleep, [this] { Sim.RestoreLine(); });
    if (c.ReadyAfterSleep != 0) {
        Sim.SetParam(ReadyParam, 0, NotReady);
        if (c.ReadyAfterSleep > 0)
            clock.After(c.ReadyAfterSleep, [this] { Sim.SetParam(ReadyParam, 0, EcuReady); });
    }

    // LineNeverBack expects four 500 ms sleeps, 2000 ms in all, after the 800 ms pause, before
    // Reconnect gives up.
    EXPECT_EQ(Dati->Reconnect(c.TimeoutMs), c.Result);
    EXPECT_EQ(clock.Sleeps(), c.Sleeps);
    // Only the case with LineBackAfterSleep -1 ends disconnected; a line that never died or came
    // back is connected again.
    EXPECT_EQ(Gas()->IsConnected(), c.LineBackAfterSleep >= 0);
    // Failing cases too must end without a message box.
    EXPECT_TRUE(Boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reconnect,
    testing::Values(TReconnectCase{"ReadyAtOnce", 0, 0, 20000, true, {800}},
                    TReconnectCase{"ReadyAfterThreeReads", 0, 4, 20000, true, Pause({{800, 1}, {500, 3}})},
                    TReconnectCase{"NeverReady", 0, -1, 20000, false, Pause({{800, 1}, {500, 60}})},
                    TReconnectCase{"LineBackAfterTwoRetries", 3, 0, 20000, true, Pause({{800, 1}, {500, 2}})},
                    TReconnectCase{"LineNeverBack", -1, 0, 2000, false, Pause({{800, 1}, {500, 4}})}),
    [](const testing::TestParamInfo<TReconnectCase>& info) { return info.param.Name; });

class ReconnectTimer : public TParamFixture, public testing::WithParamInterface<bool>
{
};

TEST_P(ReconnectTimer, EndsInTheStateItHadAtTheStart)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    if (!GetParam())
        Dati->TimerIO->stop();
    bool runningDuringWait = true;
    TScriptedClock clock;
    // Runs when the first sleep ends, while Reconnect is still waiting, and records whether the
    // poll timer ran then.
    clock.After(1, [&] { runningDuringWait = Dati->TimerIO->isActive(); });
    EXPECT_TRUE(Dati->Reconnect(20000));
    EXPECT_FALSE(runningDuringWait);
    EXPECT_EQ(Dati->TimerIO->isActive(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(States, ReconnectTimer, testing::Bool());

namespace {
struct TReadyWaitCase
{
    const char* Name;
    // AcrossTheWrap starts 700 ms before the 32-bit tick wraps, so a 2000 ms deadline lands at
    // tick 1299, below the start tick.
    uint32_t StartTick;
};
} // namespace

class WaitEcuReady : public TParamFixture, public testing::WithParamInterface<TReadyWaitCase>
{
};

TEST_P(WaitEcuReady, ReadsEveryHalfSecondUntilTheDeadline)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    TFakeClock clock(GetParam().StartTick);
    EXPECT_TRUE(Dati->WaitEcuReady(2000));
    EXPECT_TRUE(clock.Sleeps().empty());

    Sim.SetParam(ReadyParam, 0, NotReady);
    Sim.ClearTrace();
    EXPECT_FALSE(Dati->WaitEcuReady(2000));
    // Reads at 0, 500, 1000, 1500 and 2000 ms give five reads with four sleeps between, the same
    // whether or not the deadline wrapped.
    EXPECT_EQ(clock.Sleeps(), std::vector<uint32_t>(4, 500));
    EXPECT_EQ(Sim.Trace(), std::vector<TBytes>(5, WithChecksum({0x08, ReadyParam})));
}

INSTANTIATE_TEST_SUITE_P(Ticks, WaitEcuReady,
                         testing::Values(TReadyWaitCase{"Plain", 1000}, TReadyWaitCase{"AcrossTheWrap", 0xFFFFFFFFu - 700}),
                         [](const testing::TestParamInfo<TReadyWaitCase>& info) { return info.param.Name; });
