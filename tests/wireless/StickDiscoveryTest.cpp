// Discovery through the wireless stick: the simulated stick's module sits on the ECU simulator's
// line, so every ECU request travels in data packets and its echo and reply come back through it.
#include "EcuSimulator.h"
#include "ProtoGas.h"
#include "SerialPortsEnvironment.h"
#include "StickLink.h"

class StickDiscovery : public StickLink
{
protected:
    // The order matters: the base fixture starts the stick and its fake FTDI device, then the ECU
    // is started and given its identity and one parameter, and only then is its line attached to
    // the stick's module, so requests arriving through the stick meet a configured ECU.
    void SetUp() override
    {
        StickLink::SetUp();
        ASSERT_TRUE(Ecu.Start());
        Ecu.SetIdentity({0x21, 0x40, 0x01, 0x03, 0x00, 0x00});
        Ecu.DefineParam({.Id = 0x40, .Raw = {0x5A}});
        ASSERT_TRUE(Stick.AttachEcu(Ecu.SlavePath()));
        Gas.SetReplyTimeout(300);
    }

    TEcuSimulator Ecu;
    TSerialPortsEnvironment NoComPorts{{""}};
    TProtoGas Gas{DefaultBaudIndex};
};

TEST_F(StickDiscovery, TheEcuBehindTheStickIsFoundAndTalksAsOverACable)
{
    uint8_t identity[EcuIdentitySize] = {};
    // The search reports the wireless port and a TGasVix device, and fills the identity from the
    // ECU's reply.
    ASSERT_TRUE(Gas.FindInterface(identity));
    EXPECT_EQ(Gas.GetPort(), PortWireless);
    EXPECT_NE(dynamic_cast<TGasVix*>(Gas.GetDevice()), nullptr);
    EXPECT_EQ(identity[eiCustomer], 0x21);
    EXPECT_EQ(identity[eiEcuType], 0x40);

    ASSERT_TRUE(Gas.Connect());
    int value = 0;
    ASSERT_TRUE(Gas.ReadParam(0x40, &value));
    EXPECT_EQ(value, 0x5A);
    // A value that the packets must escape reaches the ECU unchanged.
    ASSERT_TRUE(Gas.WriteParam(0x40, 0xF0));
    EXPECT_EQ(Ecu.Param(0x40), 0xF0);
    ASSERT_TRUE(Gas.ReadParam(0x40, &value));
    EXPECT_EQ(value, 0xF0);
}

TEST_F(StickDiscovery, ARepeatedRequestRunsTheChannelCheckFirst)
{
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas.FindInterface(identity));
    ASSERT_TRUE(Gas.Connect());
    Stick.ClearPackets();
    // One reply is withheld so the read is repeated. The repeat runs exactly one channel energy
    // reading and goes out under the next sequence number, which is the first payload byte.
    Ecu.InjectSilence(1);
    int value = 0;
    ASSERT_TRUE(Gas.ReadParam(0x40, &value));
    EXPECT_EQ(value, 0x5A);
    EXPECT_EQ(Stick.PacketsOf(VixCmdChannelEnergy).size(), 1u);
    const auto data = Stick.PacketsOf(VixCmdData);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[1].Payload[0], data[0].Payload[0] + 1);
}

TEST_F(StickDiscovery, FindEcuAcceptsOnlyTheWantedEcuBehindTheStick)
{
    uint8_t other[EcuIdentitySize] = {0x12, 0x37};
    // An identity naming another ECU fails and leaves no port selected, -1.
    EXPECT_FALSE(Gas.FindEcu(other));
    EXPECT_EQ(Gas.GetPort(), -1);

    uint8_t wanted[EcuIdentitySize] = {0x21, 0x40};
    ASSERT_TRUE(Gas.FindEcu(wanted));
    EXPECT_EQ(Gas.GetPort(), PortWireless);
    // Only the first two identity bytes are given, and a match fills in the rest: here the minor
    // byte 0x01 from the ECU's identity.
    EXPECT_EQ(wanted[eiMinor], 0x01);
}

TEST_F(StickDiscovery, WithoutTheModuleTheSearchGoesOnAndFindsNothing)
{
    // With the module unpowered, a single retry keeps the search short. No request reaches the
    // ECU, and the FTDI device is left closed.
    Stick.Edit([](TStickState& s) { s.ModulePowered = false; });
    Gas.SetRetries(1);
    uint8_t identity[EcuIdentitySize] = {};
    EXPECT_FALSE(Gas.FindInterface(identity));
    EXPECT_EQ(Gas.GetPort(), -1);
    EXPECT_TRUE(Ecu.Trace().empty());
    EXPECT_FALSE(Device->IsOpen());
}
