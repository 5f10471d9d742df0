// Requests and replies over the real pseudo-terminal: every byte echoed, then the ECU's answer.
#include "EcuSimFixture.h"

namespace {

// Checksums are added by the test, so cases list only the bytes that vary.
struct TExchangeCase
{
    const char* Name;
    TBytes Request; // without checksum
    TBytes Reply;   // without checksum
};

void PrintTo(const TExchangeCase& c, std::ostream* os)
{
    *os << c.Name;
}

class EcuExchange : public TEcuSimFixture, public testing::WithParamInterface<TExchangeCase>
{
};

TEST_P(EcuExchange, EchoesTheRequestAndAnswers)
{
    // Memory 0x3E21 and 0x3E22 hold 0x34 and 0x12, read back low byte first as the word 0x1234.
    // The 32-bit address checks wide addressing, and its neighbour 0x12345679 stays unset.
    Sim.SetBlock(1, {9, 8, 7});
    Sim.SetMemory(0x3E21, 0x34);
    Sim.SetMemory(0x3E22, 0x12);
    Sim.SetMemory(0x12345678, 0x99);
    ASSERT_NO_FATAL_FAILURE(OpenSession());

    // The echo must be the whole checksummed frame, checksum included, before the reply is
    // compared.
    const TBytes frame = WithChecksum(GetParam().Request);
    const auto exchange = Client->Transact(frame);
    EXPECT_EQ(exchange.Echo, frame);
    EXPECT_EQ(exchange.Reply, WithChecksum(GetParam().Reply));
}

// Out-of-range or unknown targets are refused with a trailing 0x10, and malformed frames with
// 0x00. MemoryWideAddress reads address bytes 78 56 34 12 low first as 0x12345678 and gets 0x99,
// then 0x00 for the unset next byte. MapShape gives 4 and 3 for map 0x46, whose row 1 is 40, 50,
// 60, 70.
const TExchangeCase ExchangeCases[] = {
    {"Identify", {0x00, 0x02}, {0x53, 0x04, 0x01, 0x10, 0x03, 0x05}},
    {"ByteScalar", {0x08, 0x40}, {0x53, 0x01, 0x37}},
    {"WordScalarLowByteFirst", {0x08, 0x41}, {0x53, 0x02, 0x34, 0x12}},
    {"SignedByteAsStored", {0x08, 0x42}, {0x53, 0x01, 0xFE}},
    {"SignedWord", {0x08, 0x43}, {0x53, 0x02, 0xD4, 0xFE}},
    {"ElementByIndex", {0x09, 0x44, 0x03}, {0x53, 0x01, 0x04}},
    {"MapElementByRowAndColumn", {0x0A, 0x46, 0x02, 0x01}, {0x53, 0x01, 90}},
    {"WordMapElement", {0x0A, 0x47, 0x01, 0x02}, {0x53, 0x02, 0x00, 0x00}},
    {"WholeArray", {0x28, 0x44}, {0x53, 0x05, 1, 2, 3, 4, 5}},
    {"WordArray", {0x28, 0x45}, {0x53, 0x08, 0x02, 0x01, 0x04, 0x03, 0xFF, 0xFF, 0x00, 0x00}},
    {"MapRow", {0x29, 0x46, 0x01}, {0x53, 0x04, 40, 50, 60, 70}},
    {"Block", {0x48, 0x01}, {0x53, 0x03, 9, 8, 7}},
    {"MemoryWord", {0x6A, 0x80, 0x21, 0x3E}, {0x53, 0x02, 0x34, 0x12}},
    {"MemoryByte", {0x6A, 0x00, 0x21, 0x3E}, {0x53, 0x01, 0x34}},
    {"MemoryWideAddress", {0x6C, 0xA0, 0x78, 0x56, 0x34, 0x12}, {0x53, 0x02, 0x99, 0x00}},
    {"MapShape", {0x01, 0x04, 0x46}, {0x53, 0x02, 4, 3}},
    {"Command5OneByte", {0x01, 0x05, 0x07}, {0x53, 0x00}},
    {"Command5TwoBytes", {0x02, 0x05, 0x07, 0x01}, {0x53, 0x00}},
    {"BeginWrite", {0x01, 0x11, 0x00}, {0x53, 0x00}},
    {"UnknownParam", {0x08, 0xF0}, {0xCA, 0xF0, 0x10}},
    {"ElementOutOfRange", {0x09, 0x44, 0x05}, {0xCA, 0x44, 0x10}},
    {"ColumnOutOfRange", {0x0A, 0x46, 0x00, 0x04}, {0xCA, 0x46, 0x10}},
    {"RowOutOfRange", {0x29, 0x46, 0x03}, {0xCA, 0x46, 0x10}},
    {"UnknownBlock", {0x48, 0x07}, {0xCA, 0x07, 0x10}},
    {"UnknownCommand", {0x00, 0x63}, {0xCA, 0x63, 0x10}},
    {"UnknownGroup", {0x18, 0x40}, {0xCA, 0x40, 0x10}},
    {"MapShapeOfUnknownParam", {0x01, 0x04, 0xF0}, {0xCA, 0x04, 0x10}},
    {"ThreeIndexBytes", {0x0B, 0x40, 0, 0, 0}, {0xCA, 0x40, 0x00}},
    {"Command5WithoutData", {0x00, 0x05}, {0xCA, 0x05, 0x00}},
    {"MemoryAddressTooShort", {0x69, 0x80, 0x21}, {0xCA, 0x80, 0x00}},
};

// Case names become gtest parameter names, so each must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(Requests, EcuExchange, testing::ValuesIn(ExchangeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TWriteCase
{
    const char* Name;
    TBytes Request; // acknowledged with 53 00 53
    uint8_t Id;
    // Index counts cells row by row. Map 0x46 has rows of four, so row 1, column 2 is index 6 and
    // row 2 covers indices 8 to 11. Map 0x47 has rows of three, so row 1, column 0 is index 3.
    int Index;
    int Value;
};

void PrintTo(const TWriteCase& c, std::ostream* os)
{
    *os << c.Name;
}

class EcuWrite : public TEcuSimFixture, public testing::WithParamInterface<TWriteCase>
{
};

TEST_P(EcuWrite, StoresTheValueAndAcknowledges)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    EXPECT_EQ(Request(GetParam().Request).Reply, TBytes({0x53, 0x00, 0x53}));
    EXPECT_EQ(Sim.Param(GetParam().Id, GetParam().Index), GetParam().Value);
}

// Values are read low byte first and sign-extended where the parameter is signed. 0x00, 0x80 gives
// 0x8000, which is -32768, and 0xFD is -3. The word-array case carries a length byte 0x09 before
// four words, so index 3 ends up as 0x44.
const TWriteCase WriteCases[] = {
    {"Byte", {0x11, 0x40, 0x99}, 0x40, 0, 0x99},
    {"WordLowByteFirst", {0x12, 0x41, 0x5C, 0x2A}, 0x41, 0, 0x2A5C},
    {"SignedByte", {0x11, 0x42, 0xFD}, 0x42, 0, -3},
    {"SignedWord", {0x12, 0x43, 0x00, 0x80}, 0x43, 0, -32768},
    {"ElementByIndex", {0x12, 0x44, 0x02, 0x63}, 0x44, 2, 0x63},
    {"MapElement", {0x13, 0x46, 0x01, 0x02, 0x77}, 0x46, 6, 0x77},
    {"WordMapElement", {0x14, 0x47, 0x01, 0x00, 0x34, 0x12}, 0x47, 3, 0x1234},
    {"WholeArray", {0x35, 0x44, 10, 11, 12, 13, 14}, 0x44, 4, 14},
    {"WordArrayWithLengthByte", {0x37, 0x45, 0x09, 0x11, 0, 0x22, 0, 0x33, 0, 0x44, 0}, 0x45, 3, 0x44},
    {"MapRowAfterIndex", {0x35, 0x46, 0x02, 0xA0, 0xA1, 0xA2, 0xA3}, 0x46, 11, 0xA3},
};

INSTANTIATE_TEST_SUITE_P(Requests, EcuWrite, testing::ValuesIn(WriteCases),
                         [](const auto& info) { return std::string(info.param.Name); });

using EcuWriteFixture = TEcuSimFixture;

TEST_F(EcuWriteFixture, MemoryWritesStoreLowByteFirst)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // Address bytes 0x10, 0x20 give 0x2010. The 0x80 form writes a word, putting 0x34 at 0x2030
    // and 0x12 at 0x2031.
    EXPECT_EQ(Request({0x73, 0x00, 0x10, 0x20, 0x5A}).Reply, TBytes({0x53, 0x00, 0x53}));
    EXPECT_EQ(Request({0x74, 0x80, 0x30, 0x20, 0x34, 0x12}).Reply, TBytes({0x53, 0x00, 0x53}));
    EXPECT_EQ(Sim.Memory(0x2010), 0x5A);
    EXPECT_EQ(Sim.Memory(0x2030), 0x34);
    EXPECT_EQ(Sim.Memory(0x2031), 0x12);
}

TEST_F(EcuWriteFixture, MalformedWritesChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    const TBytes refusedByte = WithChecksum({0xCA, 0x40, 0x00});
    EXPECT_EQ(Request({0x14, 0x40, 0, 0, 0, 0x01}).Reply, refusedByte) << "three index bytes";
    // Each malformed write is refused with 0x00, and the checks below show the defaults 0x37, 1
    // and 0x0102 still in place.
    EXPECT_EQ(Request({0x36, 0x44, 1, 2, 3, 4, 5, 6}).Reply, WithChecksum({0xCA, 0x44, 0x00}))
        << "more values than elements";
    EXPECT_EQ(Request({0x33, 0x45, 1, 2, 3}).Reply, WithChecksum({0xCA, 0x45, 0x00})) << "half a word";
    EXPECT_EQ(Sim.Param(0x40), 0x37);
    EXPECT_EQ(Sim.Param(0x44, 0), 1);
    EXPECT_EQ(Sim.Param(0x45, 0), 0x0102);
}

TEST_F(EcuWriteFixture, WriteOutsideTheMapIsUnsupportedAndStoresNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // Row 3 and column 4 both lie past map 0x46, which is refused with 0x10. All twelve cells keep
    // their defaults of index × 10.
    EXPECT_EQ(Request({0x35, 0x46, 0x03, 1, 2, 3, 4}).Reply, WithChecksum({0xCA, 0x46, 0x10}));
    EXPECT_EQ(Request({0x13, 0x46, 0x00, 0x04, 0x55}).Reply, WithChecksum({0xCA, 0x46, 0x10}));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Sim.Param(0x46, i), i * 10);
}

using EcuCommand = TEcuSimFixture;

TEST_F(EcuCommand, LengthByteCarriesLongBodies)
{
    Sim.Edit([](TEcuModel& ecu) {
        // The handler answers with the body it was given, so the reply shows what the length byte
        // delivered: the seven bytes 1 to 7, without the length byte.
        ecu.SetCommand(33, [](const TEcuRequest& r) { return TEcuReply::Ok(r.Body); });
    });
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    const auto exchange = Request({0x07, 33, 0x08, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(exchange.Reply, WithChecksum({0x53, 0x07, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(EcuCommand, FixedRepliesCanBeAdded)
{
    Sim.Edit([](TEcuModel& ecu) { ecu.SetCommandReply(20, {5, 0x80}); });
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    EXPECT_EQ(Request({0x00, 20}).Reply, WithChecksum({0x53, 0x02, 5, 0x80}));
}

TEST_F(EcuCommand, BlockSourceIsAskedOnEveryRead)
{
    Sim.Edit([](TEcuModel& ecu) {
        // The mutable counter belongs to the lambda, so each read calls it again and gets the next
        // value: 0, then 1.
        ecu.SetBlockSource(1, [tick = uint8_t(0)]() mutable { return TBytes{tick++}; });
    });
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    EXPECT_EQ(Request({0x48, 0x01}).Reply, WithChecksum({0x53, 0x01, 0}));
    EXPECT_EQ(Request({0x48, 0x01}).Reply, WithChecksum({0x53, 0x01, 1}));
}

TEST_F(EcuCommand, SixByteIdentityIsAnsweredWhole)
{
    // No session is opened here, yet Identify is answered with all six identity bytes.
    Sim.SetIdentity({0x12, 0x03, 0x00, 0x81, 0x37, 0x00});
    EXPECT_EQ(Request({0x00, 0x02}).Reply, WithChecksum({0x53, 0x06, 0x12, 0x03, 0x00, 0x81, 0x37, 0x00}));
}

TEST_F(EcuCommand, EveryReplyStaysWithinItsCountByte)
{
    // 250 elements plus 10 overlong bytes would make 260, which does not fit one count byte. The
    // reply is cut to 255 data bytes and a 258-byte frame whose checksum still matches the cut
    // bytes. The 300-byte block is cut the same way.
    Sim.DefineParam({.Id = 0x50, .Count = 250, .Raw = {}});
    Sim.SetBlock(2, TBytes(300, 0x11));
    Sim.OverlongArrayReply(10);
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    const auto array = Request({0x28, 0x50});
    ASSERT_EQ(array.Reply.size(), 2u + 255u + 1u);
    EXPECT_EQ(array.Reply[1], 255);
    EXPECT_EQ(array.Reply, WithChecksum(TBytes(array.Reply.begin(), array.Reply.end() - 1)));
    EXPECT_EQ(Request({0x48, 0x02}).Reply.size(), 2u + 255u + 1u);
}

} // namespace
