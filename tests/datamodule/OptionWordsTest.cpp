// Option words against the simulated ECU: each option's bit in each family, the aliases, one
// array frame per change, and the words that reach the cache only once acknowledged.
#include "ParamFixture.h"

#include <string>

namespace {

// One option change. Both option words start at the Before values in the cache and in ECU
// parameter 3 (elements 0 and 1). After is what both sides must hold once the change is
// acknowledged, and Writes says whether any frame goes out.
struct TOptionCase
{
    const char* Name;
    bool SecondFamily;
    unsigned N;
    bool On;
    int32_t Flag1Before;
    int32_t Flag2Before;
    int32_t Flag1After; // what the ECU and the cache hold afterwards
    int32_t Flag2After;
    bool Writes;
};

// Both words travel in the frame, so a change touches only its own bit: clearing option 1 takes
// Flag1 from 0x0003 to 0x0001 while Flag2 keeps 0x10. An option past the last still sends one
// frame, carrying both words unchanged.
const TOptionCase OptionCases[] = {
    {"MonofuelSetsFlag1Bit8", false, 0, true, 0, 0, 0x100, 0, true},
    {"FuelTypeClearsFlag1Bit1", false, 1, false, 0x0003, 0x10, 0x0001, 0x10, true},
    {"GasCurveFlag2Bit1", false, 9, true, 0, 0, 0, 0x2, true},
    {"AdaptivityFlag2Bit15", false, 25, true, 0, 0, 0, 0x8000, true},
    {"SecondFamilyOptionIgnoredInFirst", false, 30, true, 0, 0, 0, 0, false},
    {"Option28SecondFamilyFlag1Bit15", true, 28, true, 0, 0, 0x8000, 0, true},
    {"Option33FirstFamilyFlag2Bit7", false, 33, true, 0, 0, 0, 0x80, true},
    {"Option33SecondFamilyFlag2Bit9", true, 33, true, 0, 0, 0, 0x200, true},
    {"Option34SecondFamilyAliasOf17", true, 34, false, 0, 0x0400, 0, 0, true},
    {"Option35SecondFamilyFlag2Bit11", true, 35, true, 0, 0, 0, 0x800, true},
    {"BeyondLastWritesWordsUnchanged", false, 36, true, 0x1234, 0x5678, 0x1234, 0x5678, true},
};

} // namespace

class OptionFlag : public TParamFixture, public testing::WithParamInterface<TOptionCase>
{
};

TEST_P(OptionFlag, WritesBothWordsInOneFrame)
{
    const TOptionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    if (c.SecondFamily)
        UseSecondFamily();
    Dati->ConfigHeader[0] = 0;
    Dati->Flag1 = c.Flag1Before;
    Dati->Flag2 = c.Flag2Before;
    // The simulated ECU starts with the same words as the cache, so a wrong bit shows up on both
    // sides.
    Sim.SetParam(3, 0, c.Flag1Before);
    Sim.SetParam(3, 1, c.Flag2Before);

    Dati->SetOptionFlag(c.N, c.On);

    EXPECT_EQ(Sim.Trace().size(), c.Writes ? 1u : 0u);
    EXPECT_EQ(Dati->IsModified(), c.Writes);
    EXPECT_EQ(Sim.Param(3, 0), c.Flag1After);
    EXPECT_EQ(Sim.Param(3, 1), c.Flag2After);
    EXPECT_EQ(Dati->Flag1, c.Flag1After);
    EXPECT_EQ(Dati->Flag2, c.Flag2After);
    // Option 36 is past the last and reads false whatever was asked, so only writing cases up to
    // 35 read their bit back.
    if (c.N <= 35 && c.Writes) {
        EXPECT_EQ(Dati->GetOptionFlag(c.N), c.On);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, OptionFlag, testing::ValuesIn(OptionCases),
                         [](const testing::TestParamInfo<TOptionCase>& info) { return info.param.Name; });

class OptionWords : public TParamFixture
{
};

// Flag1 bit 15 is option 7 in both families, but option 28 only in the second. Flag2 0x0400 is
// option 17, and option 34 reads that bit only in the second family.
TEST_F(OptionWords, AliasesReadTheSameBitAsTheirFamilyHasIt)
{
    Dati->Flag1 = 0x8000;
    Dati->Flag2 = 0x0400;
    EXPECT_TRUE(Dati->GetOptionFlag(7));
    EXPECT_FALSE(Dati->GetOptionFlag(28));
    EXPECT_FALSE(Dati->GetOptionFlag(34));
    Dati->SecondFamily = 1;
    EXPECT_TRUE(Dati->GetOptionFlag(7));
    EXPECT_TRUE(Dati->GetOptionFlag(28));
    EXPECT_TRUE(Dati->GetOptionFlag(17));
    EXPECT_TRUE(Dati->GetOptionFlag(34));
    EXPECT_FALSE(Dati->GetOptionFlag(36));
}

TEST_F(OptionWords, FuelTypeChangeReportsTheValueBeforeIt)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->Flag1 = 0x2;
    Dati->SetOptionFlag(1, false);
    // Statuses are posted, so they must be delivered before the sink is read. The pair carries
    // esFuelType with 1, the Flag1 bit value before the clear.
    Sink.DeliverPosted();
    EXPECT_EQ(Sink.Statuses(), (std::vector<std::pair<int, int>>{{esFuelType, 1}}));
}

TEST_F(OptionWords, RefusedWriteKeepsTheWordsAndTheMarks)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // With no retries, the single injected rejection fails the write outright.
    Gas()->SetRetries(0);
    Sim.InjectReject(0, 1);
    Dati->SetOptionFlag(0, true);
    EXPECT_EQ(Dati->Flag1, 0);
    EXPECT_FALSE(Dati->IsModified());
    EXPECT_TRUE(Dati->IsOfficialConfig());
}

TEST_F(OptionWords, SecondWordsGoToTheFamilysParameter)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->ConfigHeader[0] = 0;
    Dati->SetOptionFlag2(17, true);
    // In the first family the second words go to parameter 192, and in the second family to 193.
    // Option 17 is bit 1 of element 1, and option 3 is bit 3 of element 0.
    EXPECT_EQ(Sim.Param(192, 1), 0x2);
    UseSecondFamily();
    Dati->SetOptionFlag2(3, true);
    EXPECT_EQ(Sim.Param(193, 0), 0x8);
    // The option 17 bit, set before the family switch, stays in the cached second words and goes
    // out again with the frame to 193.
    EXPECT_EQ(Sim.Param(193, 1), 0x2);
    EXPECT_TRUE(Dati->GetOptionFlag2(3));
    EXPECT_TRUE(Dati->GetOptionFlag2(17));
    EXPECT_FALSE(Dati->GetOptionFlag2(22));
}

TEST_F(OptionWords, BankCountTwoClearsTheSingleBankBitAnyOtherSetsIt)
{
    // This runs off-line, with no Connect. Bank counts 1 and 3 both set Flag1 bit 2 and read back
    // as one bank.
    for (const int banks : {1, 3}) {
        Dati->Flag1 = 0;
        Dati->SetBankCount(banks);
        EXPECT_EQ(Dati->Flag1, 0x4) << banks;
        EXPECT_EQ(Dati->GetBankCount(), 1);
        EXPECT_FALSE(Dati->HasSecondBank());
    }
    Dati->SetBankCount(2);
    EXPECT_EQ(Dati->Flag1, 0);
    EXPECT_TRUE(Dati->HasSecondBank());
}
