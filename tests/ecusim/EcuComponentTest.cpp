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
    OpenSession();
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

// The engine runs on the fuel the PC commanded last through the option words (bit 11: the PC
// commands, bit 12: gas), also after the PC hands the choice back; by itself it waits on petrol
// for the changeover and then runs on gas.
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
    TEcuRequest readFrame;
    readFrame.Group = fgReadBlock;
    readFrame.Id = 1;
    readFrame.ChecksumOk = true;
    const auto status = [&] { return ecu.Answer(readFrame)[13]; };
    const struct
    {
        uint32_t Ms;
        uint32_t Options;
        uint8_t Fuel;
    } steps[] = {{1000, 0, Waiting}, {TLiveEngine::ChangeoverMs, 0, OnGas}, {16000, PcCommands, 0},
                 {17000, 0, 0},      {18000, PcCommands | Gas, OnGas},      {19000, 0, OnGas}};
    for (const auto& step : steps) {
        now = step.Ms;
        ecu.Params.Find(3, ecu.Family)->Raw[0] = step.Options;
        EXPECT_EQ(status() & (OnGas | Waiting), step.Fuel) << step.Ms;
    }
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
