// A fake cable whose device end is the slave of a pseudo-terminal, as when it is put on the ECU
// simulator: bytes and the line rate cross in real time, with the system clock.
#include "ComSerGas.h"
#include "FakeFtdiDriver.h"
#include "transport/GasFtdi.h"
#include "PseudoTerminal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

TEST(FakeFtdiTty, CableOnAPseudoTerminalCarriesBytesBothWaysAtTheTransportsRate)
{
    TPseudoTerminal pty;
    ASSERT_TRUE(pty.IsOpen());
    TFakeFtdiDriver driver;
    ASSERT_TRUE(driver.AddDevice("USB Serial Port").AttachTty(pty.SlavePath()));
    uint32_t flags = 0;
    TGasFtdi ftdi(0, 9, &flags, true, 0, 0);
    ASSERT_TRUE(ftdi.Open());
    EXPECT_EQ(pty.SlaveSpeed(), B115200);

    const uint8_t request[] = {0x01, 0x02, 0x03};
    ASSERT_TRUE(ftdi.Write(request, 3, 1));
    EXPECT_THAT(pty.ReadMaster(3, 2000), ElementsAre(0x01, 0x02, 0x03));

    // The answer may reach the slave a moment after it was written; the read waits for it.
    ASSERT_TRUE(pty.WriteMaster({0x53, 0x2A}));
    uint8_t reply[2] = {};
    ASSERT_TRUE(ftdi.Read(reply, 2, 2000));
    EXPECT_THAT(reply, ElementsAre(0x53, 0x2A));
    EXPECT_EQ(flags, 0u);
}

} // namespace
