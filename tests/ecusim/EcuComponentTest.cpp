// The component test: a start, then one output at a time switched on, then the end; the outputs
// are what a test of the diagnosis window watches.
#include "EcuSimFixture.h"

#include "LiveEngine.h"

namespace {

const TBytes Ok = WithChecksum({ReplyOk, 0x00});
const TBytes Refused = WithChecksum({ReplyError, 33, 0x00});

struct TTestStep
{
    TBytes Data; // of command 33
    TBytes Reply;
    uint8_t Outputs; // afterwards
};

struct TTestRun
{
    const char* Name;
    std::vector<TTestStep> Steps;
};

void PrintTo(const TTestRun& c, std::ostream* os)
{
    *os << c.Name;
}

class EcuComponentTest : public TEcuSimFixture, public testing::WithParamInterface<TTestRun>
{
};

TEST_P(EcuComponentTest, SwitchesOneOutputWithinAStartedTest)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    std::vector<uint8_t> seen;
    Sim.Edit([&seen](TEcuModel& ecu) { ecu.OnTestOutputs = [&seen](uint8_t outputs) { seen.push_back(outputs); }; });
    std::vector<uint8_t> expectedSeen;
    uint8_t outputs = 0;
    for (const TTestStep& step : GetParam().Steps) {
        TBytes request{static_cast<uint8_t>(step.Data.size()), 33};
        request.insert(request.end(), step.Data.begin(), step.Data.end());
        EXPECT_EQ(Request(request).Reply, step.Reply);
        EXPECT_EQ(Sim.TestOutputs(), step.Outputs);
        if (step.Outputs != outputs)
            expectedSeen.push_back(step.Outputs);
        outputs = step.Outputs;
    }
    Sim.Edit([](TEcuModel& ecu) { ecu.OnTestOutputs = nullptr; });
    EXPECT_EQ(seen, expectedSeen);
}

const TTestRun Runs[] = {
    {"EachOutputInTurn",
     {{{1}, Ok, 0}, {{TestOutputGasValve1}, Ok, 0x04}, {{TestOutputGasValve2}, Ok, 0x02},
      {{TestOutputChangeover}, Ok, 0x08}, {{0}, Ok, 0}}},
    {"OutputWithoutAStartIsRefused", {{{TestOutputGasValve1}, Refused, 0}, {{0}, Ok, 0}}},
    {"EndedTestTakesNoOutput", {{{1}, Ok, 0}, {{0}, Ok, 0}, {{TestOutputChangeover}, Refused, 0}}},
    {"StartAgainSwitchesOff", {{{1}, Ok, 0}, {{TestOutputGasValve2}, Ok, 0x02}, {{1}, Ok, 0}}},
    {"OnlyOneKnownOutputAtATime",
     {{{1}, Ok, 0}, {{0x06}, Refused, 0}, {{0x10}, Refused, 0}, {{}, Refused, 0}, {{4, 4}, Refused, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Runs, EcuComponentTest, testing::ValuesIn(Runs),
                         [](const testing::TestParamInfo<TTestRun>& info) { return info.param.Name; });

// The engine runs on the fuel the PC commanded last through writes of the option words (bit 11:
// the PC commands, bit 12: gas), also after the PC hands the choice back; by itself it waits on
// petrol for the changeover and then runs on gas.
TEST(LiveEngineFuel, FollowsTheFuelThePcCommandedLast)
{
    constexpr uint8_t OnGas = 0x10;
    constexpr uint8_t Waiting = 0x08;
    constexpr uint32_t PcCommands = 1u << 11;
    constexpr uint32_t Gas = 1u << 12;
    uint32_t now = 0;
    TLiveEngine engine([&now] { return now; });
    TEcuModel ecu;
    engine.Install(ecu);
    ecu.SessionOpen = true;
    const auto request = [&ecu](uint8_t group, uint8_t id, std::vector<uint8_t> body) {
        TEcuRequest r;
        r.Group = group;
        r.Id = id;
        r.Body = std::move(body);
        r.ChecksumOk = true;
        return ecu.Answer(r);
    };
    const auto writeOptions = [&](uint32_t flag1) {
        request(fgWriteArray, 3, {static_cast<uint8_t>(flag1), static_cast<uint8_t>(flag1 >> 8), 0, 0});
    };
    const auto fuel = [&] { return request(fgReadBlock, 1, {})[13] & (OnGas | Waiting); };

    now = 1000;
    EXPECT_EQ(fuel(), Waiting);
    now = TLiveEngine::ChangeoverMs;
    EXPECT_EQ(fuel(), OnGas);
    // The fuel switch: the fuel in use, then the other, then the choice back to the ECU.
    writeOptions(Gas);
    writeOptions(PcCommands | Gas);
    writeOptions(PcCommands);
    writeOptions(0);
    EXPECT_EQ(fuel(), 0) << "petrol, not waiting";
    now = 2 * TLiveEngine::CycleMs;
    EXPECT_EQ(fuel(), 0);
    writeOptions(PcCommands | Gas);
    writeOptions(0);
    EXPECT_EQ(fuel(), OnGas);
}

TEST(LiveEngineFuel, InjectorBlocksCarryFourInjectorsAndTheGasTimesOnlyOnGas)
{
    for (const uint32_t ms : {1000u, 16000u}) {
        const bool onGas = ms >= TLiveEngine::ChangeoverMs;
        const TBytes petrol = TLiveEngine::InjectorTimesAt(ms, false);
        const TBytes gas = TLiveEngine::InjectorTimesAt(ms, true);
        ASSERT_EQ(petrol.size(), 20u);
        ASSERT_EQ(gas.size(), 20u);
        for (size_t i = 0; i < 10; ++i) {
            const int p = petrol[2 * i] | petrol[2 * i + 1] << 8;
            const int g = gas[2 * i] | gas[2 * i + 1] << 8;
            EXPECT_EQ(p == 0xFFFF, i >= 4) << i;
            EXPECT_EQ(g == 0xFFFF, i >= 4) << i;
            if (i < 4) {
                EXPECT_GT(p, 0) << i;
                EXPECT_EQ(g > 0, onGas) << i;
            }
        }
    }
}

} // namespace
