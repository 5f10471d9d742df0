// Faults on demand. A missing reply shows as the next exchange's echo arriving first, so no
// test waits for a reply that never comes.
#include "EcuSimFixture.h"

#include <functional>

namespace {

// Every fault case sends this frame. NormalReply is what it gets once the fault has run out.
const TBytes ReadByteParam = WithChecksum({0x08, 0x40});
const TBytes NormalReply = WithChecksum({0x53, 0x01, 0x37});

struct TFaultCase
{
    const char* Name;
    std::function<void(TEcuSimulator&, int)> Inject;
    // The echo normally equals ReadByteParam. Only GarbledEcho expects something different.
    TBytes Echo;  // of ReadByteParam while the fault lasts
    TBytes Reply; // empty: none
};

void PrintTo(const TFaultCase& c, std::ostream* os)
{
    *os << c.Name;
}

TBytes BadChecksum(TBytes reply)
{
    // Adding one to the last byte, the checksum, makes it wrong. An unsigned byte at 0xFF wraps to
    // 0x00.
    ++reply.back();
    return reply;
}

class EcuFault : public TEcuSimFixture, public testing::WithParamInterface<TFaultCase>
{
};

TEST_P(EcuFault, LastsForTheGivenFramesThenTheEcuAnswersAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // The fault covers the next two frames. When no reply is expected, Transact does not wait for
    // one.
    GetParam().Inject(Sim, 2);
    for (int frame = 0; frame < 2; ++frame) {
        const auto exchange = Client->Transact(ReadByteParam, !GetParam().Reply.empty());
        EXPECT_EQ(exchange.Echo, GetParam().Echo) << "frame " << frame;
        EXPECT_EQ(exchange.Reply, GetParam().Reply) << "frame " << frame;
    }
    const auto after = Client->Transact(ReadByteParam);
    // The echo arriving before any reply shows that nothing from the faulty frames was sent late.
    EXPECT_EQ(after.Echo, ReadByteParam);
    EXPECT_EQ(after.Reply, NormalReply);
}

const TFaultCase FaultCases[] = {
    {"Silence", [](TEcuSimulator& s, int n) { s.InjectSilence(n); }, ReadByteParam, {}},
    {"Busy", [](TEcuSimulator& s, int n) { s.InjectBusy(n); }, ReadByteParam, WithChecksum({0x96, 0x40})},
    {"RejectUnsupported", [](TEcuSimulator& s, int n) { s.InjectReject(0x10, n); }, ReadByteParam,
     WithChecksum({0xCA, 0x40, 0x10})},
    {"RejectPlain", [](TEcuSimulator& s, int n) { s.InjectReject(0x00, n); }, ReadByteParam,
     WithChecksum({0xCA, 0x40, 0x00})},
    {"BadChecksum", [](TEcuSimulator& s, int n) { s.InjectBadChecksum(n); }, ReadByteParam,
     BadChecksum(NormalReply)},
    {"GarbledEcho", [](TEcuSimulator& s, int n) { s.GarbleEcho(n); }, TBytes({0x08, 0x40, 0x48 ^ 0xFF}),
     NormalReply},
};

INSTANTIATE_TEST_SUITE_P(Faults, EcuFault, testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.Name); });

using EcuFaults = TEcuSimFixture;

TEST_F(EcuFaults, BusyEcuDoesNotCarryOutTheWrite)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    Sim.InjectBusy(1);
    // A busy answer means the write was not carried out, so parameter 0x40 keeps its default 0x37.
    EXPECT_EQ(Request({0x11, 0x40, 0x01}).Reply, WithChecksum({0x96, 0x40}));
    EXPECT_EQ(Sim.Param(0x40), 0x37);
}

TEST_F(EcuFaults, DroppedLineStillEchoesButNeverAnswersUntilRestored)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // DropLineAfter(2) lets two frames be answered. After that every frame is echoed and nothing
    // is answered until RestoreLine.
    Sim.DropLineAfter(2);
    EXPECT_EQ(Client->Transact(ReadByteParam).Reply, NormalReply);
    EXPECT_EQ(Client->Transact(ReadByteParam).Reply, NormalReply);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Client->Transact(ReadByteParam, false).Echo, ReadByteParam);
    const TBytes identify = WithChecksum({0x00, 0x02});
    EXPECT_EQ(Client->Transact(identify, false).Echo, identify) << "not even Identify";

    Sim.RestoreLine();
    const auto after = Client->Transact(ReadByteParam);
    EXPECT_EQ(after.Echo, ReadByteParam) << "no late replies";
    EXPECT_EQ(after.Reply, NormalReply);
}

TEST_F(EcuFaults, OverlongArrayRepliesCarryExtraBytesUntilCleared)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // The array of five gets three extra zero bytes and a count of 8. Scalar replies are not
    // affected, and ClearFaults restores the normal count of 5.
    Sim.OverlongArrayReply(3);
    EXPECT_EQ(Request({0x28, 0x44}).Reply, WithChecksum({0x53, 0x08, 1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(Request({0x08, 0x40}).Reply, NormalReply) << "scalars stay as they are";
    Sim.ClearFaults();
    EXPECT_EQ(Request({0x28, 0x44}).Reply, WithChecksum({0x53, 0x05, 1, 2, 3, 4, 5}));
}

} // namespace
