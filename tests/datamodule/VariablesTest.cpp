// Variables by number against the simulated ECU: engineering units to raw on the wire and back,
// the bounds, the family rows, the reads on every get and the numbers without a raw value.
#include "ParamFixture.h"

#include "SensorCurves.h"

#include <functional>
#include <string>

namespace {

// Marks a case as non-indexed: the test then calls SetVariable/GetVariable and looks at element 0
// on the simulator.
constexpr int Plain = -1;

// One round trip per case. Value goes into the set, OnEcu is what the simulator must hold and Back
// is what the following get must return, so each case checks the conversion to raw and the one
// back.
struct TVariableCase
{
    const char* Name;
    int N;
    int Index; // Plain for the plain operations
    bool SecondFamily;
    double Value;
    int OnEcu;   // raw the ECU holds afterwards (sign-extended as it holds it)
    double Back; // what the get returns afterwards
    // Runs on the cached stream before the set, for cases whose raw keeps bits from the cached
    // field. For example, with GiriPerCambio 1601 the rpm raw takes bit 0 from the cache (2001),
    // yet the get still returns 2000. With NumeroCilindri 0xC1 the raw keeps the 0xC0 top bits.
    // Null means nothing to prepare.
    std::function<void(TStreamDati&)> Prepare = nullptr;
};

// The table carries the worked numbers. A time element steps by 0.00256, so 30 goes as 11719 and
// reads back 11719 * 0.00256 = 30.00064. LeanOffset holds the value plus 100, so -150 is bounded
// at raw 0 and reads -100. KFactor goes inversely, 1.0 as 128, so 0.3 would need more than a byte,
// goes as 255 and reads 128 / 255. A signed second-family byte carries -20 as 236.
const TVariableCase VariableCases[] = {
    {"LambdaTypeIndex", 4, Plain, false, 2, 25, 2},
    {"LambdaReferenceVolts", 5, Plain, false, 1.0, 51, 1.0},
    {"ChangeoverTempReducerCurve", 15, Plain, false, 25, 127, 25},
    {"ChangeoverTempGasCurveSecondFamily", 15, Plain, true, 25, 127, 25},
    {"ChangeoverRpmKeepsModeBitSet", 16, Plain, false, 2001, 2001, 2000,
     [](TStreamDati& d) { d.GiriPerCambio = 1601; }},
    {"ChangeoverRpmKeepsModeBitClear", 16, Plain, false, 2001, 2000, 2000},
    {"RpmSignalKeepsBits6And7", 20, Plain, false, 6, 0xC8, 6,
     [](TStreamDati& d) { d.NumeroCilindri = 0xC1; }},
    {"TimeBase", 24, Plain, false, 1.5, 586, 586 * 2560 * 0.00025 * 0.004},
    {"Cylinders", 52, Plain, false, 4, 3, 4},
    {"HoldingCurrentTruncates", 56, Plain, false, 1.25, 12, 1.2},
    {"GasMinutesInTwenties", 59, Plain, false, 120, 6, 120},
    {"SubsonicThresholdDecimal", 106, Plain, true, 0.29, 29, 0.29},
    {"PrimingTimeNearest", 110, Plain, false, 0.5, 25, 0.5},
    {"EnrichmentSignedFirstFamily", 116, Plain, false, -20, -20, -20},
    {"EnrichmentSignedSecondFamilyTravelsAsItsByte", 116, Plain, true, -20, 236, -20},
    {"EnrichmentSecondFamilyBoundedToASignedByte", 116, Plain, true, 200, 127, 127},
    {"ObdConnectionTypeFirstFamily", 187, Plain, false, 255, 255, 255},
    {"LeanOffset", 136, Plain, false, -20, 80, -20},
    {"LeanOffsetBoundedAt0", 136, Plain, false, -150, 0, -100},
    {"KFactor", 188, Plain, false, 1.0, 128, 1.0},
    {"KFactorBoundedTo255", 188, Plain, false, 0.3, 255, 128.0 / 255},
    {"OverPressureBar", 201, Plain, false, 2.5, 2500, 2.5},
    {"ExtraInjectionTime", 155, 1, false, 2.56, 1000, 2.56},
    {"SecondBankSigned", 158, 11, false, -12, -12, -12},
    {"PetrolFunctionTimeSecondFamily", 175, 3, true, 30, 11719, 11719 * 0.00256},
    {"ChangeoverTimesRawElement", 105, 1, false, 200, 200, 200},
    {"ChangeoverTimesTimeElement", 105, 3, false, 7, 2734, 2734 * 0.00256},
    {"KFactorParamTimeElement", 198, 2, false, 3.5, 1367, 1367 * 0.00256},
    {"KFactorParamFactorElement", 198, 3, false, 0.5, 256, 0.5},
    {"ReducerCurveElement", 231, 0, false, 25, 127, 25},
    {"SignedWordElement", 232, 0, false, -1234, -1234, -1234},
};

} // namespace

// Parameterised by TVariableCase; Connect, Dati, Sim and UseSecondFamily come from TParamFixture.
class Variable : public TParamFixture, public testing::WithParamInterface<TVariableCase>
{
};

TEST_P(Variable, ConvertsToRawForTheEcuAndBack)
{
    const TVariableCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The family is switched after connecting, so the set below converts with the second family's
    // rules.
    if (c.SecondFamily)
        UseSecondFamily();
    if (c.Prepare)
        c.Prepare(*Dati);

    const bool plain = c.Index == Plain;
    // Both set calls answer 1 when the value was converted and sent.
    EXPECT_EQ(plain ? Dati->SetVariable(c.N, c.Value) : Dati->SetVariableIndexed(c.N, c.Index, c.Value), 1);
    // Plain numbers live at element 0 on the simulator, so the index is passed through only for
    // indexed cases.
    EXPECT_EQ(Sim.Param(static_cast<uint8_t>(c.N), plain ? 0 : c.Index), c.OnEcu);
    const double back = plain ? Dati->GetVariable(c.N) : Dati->GetVariableIndexed(c.N, c.Index);
    // The tolerance absorbs the floating products in Back, such as 586 * 2560 * 0.00025 * 0.004.
    EXPECT_NEAR(back, c.Back, 1e-9);
}

// Each instantiated test is named after its case's Name, so names must stay unique and usable as
// test identifiers.
INSTANTIATE_TEST_SUITE_P(Numbers, Variable, testing::ValuesIn(VariableCases),
                         [](const testing::TestParamInfo<TVariableCase>& info) { return info.param.Name; });

// Read-only case: OnEcu is written straight into the simulator, and Get is what the getter must
// report for it.
struct TReadCase
{
    const char* Name;
    int N;
    int Index;
    bool SecondFamily;
    int OnEcu;
    double Get;
};

class VariableRead : public TParamFixture, public testing::WithParamInterface<TReadCase>
{
};

TEST_P(VariableRead, ReadsTheEcuOnEveryGet)
{
    const TReadCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    if (c.SecondFamily)
        UseSecondFamily();
    // The second round doubles the raw on the ECU and expects a doubled result, which only a fresh
    // read can give. For example, PetrolMinutes 7 reads 140, then 14 reads 280.
    for (int round = 1; round <= 2; ++round) {
        Sim.SetParam(static_cast<uint8_t>(c.N), c.Index == Plain ? 0 : c.Index, c.OnEcu * round);
        const double got = c.Index == Plain ? Dati->GetVariable(c.N) : Dati->GetVariableIndexed(c.N, c.Index);
        EXPECT_DOUBLE_EQ(got, c.Get * round) << "round " << round;
    }
}

// MinutesToAdd takes 125 to 2 and, in round two, 250 to 4.
INSTANTIATE_TEST_SUITE_P(
    Counters, VariableRead,
    testing::Values(TReadCase{"PetrolMinutes", 60, Plain, false, 7, 140},
                    TReadCase{"ErrorClearCounter", 78, Plain, false, 3, 3},
                    TReadCase{"StatusWordFirstFamily", 172, Plain, false, 0x1234, 0x1234},
                    TReadCase{"StatusWordSecondFamily", 178, Plain, true, 0x1234, 0x1234},
                    TReadCase{"MinutesToAdd", 86, 2, false, 125, 2}),
    [](const testing::TestParamInfo<TReadCase>& info) { return info.param.Name; });

class Variables : public TParamFixture
{
};

// In the first family, number 178 answers from the cached RitardoMinimoCambioHigh: the simulator's
// 9 is ignored and no message goes out. The second family instead reads 178 as a status word.
TEST_F(Variables, FirstFamilyHighDelayByteIsCachedNotRead)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->RitardoMinimoCambioHigh = 4;
    Sim.SetParam(178, 0, 9);
    EXPECT_EQ(Dati->GetVariable(178), 4);
    EXPECT_TRUE(Sim.Trace().empty());
}

// With retries off and the next two exchanges silenced, both gets fail their read. The plain one
// falls back to the cached PetrolMinutes scaled by 20 (5 gives 100), while the indexed minutes
// return 0 despite the cached 600.
TEST_F(Variables, FailedReadOnGetKeepsTheCacheAndMinutesReadZero)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Dati->PetrolMinutes = 5;
    Dati->Param86[0] = 600;
    Sim.InjectSilence(2);
    EXPECT_EQ(Dati->GetVariable(60), 100);
    EXPECT_EQ(Dati->GetVariableIndexed(86, 0), 0);
}

// Whatever is asked, the element is written as zero. The first message carries zeros in its value
// bytes, the simulator's 77 becomes 0, and the set still reports 1.
TEST_F(Variables, MinutesToAddAlwaysWriteZero)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetParam(86, 2, 77);
    EXPECT_EQ(Dati->SetVariableIndexed(86, 2, 1234), 1);
    EXPECT_EQ(Sim.Trace().front(), WithChecksum({0x13, 86, 2, 0, 0}));
    EXPECT_EQ(Sim.Param(86, 2), 0);
}

// A set that must be refused: Set performs it on the stream, and Result is the code it must
// return.
struct TRefusalCase
{
    const char* Name;
    std::function<int(TStreamDati&)> Set;
    int Result;
};

class VariableRefusal : public TParamFixture, public testing::WithParamInterface<TRefusalCase>
{
};

// The cache is seeded with known values so the test can show that a refused set leaves them, sends
// nothing and does not mark the stream modified.
TEST_P(VariableRefusal, SendsNothingAndKeepsTheCache)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->TipoDiLambda = 40;
    Dati->KFactor = 100;
    EXPECT_EQ(GetParam().Set(*Dati), GetParam().Result);
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_FALSE(Dati->IsModified());
    EXPECT_EQ(Dati->TipoDiLambda, 40);
    EXPECT_EQ(Dati->KFactor, 100);
}

// Negative numbers answer -1. Every other refusal, such as an index past its table, a KFactor too
// small or negative, or an element past the count, answers 0.
INSTANTIATE_TEST_SUITE_P(
    Numbers, VariableRefusal,
    testing::Values(
        TRefusalCase{"Unlisted", [](TStreamDati& d) { return d.SetVariable(1, 5); }, 0},
        TRefusalCase{"Negative", [](TStreamDati& d) { return d.SetVariable(-3, 5); }, -1},
        TRefusalCase{"IndexedNegative", [](TStreamDati& d) { return d.SetVariableIndexed(-3, 0, 5); }, -1},
        TRefusalCase{"LambdaIndexPastTable", [](TStreamDati& d) { return d.SetVariable(4, 6); }, 0},
        TRefusalCase{"LambdaIndexNegative", [](TStreamDati& d) { return d.SetVariable(4, -1); }, 0},
        TRefusalCase{"RpmSignalIndexPastTable", [](TStreamDati& d) { return d.SetVariable(20, 8); }, 0},
        TRefusalCase{"KFactorHundredfoldZero", [](TStreamDati& d) { return d.SetVariable(188, 0.004); }, 0},
        TRefusalCase{"KFactorNegative", [](TStreamDati& d) { return d.SetVariable(188, -1); }, 0},
        TRefusalCase{"KFactorElementZero", [](TStreamDati& d) { return d.SetVariableIndexed(198, 1, 0); }, 0},
        TRefusalCase{"ElementPastCount", [](TStreamDati& d) { return d.SetVariableIndexed(234, 10, 1); }, 0},
        TRefusalCase{"PlainNumberIndexed", [](TStreamDati& d) { return d.SetVariableIndexed(17, 0, 1); }, 0},
        TRefusalCase{"SecondBankCorrectorSecondFamily",
                     [](TStreamDati& d) {
                         // The flag is set straight on the stream, without UseSecondFamily. The
                         // same number with element 11 is accepted in the first family.
                         d.SecondFamily = 1;
                         return d.SetVariableIndexed(158, 0, 5);
                     },
                     0}),
    [](const testing::TestParamInfo<TRefusalCase>& info) { return info.param.Name; });

// No Connect here, so these gets run on the cache alone. Unlisted or negative numbers, and a plain
// number asked with an index, return UnknownVariable, while an element past the end of Param25
// reads 0.
TEST_F(Variables, UnknownNumbersAndIndexesRead)
{
    EXPECT_EQ(Dati->GetVariable(999), TStreamDati::UnknownVariable);
    EXPECT_EQ(Dati->GetVariable(1), TStreamDati::UnknownVariable);
    EXPECT_EQ(Dati->GetVariableIndexed(17, 0), TStreamDati::UnknownVariable);
    EXPECT_EQ(Dati->GetVariableIndexed(-1, 0), TStreamDati::UnknownVariable);
    Dati->Param25[9] = 3;
    EXPECT_EQ(Dati->GetVariableIndexed(25, 9), 3);
    EXPECT_EQ(Dati->GetVariableIndexed(25, 10), 0);
    // Cached raws give fixed answers: lambda raw 3 reads -1 and KFactor 0 reads 1.0.
    Dati->TipoDiLambda = 3;
    EXPECT_EQ(Dati->GetVariable(4), -1);
    Dati->KFactor = 0;
    EXPECT_EQ(Dati->GetVariable(188), 1.0);
}

// Numbers 110 and 31, and the elements of 175 and 160, reach one cached field, so a set through
// one is seen through the other.
TEST_F(Variables, SharedFieldAnswersToBothFamiliesNumbers)
{
    EXPECT_EQ(Dati->SetVariable(110, 0.5), 1);
    EXPECT_DOUBLE_EQ(Dati->GetVariable(31), 0.5);
    EXPECT_EQ(Dati->SetVariableIndexed(175, 0, 30), 1);
    EXPECT_DOUBLE_EQ(Dati->GetVariableIndexed(160, 0), Dati->GetVariableIndexed(175, 0));
}

// In the second family number 160 is refused and reads unknown with no traffic, while 175, which
// shares its field, still writes.
TEST_F(Variables, SecondFamilyNeverWritesPetrolTimesIntoTheInjectorSequenceMap)
{
    UseSecondFamily();
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_EQ(Dati->SetVariableIndexed(160, 0, 30), 0);
    EXPECT_EQ(Dati->GetVariableIndexed(160, 0), TStreamDati::UnknownVariable);
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_EQ(Dati->SetVariableIndexed(175, 0, 30), 1);
}
