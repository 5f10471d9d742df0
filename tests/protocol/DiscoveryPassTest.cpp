// The serial ports a search pass probes: the system's list is read once for the pass, a port that
// appeared since the pass before is found by the next one, and a device change heard in between
// shows the new port to look-ups outside a pass as well.
#include "DeviceChange.h"
#include "EcuSimulator.h"
#include "FtdiDriver.h"
#include "ProtoGas.h"
#include "SerialPortMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

// The system's serial devices are a list the test plugs ports into; no USB device is there.
class DiscoveryPass : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* variable = std::getenv(SerialPortsVariable))
            SavedVariable = variable;
        unsetenv(SerialPortsVariable);
        PreviousSource = SetSerialDeviceSource([this] {
            ++Readings;
            return Devices;
        });
        ASSERT_TRUE(Ecu.Start());
        Ecu.SetIdentity({0x12, 0x37, 0x05, 0x02, 0x00, 0x00});
        Gas.SetReplyTimeout(200);
    }

    void TearDown() override
    {
        SetSerialDeviceSource(PreviousSource);
        SetFtdiDriver(PreviousDriver);
        if (SavedVariable)
            setenv(SerialPortsVariable, SavedVariable->c_str(), 1);
    }

    void PlugEcu() { Devices.push_back(Ecu.SlavePath()); }

    // One pass; the COM index the ECU answered on, or -1.
    int Pass()
    {
        uint8_t identity[EcuIdentitySize] = {};
        return Gas.FindInterface(identity) ? Gas.GetPort() : -1;
    }

    std::optional<std::string> SavedVariable;
    TSerialDeviceSource PreviousSource;
    TFtdiDriver* PreviousDriver = SetFtdiDriver(&NoFtdiDriver());
    std::vector<std::string> Devices;
    int Readings = 0;
    TEcuSimulator Ecu;
    TProtoGas Gas{DefaultBaudIndex};
};

TEST_F(DiscoveryPass, ReadsThePortsOncePerPassAndTheFirstPassAfterAPortAppearsFindsTheEcu)
{
    Devices = {"", "/dev/null"}; // no port at index 0, a device that is not a serial line at 1
    EXPECT_EQ(Pass(), -1);
    EXPECT_EQ(Readings, 1);

    PlugEcu();
    EXPECT_EQ(Pass(), 2);
    EXPECT_EQ(Readings, 2);
}

// The notifier counts every change it hears (tested with the notifier itself).
TEST_F(DiscoveryPass, ADeviceChangeShowsTheNewPortAtOnceAndToTheNextPass)
{
    EXPECT_EQ(SerialPortPath(0), "");
    PlugEcu();
    NoteDeviceChange();
    EXPECT_EQ(SerialPortPath(0), Ecu.SlavePath());
    EXPECT_EQ(Pass(), 0);
}
