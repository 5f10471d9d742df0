// Discovery on the FTDI cable, through the fake FTDI driver whose cable is wired to a simulated
// ECU. The fake driver measures its time-outs on the clock, so these tests keep the system clock.
#include "EcuSimulator.h"
#include "FakeFtdiDriver.h"
#include "ProtoGas.h"
#include "SerialPortsEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

class CableDiscovery : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CableEcu.Start());
        ASSERT_TRUE(ComEcu.Start());
        CableEcu.SetIdentity({0x21, 0x40, 0x01, 0x03, 0x00, 0x00});
        CableEcu.DefineParam({.Id = 0x40, .Raw = {0x5A}});
        ComEcu.SetIdentity({0x12, 0x37, 0x05, 0x02, 0x00, 0x00});
        Ports = std::make_unique<TSerialPortsEnvironment>(std::vector<std::string>{ComEcu.SlavePath()});
        Gas.SetReplyTimeout(200);
        Gas.SetStatusCallback({[](void* context, int kind, int value) {
                                   static_cast<CableDiscovery*>(context)->Reports.emplace_back(kind, value);
                               },
                               this});
    }

    void PlugCable(const std::string& description = "FT232R USB Serial Port")
    {
        ASSERT_TRUE(Ftdi.AddDevice(description).AttachTty(CableEcu.SlavePath()));
    }

    TEcuSimulator CableEcu;
    TEcuSimulator ComEcu;
    std::unique_ptr<TSerialPortsEnvironment> Ports;
    TFakeFtdiDriver Ftdi;
    TProtoGas Gas{DefaultBaudIndex};
    std::vector<std::pair<int, int>> Reports;
};

TEST_F(CableDiscovery, TheCableIsFoundBeforeAnyComPortAndCarriesTheSession)
{
    PlugCable();
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas.FindInterface(identity));
    EXPECT_EQ(Gas.GetPort(), PortFtdiCable);
    EXPECT_EQ(identity[eiCustomer], 0x21);
    EXPECT_TRUE(Reports.empty()); // no COM port was probed
    EXPECT_TRUE(ComEcu.Trace().empty());

    ASSERT_TRUE(Gas.Connect());
    int value = 0;
    ASSERT_TRUE(Gas.ReadParam(0x40, &value));
    EXPECT_EQ(value, 0x5A);
}

TEST_F(CableDiscovery, WithoutACableTheSearchGoesOnWithTheComPorts)
{
    PlugCable("Some Other Device");
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas.FindInterface(identity));
    EXPECT_EQ(Gas.GetPort(), 0);
    EXPECT_EQ(identity[eiCustomer], 0x12);
}

// The cable and the stick stage share one listing per pass, and a cable plugged in after a pass
// is found by the next one.
TEST_F(CableDiscovery, EachPassListsTheUsbDevicesOnceAndSeesACablePluggedSinceTheLast)
{
    Ports->Replace({});
    uint8_t identity[EcuIdentitySize] = {};
    EXPECT_FALSE(Gas.FindInterface(identity));
    EXPECT_EQ(Ftdi.Listings, 1);

    PlugCable();
    ASSERT_TRUE(Gas.FindInterface(identity));
    EXPECT_EQ(Gas.GetPort(), PortFtdiCable);
    EXPECT_EQ(Ftdi.Listings, 2);
}

TEST_F(CableDiscovery, FindEcuSkipsACableWithAnotherEcu)
{
    PlugCable();
    uint8_t wanted[EcuIdentitySize] = {0x12, 0x37};
    ASSERT_TRUE(Gas.FindEcu(wanted));
    EXPECT_EQ(Gas.GetPort(), 0);
}

TEST_F(CableDiscovery, AWirelessPortIsSeenByItsDescription)
{
    EXPECT_FALSE(Gas.HasWirelessPort());
    Ftdi.AddDevice("VIX Wireless Port");
    EXPECT_TRUE(Gas.HasWirelessPort());
}
