// Injector sequences against the simulated ECU: the default rows per cylinder count, the check of
// the ECU's injector order, and the rotated output row; each family's own parameter.
#include "ParamFixture.h"

#include <array>

namespace {

using TRow = std::array<int, 8>;

// Checks injector sequences against the simulated ECU, row by row as eight values. DefaultSequence
// sets a cylinder code and checks that the order row and the output row reach both the ECU and the
// cache, in the parameter of the family in use. VerifySequence puts an order on the ECU's
// parameter 14 and checks the result code, and that the cache and parameter 13 take the order only
// when it is valid. The remaining tests cover an overlong reply, a missing parameter, silence, the
// second family and the rotation of the output row.
TRow EcuRow(const TEcuSimulator& sim, uint8_t param, int row)
{
    TRow values{};
    for (int i = 0; i < 8; ++i)
        values[i] = sim.Param(param, row * 8 + i);
    return values;
}

TRow CacheRow(TStreamDati& d, int row)
{
    // Reads the cached sequence through the accessor, so the test sees what the data module
    // reports, not only what it stored.
    TRow values{};
    for (int i = 0; i < 8; ++i)
        values[i] = d.GetInjectionSequence(row, i);
    return values;
}

struct TDefaultCase
{
    const char* Name;
    int CylinderCode;
    bool SecondFamily;
    // The expected order row (row 0) and output row (row 1) for the cylinder code.
    TRow Order;
    TRow Outputs;
};

// Code 3 drives four positions and code 7 all eight; code 4 leaves position 3 unused, and an
// unknown code drives nothing.
const TDefaultCase DefaultCases[] = {
    {"FourCylinders", 3, false, {0, 1, 2, 3, 182, 182, 182, 182}, {1, 2, 4, 8, 0, 0, 0, 0}},
    {"FiveCylindersSkipAPosition", 4, false, {0, 1, 2, 182, 4, 5, 182, 182}, {1, 2, 12, 0, 16, 32, 0, 0}},
    {"EightCylindersSecondFamily", 7, true, {0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 4, 8, 16, 32, 64, 128}},
    {"UnknownCodeDrivesNothing", 0, false, {182, 182, 182, 182, 182, 182, 182, 182}, {0, 0, 0, 0, 0, 0, 0, 0}},
};

} // namespace

class DefaultSequence : public TParamFixture, public testing::WithParamInterface<TDefaultCase>
{
};

TEST_P(DefaultSequence, WritesBothRowsToTheFamilysParameter)
{
    const TDefaultCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    if (c.SecondFamily)
        UseSecondFamily();
    Dati->ConfigHeader[0] = 0;
    // 0x10 sets a bit above the cylinder code, so the rows must match those of the bare code.
    Dati->TipoIniezione = 0x10 | c.CylinderCode; // only the low four bits count
    Dati->SetDefaultInjectionSequence();
    // The first family keeps both rows in parameter 13 and the second in parameter 160.
    const uint8_t param = c.SecondFamily ? 160 : 13;
    EXPECT_EQ(EcuRow(Sim, param, 0), c.Order);
    EXPECT_EQ(EcuRow(Sim, param, 1), c.Outputs);
    EXPECT_EQ(CacheRow(*Dati, 0), c.Order);
    EXPECT_EQ(CacheRow(*Dati, 1), c.Outputs);
    // 16 frames: eight values for each of the two rows.
    EXPECT_EQ(Sim.Trace().size(), 16u);
}

INSTANTIATE_TEST_SUITE_P(Codes, DefaultSequence, testing::ValuesIn(DefaultCases),
                         [](const testing::TestParamInfo<TDefaultCase>& info) { return info.param.Name; });

struct TVerifyCase
{
    const char* Name;
    TRow OnEcu;
    int Result;
};

class VerifySequence : public TParamFixture, public testing::WithParamInterface<TVerifyCase>
{
};

TEST_P(VerifySequence, ChecksTheEcuOrderAndKeepsOnlyAValidOne)
{
    const TVerifyCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->TipoIniezione = 3;
    // The order the ECU reports is read from parameter 14.
    for (int i = 0; i < 8; ++i)
        Sim.SetParam(14, i, c.OnEcu[i]);
    const TRow before = CacheRow(*Dati, 0);

    EXPECT_EQ(Dati->VerifyInjectionSequence(), c.Result);
    // A failed check leaves the cached order as it was before.
    EXPECT_EQ(CacheRow(*Dati, 0), c.Result == 0 ? c.OnEcu : before);
    if (c.Result == 0) {
        // A valid order is also written to row 0 of parameter 13.
        EXPECT_EQ(EcuRow(Sim, 13, 0), c.OnEcu);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, VerifySequence,
    testing::Values(TVerifyCase{"Valid", {2, 0, 3, 1, 182, 182, 182, 182}, 0},
                    TVerifyCase{"RepeatedCylinder", {0, 1, 1, 3, 182, 182, 182, 182}, -3},
                    TVerifyCase{"CylinderAbove7", {0, 1, 2, 9, 182, 182, 182, 182}, -4},
                    TVerifyCase{"UsedPositionMarkedUnused", {0, 1, 182, 3, 182, 182, 182, 182}, -5}),
    [](const testing::TestParamInfo<TVerifyCase>& info) { return info.param.Name; });

class InjectorSequences : public TParamFixture
{
};

TEST_F(InjectorSequences, OverlongOrderReplyIsBoundedToEightEntries)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->TipoIniezione = 3;
    Dati->MappaK[0] = 77; // a neighbour field the reply must not reach
    // The ECU answers with more entries than the eight the order holds; only the first eight may
    // be used, and MappaK must stay 77.
    Sim.OverlongArrayReply(100);
    for (int i = 0; i < 8; ++i)
        Sim.SetParam(14, i, i < 4 ? 3 - i : 182);
    EXPECT_EQ(Dati->VerifyInjectionSequence(), 0);
    EXPECT_EQ(CacheRow(*Dati, 0), (TRow{3, 2, 1, 0, 182, 182, 182, 182}));
    EXPECT_EQ(Dati->MappaK[0], 77);
}

TEST_F(InjectorSequences, OrderTheEcuDoesNotKnowIsUnsupported)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // With no retries, one refused or unanswered read is enough for the result.
    Gas()->SetRetries(0);
    Sim.Edit([](TEcuModel& ecu) { ecu.Family = 3; }); // a family without parameter 14
    EXPECT_EQ(Dati->VerifyInjectionSequence(), -2);
}

TEST_F(InjectorSequences, SilentEcuIsAFailedRead)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Sim.InjectSilence(1);
    EXPECT_EQ(Dati->VerifyInjectionSequence(), -1);
}

// The second family has no separate injector order: its parameter 14 is another value and must
// not become the sequence.
TEST_F(InjectorSequences, SecondFamilyHasNoInjectorOrderToCheck)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    UseSecondFamily();
    Sim.SetParam(14, 0, 5);
    EXPECT_EQ(Dati->VerifyInjectionSequence(), -2);
    // For the second family the check returns -2 without sending any frame.
    EXPECT_TRUE(Sim.Trace().empty());
}

TEST_F(InjectorSequences, RotateShiftsTheOutputsByUsedPositions)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->TipoIniezione = 4; // five cylinders: position 3 unused
    Dati->SetDefaultInjectionSequence();
    EXPECT_TRUE(Dati->RotateInjectionSequence(1));
    // Rotating by 1 moves each used output one used position to the left, so 1 wraps round to
    // index 5 and the unused index 3 stays 0.
    EXPECT_EQ(EcuRow(Sim, 13, 1), (TRow{2, 12, 16, 0, 32, 1, 0, 0}));
    // Rotating by 0 gives back the default outputs.
    EXPECT_TRUE(Dati->RotateInjectionSequence(0));
    EXPECT_EQ(EcuRow(Sim, 13, 1), (TRow{1, 2, 12, 0, 16, 32, 0, 0}));
}

TEST_F(InjectorSequences, RotateStopsAtAPositionMissingFromTheOrder)
{
    Dati->TipoIniezione = 3;
    Dati->SetDefaultInjectionSequence();
    // No connection is needed, since the check on the order fails before anything is sent.
    Dati->InjectionSequence[1] = 5; // position 1 is nowhere in the order
    EXPECT_FALSE(Dati->RotateInjectionSequence(1));
}
