// The session's live steps against the simulated ECU: the OBD status block within its buffer, and
// the fuel switch on line and off line.
#include "ParamFixture.h"

#include "EcuSession.h"

namespace {

constexpr uint8_t ObdBlock = 8;
constexpr int OptionWordsId = 3;
constexpr int PcCommandsFuelBit = 1 << 11; // Flag1: option 4
constexpr int CommandedGasBit = 1 << 12;   // Flag1: option 5

} // namespace

class EcuSessionLive : public TParamFixture
{
protected:
    size_t OptionWrites() const
    {
        size_t writes = 0;
        for (const TBytes& frame : Sim.Trace())
            writes += frame.size() > 1 && frame[0] >> 3 == fgWriteArray && frame[1] == OptionWordsId;
        return writes;
    }

    void SetUp() override
    {
        TParamFixture::SetUp();
        Session = std::make_unique<TEcuSession>(*Dati);
    }

    void TearDown() override
    {
        Session.reset();
        TParamFixture::TearDown();
    }

    std::unique_ptr<TEcuSession> Session;
};

// A block longer than the buffer fills the buffer and no more; off line the buffer is cleared and
// nothing is asked.
TEST_F(EcuSessionLive, ObdStatusStaysWithinItsBuffer)
{
    uint8_t buffer[12];
    std::fill(std::begin(buffer), std::end(buffer), uint8_t(0xEE));
    EXPECT_EQ(Session->ReadObdStatus(buffer, 10), -1);
    EXPECT_TRUE(std::all_of(buffer, buffer + 10, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(buffer[10], 0xEE);

    ASSERT_NO_FATAL_FAILURE(Connect());
    std::vector<uint8_t> block(40);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i + 1);
    Sim.SetBlock(ObdBlock, block);
    EXPECT_EQ(Session->ReadObdStatus(buffer, 10), 10);
    EXPECT_EQ(buffer[9], 10);
    EXPECT_EQ(buffer[10], 0xEE);
}

struct TSwitchCase
{
    const char* Name;
    bool Online;
    bool OnGas;
};

class EcuSessionFuelSwitch : public EcuSessionLive, public testing::WithParamInterface<TSwitchCase>
{
};

// On line the PC commands the fuel in use, then the other one, then hands the choice back, with a
// pause after each step; off line nothing changes.
TEST_P(EcuSessionFuelSwitch, CommandsTheOtherFuelOnlyOnLine)
{
    const TSwitchCase& c = GetParam();
    if (c.Online) {
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    Dati->Flag1 = 0;
    Dati->ClearModified();

    EXPECT_EQ(Session->SwitchFuel(c.OnGas), c.Online);

    EXPECT_EQ(OptionWrites(), c.Online ? 4u : 0u);
    const int expected = c.Online ? (c.OnGas ? 0 : CommandedGasBit) : 0;
    EXPECT_EQ(Dati->Flag1 & (PcCommandsFuelBit | CommandedGasBit), expected);
    if (c.Online) {
        EXPECT_EQ(Sim.Param(OptionWordsId, 0) & (PcCommandsFuelBit | CommandedGasBit), expected);
        EXPECT_EQ(Clock.Sleeps(), (std::vector<uint32_t>(3, TEcuSession::FuelSwitchPauseMs)));
    } else {
        EXPECT_FALSE(Dati->IsModified());
        EXPECT_TRUE(Clock.Sleeps().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Links, EcuSessionFuelSwitch,
                         testing::Values(TSwitchCase{"OnPetrolGoesToGas", true, false},
                                         TSwitchCase{"OnGasGoesToPetrol", true, true},
                                         TSwitchCase{"OfflineDoesNothing", false, false}),
                         [](const testing::TestParamInfo<TSwitchCase>& info) { return std::string(info.param.Name); });
