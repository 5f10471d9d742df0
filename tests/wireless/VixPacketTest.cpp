// Packets to the stick: composition and escaping, ECU frames in data packets with their sequence
// numbers and pieces, and what counts as a reply.
#include "FakeClock.h"
#include "StickLink.h"

#include <gmock/gmock.h>

#include <numeric>

using testing::ElementsAre;
using testing::ElementsAreArray;

using Packet = std::vector<uint8_t>;

// A data packet is 0xF0, a length counting itself and the unescaped bytes after it, 0x00, the
// sequence number and the frame. So the seventh three-byte frame gives length 6 and number 7.
TEST_F(StickLink, CommandAndDataPacketsHaveTheirExactBytes)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    ASSERT_TRUE(Vix->GetChannel() >= 0);
    EXPECT_THAT(FirstRaw(VixCmdGetChannel), ElementsAre(0xF0, 0x03, 0x0C, 0x00));

    // Sequence numbers run from 1 with the first ECU frame of the transport's life.
    const uint8_t frame[] = {0x10, 0x02, 0x55};
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(Vix->Write(frame, sizeof frame, 0));
    const auto data = WaitPackets(VixCmdData, 7);
    ASSERT_EQ(data.size(), 7u);
    EXPECT_THAT(data.back().Raw, ElementsAre(0xF0, 0x06, 0x00, 0x07, 0x10, 0x02, 0x55));
}

// A 0xF0 in the payload goes out as 0xEF, 0x01, and a 0xEF as 0xEF, 0x00, while the length byte
// counts each original byte once: the frame {0xF0} gives length 4.
TEST_F(StickLink, StartAndEscapeBytesInThePayloadAreEscapedButCountOnce)
{
    struct TCase
    {
        const char* Name;
        Packet Frame;
        Packet Raw; // after sequence number 1
    };
    const TCase cases[] = {
        {"start byte", {0xF0}, {0xF0, 0x04, 0x00, 0x01, 0xEF, 0x01}},
        {"escape byte", {0xEF}, {0xF0, 0x04, 0x00, 0x01, 0xEF, 0x00}},
        {"both among plain bytes",
         {0x10, 0xF0, 0xEF, 0x11},
         {0xF0, 0x07, 0x00, 0x01, 0x10, 0xEF, 0x01, 0xEF, 0x00, 0x11}},
    };
    for (const TCase& c : cases) {
        // Each case needs a new transport, so that its packet carries sequence number 1.
        Vix.reset();
        ASSERT_NO_FATAL_FAILURE(OpenLinked());
        ASSERT_TRUE(Vix->Write(c.Frame.data(), static_cast<unsigned>(c.Frame.size()), 0)) << c.Name;
        const auto data = WaitPackets(VixCmdData, 1);
        ASSERT_EQ(data.size(), 1u) << c.Name;
        EXPECT_THAT(data[0].Raw, ElementsAreArray(c.Raw)) << c.Name;
        Stick.ClearPackets();
    }
}

TEST_F(StickLink, ALongFrameGoesInPiecesUnderNewNumbersWithAGapAfterEach)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    // Bytes from 0xEF up are replaced with 0x33, so nothing needs escaping and the cut depends on
    // byte count alone: 250 bytes go as 100, 100 and 50.
    Packet frame(250);
    std::iota(frame.begin(), frame.end(), uint8_t{0x01});
    std::replace_if(
        frame.begin(), frame.end(), [](uint8_t b) { return b >= 0xEF; }, 0x33);
    {
        TFakeClock clock; // nothing is awaited from the stick while pieces go out
        ASSERT_TRUE(Vix->Write(frame.data(), 250, 0));
        // One 30 ms sleep follows each piece, the last piece included.
        EXPECT_THAT(clock.Sleeps(), ElementsAre(30u, 30u, 30u));
    }
    const auto data = WaitPackets(VixCmdData, 3);
    ASSERT_EQ(data.size(), 3u);
    // The number taken at entry goes unused: the pieces carry 2, 3 and 4.
    const size_t sizes[] = {100, 100, 50};
    size_t offset = 0;
    for (size_t i = 0; i < 3; ++i) {
        // Payload[0] is the sequence number, and the rest must match the frame from the running
        // offset.
        EXPECT_EQ(data[i].Payload[0], i + 2);
        ASSERT_EQ(data[i].Payload.size(), sizes[i] + 1);
        EXPECT_TRUE(std::equal(data[i].Payload.begin() + 1, data[i].Payload.end(), frame.begin() + offset));
        offset += sizes[i];
    }

    // The next frame goes on from there.
    ASSERT_TRUE(Vix->Write(frame.data(), 1, 0));
    EXPECT_EQ(WaitPackets(VixCmdData, 4).at(3).Payload[0], 5);
}

// A piece is cut where the escaped packet is full, so frames rich in escaped bytes still go out.
TEST_F(StickLink, PiecesAreCutByTheirEscapedSize)
{
    struct TCase
    {
        const char* Name;
        Packet Frame;
        size_t Pieces;
    };
    // A raw packet must stay within 110 bytes. Four header bytes plus 53 escaped start bytes make
    // exactly 110, while 54 make 112. Seven start bytes in 100 need 4 + 93 + 14 = 111, hence two
    // pieces, and 200 escape bytes at 53 per piece need four.
    Packet sevenStarts(100, 0x20);
    std::fill_n(sevenStarts.begin(), 7, 0xF0);
    const TCase cases[] = {
        {"a 100-byte frame with seven start bytes", sevenStarts, 2},
        {"200 escape bytes", Packet(200, 0xEF), 4},
        {"53 start bytes just fit one packet", Packet(53, 0xF0), 1},
        {"54 start bytes do not", Packet(54, 0xF0), 2},
    };
    for (const TCase& c : cases) {
        Vix.reset();
        Stick.ClearPackets();
        ASSERT_NO_FATAL_FAILURE(OpenLinked());
        {
            TFakeClock clock;
            ASSERT_TRUE(Vix->Write(c.Frame.data(), static_cast<unsigned>(c.Frame.size()), 0)) << c.Name;
        }
        const auto data = WaitPackets(VixCmdData, c.Pieces);
        ASSERT_EQ(data.size(), c.Pieces) << c.Name;
        Packet carried;
        for (const TStickPacket& piece : data) {
            EXPECT_LE(piece.Raw.size(), 110u) << c.Name;
            carried.insert(carried.end(), piece.Payload.begin() + 1, piece.Payload.end());
        }
        EXPECT_EQ(carried, c.Frame) << c.Name;
    }
}

TEST_F(StickLink, TheSequenceNumberSkipsZeroWhenItWraps)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    const uint8_t frame[] = {0x42};
    // The 256 frames take numbers 1 to 255, and then the number wraps to 1 rather than to 0.
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(Vix->Write(frame, 1, 0));
    const auto data = WaitPackets(VixCmdData, 256);
    ASSERT_EQ(data.size(), 256u);
    EXPECT_EQ(data[0].Payload[0], 1);
    EXPECT_EQ(data[254].Payload[0], 255);
    EXPECT_EQ(data[255].Payload[0], 1);
}

TEST_F(StickLink, ARepeatChecksTheChannelAndKeepsItsNumberOnlyWithBit15)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    const uint8_t frame[] = {0x08, 0x40, 0x48};
    struct TStep
    {
        int Attempt;
        uint8_t Sequence;
        bool ChannelChecked;
    };
    // Numbers carry on across the steps, so only attempt 0x8001 reuses the number before it, 1.
    const TStep steps[] = {
        {0, 1, false},
        {0x8001, 1, true},  // a repeat that must reach the module as the same packet
        {1, 2, true},       // a plain repeat takes a new number
        {0x8000, 3, false}, // bit 15 alone is still a first sending
    };
    for (const TStep& step : steps) {
        Stick.ClearPackets();
        ASSERT_TRUE(Vix->Write(frame, sizeof frame, step.Attempt)) << step.Attempt;
        const auto data = WaitPackets(VixCmdData, 1);
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data[0].Payload[0], step.Sequence) << step.Attempt;
        EXPECT_EQ(Stick.PacketsOf(VixCmdChannelEnergy).size(), step.ChannelChecked ? 1u : 0u) << step.Attempt;
    }
}

TEST_F(StickLink, AWriteWithoutAConnectedModuleSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    // Marking the current node unconnected is enough for Write to refuse without setting a flag or
    // sending a packet. The check comes after the simulator thread has had time to log.
    Vix->GetCurrentNode()->Connected = false;
    const uint8_t frame[] = {0x01};
    EXPECT_FALSE(Vix->Write(frame, 1, 0));
    EXPECT_EQ(Flags, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(Stick.Packets().empty());
}

TEST_F(StickLink, OnlyAWellFormedReplyCompletesAnExchange)
{
    struct TCase
    {
        const char* Name;
        Packet Raw;
        bool Succeeds;
        int PayloadLength;
    };
    // A reply needs first byte 0x64, a length from 2 to 110 that counts the first two bytes, and
    // that many bytes in all. Here 0x6F is 111, and a length of 6 with only four bytes present
    // stops early.
    const TCase cases[] = {
        {"empty payload", {0x64, 0x02}, true, 0},
        {"payload of three", {0x64, 0x05, 1, 2, 3}, true, 3},
        {"length below two", {0x64, 0x01}, false, 0},
        {"length above 110", {0x64, 0x6F}, false, 0},
        {"wrong first byte", {0x65, 0x02}, false, 0},
        {"stops early", {0x64, 0x06, 1, 2}, false, 0},
        {"no reply at all", {}, false, 0},
    };
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    Vix->SetTimeout(30);
    for (const TCase& c : cases) {
        Stick.Answer(VixCmdPing, VixStick, c.Raw);
        // On success Exchange returns the bytes sent, 4 for a ping, and GetReplyLength gives the
        // payload length, which is the length byte less 2.
        const int sent = Vix->Exchange(VixCmdPing, VixStick, false, false, 0, nullptr);
        EXPECT_EQ(sent > 0, c.Succeeds) << c.Name;
        if (c.Succeeds) {
            EXPECT_EQ(sent, 4) << c.Name;
            EXPECT_EQ(Vix->GetReplyLength(), c.PayloadLength) << c.Name;
        }
    }
}

TEST_F(StickLink, APacketLongerThanTheLimitIsNotSent)
{
    ASSERT_NO_FATAL_FAILURE(OpenLinked());
    // A 111-byte payload is refused outright. 106 bytes plus the four header bytes make a 110-byte
    // packet and are sent, but a single 0xF0 among them escapes to 111 and is refused.
    const Packet payload(111, 0x01);
    EXPECT_EQ(Vix->Exchange(VixCmdSetName, VixStick, false, true, 111, payload.data()), -1);
    const Packet fits(106, 0x01);
    EXPECT_EQ(Vix->Exchange(VixCmdSetName, VixStick, false, true, 106, fits.data()), 110);
    Packet overflows(106, 0x01);
    overflows[50] = 0xF0;
    EXPECT_EQ(Vix->Exchange(VixCmdSetName, VixStick, false, true, 106, overflows.data()), -1);
}
