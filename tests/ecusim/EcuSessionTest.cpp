// The session: only connect with the right constant opens it; everything but the commands
// that need none is refused (error, detail 0) outside it.
#include "EcuSimFixture.h"

namespace {

using EcuSession = TEcuSimFixture;

// Each case is a command that needs a session, and each refusal is the error frame carrying the
// request's second byte and detail 0: {0x28, 0x44} gives {0xCA, 0x44, 0x00} plus its checksum.
TEST_F(EcuSession, RequestsOutsideASessionAreRefused)
{
    // Replies are listed without their checksum; WithChecksum adds it only at the comparison.
    const struct
    {
        TBytes Request;
        TBytes Reply;
    } cases[] = {
        {{0x08, 0x40}, {0xCA, 0x40, 0x00}},
        {{0x11, 0x40, 0x01}, {0xCA, 0x40, 0x00}},
        {{0x28, 0x44}, {0xCA, 0x44, 0x00}},
        {{0x48, 0x01}, {0xCA, 0x01, 0x00}},
        {{0x6A, 0x00, 0x00, 0x00}, {0xCA, 0x00, 0x00}},
        {{0x01, 0x05, 0x07}, {0xCA, 0x05, 0x00}},
        {{0x01, 0x11, 0x00}, {0xCA, 0x11, 0x00}},
    };
    // The first request byte is streamed on failure to tell the cases apart.
    for (const auto& c : cases)
        EXPECT_EQ(Request(c.Request).Reply, WithChecksum(c.Reply)) << int(c.Request[0]);
    // The refused write {0x11, 0x40, 0x01} left parameter 0x40 at the 0x37 the fixture defined.
    EXPECT_EQ(Sim.Param(0x40), 0x37);
    // Identify needs no session.
    EXPECT_EQ(Request({0x00, 0x02}).Reply[0], ReplyOk);
}

TEST_F(EcuSession, ConnectNeedsTheSessionConstant)
{
    // Flipping only the lowest bit of the constant is enough for a refusal; the two-byte {0x00,
    // 0x00} is refused as well, and neither opens the session.
    EXPECT_EQ(Request({0x01, 0x00, static_cast<uint8_t>(SessionStartConstant ^ 0x01)}).Reply,
              WithChecksum({0xCA, 0x00, 0x00}));
    EXPECT_EQ(Request({0x00, 0x00}).Reply, WithChecksum({0xCA, 0x00, 0x00}));
    EXPECT_FALSE(Sim.SessionOpen());

    // OK status 0x53, count 0, and the checksum 0x53 + 0x00 = 0x53.
    EXPECT_EQ(Request({0x01, 0x00, SessionStartConstant}).Reply, TBytes({0x53, 0x00, 0x53}));
    EXPECT_TRUE(Sim.SessionOpen());
    // Inside the session the read that was refused above returns one byte, 0x37.
    EXPECT_EQ(Request({0x08, 0x40}).Reply, WithChecksum({0x53, 0x01, 0x37}));
}

TEST_F(EcuSession, DisconnectAndRestartEndTheSession)
{
    // Each pass opens the session again, since the previous pass ended it.
    for (const TBytes& end : {TBytes{0x00, 0x01}, TBytes{0x01, 0x12, 0x00}}) {
        ASSERT_NO_FATAL_FAILURE(OpenSession());
        EXPECT_EQ(Request(end).Reply, TBytes({0x53, 0x00, 0x53}));
        EXPECT_FALSE(Sim.SessionOpen());
        // With the session ended the read is refused again, as before any connect.
        EXPECT_EQ(Request({0x08, 0x40}).Reply, WithChecksum({0xCA, 0x40, 0x00}));
    }
    // A host that missed the restart may still say goodbye: acknowledged all the same.
    EXPECT_EQ(Request({0x00, 0x01}).Reply, TBytes({0x53, 0x00, 0x53}));
}

TEST_F(EcuSession, DamagedRequestIsRefusedAndNotCarriedOut)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // Built with its checksum and sent through Transact directly, because Request would append a
    // correct checksum to the damaged frame.
    TBytes frame = WithChecksum({0x11, 0x40, 0x01});
    // Raising the last byte makes the checksum disagree with the sum of the others.
    ++frame.back();
    const auto exchange = Client->Transact(frame);
    EXPECT_EQ(exchange.Echo, frame);
    EXPECT_EQ(exchange.Reply, WithChecksum({0xCA, 0x40, 0x00}));
    // The write of 0x01 to 0x40 was not carried out.
    EXPECT_EQ(Sim.Param(0x40), 0x37);
}

TEST_F(EcuSession, FamilyChoosesTheParameterSet)
{
    Sim.DefineParam({.Id = 0x60, .Family = 1, .Raw = {0x11}});
    Sim.DefineParam({.Id = 0x60, .Family = 2, .Raw = {0x22}});
    Sim.DefineParam({.Id = 0x61, .Family = 2, .Raw = {0x33}});
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // Before the edit only family 1's 0x60 is readable; 0x61, defined for family 2 alone, is
    // refused with detail 0x10 rather than 0.
    EXPECT_EQ(Request({0x08, 0x60}).Reply, WithChecksum({0x53, 0x01, 0x11}));
    EXPECT_EQ(Request({0x08, 0x61}).Reply, WithChecksum({0xCA, 0x61, 0x10}));
    Sim.Edit([](TEcuModel& ecu) { ecu.Family = 2; });
    EXPECT_EQ(Request({0x08, 0x60}).Reply, WithChecksum({0x53, 0x01, 0x22}));
    EXPECT_EQ(Request({0x08, 0x61}).Reply, WithChecksum({0x53, 0x01, 0x33}));
    EXPECT_EQ(Request({0x08, 0x40}).Reply, WithChecksum({0x53, 0x01, 0x37})) << "shared by every family";
}

TEST_F(EcuSession, ReadyParameterAndLiveFrameExistFromTheStart)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // Parameter 0x02 answers EcuReady though the fixture never defines it.
    EXPECT_EQ(Request({0x08, 0x02}).Reply, WithChecksum({0x53, 0x01, EcuReady}));
    // Status, count, 20 data bytes and checksum; block 1 carries 30 data bytes.
    EXPECT_EQ(Request({0x28, 0x00}).Reply.size(), 2u + 20u + 1u);
    EXPECT_EQ(Request({0x48, 0x01}).Reply.size(), 2u + 30u + 1u);
}

} // namespace
