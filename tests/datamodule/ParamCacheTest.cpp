// Write-through of the parameter cache against the simulated ECU: the frames setters send, the
// cache that follows only what the ECU acknowledged, the marks, and off-line editing.
#include "ParamFixture.h"

#include <functional>
#include <string>

namespace {

using TMark = TStreamDati::TMark;

// One setter, the first frame it must send, and the cache element and ECU element that must both
// end up with OnEcu. In these frames the first byte is 0x10 plus the number of bytes after the
// parameter id, and word values go low byte first.
struct TFrameCase
{
    const char* Name;
    std::function<void(TStreamDati&)> Edit;
    std::vector<uint8_t> Frame;                  // without its checksum
    std::function<int32_t(TStreamDati&)> Cached; // the cache afterwards
    uint8_t Param;
    int Index;
    int OnEcu; // the ECU's value afterwards, sign-extended as the ECU holds it
};

// A field outside the module, so WriteThroughField can be driven with an arbitrary target; each
// case resets it first.
int32_t KMapCell = 0;

// Worked values: 1598.6 rounds to 1599 = 0x063F, sent as 0x3F 0x06; 8500 = 0x2134 goes as 0x34
// 0x21; -300 = 0xFED4 goes as 0xD4 0xFE; -7 is the byte 0xF9. Values past the element's range are
// bounded first, so 300 becomes 0xFF and -200 becomes 0x80.
const TFrameCase FrameCases[] = {
    {"Byte",
     [](TStreamDati& d) { d.SetVariable(17, 60); },
     {0x11, 17, 60},
     [](TStreamDati& d) { return d.RitardoMinimoCambio; },
     17,
     0,
     60},
    {"ByteBoundedTo255",
     [](TStreamDati& d) { d.SetVariable(17, 300); },
     {0x11, 17, 0xFF},
     [](TStreamDati& d) { return d.RitardoMinimoCambio; },
     17,
     0,
     255},
    {"WordLowByteFirst",
     [](TStreamDati& d) { d.SetVariable(75, 1598.6); },
     {0x12, 75, 0x3F, 0x06},
     [](TStreamDati& d) { return d.Cilindrata; },
     75,
     0,
     1599},
    {"WordBoundedTo65535",
     [](TStreamDati& d) { d.SetVariable(75, 70000); },
     {0x12, 75, 0xFF, 0xFF},
     [](TStreamDati& d) { return d.Cilindrata; },
     75,
     0,
     65535},
    {"SignedByte",
     [](TStreamDati& d) { d.SetVariable(116, -5); },
     {0x11, 116, 0xFB},
     [](TStreamDati& d) { return d.Sez0003Prt0003; },
     116,
     0,
     -5},
    {"SignedByteBoundedTo-128",
     [](TStreamDati& d) { d.SetVariable(116, -200); },
     {0x11, 116, 0x80},
     [](TStreamDati& d) { return d.Sez0003Prt0003; },
     116,
     0,
     -128},
    {"IndexedSignedByte",
     [](TStreamDati& d) { d.SetVariableIndexed(158, 3, -7); },
     {0x12, 158, 3, 0xF9},
     [](TStreamDati& d) { return d.CorrSecondaBancata[3]; },
     158,
     3,
     -7},
    {"IndexedWord",
     [](TStreamDati& d) { d.SetVariableIndexed(161, 1, 8500); },
     {0x13, 161, 1, 0x34, 0x21},
     [](TStreamDati& d) { return d.Sez0004Prt0000[1]; },
     161,
     1,
     8500},
    {"IndexedSignedWord",
     [](TStreamDati& d) { d.SetVariableIndexed(232, 1, -300); },
     {0x13, 232, 1, 0xD4, 0xFE},
     [](TStreamDati& d) { return d.IniezionePrt0009[1]; },
     232,
     1,
     -300},
    {"MapCellBoundedTo255",
     [](TStreamDati& d) {
         // The writer lambda decides the frame. WriteParamAt2 addresses row 2, column 5 of
         // parameter 84, which the simulator keeps flat as element 2 * 12 + 5 = 29.
         // WriteThroughField bounds 300 to 255 before handing raw over.
         d.WriteThroughField(KMapCell, TStreamDati::Spec(84), 300, TMark::Always, [](ComSerGas& p, int raw) {
             return p.WriteParamAt2(TStreamDati::Spec(84), 2, 5, raw);
         });
     },
     {0x13, 84, 2, 5, 0xFF},
     [](TStreamDati&) { return KMapCell; },
     84,
     2 * 12 + 5,
     255},
};

} // namespace

class ParamSetterFrame : public TParamFixture, public testing::WithParamInterface<TFrameCase>
{
};

TEST_P(ParamSetterFrame, SendsTheValueAsTheEcuHoldsItAndCachesWhatWasSent)
{
    KMapCell = 0;
    ASSERT_NO_FATAL_FAILURE(Connect());
    GetParam().Edit(*Dati);

    const auto trace = Sim.Trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), WithChecksum(GetParam().Frame));
    // The cache holds what was sent, not what was asked, so both sides hold the bounded value.
    EXPECT_EQ(GetParam().Cached(*Dati), GetParam().OnEcu);
    EXPECT_EQ(Sim.Param(GetParam().Param, GetParam().Index), GetParam().OnEcu);
}

INSTANTIATE_TEST_SUITE_P(Setters, ParamSetterFrame, testing::ValuesIn(FrameCases),
                         [](const testing::TestParamInfo<TFrameCase>& info) {
                             std::string name = info.param.Name;
                             // Test names may hold only letters, digits and underscores, so the
                             // '-' in SignedByteBoundedTo-128 is dropped.
                             std::erase(name, '-');
                             return name;
                         });

// Expected outcome of a write under one mark variant, with the ECU either accepting or refusing
// the value frame.
struct TMarkCase
{
    const char* Name;
    TMark Mark;
    bool Refused;
    bool Stored;
    bool Modified;
    bool Unofficial;
};

class ParamMark : public TParamFixture, public testing::WithParamInterface<TMarkCase>
{
};

TEST_P(ParamMark, StoresOnlyAcknowledgedValuesAndMarksAsItsVariantSays)
{
    const TMarkCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetParam(17, 0, 0);
    Dati->RitardoMinimoCambio = 7;
    if (c.Refused)
        Sim.InjectReject(0x10, 1);

    const ParamSpec spec = TStreamDati::Spec(17);
    // Returns whether the value was stored, which happens only when the ECU acknowledged it.
    const bool stored =
        Dati->WriteThroughField(Dati->RitardoMinimoCambio, spec, 60, c.Mark,
                                [spec](ComSerGas& p, int raw) { return p.WriteParam(spec, raw); });

    EXPECT_EQ(stored, c.Stored);
    EXPECT_EQ(Dati->RitardoMinimoCambio, c.Stored ? 60 : 7);
    EXPECT_EQ(Sim.Param(17), c.Stored ? 60 : 0);
    EXPECT_EQ(Dati->IsModified(), c.Modified);
    EXPECT_EQ(Dati->IsOfficialConfig(), !c.Unofficial);
    // Losing the official mark costs a second frame, the mark write, so the frame count follows
    // Unofficial.
    EXPECT_EQ(Sim.Trace().size(), c.Unofficial ? 2u : 1u);
}

// Ack marks both only on acceptance. First and Always mark modified even when refused, and Always
// also clears the official mark then. Mod marks modified only on acceptance and keeps the mark.
// None marks nothing.
INSTANTIATE_TEST_SUITE_P(Marks, ParamMark,
                         testing::Values(TMarkCase{"AckAccepted", TMark::Ack, false, true, true, true},
                                         TMarkCase{"AckRefused", TMark::Ack, true, false, false, false},
                                         TMarkCase{"FirstAccepted", TMark::First, false, true, true, true},
                                         TMarkCase{"FirstRefused", TMark::First, true, false, true, false},
                                         TMarkCase{"AlwaysAccepted", TMark::Always, false, true, true, true},
                                         TMarkCase{"AlwaysRefused", TMark::Always, true, false, true, true},
                                         TMarkCase{"ModAccepted", TMark::Mod, false, true, true, false},
                                         TMarkCase{"ModRefused", TMark::Mod, true, false, false, false},
                                         TMarkCase{"NoneAccepted", TMark::None, false, true, false, false},
                                         TMarkCase{"NoneRefused", TMark::None, true, false, false, false}),
                         [](const testing::TestParamInfo<TMarkCase>& info) { return info.param.Name; });

class ParamCache : public TParamFixture
{
};

TEST_F(ParamCache, FirstAcceptedEditWritesTheOfficialMarkOnceAndLaterEditsDoNot)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Element 0 of parameter 53 holds the official mark bit 0x80 on the ECU.
    Sim.SetParam(53, 0, 0x80);
    ASSERT_TRUE(Dati->IsOfficialConfig());

    EXPECT_EQ(Dati->SetVariable(17, 60), 1);
    // The value frame comes first and the write of 53 element 0 to zero comes second. Once the
    // configuration is unofficial, later edits send only their value.
    EXPECT_EQ(Sim.Trace(),
              (std::vector<TBytes>{WithChecksum({0x11, 17, 60}), WithChecksum({0x12, 53, 0, 0x00})}));
    EXPECT_FALSE(Dati->IsOfficialConfig());
    EXPECT_EQ(Sim.Param(53, 0), 0);

    Sim.ClearTrace();
    EXPECT_EQ(Dati->SetVariable(17, 61), 1);
    EXPECT_EQ(Sim.Trace(), (std::vector<TBytes>{WithChecksum({0x11, 17, 61})}));
}

TEST_F(ParamCache, RefusedOfficialMarkStaysInTheCache)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Only the first frame is refused, so the first attempt to clear the mark leaves it in the
    // cache and the second attempt clears it.
    Sim.InjectReject(0x10, 1);
    Dati->SetOfficialConfig(false);
    EXPECT_TRUE(Dati->IsOfficialConfig());
    Dati->SetOfficialConfig(false);
    EXPECT_FALSE(Dati->IsOfficialConfig());
}

TEST_F(ParamCache, RefusedVariableLeavesCacheFlagsAndOfficialMark)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->RitardoMinimoCambio = 7;
    // The rejection hits the only frame sent; with the value refused, no mark write follows.
    Sim.InjectReject(0x10, 1);

    EXPECT_EQ(Dati->SetVariable(17, 60), 0);
    EXPECT_EQ(Dati->GetVariable(17), 7);
    EXPECT_FALSE(Dati->IsModified());
    EXPECT_TRUE(Dati->IsOfficialConfig());
    EXPECT_EQ(Sim.Trace().size(), 1u);
}

TEST_F(ParamCache, SameValueAgainIsAcknowledgedWithoutMarking)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ(Dati->SetVariable(17, 60), 1);
    Dati->ClearModified();
    Sim.ClearTrace();

    // 60.4 lands on the cached 60, so the write is sent and acknowledged but nothing is marked.
    EXPECT_EQ(Dati->SetVariable(17, 60.4), 1);
    EXPECT_FALSE(Dati->IsModified());
    EXPECT_EQ(Sim.Trace().size(), 1u); // the ECU still gets the value
}

TEST_F(ParamCache, OffLineEditSendsNothingAndMarksTheConfiguration)
{
    // No discovery: no port is open.
    Dati->Param67 = 9;
    // With no port, setters report success and edit only the cache.
    EXPECT_EQ(Dati->SetVariable(17, 60), 1);
    EXPECT_EQ(Dati->SetVariableIndexed(158, 2, -4), 1);

    EXPECT_EQ(Dati->RitardoMinimoCambio, 60);
    EXPECT_EQ(Dati->CorrSecondaBancata[2], -4);
    EXPECT_TRUE(Dati->IsModified());
    EXPECT_FALSE(Dati->IsOfficialConfig());
    EXPECT_EQ(Dati->GetVariable(67), 9); // read on every get, but there is no ECU
    EXPECT_TRUE(Sim.Trace().empty());
}

TEST_F(ParamCache, WriteThatFailsOnAnOpenSessionNeverReachesTheCache)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Dati->RitardoMinimoCambio = 7;
    // With no retries, one missing reply fails the write, and the cache keeps 7.
    Sim.InjectSilence(1);

    EXPECT_EQ(Dati->SetVariable(17, 60), 0);
    EXPECT_EQ(Dati->RitardoMinimoCambio, 7);
    EXPECT_FALSE(Dati->IsModified());
}

TEST_F(ParamCache, PortOpenWithoutSessionAcceptsNoEdit)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Disconnect then ends the session but leaves the port open, the state this test needs.
    // Setters refuse in that state and send nothing.
    Gas()->DisableCloseOnDisconnect();
    Gas()->Disconnect();
    ASSERT_TRUE(Gas()->IsPortOpen());
    Sim.ClearTrace();
    Dati->RitardoMinimoCambio = 7;

    EXPECT_EQ(Dati->SetVariable(17, 60), 0);
    EXPECT_EQ(Dati->RitardoMinimoCambio, 7);
    EXPECT_FALSE(Dati->IsModified());
    EXPECT_TRUE(Sim.Trace().empty());
}

TEST_F(ParamCache, TimeWithoutClockFactorSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Parameter 24 is a time converted through ClockFactor. At 0 the setter refuses before
    // sending, and the getter answers 0.0.
    Dati->ClockFactor = 0;
    Dati->Param24 = 100;

    EXPECT_EQ(Dati->SetVariable(24, 1.5), 0);
    EXPECT_EQ(Dati->Param24, 100);
    EXPECT_EQ(Dati->GetVariable(24), 0.0);
    EXPECT_TRUE(Sim.Trace().empty());
}

// One value and what TruncRaw and NearestRaw must each make of it.
struct TRawCase
{
    double Value;
    int64_t Trunc;
    int64_t Nearest;
};

class ParamRaw : public testing::TestWithParam<TRawCase>
{
};

TEST_P(ParamRaw, DecimalsLandOnTheIntendedCountAndFractionsStillTruncate)
{
    EXPECT_EQ(TStreamDati::TruncRaw(GetParam().Value), GetParam().Trunc);
    EXPECT_EQ(TStreamDati::NearestRaw(GetParam().Value), GetParam().Nearest);
}

// 0.29 * 100 computes in double to just under 29, yet truncation gives 29, while 0.999 still
// truncates to 0. Halves such as 12.5 round up under NearestRaw, and neither function bounds
// 65535.9999.
INSTANTIATE_TEST_SUITE_P(Values, ParamRaw,
                         testing::Values(TRawCase{0.29 * 100, 29, 29}, TRawCase{0.57 * 100, 57, 57},
                                         TRawCase{1.1 * 3, 3, 3}, TRawCase{12.5, 12, 13},
                                         TRawCase{25.5, 25, 26}, TRawCase{-0.29 * 100, -29, -28},
                                         TRawCase{-20 + 100.0, 80, 80}, TRawCase{0.999, 0, 1},
                                         TRawCase{65535.9999, 65535, 65536}));

TEST(ParamConversion, VoltsBothWays)
{
    // The scale is 51 raw steps per volt in both directions.
    EXPECT_DOUBLE_EQ(TStreamDati::VoltsFromRaw(51), 1.0);
    EXPECT_EQ(TStreamDati::VoltsToRaw(1.0), 51);
    EXPECT_EQ(TStreamDati::VoltsToRaw(2.5), 128); // 127.5 rounds up
}

// Returns the index of the first match among the first count codes. 40 is found at 1 even when the
// duplicate at 3 is excluded, and a count of 0 finds nothing.
TEST(ParamIndexOfCode, FirstIndexOrMinusOne)
{
    const int codes[] = {2, 40, 25, 40};
    EXPECT_EQ(TStreamDati::IndexOfCode(codes, 4, 40), 1);
    EXPECT_EQ(TStreamDati::IndexOfCode(codes, 4, 7), -1);
    EXPECT_EQ(TStreamDati::IndexOfCode(codes, 3, 40), 1);
    EXPECT_EQ(TStreamDati::IndexOfCode(codes, 0, 2), -1);
}

// The flags pick the range: none gives 0..255, psWord 0..65535, psSigned -128..127, and both
// together -32768..32767.
TEST(ParamBound, EachElementWidth)
{
    EXPECT_EQ(TStreamDati::BoundToSpec(0, 256), 255);
    EXPECT_EQ(TStreamDati::BoundToSpec(0, -1), 0);
    EXPECT_EQ(TStreamDati::BoundToSpec(psWord, 65536), 65535);
    EXPECT_EQ(TStreamDati::BoundToSpec(psSigned, 128), 127);
    EXPECT_EQ(TStreamDati::BoundToSpec(psSigned | psWord, -40000), -32768);
}
