// Discovery over the COM ports: the simulated ECU at one index, ports that do not exist and a
// silent line before it.
#include "EcuLinkFixture.h"
#include "PseudoTerminal.h"
#include "transport/GasCom.h"

namespace {
constexpr int SimIndex = 2;
} // namespace

class Discovery : public TEcuLinkFixture
{
protected:
    void SetUp() override
    {
        TEcuLinkFixture::SetUp();
        ASSERT_TRUE(Silent.IsOpen());
        // Index 0 does not exist, index 1 is a line where nothing answers, index 2 the ECU.
        Ports.reset();
        Ports = std::make_unique<TSerialPortsEnvironment>(
            std::vector<std::string>{"/nonexistent/tty0", Silent.SlavePath(), Sim.SlavePath()});
    }

    std::vector<int> Probes() const
    {
        std::vector<int> ports;
        for (const auto& [kind, value] : Reports)
            if (kind == esPortProbe)
                ports.push_back(value);
        return ports;
    }

    TPseudoTerminal Silent;
};

TEST_F(Discovery, FindInterfaceFindsTheEcuAndLeavesItsPortOpen)
{
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas->FindInterface(identity));
    EXPECT_EQ(Gas->GetPort(), SimIndex);
    EXPECT_TRUE(Gas->IsPortOpen());
    EXPECT_FALSE(Gas->IsConnected());
    EXPECT_EQ((std::vector<uint8_t>(identity, identity + 6)), (std::vector<uint8_t>{0x12, 0x37, 0x05, 0x02, 0, 0}));
    // Only the ports that opened are reported, in ascending order.
    EXPECT_EQ(Probes(), (std::vector<int>{1, SimIndex}));
    EXPECT_TRUE(Gas->IdentifyAndConnect());
    EXPECT_TRUE(Sim.SessionOpen());
}

TEST_F(Discovery, FindEcuRefusesAnotherEcuAndLeavesNoPort)
{
    uint8_t wanted[EcuIdentitySize] = {0x12, 0x38};
    EXPECT_FALSE(Gas->FindEcu(wanted));
    EXPECT_EQ(Gas->GetPort(), -1);
    EXPECT_EQ(wanted[1], 0x38);
    EXPECT_FALSE(Gas->FindEcu(nullptr));
    // No port was left open: another program can open the ECU's line.
    uint32_t flags = 0;
    TGasCom other(SimIndex, DefaultBaudIndex, &flags, true, 0, 0);
    EXPECT_TRUE(other.Open());
}

struct TBootCase
{
    const char* Name;
    uint8_t State;
    bool Accepted;
    std::vector<uint32_t> Sleeps;
    friend void PrintTo(const TBootCase& c, std::ostream* os) { *os << c.Name; }
};

class BootLoaderDiscovery : public Discovery, public testing::WithParamInterface<TBootCase>
{
protected:
    void SetUp() override
    {
        Discovery::SetUp();
        // A boot loader of ECU type 0x37, customer 0x12.
        Sim.SetIdentity({0x12, EcuTypeBootLoader, 0x00, 0x81, 0x37, 0x00});
        const uint8_t state = GetParam().State;
        Sim.Edit([state](TEcuModel& ecu) { ecu.SetCommandReply(EcuCmdBootState, {state}, false); });
    }
};

TEST_P(BootLoaderDiscovery, FindEcuOrBootLoaderAcceptsAReadyOrStillBusyBootLoader)
{
    EXPECT_EQ(Gas->FindEcuOrBootLoader(), GetParam().Accepted);
    EXPECT_EQ(Gas->GetPort(), GetParam().Accepted ? SimIndex : -1);
    EXPECT_EQ(FakeClock.Sleeps(), GetParam().Sleeps);
}

INSTANTIATE_TEST_SUITE_P(States, BootLoaderDiscovery,
                         testing::Values(TBootCase{"Ready", EcuReady, true, {}},
                                         TBootCase{"BusyThenReadAgain", BootStateBusy, true, {10000}},
                                         TBootCase{"OtherState", 0x11, false, {}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_P(BootLoaderDiscovery, FindEcuMatchesTheBootLoadersEcuType)
{
    uint8_t wanted[EcuIdentitySize] = {0x12, 0x37};
    ASSERT_TRUE(Gas->FindEcu(wanted));
    EXPECT_EQ((std::vector<uint8_t>(wanted, wanted + 6)),
              (std::vector<uint8_t>{0x12, EcuTypeBootLoader, 0x00, 0x81, 0x37, 0x00}));
}

TEST_F(Discovery, QuietModeIsBackAfterTheSearch)
{
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas->FindInterface(identity));
    ASSERT_TRUE(Gas->Connect());
    Reports.clear();
    // Out of quiet mode a lost ECU closes the session and reports it.
    Sim.InjectSilence(100);
    int value = 0;
    EXPECT_FALSE(Gas->ReadParam(0x40, &value));
    EXPECT_FALSE(Gas->IsConnected());
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].first, esDisconnected);
}

TEST_F(Discovery, ASearchDropsTheOldSessionAndTransport)
{
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas->FindInterface(identity));
    ASSERT_TRUE(Gas->Connect());
    Sim.InjectSilence(1000);
    EXPECT_FALSE(Gas->FindInterface(identity));
    EXPECT_FALSE(Gas->IsConnected());
    EXPECT_EQ(Gas->GetPort(), -1);
}

TEST_F(Discovery, WaitParamReadyPollsOnTheClockUntilReady)
{
    Sim.DefineParam({.Id = 2, .Raw = {0}});
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas->FindInterface(identity));
    EXPECT_FALSE(Gas->WaitParamReady(2, 0)); // no session: no read
    EXPECT_TRUE(Sim.Trace().size() == 1);    // only the identify of the search
    ASSERT_TRUE(Gas->Connect());
    EXPECT_FALSE(Gas->WaitParamReady(2, 1200));
    EXPECT_EQ(FakeClock.Sleeps(), (std::vector<uint32_t>{500, 500, 500}));
    Sim.SetParam(2, 0, EcuReady);
    // An array flag in the ParamSpec still reads one value.
    EXPECT_TRUE(Gas->WaitParamReady(0x14100 | 2, 0));
}
