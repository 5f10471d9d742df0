// Lambda, emission and level-sensor accessors against the simulated ECU: the per-type defaults,
// the clamps of the emission tables, the level sensor, the changeover mode and the rpm signal.
#include "ParamFixture.h"

#include <array>
#include <functional>

namespace {

// Collects byte 1 of each traced frame, which these tests take as the id of the parameter written.
// The ids stay in the order the frames went out. `at` throws if a frame is shorter than two bytes.
std::vector<int> WrittenIds(const TEcuSimulator& sim)
{
    std::vector<int> ids;
    for (const auto& frame : sim.Trace())
        ids.push_back(frame.at(1));
    return ids;
}

// One lambda type as seen from both sides. `TypeIndex` is what the module is given for variable 4,
// and `Code` is what the ECU then holds there.
struct TLambdaTypeCase
{
    const char* Name;
    int TypeIndex;
    int Code;
    std::array<int, 7> Raw; // variables 5, 9, 8, 11, 10, 72, 71 as the ECU holds them
    int ResetRaw;           // every emission threshold after ResetLambdaReferences
};

// For example, Narrowband turns index 0 into code 2, writes 28 to variable 5 and 51 to variable
// 71, and resets every threshold to 26.
const TLambdaTypeCase LambdaTypeCases[] = {
    {"Narrowband", 0, 2, {28, 15, 31, 15, 31, 5, 51}, 26},
    {"Type4", 3, 4, {69, 56, 71, 56, 71, 41, 82}, 69},
    {"OffsetType", 4, 136, {128, 102, 153, 102, 153, 0, 250}, 127},
    {"Type64", 5, 64, {153, 15, 31, 143, 31, 133, 173}, 153},
};

} // namespace

class LambdaType : public TParamFixture, public testing::WithParamInterface<TLambdaTypeCase>
{
};

// Each case sets the lambda type through variable 4. It clears the trace so that only the default
// writes show, checks them in the order 5, 9, 8, 11, 10, 72, 71 (which is not ascending), then
// resets every emission threshold.
TEST_P(LambdaType, ChangeWritesTheTypesDefaultsInOrder)
{
    const TLambdaTypeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->ConfigHeader[0] = 0;
    ASSERT_EQ(Dati->SetVariable(4, c.TypeIndex), 1);
    EXPECT_EQ(Sim.Param(4), c.Code);
    // Without this, the write of variable 4 itself would head the list compared below.
    Sim.ClearTrace();

    EXPECT_TRUE(Dati->ApplyLambdaTypeDefaults());
    EXPECT_EQ(WrittenIds(Sim), (std::vector<int>{5, 9, 8, 11, 10, 72, 71}));
    const int ids[] = {5, 9, 8, 11, 10, 72, 71};
    for (size_t j = 0; j < 7; ++j)
        EXPECT_EQ(Sim.Param(static_cast<uint8_t>(ids[j])), c.Raw[j]) << ids[j];

    // One value per type fills all 12 entries of parameter 130 and all 36 entries of parameter
    // 112.
    Dati->ResetLambdaReferences();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Sim.Param(130, i), c.ResetRaw) << i;
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(Sim.Param(112, i), c.ResetRaw) << i;
}

// The case name becomes the test's suffix, as in
// Types/LambdaType.ChangeWritesTheTypesDefaultsInOrder/Narrowband.
INSTANTIATE_TEST_SUITE_P(Types, LambdaType, testing::ValuesIn(LambdaTypeCases),
                         [](const testing::TestParamInfo<TLambdaTypeCase>& info) { return info.param.Name; });

class EmissionClamp : public TParamFixture, public testing::WithParamInterface<TSetterCase>
{
};

TEST_P(EmissionClamp, WritesTheBoundedRawValue)
{
    const TSetterCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->ConfigHeader[0] = 0;
    ExpectSetterWrite(c);
    // The module counts as modified exactly when the ECU received a write, so the ignored rpm case
    // leaves it unmodified.
    EXPECT_EQ(Dati->IsModified(), c.OnEcu != TSetterCase::NothingWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, EmissionClamp,
    testing::Values(
        TSetterCase{"ReferenceAbove5Volts", [](TStreamDati& d) { d.SetLambdaReference(2, 6); }, 130, 2, 255},
        TSetterCase{"ReferenceBelow0Volts", [](TStreamDati& d) { d.SetLambdaReference(2, -1); }, 130, 2, 0},
        TSetterCase{"OffsetReferenceHigh",
                   [](TStreamDati& d) {
                       // With the module's type set to 136 (OffsetType's code), a high reference
                       // is stored as 0 and a low map value as 254.
                       d.TipoDiLambda = 136;
                       d.SetLambdaReference(0, 200);
                   },
                   130, 0, 0},
        TSetterCase{"OffsetReferenceLow",
                   [](TStreamDati& d) {
                       d.TipoDiLambda = 136;
                       // Map cell (2, 11) lands at index 35 of parameter 112, that is 2 × 12 + 11,
                       // so rows are 12 wide.
                       d.SetLambdaReferenceMap(2, 11, -200);
                   },
                   112, 35, 254},
        TSetterCase{"PressureAxisAbove3Bar", [](TStreamDati& d) { d.SetEmissionPressureAxis(1, 5); }, 111, 1, 3000},
        TSetterCase{"PressureAxisRounded", [](TStreamDati& d) { d.SetEmissionPressureAxis(1, 1.2346); }, 111, 1, 1235},
        TSetterCase{"PressureAxisNegative", [](TStreamDati& d) { d.SetEmissionPressureAxis(3, -1.0); }, 111, 3, 0},
        TSetterCase{"TinjAxisAbove30Ms", [](TStreamDati& d) { d.SetEmissionTinjAxis(0, 40); }, 132, 0, 11719},
        TSetterCase{"RpmAxisAbove10000Ignored", [](TStreamDati& d) { d.SetEmissionRpmAxis(0, 10001); }, 12, 0, TSetterCase::NothingWritten},
        TSetterCase{"RpmAxis", [](TStreamDati& d) { d.SetEmissionRpmAxis(11, 6000); }, 12, 11, 6000},
        TSetterCase{"CutoffTime", [](TStreamDati& d) { d.SetCutoffValue(1, 2.56); }, 50, 1, 1000},
        TSetterCase{"ProbePositionRear", [](TStreamDati& d) { d.SetLambdaProbePosition(2, 2); }, 171, 0, 0x30}),
    [](const testing::TestParamInfo<TSetterCase>& info) { return info.param.Name; });

class LambdaAccessors : public TParamFixture
{
};

// Parameters 50, 111, 112, 132 and 171 hold other values in the second family.
TEST_F(LambdaAccessors, FirstFamilyTablesAreNotWrittenInTheSecond)
{
    // After switching to the second family, none of the first-family setters reach the ECU. The
    // shared parameter 130 still takes 1.0 V as 51, which is one fifth of the 255 used for 5 V.
    ASSERT_NO_FATAL_FAILURE(Connect());
    UseSecondFamily();
    Dati->SetLambdaReferenceMap(0, 0, 1.0);
    Dati->SetEmissionPressureAxis(0, 1.0);
    Dati->SetEmissionTinjAxis(0, 5);
    Dati->SetCutoffValue(0, 3000);
    Dati->SetLambdaProbePosition(1, 1);
    EXPECT_TRUE(Sim.Trace().empty());
    Dati->SetLambdaReference(0, 1.0); // parameter 130 exists in both
    EXPECT_EQ(Sim.Param(130, 0), 51);
}

// For type 0 the ECU holds 129 and thresholds 56, 115, 162 and 216. The getter returns 255 minus
// each stored value: 199, 140, 93 and 39.
TEST_F(LambdaAccessors, InvertedLevelSensorStoresTheComplementOfItsDefaults)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SetLevelSensorType(0);
    EXPECT_EQ(Sim.Param(36), 129);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Sim.Param(37, i), (std::array<int, 4>{56, 115, 162, 216}[i]));
    EXPECT_EQ(Dati->GetLevelSensorType(), 0);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(Dati->GetLevelThreshold(i), (std::array<unsigned, 4>{199, 140, 93, 39}[i]));
    // Type 7 changes parameter 36 only, so the thresholds left by type 0 stay; for example, entry
    // 0 is still 56.
    Dati->SetLevelSensorType(7); // no defaults for this one
    EXPECT_EQ(Sim.Param(36), 131);
    EXPECT_EQ(Sim.Param(37, 0), 56);
}

// Index 7 is past the four thresholds and 256 does not fit a byte. Neither value is written, yet
// both calls mark the module modified.
TEST_F(LambdaAccessors, LevelThresholdOutOfRangeMarksAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SetLevelThreshold(7, 10);
    Dati->SetLevelThreshold(0, 256);
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_TRUE(Dati->IsModified());
}

// `Modes` are applied in turn, and `OnEcu[k]` is the value parameter 16 and `GiriPerCambio` must
// both hold after `Modes[k]`.
struct TChangeoverCase
{
    const char* Name;
    int32_t RpmBefore;
    std::vector<int> Modes;
    std::vector<int> OnEcu; // the rpm word after each mode
};

class ChangeoverMode : public TParamFixture, public testing::WithParamInterface<TChangeoverCase>
{
};

TEST_P(ChangeoverMode, StartOnGasKeepsTheRpmAside)
{
    const TChangeoverCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The module field and the ECU word start equal, so the first mode begins from a consistent
    // rpm.
    Dati->GiriPerCambio = c.RpmBefore;
    Sim.SetParam(16, 0, c.RpmBefore);
    for (size_t k = 0; k < c.Modes.size(); ++k) {
        Dati->SetChangeoverMode(c.Modes[k]);
        EXPECT_EQ(Sim.Param(16), c.OnEcu[k]) << "mode " << k;
        EXPECT_EQ(Dati->GiriPerCambio, c.OnEcu[k]);
        // Mode 7 is not a valid mode, so there is no getter value to compare for it.
        if (c.Modes[k] <= 2) {
            EXPECT_EQ(Dati->GetChangeoverMode(), c.Modes[k]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ChangeoverMode,
    testing::Values(TChangeoverCase{"StartOnGasThenDeceleration", 2500, {2, 1}, {0, 2501}},
                    TChangeoverCase{"StartOnGasTwiceKeepsTheRpm", 2500, {2, 2, 0}, {0, 0, 2500}},
                    TChangeoverCase{"NothingSavedFallsBackTo1600", 0, {1, 0}, {1601, 1600}},
                    TChangeoverCase{"UnknownModeChangesNothing", 2000, {7}, {2000}}),
    [](const testing::TestParamInfo<TChangeoverCase>& info) { return info.param.Name; });

TEST_F(LambdaAccessors, RpmSignalTypeBits)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The cylinder count 0x03 stays in the low bits. The signal type adds 0x40 (0x43), and
    // disabling adds 0x80 (0xC3).
    Dati->NumeroCilindri = 0x03;
    Dati->SetRpmSignalType(true);
    EXPECT_EQ(Sim.Param(20), 0x43);
    EXPECT_EQ(Dati->GetRpmSignalType(), 1);
    Dati->SetRpmSignalTypeEnabled(false);
    EXPECT_EQ(Sim.Param(20), 0xC3);
    Dati->SetRpmSignalTypeEnabled(true);
    EXPECT_EQ(Sim.Param(20), 0x43);
    EXPECT_TRUE(Dati->IsRpmSignalTypeEnabled());
    // With `EcuType` 93, enabling leaves 0x80 set, so the word stays at 0xC3.
    Dati->EcuType = 93;
    Dati->SetRpmSignalTypeEnabled(true);
    EXPECT_EQ(Sim.Param(20), 0xC3);
    EXPECT_TRUE(Dati->IsOfficialConfig()); // these mark modified only
}

TEST_F(LambdaAccessors, ProbesAndTheirPositions)
{
    // There is no `Connect` here, because these getters read only the module's fields. For
    // `TipiLambda` 0x20, probe 2's position is 0; for 0x31 it is 2, and probe 1's position is 1.
    Dati->TipiLambda = 0x20;
    EXPECT_EQ(Dati->GetLambdaProbePosition(2), 0);
    Dati->TipiLambda = 0x31;
    EXPECT_EQ(Dati->GetLambdaProbePosition(2), 2);
    EXPECT_EQ(Dati->GetLambdaProbePosition(1), 1);
    EXPECT_EQ(Dati->GetLambdaProbePosition(3), 0);
    // Without support, one bank (`Flag1` 0x4) connects probe 1 only. With support and `TipiLambda`
    // 0x10, only probe 2 is connected, and probe 0 is never connected.
    Dati->LambdaProbesSupported = 0;
    Dati->Flag1 = 0x4; // one bank
    EXPECT_TRUE(Dati->IsLambdaProbeConnected(1));
    EXPECT_FALSE(Dati->IsLambdaProbeConnected(2));
    Dati->LambdaProbesSupported = 1;
    Dati->TipiLambda = 0x10;
    EXPECT_FALSE(Dati->IsLambdaProbeConnected(1));
    EXPECT_TRUE(Dati->IsLambdaProbeConnected(2));
    EXPECT_FALSE(Dati->IsLambdaProbeConnected(0));
}
