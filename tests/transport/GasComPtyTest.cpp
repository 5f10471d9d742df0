// TGasCom on a pseudo-terminal: the real termios layer with its time-outs, purge, exclusive open and
// rate changes. The waits here are real but short. A read never ends before its time-out on any
// machine; how late it may end is checked on the quickest of up to ten tries (a try within the
// bound ends the loop), since a busy machine only ever makes a read later while a wrong time-out is
// late every time.
#include "ComSerGas.h"
#include "transport/GasCom.h"
#include "PseudoTerminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <future>
#include <thread>

using namespace std::chrono;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int ComIndex = 2;
constexpr int Slack = 60; // ms past its time-out that the quickest of the tries may end
constexpr int Tries = 10;

class GasComPty : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Pty.IsOpen());
        Pty.ExposeAt(ComIndex);
        Com.SetTimeout(40); // port time-outs 40/20/80, write 20/20
        ASSERT_TRUE(Com.Open()) << Pty.SlavePath();
    }

    // Waits until the port sees `count` received bytes, so that a test starts from a known queue.
    void AwaitInput(int count)
    {
        for (int i = 0; i < 5000 && Com.InQueueCount() < count; ++i)
            std::this_thread::sleep_for(milliseconds(1));
        ASSERT_EQ(Com.InQueueCount(), count);
    }

    TPseudoTerminal Pty;
    uint32_t Flags = 0;
    TGasCom Com{ComIndex, 5, &Flags, true, 0, 0};
};

struct ReadCase
{
    const char* name;
    Bytes waiting;     // sent by the far end before the read
    unsigned len;
    int firstByteTimeout;
    int expectMs;      // when the read should end
    Bytes expect;      // the buffer afterwards
    bool ok;
};

TEST_F(GasComPty, ReadsEndAtTheirTimeoutsAndZeroFillWhatDidNotArrive)
{
    const ReadCase cases[] = {
        // first-byte wait: t/2 per byte + the first-byte time-out
        {"no reply, first-byte time-out", {}, 1, 100, 20 + 100, {0}, false},
        {"no reply, normal time-outs", {}, 1, 0, 20 + 80, {0}, false},
        // the longer total of a 5-byte read applies to its last four bytes only, never to the first
        {"no reply to a 5-byte read", {}, 5, 100, 20 + 100, {0, 0, 0, 0, 0}, false},
        // two bytes, then silence: the interval of 40 ms ends the read, not the total of 160 ms
        {"reply stops after two bytes", {0x53, 0x02}, 5, 100, 40, {0x53, 0x02, 0, 0, 0}, false},
        {"whole reply waiting", {1, 2, 3, 4, 5}, 5, 100, 0, {1, 2, 3, 4, 5}, true},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        long long quickest = std::numeric_limits<long long>::max();
        for (int t = 0; t < Tries && quickest > c.expectMs + Slack; ++t) {
            Flags = 0;
            ASSERT_TRUE(Pty.WriteMaster(c.waiting));
            ASSERT_NO_FATAL_FAILURE(AwaitInput(static_cast<int>(c.waiting.size())));
            Bytes buffer(c.len, 0xAA);
            const auto start = steady_clock::now();
            EXPECT_EQ(Com.Read(buffer.data(), c.len, c.firstByteTimeout), c.ok);
            const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start).count();
            EXPECT_GE(elapsed, c.expectMs - 2);
            EXPECT_EQ(buffer, c.expect);
            EXPECT_EQ(Flags, c.ok ? 0u : uint32_t(efShortIo));
            quickest = std::min(quickest, static_cast<long long>(elapsed));
        }
        EXPECT_LE(quickest, c.expectMs + Slack);
    }
}

TEST_F(GasComPty, AReplyMayTakeTheFirstByteTimeoutToBegin)
{
    Com.SetTimeout(20); // normal total for one byte: 10 + 40 ms
    auto late = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(milliseconds(120));
        Pty.WriteMaster({0x53});
    });
    uint8_t status = 0;
    EXPECT_TRUE(Com.Read(&status, 1, 2000));
    EXPECT_EQ(status, 0x53);
    late.get();

    EXPECT_FALSE(Com.Read(&status, 1, 0)); // the normal time-outs again
    EXPECT_EQ(Flags, uint32_t(efShortIo));
}

TEST_F(GasComPty, AReadTimeoutOfZeroNeverBlocks)
{
    Com.SetTimeout(0);
    auto read = std::async(std::launch::async, [&] {
        uint8_t reply[3] = {};
        return Com.Read(reply, 3, 0);
    });
    if (read.wait_for(seconds(2)) != std::future_status::ready) {
        Pty.WriteMaster({1, 2, 3}); // free the reader before failing
        read.wait();
        FAIL() << "a read with a time-out of 0 waited for bytes";
    }
    EXPECT_FALSE(read.get());
    EXPECT_EQ(Flags, uint32_t(efShortIo));
}

TEST_F(GasComPty, WritePurgesStaleInputSoTheNextReadSeesOnlyTheEchoAndReply)
{
    ASSERT_TRUE(Pty.WriteMaster({0x96, 0x00, 0x96}));
    AwaitInput(3);
    const Bytes frame{0x08, 0x40, 0x48};
    ASSERT_TRUE(Com.Write(frame.data(), 3, 0));
    EXPECT_EQ(Pty.ReadMaster(3, 500), frame);
    EXPECT_EQ(Com.InQueueCount(), 0);

    ASSERT_TRUE(Pty.WriteMaster({0x08, 0x40, 0x48, 0x53}));
    Bytes echoAndStatus(4);
    ASSERT_TRUE(Com.Read(echoAndStatus.data(), 4, 200));
    EXPECT_EQ(echoAndStatus, (Bytes{0x08, 0x40, 0x48, 0x53}));
}

// A reply read a byte at a time is fetched from the line ahead of the reads; what was fetched but
// not read still counts as waiting input, and the purge before a write discards it too.
TEST_F(GasComPty, InputFetchedAheadCountsAsWaitingUntilReadAndAWriteDiscardsIt)
{
    ASSERT_TRUE(Pty.WriteMaster({1, 2, 3, 4}));
    AwaitInput(4);
    Bytes got(2);
    ASSERT_TRUE(Com.Read(got.data(), 1, 0));
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(Com.InQueueCount(), 3);
    ASSERT_TRUE(Com.Read(got.data(), 2, 0));
    EXPECT_EQ(got, (Bytes{2, 3}));
    EXPECT_EQ(Com.InQueueCount(), 1);

    const Bytes frame{0x08, 0x40, 0x48};
    ASSERT_TRUE(Com.Write(frame.data(), 3, 0));
    EXPECT_EQ(Com.InQueueCount(), 0);
    ASSERT_TRUE(Pty.WriteMaster({9}));
    ASSERT_TRUE(Com.Read(got.data(), 1, 200));
    EXPECT_EQ(got[0], 9);
}

TEST_F(GasComPty, AFailedTransactionMovesNothingUntilTheWordIsCleared)
{
    for (uint32_t failed : {uint32_t(efShortIo), uint32_t(efNoReply)}) {
        Flags = failed;
        ASSERT_TRUE(Pty.WriteMaster({0x53}));
        AwaitInput(1);
        const uint8_t frame[2] = {0x08, 0x40};
        uint8_t byte = 0xAA;
        EXPECT_FALSE(Com.Write(frame, 2, 1));
        EXPECT_FALSE(Com.Read(&byte, 1, 50));
        EXPECT_EQ(byte, 0xAA);
        EXPECT_EQ(Com.InQueueCount(), 1); // neither purged nor read
        EXPECT_TRUE(Pty.DrainMaster().empty());
        EXPECT_EQ(Flags, failed);

        Flags = 0;
        EXPECT_TRUE(Com.Read(&byte, 1, 50));
        EXPECT_EQ(byte, 0x53);
    }
}

TEST_F(GasComPty, RateChangesReachTheLine)
{
    EXPECT_EQ(Pty.SlaveSpeed(), B9600);
    EXPECT_EQ(Com.SetBaudIndex(7), 7);
    EXPECT_EQ(Pty.SlaveSpeed(), B38400);
    EXPECT_EQ(Com.SetBaudIndex(10), -1);
    EXPECT_EQ(Pty.SlaveSpeed(), B38400);
    EXPECT_TRUE(Com.IsOpen());

    Com.Close();
    EXPECT_EQ(Com.SetBaudIndex(9), 9); // stored for the next open
    ASSERT_TRUE(Com.Open());
    EXPECT_EQ(Pty.SlaveSpeed(), B115200);
}

TEST_F(GasComPty, APortInUseIsRefusedUntilItsHolderClosesIt)
{
    uint32_t otherFlags = 0;
    TGasCom other(ComIndex, 5, &otherFlags, true, 0, 0);
    EXPECT_FALSE(other.Open());
    EXPECT_EQ(otherFlags, uint32_t(efPortFailed));
    EXPECT_FALSE(other.IsOpen());

    const uint8_t byte = 0x55; // the holder is not disturbed
    EXPECT_TRUE(Com.Write(&byte, 1, 0));
    EXPECT_EQ(Pty.ReadMaster(1, 500), Bytes{0x55});

    Com.Close();
    EXPECT_TRUE(other.Open());
    EXPECT_EQ(otherFlags, 0u);
}

TEST_F(GasComPty, OpenTwiceReopens)
{
    EXPECT_TRUE(Com.Open());
    EXPECT_TRUE(Com.IsOpen());
    EXPECT_EQ(Com.SetPort(0), ComIndex); // no change while open
}

TEST(GasComMissingPort, PortsThatDoNotExistFailWithPortFailed)
{
    TPseudoTerminal pty; // restores the variable afterwards
    const std::string regular = (std::filesystem::temp_directory_path() / "vornc-not-a-tty").string();
    std::ofstream(regular) << "x";
    struct Case { const char* ports; int port; };
    const std::string notATty = "/dev/null:" + regular;
    for (const Case c : {Case{"/nonexistent/ttyUSB9", 0}, Case{"/nonexistent/ttyUSB9", 1}, Case{"", 0},
                         Case{"::", 1}, Case{notATty.c_str(), 0}, Case{notATty.c_str(), 1}}) {
        setenv("VORNC_SERIAL_PORTS", c.ports, 1);
        uint32_t flags = 0;
        TGasCom com(c.port, 5, &flags, true, 0, 0);
        EXPECT_FALSE(com.Open()) << c.ports << " @" << c.port;
        EXPECT_EQ(flags, uint32_t(efPortFailed));
        EXPECT_FALSE(com.IsOpen());
        uint8_t byte = 0xAA;
        EXPECT_FALSE(com.Read(&byte, 1, 0));
    }
    std::filesystem::remove(regular);
}

} // namespace
