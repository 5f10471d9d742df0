// The cable transport on an open fake device: set-up order, the driver's time-outs, timed reads,
// the purge rule of writes, breaks, modem lines and rate changes.
#include "ComSerGas.h"
#include "FakeClock.h"
#include "FakeFtdiDriver.h"
#include "transport/GasFtdi.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Lets the tests switch the purge off as the wireless transport does.
class TTestableFtdi : public TGasFtdi
{
public:
    using TGasFtdi::PurgeBeforeWrite;
    using TGasFtdi::TGasFtdi;
};

// Fixture with one fake cable, a fake clock and a transport on it. Flags starts at 0xFFFF, so a
// later check for 0 shows that the transport itself cleared them. Members are built in declaration
// order, which the references and the start time rely on.
class GasFtdiLine : public testing::Test
{
protected:
    // Opens the line and then drops the cable's set-up events, so a later TakeEvents shows only
    // what the test itself caused.
    bool OpenQuietly()
    {
        const bool opened = Ftdi.Open();
        Cable.TakeEvents();
        return opened;
    }

    // Milliseconds on the fake clock since the fixture was built. Start is read after FakeClock
    // exists, because it is declared below it.
    uint32_t Elapsed() const { return GetTickCount() - Start; }

    TFakeFtdiDriver Driver;
    // Driver is declared above, so it already exists when the device is added and this reference
    // is bound.
    TFakeFtdiDevice& Cable = Driver.AddDevice("USB Serial Port", "FT0001");
    TFakeClock FakeClock;
    uint32_t Start = GetTickCount();
    uint32_t Flags = 0xFFFF;
    TTestableFtdi Ftdi{0, 5, &Flags, true, 0, 0};
};

// The stored DTR and RTS control modes travel in the settings event. The DTR level stored while
// closed (1) and the RTS level (0) follow. Then come the time-outs, whose third field is the read
// time-out set here, and the queue sizes.
TEST_F(GasFtdiLine, OpenSetsUpTheLineThenTheStoredLevelsThenTheDriverTimeouts)
{
    Ftdi.SetDtrControl(1);
    Ftdi.SetRtsControl(3);
    EXPECT_FALSE(Ftdi.SetDtr(true)); // closed: only stored
    Ftdi.SetTimeout(40);

    ASSERT_TRUE(Ftdi.Open());
    EXPECT_EQ(Flags, 0u);
    EXPECT_THAT(Cable.TakeEvents(), ElementsAre("settings 9600 8n1 dtr 1 rts 3", "dtr 1", "rts 0",
                                                "timeouts 5/5/40/5/5", "queues 4096/4096"));
}

TEST_F(GasFtdiLine, TimeoutsFollowTheReadTimeoutAndCloseRestoresThoseFoundAtOpen)
{
    ASSERT_TRUE(OpenQuietly());
    Ftdi.SetTimeout(250);
    Ftdi.SetTimeout(10000); // refused, but the kept value is applied again
    EXPECT_EQ(Ftdi.GetTimeout(), 250);
    Ftdi.Close();
    // One event for each SetTimeout call, then the time-outs the fake cable held before open, and
    // only after that the close.
    EXPECT_THAT(Cable.TakeEvents(),
                ElementsAre("timeouts 5/5/250/5/5", "timeouts 5/5/250/5/5", "timeouts 7/8/9/10/11", "close"));
}

// The call's 300 ms is the total for the first byte only. Once that byte is in, the kept 40 ms
// applies. All three bytes already wait, so no time passes.
TEST_F(GasFtdiLine, FirstByteGetsItsOwnTotalAndTheRestTheNormalTimeouts)
{
    Ftdi.SetTimeout(40);
    ASSERT_TRUE(OpenQuietly());
    Cable.Send({0x53, 0x01, 0x02});
    uint8_t reply[3];
    ASSERT_TRUE(Ftdi.Read(reply, 3, 300));
    EXPECT_THAT(reply, ElementsAre(0x53, 0x01, 0x02));

    const TSerialTimeouts firstByte{5, 5, 300, 5, 5}, normal{5, 5, 40, 5, 5};
    EXPECT_THAT(Cable.ReadTimeouts(), ElementsAre(firstByte, normal));
    EXPECT_EQ(Elapsed(), 0u);
}

// After a short read the transport refuses every later transfer. A waiting byte is not read and a
// write never reaches the cable, so the clock stays at 205 (one byte times 5 ms plus 200).
TEST_F(GasFtdiLine, SilentLineWaitsTheFirstByteTimeoutThenEveryFurtherTransferFailsAtOnce)
{
    Ftdi.SetTimeout(40);
    ASSERT_TRUE(OpenQuietly());
    uint8_t reply[1] = {0xEE};
    EXPECT_FALSE(Ftdi.Read(reply, 1, 200));
    EXPECT_EQ(Flags, uint32_t{efShortIo});
    EXPECT_EQ(reply[0], 0);
    // 5 ms per byte plus the 200 ms constant.
    EXPECT_EQ(Elapsed(), 205u);

    Cable.Send({0x53});
    const uint8_t request[] = {1, 2};
    EXPECT_FALSE(Ftdi.Read(reply, 1, 0));
    EXPECT_FALSE(Ftdi.Write(request, 2, 1));
    EXPECT_THAT(Cable.Received(), IsEmpty());
    EXPECT_EQ(Elapsed(), 205u);
}

TEST_F(GasFtdiLine, ShortReplyLeavesZerosAndSetsShortIo)
{
    Ftdi.SetTimeout(40);
    ASSERT_TRUE(OpenQuietly());
    Cable.Send({0x53});
    uint8_t reply[3] = {9, 9, 9};
    // The first-byte total of 0 costs nothing here, because 0x53 is already waiting. The two
    // missing bytes then take 2 × 5 + 40 = 50 ms.
    EXPECT_FALSE(Ftdi.Read(reply, 3, 0));
    EXPECT_THAT(reply, ElementsAre(0x53, 0, 0));
    EXPECT_EQ(Flags, uint32_t{efShortIo});
    // The rest of the reply had 5 ms per byte plus 40 ms.
    EXPECT_EQ(Elapsed(), 50u);
}

// With WriteLimit 2 only half of the four bytes arrive and efShortIo is set. A failed write
// delivers nothing and sets efWriteFailed.
TEST_F(GasFtdiLine, WriteReachesTheFarEndOrReportsWhyNot)
{
    struct Case { const char* Name; bool Fail; unsigned Limit; bool Result; uint32_t Flags; size_t Arrived; };
    for (const Case c : {Case{"whole", false, ~0u, true, 0, 4}, Case{"short", false, 2, false, efShortIo, 2},
                         Case{"failed", true, ~0u, false, efWriteFailed, 0}}) {
        ASSERT_TRUE(OpenQuietly());
        Cable.FailWrite = c.Fail;
        Cable.WriteLimit = c.Limit;
        const uint8_t request[] = {0x01, 0x02, 0x03, 0x04};
        EXPECT_EQ(Ftdi.Write(request, 4, 1), c.Result) << c.Name;
        EXPECT_EQ(Flags, c.Flags) << c.Name;
        EXPECT_EQ(Cable.Received().size(), c.Arrived) << c.Name;
    }
}

// A purge happens only if PurgeBeforeWrite is on and either bytes wait or the count cannot be
// read. It is at most one purge per write, and in every case the request still goes out.
TEST_F(GasFtdiLine, WritePurgesOnlyWhenAskedAndSomethingMayBeWaiting)
{
    struct Case
    {
        const char* Name;
        bool PurgeBeforeWrite;
        std::vector<uint8_t> Waiting;
        bool CountUnavailable;
        bool Purged;
    };
    const Case cases[] = {
        {"nothing waiting", true, {}, false, false},
        {"stale bytes waiting", true, {0xAA, 0xBB}, false, true},
        {"count not available", true, {}, true, true},
        {"purge switched off", false, {0xAA, 0xBB}, false, false},
        {"purge switched off, count not available", false, {}, true, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenQuietly());
        Ftdi.PurgeBeforeWrite = c.PurgeBeforeWrite;
        Cable.CountUnavailable = c.CountUnavailable;
        if (!c.Waiting.empty())
            Cable.Send(c.Waiting);
        const uint8_t request[] = {0x10, 0x20};
        ASSERT_TRUE(Ftdi.Write(request, 2, 1)) << c.Name;
        EXPECT_THAT(Cable.Received(), ElementsAre(0x10, 0x20)) << c.Name;
        const auto events = Cable.TakeEvents();
        EXPECT_EQ(std::count(events.begin(), events.end(), "purge"), c.Purged ? 1 : 0) << c.Name;

        // Bytes that were not purged are still there for the next read.
        Cable.CountUnavailable = false;
        // Bytes count as left only when no purge ran, and the read below must then return them
        // all.
        const unsigned left = c.Purged ? 0 : static_cast<unsigned>(c.Waiting.size());
        EXPECT_EQ(Ftdi.InQueueCount(), static_cast<int>(left)) << c.Name;
        uint8_t sink[8];
        if (left) {
            EXPECT_TRUE(Ftdi.Read(sink, left, 0)) << c.Name;
        }
        // Each case closes, so the next OpenQuietly opens the line afresh.
        Ftdi.Close();
    }
}

TEST_F(GasFtdiLine, StaleInputSurvivesAWriteWithThePurgeOff)
{
    ASSERT_TRUE(OpenQuietly());
    Ftdi.PurgeBeforeWrite = false;
    Cable.Send({0x53, 0x07});
    const uint8_t piece[] = {0x01};
    ASSERT_TRUE(Ftdi.Write(piece, 1, 1));
    uint8_t reply[2];
    ASSERT_TRUE(Ftdi.Read(reply, 2, 100));
    EXPECT_THAT(reply, ElementsAre(0x53, 0x07));
}

// A break needs the line open and a non-zero time. An argument of 0 takes the stored 30 ms, and a
// non-zero argument (12) is used as given. No purge or flush event appears between the break
// events.
TEST_F(GasFtdiLine, BreakHoldsTheLineWithoutFlushingFirst)
{
    EXPECT_FALSE(Ftdi.SendBreak(10)); // closed
    ASSERT_TRUE(OpenQuietly());
    EXPECT_FALSE(Ftdi.SendBreak(0)); // no break time
    EXPECT_THAT(Cable.TakeEvents(), IsEmpty());

    Ftdi.SetBreakTime(30);
    Ftdi.SetBreakTime(-5); // refused
    EXPECT_EQ(Ftdi.GetBreakTime(), 30);
    EXPECT_TRUE(Ftdi.SendBreak(0));
    EXPECT_TRUE(Ftdi.SendBreak(12));
    EXPECT_THAT(Cable.TakeEvents(), ElementsAre("break on", "break off", "break on", "break off"));
    EXPECT_THAT(FakeClock.Sleeps(), ElementsAre(30u, 12u));
}

// While the line is closed, CTS reads false and SetRts only stores its level, which Open then
// applies. A line change the cable refuses still shows as an event but returns false.
TEST_F(GasFtdiLine, ModemLinesAnswerOnlyWhileOpen)
{
    Cable.Cts = true;
    EXPECT_FALSE(Ftdi.GetCts());
    EXPECT_FALSE(Ftdi.SetRts(true));
    ASSERT_TRUE(Ftdi.Open());
    EXPECT_THAT(Cable.TakeEvents(), Contains("rts 1"));
    EXPECT_TRUE(Ftdi.GetCts());
    EXPECT_TRUE(Ftdi.SetDtr(true));
    Cable.LinesAccepted = false;
    EXPECT_FALSE(Ftdi.SetDtr(false));
    EXPECT_THAT(Cable.TakeEvents(), ElementsAre("dtr 1", "dtr 0"));
}

// Index 10 is refused with no event. Index 9 sends settings for 115200 and then applies the DTR
// and RTS levels again. If the cable rejects the settings, the line and the cable both close, and
// the old index stays.
TEST_F(GasFtdiLine, RateChangeOnTheOpenLineKeepsTheLevelsAndARefusalCloses)
{
    ASSERT_TRUE(OpenQuietly());
    ASSERT_TRUE(Ftdi.SetRts(true));
    Cable.TakeEvents();
    EXPECT_EQ(Ftdi.SetBaudIndex(10), -1);
    EXPECT_EQ(Ftdi.SetBaudIndex(9), 9);
    EXPECT_THAT(Cable.TakeEvents(), ElementsAre("settings 115200 8n1 dtr 0 rts 0", "dtr 0", "rts 1"));

    Cable.RejectSettings = true;
    EXPECT_EQ(Ftdi.SetBaudIndex(6), -1);
    EXPECT_FALSE(Ftdi.IsOpen());
    EXPECT_FALSE(Cable.IsOpen());
    EXPECT_EQ(Ftdi.GetBaudIndex(), 9);
}

} // namespace
