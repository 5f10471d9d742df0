// COM index mapping: the variable's list, and the sysfs scan on a made-up sysfs tree.
#include "SerialPortMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

TEST(SerialPortMap, TheVariableListsPathsByIndexAndEmptyEntriesAreNoPort)
{
    // The overwrite flag of 1 replaces any value already set. The list is split on colons, so the
    // doubled colon leaves an empty entry at index 1, which means index 1 has no port. Indexes
    // past the end, such as 3, and negative indexes are expected to give an empty path rather than
    // fail.
    setenv(SerialPortsVariable, "/dev/pts/7::/dev/ttyUSB0", 1);
    EXPECT_THAT(SerialPortPaths(), ElementsAre("/dev/pts/7", "", "/dev/ttyUSB0"));
    EXPECT_EQ(SerialPortPath(0), "/dev/pts/7");
    EXPECT_EQ(SerialPortPath(1), "");
    EXPECT_EQ(SerialPortPath(2), "/dev/ttyUSB0");
    EXPECT_EQ(SerialPortPath(3), "");
    EXPECT_EQ(SerialPortPath(-1), "");
    // Removed so that later tests in the same process do not inherit the list.
    unsetenv(SerialPortsVariable);
}

// Builds a sysfs-like class folder inside a temporary directory, which QTemporaryDir deletes along
// with the fixture.
class SysfsTree : public testing::Test
{
protected:
    // A tty entry; with a device, optionally a "type" attribute and a driver link.
    void Tty(const std::string& name, bool device = true, const char* type = nullptr, const char* driver = nullptr)
    {
        const fs::path tty = fs::path(Root.path().toStdString()) / name;
        fs::create_directories(tty);
        if (!device)
            return;
        // The device folder sits under "devices" and is reached through the tty's "device"
        // symlink, as in sysfs.
        const fs::path dev = fs::path(Root.path().toStdString()) / "devices" / name;
        fs::create_directories(dev);
        fs::create_directory_symlink(dev, tty / "device");
        if (type)
            std::ofstream(tty / "type") << type << "\n";
        if (driver) {
            const fs::path target = fs::path(Root.path().toStdString()) / "drivers" / driver;
            fs::create_directories(target);
            // The driver link goes in the device folder, not the tty folder, so the scan has to
            // follow "device" first to find it.
            fs::create_directory_symlink(target, dev / "driver");
        }
    }

    std::vector<std::string> Scan() { return SerialDevicesInSysfs(Root.path().toStdString(), "/dev"); }

    QTemporaryDir Root;
};

TEST_F(SysfsTree, AdaptersComeFirstInNumberOrderThenOnBoardPortsWithAUart)
{
    Tty("ttyS1", true, "0");                  // placeholder without a UART
    Tty("ttyS0", true, "4");
    Tty("ttyACM0", true, nullptr, "cdc_acm");
    Tty("ttyUSB10", true, nullptr, "ftdi_sio");
    Tty("ttyUSB2", true, nullptr, "ftdi_sio");
    Tty("ttyS2", false);                      // no device at all
    Tty("ttyS3", true, nullptr, "serial8250"); // no type attribute: the placeholder driver
    Tty("ttyS4", true, nullptr, "serial");
    Tty("tty1", true, nullptr, "vt");
    Tty("ttyUSBx");

    // USB adapters are ordered by their number, so 2 comes before 10 even though "10" sorts first
    // as text. ACM follows, then ttyS0 and ttyS4. ttyS1 (type 0), ttyS2 (no device), ttyS3
    // (serial8250 with no type), tty1 and ttyUSBx are expected to be left out.
    EXPECT_THAT(Scan(), ElementsAre("/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS4"));
}

TEST_F(SysfsTree, AMissingFolderFindsNothing)
{
    // A root that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(SerialDevicesInSysfs(Root.path().toStdString() + "/none", "/dev").empty());
}

} // namespace
