// TGasCom against a fake serial line: line set-up order, time-outs saved and restored, modem lines,
// breaks and the write failures that a pseudo-terminal cannot provoke.
#include "ComSerGas.h"
#include "FakeClock.h"
#include "FakeSerialBackend.h"
#include "transport/GasCom.h"
#include "SerialPortMap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

using testing::ElementsAre;

namespace {

// Port index 0 maps to "/dev/fake0" and 1 to "/dev/fake1". Backend is declared before Com, so Com
// is destroyed first and closes its line while the fake is still installed.
class GasComLine : public testing::Test
{
protected:
    GasComLine() { setenv(SerialPortsVariable, "/dev/fake0:/dev/fake1", 1); }
    ~GasComLine() override { unsetenv(SerialPortsVariable); }

    // Drops the open-time events, so a test's expectations start after set-up.
    bool OpenQuietly()
    {
        const bool opened = Com.Open();
        Backend.TakeEvents();
        return opened;
    }

    TFakeSerialBackend Backend;
    TFakeClock FakeClock;
    // All ones, so a test can see that Open clears the word.
    uint32_t Flags = 0xFFFF;
    TGasCom Com{1, 5, &Flags, true, 0, 0};
};

// Expected order: line settings, then the levels stored while closed (dtr 1 and the default rts
// 0), then time-outs. From SetTimeout(40): interval 40, multipliers 40/2 = 20, total constant 2 ×
// 40 = 80.
TEST_F(GasComLine, OpenSetsUpTheLineThenTheStoredLevelsThenTheTimeouts)
{
    Com.SetDtrControl(1);
    Com.SetRtsControl(3);
    EXPECT_FALSE(Com.SetDtr(true)); // closed: only stored
    Com.SetTimeout(40);

    ASSERT_TRUE(Com.Open());
    EXPECT_EQ(Flags, 0u);
    EXPECT_EQ(Backend.State.OpenedPath, "/dev/fake1");
    EXPECT_THAT(Backend.TakeEvents(),
                ElementsAre("settings 9600 8n1 dtr 1 rts 3", "dtr 1", "rts 0", "timeouts 40/20/80/20/20"));
}

TEST_F(GasComLine, ControlModesOutOfRangeBecomeDisable)
{
    struct Case { int dtr, rts; const char* settings; };
    // dtr 2 and rts 2 pass through, but dtr 3, rts 4 and -1 become 0. Since rts 3 was kept above,
    // dtr accepts 0 to 2 and rts 0 to 3.
    for (const Case c : {Case{2, 2, "settings 9600 8n1 dtr 2 rts 2"}, Case{3, 4, "settings 9600 8n1 dtr 0 rts 0"},
                         Case{-1, -1, "settings 9600 8n1 dtr 0 rts 0"}}) {
        TGasCom com(0, 5, &Flags, true, c.dtr, c.rts);
        ASSERT_TRUE(com.Open());
        EXPECT_THAT(Backend.TakeEvents(), testing::Contains(c.settings)) << c.dtr << "/" << c.rts;
    }
}

TEST_F(GasComLine, FirstByteTimeoutsAreALocalSaveAndCloseRestoresThoseFoundAtOpen)
{
    Com.SetTimeout(40);
    ASSERT_TRUE(OpenQuietly());
    Backend.State.Input = {0x53, 0x01, 0x02};
    uint8_t reply[3];
    ASSERT_TRUE(Com.Read(reply, 3, 300));

    // The read's 300 becomes the first-byte total constant before the normal time-outs return.
    // Close then restores 7/8/9/10/11, the values the port held at open, and only then closes.
    const TSerialTimeouts firstByte{40, 20, 300, 20, 20}, normal{40, 20, 80, 20, 20};
    EXPECT_THAT(Backend.State.ReadTimeouts, ElementsAre(firstByte, normal));
    Com.Close();
    EXPECT_THAT(Backend.TakeEvents(), ElementsAre("timeouts 40/20/300/20/20", "timeouts 40/20/80/20/20",
                                                  "timeouts 7/8/9/10/11", "close"));
}

TEST_F(GasComLine, FirstByteTimeoutsRejectedFailTheReadWithPortFailed)
{
    ASSERT_TRUE(OpenQuietly());
    Backend.State.Input = {0x53};
    // The refused time-outs fail the read before any byte is taken, so the queued byte stays.
    Backend.State.RejectTimeouts = true;
    uint8_t byte = 0;
    EXPECT_FALSE(Com.Read(&byte, 1, 200));
    EXPECT_EQ(Flags, uint32_t(efPortFailed));
    EXPECT_EQ(Backend.State.Input.size(), 1u);
}

TEST_F(GasComLine, SetTimeoutOnAnOpenPortAppliesTheKeptValueEvenWhenRefused)
{
    Com.SetTimeout(30);
    ASSERT_TRUE(OpenQuietly());
    // 10000 is refused and the kept 30 is applied again: 30/2 = 15 and 2 × 30 = 60. A time-out of
    // 0 makes every field 0.
    Com.SetTimeout(10000);
    EXPECT_EQ(Com.GetTimeout(), 30);
    Com.SetTimeout(0);
    EXPECT_THAT(Backend.TakeEvents(), ElementsAre("timeouts 30/15/60/15/15", "timeouts 0/0/0/0/0"));
}

TEST_F(GasComLine, OpenFailsWithPortFailedWhenTheLineRejectsItsSetUp)
{
    // Either refusal closes the line again, so the last event is "close".
    for (bool rejectSettings : {true, false}) {
        Backend.State.RejectSettings = rejectSettings;
        Backend.State.RejectTimeouts = !rejectSettings;
        EXPECT_FALSE(Com.Open());
        EXPECT_EQ(Flags, uint32_t(efPortFailed));
        EXPECT_FALSE(Com.IsOpen());
        EXPECT_EQ(Backend.TakeEvents().back(), "close");
    }
}

TEST_F(GasComLine, ModemLinesReachTheLineOnlyWhileOpen)
{
    Backend.State.Cts = true;
    // While closed, CTS reads false even though the fake asserts it, and nothing reaches the line.
    EXPECT_FALSE(Com.GetCts());
    EXPECT_FALSE(Com.SetRts(true));
    EXPECT_TRUE(Backend.State.Events.empty());

    ASSERT_TRUE(Com.Open());
    EXPECT_THAT(Backend.TakeEvents(), testing::Contains("rts 1")); // the level stored while closed
    EXPECT_TRUE(Com.GetCts());
    EXPECT_TRUE(Com.SetDtr(true));
    Backend.State.LinesAccepted = false;
    EXPECT_FALSE(Com.SetRts(false));
    EXPECT_THAT(Backend.TakeEvents(), ElementsAre("dtr 1", "rts 0"));
}

TEST_F(GasComLine, SendBreakHoldsTheBreakForItsDurationOnTheClock)
{
    struct Case { int breakTime, ms; bool sent; uint32_t held; };
    ASSERT_TRUE(OpenQuietly());
    // A break time of 0 with ms 0 or negative sends nothing. With a break time of 25, ms 0 holds
    // 25 and ms 40 holds 40. The break starts on the tick taken before the call, after a flush.
    for (const Case c : {Case{0, 0, false, 0}, Case{0, -5, false, 0}, Case{25, 0, true, 25}, Case{25, 40, true, 40}}) {
        Com.SetBreakTime(c.breakTime);
        const uint32_t start = GetTickCount();
        EXPECT_EQ(Com.SendBreak(c.ms), c.sent) << c.breakTime << "/" << c.ms;
        if (c.sent)
            EXPECT_THAT(Backend.TakeEvents(), ElementsAre("flush", "break on @" + std::to_string(start),
                                                          "break off @" + std::to_string(start + c.held)));
        else
            EXPECT_TRUE(Backend.TakeEvents().empty());
    }
    // A negative break time is ignored and 25 stays.
    Com.SetBreakTime(-1);
    EXPECT_EQ(Com.GetBreakTime(), 25);
    Com.Close();
    Backend.TakeEvents();
    EXPECT_FALSE(Com.SendBreak(50));
    EXPECT_TRUE(Backend.State.Events.empty());
}

TEST_F(GasComLine, RateChangeOnAnOpenPortKeepsTheRestOfTheSetUpAndReappliesTheLevels)
{
    Com.SetDtr(true);
    ASSERT_TRUE(OpenQuietly());
    // Index 6 is 19200. The settings event carries the constructor's dtr and rts control modes of
    // 0, then the stored levels are applied again.
    EXPECT_EQ(Com.SetBaudIndex(6), 6);
    EXPECT_THAT(Backend.TakeEvents(), ElementsAre("settings 19200 8n1 dtr 0 rts 0", "dtr 1", "rts 0"));

    Backend.State.RejectSettings = true;
    // A refused rate closes the port, keeps index 6 and sets no flag.
    EXPECT_EQ(Com.SetBaudIndex(9), -1);
    EXPECT_FALSE(Com.IsOpen());
    EXPECT_EQ(Com.GetBaudIndex(), 6);
    EXPECT_EQ(Flags, 0u); // no bit for a rejected rate
}

TEST_F(GasComLine, WriteFailuresSetTheirBits)
{
    struct Case { bool fail; unsigned limit; uint32_t flags; };
    const uint8_t frame[3] = {0x08, 0x40, 0x48};
    ASSERT_TRUE(OpenQuietly());
    // FailWrite gives efWriteFailed, a limit of 2 of 3 bytes gives efShortIo, and neither gives
    // success. Flags is cleared on each pass so that only that case's bit is checked.
    for (const Case c : {Case{true, ~0u, efWriteFailed}, Case{false, 2, efShortIo}, Case{false, ~0u, 0}}) {
        Flags = 0;
        Backend.State.FailWrite = c.fail;
        Backend.State.WriteLimit = c.limit;
        Backend.State.Input = {0x99}; // stale
        EXPECT_EQ(Com.Write(frame, 3, 0), c.flags == 0);
        EXPECT_EQ(Flags, c.flags);
        EXPECT_TRUE(Backend.State.Input.empty()); // purged before writing
    }
}

TEST(GasComSettings, ConstructorPutsPortAndBaudIndexInRangeAndClearsTheWord)
{
    struct Case { int port, baud, expectPort, expectBaud; };
    // Ports 256 and -1 become 0 while 255 is kept. Baud indexes 1 and 10 become 5 while 2 and 9
    // are kept. The read time-out defaults to 100.
    for (const Case c : {Case{4, 9, 4, 9}, Case{256, 1, 0, 5}, Case{-1, 10, 0, 5}, Case{255, 2, 255, 2}}) {
        uint32_t flags = 0xFF;
        TGasCom com(c.port, c.baud, &flags, false, 0, 0);
        EXPECT_EQ(flags, 0u);
        EXPECT_EQ(com.GetPort(), c.expectPort);
        EXPECT_EQ(com.GetBaudIndex(), c.expectBaud);
        EXPECT_FALSE(com.IsFrameMode());
        EXPECT_EQ(com.GetTimeout(), 100);
    }
}

TEST(GasComSettings, SettersWhileClosed)
{
    uint32_t flags = 0;
    TGasCom com(4, 5, &flags, true, 0, 0);
    // A refused port returns the current one. A refused baud index returns -1 and keeps 5, and
    // index 1 is refused here though the constructor kept 2. Time-outs outside 0 to 9999 are
    // ignored.
    EXPECT_EQ(com.SetPort(300), 4);
    EXPECT_EQ(com.GetPort(), 4);
    EXPECT_EQ(com.SetPort(19), 19);
    EXPECT_EQ(com.SetBaudIndex(10), -1);
    EXPECT_EQ(com.SetBaudIndex(1), -1);
    EXPECT_EQ(com.GetBaudIndex(), 5);
    EXPECT_EQ(com.SetBaudIndex(9), 9);
    com.SetTimeout(10000);
    com.SetTimeout(-1);
    EXPECT_EQ(com.GetTimeout(), 100);
    com.SetTimeout(9999);
    EXPECT_EQ(com.GetTimeout(), 9999);
    com.ClearFrameMode();
    EXPECT_FALSE(com.IsFrameMode());
    com.SetFrameMode();
    EXPECT_TRUE(com.IsFrameMode());
    // -1 while closed.
    EXPECT_EQ(com.InQueueCount(), -1);
}

TEST(GasComSettings, PortTimeoutsOfAReadTimeout)
{
    // For 101: interval 101, multipliers 101/2 = 50 rounded down, total 2 × 101 = 202.
    // FirstByteTimeouts puts its second argument in the total constant.
    EXPECT_EQ(TGasCom::PortTimeouts(101), (TSerialTimeouts{101, 50, 202, 50, 50}));
    EXPECT_EQ(TGasCom::FirstByteTimeouts(101, 1200), (TSerialTimeouts{101, 50, 1200, 50, 50}));
}

} // namespace
