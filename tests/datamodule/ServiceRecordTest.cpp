// The service record against the simulated ECU: one 25-byte frame with the interval, the BCD PIN
// and the text, bounded to what the caller passed, and the flags written on their own.
#include "ParamFixture.h"

#include <cstring>

namespace {

struct TRecordCase
{
    const char* Name;
    int Hours;
    int Pin;
    const char* Text;
    std::vector<uint8_t> Head; // elements 1 to 4 on the ECU
    int Interval;              // hours read back
    int PinBack;
};

// Hours go out as three times the value, low byte first: 300 is 900 = 0x0384, and the bounded
// 20000 is 60000 = 0xEA60. The PIN follows as its BCD bytes, low byte first. Negative hours become
// 0, and a PIN that is negative or not BCD reads back as 0.
const TRecordCase RecordCases[] = {
    {"Plain", 300, 0x1234, "TAGLIANDO", {0x84, 0x03, 0x34, 0x12}, 300, 0x1234},
    {"HoursBoundedTo20000", 25000, 0x9999, "", {0x60, 0xEA, 0x99, 0x99}, 20000, 0x9999},
    {"NegativeHoursAndPinAbove9999", -5, 0x999A, "X", {0, 0, 0, 0}, 0, 0},
    {"NegativePin", 10, -1, "X", {30, 0, 0, 0}, 10, 0},
};

} // namespace

class ServiceRecordWrite : public TParamFixture, public testing::WithParamInterface<TRecordCase>
{
};

TEST_P(ServiceRecordWrite, SendsTheWholeRecordInOneFrame)
{
    const TRecordCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Element 0 holds the flags; its cached value must lead the record unchanged.
    Dati->ServiceRecord[0] = 0x3;
    Dati->WriteServiceRecord(c.Hours, c.Pin, c.Text);

    const auto trace = Sim.Trace();
    ASSERT_EQ(trace.size(), 1u);
    std::vector<uint8_t> record{0x3};
    record.insert(record.end(), c.Head.begin(), c.Head.end());
    for (size_t i = 0; i < 20; ++i)
        record.push_back(i < std::strlen(c.Text) ? static_cast<uint8_t>(c.Text[i]) : 0);
    ASSERT_GE(trace[0].size(), record.size() + 1);
    // The last 26 bytes of the frame are the 25 record bytes and the checksum.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), trace[0].end() - 26)) << "record bytes before the checksum";
    EXPECT_EQ(Dati->GetServiceInterval(), c.Interval);
    EXPECT_EQ(Dati->GetServicePin(), c.PinBack);
    EXPECT_STREQ(Dati->GetServiceText(), c.Text);
    EXPECT_FALSE(Dati->IsModified());
    EXPECT_TRUE(Dati->IsOfficialConfig());
}

INSTANTIATE_TEST_SUITE_P(Records, ServiceRecordWrite, testing::ValuesIn(RecordCases),
                         [](const testing::TestParamInfo<TRecordCase>& info) { return info.param.Name; });

class ServiceRecord : public TParamFixture
{
};

// A short text in a short buffer: nothing past its end is read or sent.
TEST_F(ServiceRecord, ShortTextIsPaddedNotOverread)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const char text[3] = {'O', 'K', 0};
    Dati->WriteServiceRecord(1, 0, text);
    EXPECT_EQ(Sim.Param(227, 5), 'O');
    EXPECT_EQ(Sim.Param(227, 6), 'K');
    for (int i = 7; i < 25; ++i)
        EXPECT_EQ(Sim.Param(227, i), 0) << i;
    // A null text sends an all-zero text field.
    Dati->WriteServiceRecord(1, 0, nullptr);
    EXPECT_EQ(Sim.Param(227, 5), 0);
}

TEST_F(ServiceRecord, LongTextIsCutAt20Characters)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->WriteServiceRecord(1, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Elements 5 to 24 hold 20 characters, so element 24 is T, the twentieth letter.
    EXPECT_STREQ(Dati->GetServiceText(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(Sim.Param(227, 24), 'T');
}

TEST_F(ServiceRecord, RefusedRecordKeepsTheCache)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Dati->ServiceRecord[1] = 9;
    // The ECU rejects the write; with no retries the cached record keeps byte 1 and the PIN stays
    // 0.
    Sim.InjectReject(0, 1);
    Dati->WriteServiceRecord(100, 0x1111, "X");
    EXPECT_EQ(Dati->ServiceRecord[1], 9);
    EXPECT_EQ(Dati->GetServicePin(), 0);
}

TEST_F(ServiceRecord, FlagsAreWrittenAloneAndOnlyTheFirstTwo)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SetServiceFlag(1, true);
    // Flag 1 is bit 1 of element 0, i.e. 0x2.
    EXPECT_EQ(Sim.Param(227, 0), 0x2);
    EXPECT_TRUE(Dati->GetServiceFlag(1));
    Dati->SetServiceFlag(2, true);
    Dati->SetServiceFlag(-1, true);
    // Flags 2 and -1 send no frame, so the trace still holds only the write of flag 1.
    EXPECT_EQ(Sim.Trace().size(), 1u);
    EXPECT_FALSE(Dati->GetServiceFlag(2));
    Dati->SetServiceFlag(1, false);
    EXPECT_EQ(Sim.Param(227, 0), 0);
    EXPECT_FALSE(Dati->IsModified());
}
