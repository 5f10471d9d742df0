// Pressure, split-fuel, sensor-calibration and injector-type accessors against the simulated ECU.
#include "ParamFixture.h"

#include <functional>

namespace {

// Corrections in the byte form need an ECU that keeps them as signed bytes.
void ByteCorrections(TEcuSimulator& sim, TStreamDati& d)
{
    // Redefines parameter 124 on the simulator as 15 signed elements and switches the module to
    // the byte form of corrections.
    sim.DefineParam({.Id = 124, .Signed = true, .Count = 15, .Raw = {}});
    d.CoeffPressDiffByte = 1;
}

} // namespace

class PressureSetter : public TParamFixture, public testing::WithParamInterface<TSetterCase>
{
};

TEST_P(PressureSetter, WritesTheBoundedRawValue)
{
    const TSetterCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    ExpectSetterWrite(c);
}

// Worked values: a correction of 20 % becomes 2000, in hundredths, and ±150 is bounded to ±9990;
// 1.05 bar becomes 1050; split-fuel values are bounded to 0..25. The split-fuel axis is 20 raw per
// bar bounded to 1..3 bar, so 0.5 becomes 20 and 5 becomes 60.
INSTANTIATE_TEST_SUITE_P(
    Setters, PressureSetter,
    testing::Values(
        TSetterCase{"CorrectionWordAbove", [](TStreamDati& d) { d.SetDiffPressureCorrection(0, 150); }, 124, 0, 9990},
        TSetterCase{"CorrectionWordBelow", [](TStreamDati& d) { d.SetDiffPressureCorrection(1, -150); }, 124, 1, -9990},
        TSetterCase{"CorrectionWord", [](TStreamDati& d) { d.SetDiffPressureCorrection(14, 20); }, 124, 14, 2000},
        TSetterCase{"DiffPressurePoint", [](TStreamDati& d) { d.SetDiffPressurePoint(11, 1.05); }, 123, 11, 1050},
        TSetterCase{"SplitFuelValueAbove25", [](TStreamDati& d) { d.SetSplitFuelValue(2, 30); }, 197, 2, 25},
        TSetterCase{"SplitFuelValueNegative", [](TStreamDati& d) { d.SetSplitFuelValue(2, -2); }, 197, 2, 0},
        TSetterCase{"SplitFuelAxisBelow1Bar", [](TStreamDati& d) { d.SetSplitFuelAxis(0, 0.5); }, 196, 0, 20},
        TSetterCase{"SplitFuelAxisAbove3Bar", [](TStreamDati& d) { d.SetSplitFuelAxis(9, 5); }, 196, 9, 60},
        TSetterCase{"SensorCalibrationSigned", [](TStreamDati& d) { d.SetSensorCalibration(4, -108); }, 120, 4, -108},
        TSetterCase{"InjectorCode", [](TStreamDati& d) { d.SetInjectorType(1, 33); }, 148, 1, 33}),
    [](const testing::TestParamInfo<TSetterCase>& info) { return info.param.Name; });

struct TByteCase
{
    const char* Name;
    double Percent;
    int OnEcu;
};

class ByteCorrection : public TParamFixture, public testing::WithParamInterface<TByteCase>
{
};

// In byte form the raw value is the percent divided by 0.3, truncated, so 20 gives 66. 150 would
// give 500 and is bounded to 127, -150 is bounded to -128, and the cache holds the same raw value.
TEST_P(ByteCorrection, IsATenthOfAPercentTimesThreeBounded)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ByteCorrections(Sim, *Dati);
    Dati->SetDiffPressureCorrection(5, GetParam().Percent);
    EXPECT_EQ(Sim.Param(124, 5), GetParam().OnEcu);
    EXPECT_EQ(Dati->CoeffPressDiff[5], GetParam().OnEcu);
}

INSTANTIATE_TEST_SUITE_P(Percent, ByteCorrection,
                         testing::Values(TByteCase{"Above", 150, 127}, TByteCase{"Below", -150, -128},
                                         TByteCase{"Twenty", 20, 66}),
                         [](const testing::TestParamInfo<TByteCase>& info) { return info.param.Name; });

class PressureAccessors : public TParamFixture
{
};

TEST_F(PressureAccessors, InjectorTypeIsReadOnEveryCallAndBoundedToTwoElements)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SensorCalibration[0] = 55; // a neighbour field the reply must not reach
    Sim.SetParam(148, 0, 4);
    Sim.SetParam(148, 1, 33);
    // The simulator replies with more data than the parameter's two elements. The neighbour
    // keeping 55 shows that only two elements are taken.
    Sim.OverlongArrayReply(60);
    EXPECT_EQ(Dati->ReadInjectorType(1), 33);
    // Element 0 of the reply lands in InjectorTypeEcu, while element 1 is returned.
    EXPECT_EQ(Dati->InjectorTypeEcu, 4);
    Sim.SetParam(148, 1, 12);
    EXPECT_EQ(Dati->ReadInjectorType(1), 12);
    // Index 2 is past the two elements and gives 0.
    EXPECT_EQ(Dati->ReadInjectorType(2), 0);
    EXPECT_EQ(Dati->SensorCalibration[0], 55);
}

TEST_F(PressureAccessors, FailedInjectorReadAnswersTheCache)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Dati->TipoIniettoreSoftware = 7;
    Sim.InjectSilence(1);
    // With no retries, one silent reply fails the read, and the cached TipoIniettoreSoftware is
    // returned.
    EXPECT_EQ(Dati->ReadInjectorType(1), 7);
}

TEST_F(PressureAccessors, GettersConvertAndBound)
{
    Dati->RifPressDiff[3] = 630;
    Dati->Sez0004Prt0004[9] = 60;
    // Off-line, the getters scale the cache: 630 is 0.63 bar and 60 is 3.0 bar. Indices past each
    // table give 0.
    EXPECT_DOUBLE_EQ(Dati->GetDiffPressurePoint(3), 0.63);
    EXPECT_DOUBLE_EQ(Dati->GetSplitFuelAxis(9), 3.0);
    EXPECT_EQ(Dati->GetDiffPressurePoint(15), 0);
    EXPECT_EQ(Dati->GetSplitFuelAxis(10), 0);
    EXPECT_EQ(Dati->GetSensorCalibration(6), 0);
}

class Diagnosis : public TParamFixture
{
};

TEST_F(Diagnosis, ErrorWordsAreReadEachCallFromTheFamilysParameter)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->Azione[0] = 66; // a neighbour field the reply must not reach
    Sim.OverlongArrayReply(40);
    // In the first family, kind 1 error words come from parameter 29; in the second family they
    // come from 57. Index 5 is past the range.
    Sim.SetParam(29, 4, 0x81);
    EXPECT_EQ(Dati->GetDiagnosisWord(4, 1), 0x81);
    Sim.SetParam(29, 4, 0x02);
    EXPECT_EQ(Dati->GetDiagnosisWord(4, 1), 0x02);
    EXPECT_EQ(Dati->Azione[0], 66);
    UseSecondFamily();
    Sim.SetParam(57, 0, 0x44);
    EXPECT_EQ(Dati->GetDiagnosisWord(0, 1), 0x44);
    EXPECT_EQ(Dati->GetDiagnosisWord(5, 1), 0);
}

TEST_F(Diagnosis, WritesGoToTheFamilysParameters)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->SetDiagnosisWord(2, 2, 0x0F);
    Dati->SetDiagnosisAction(2, 1, 3);
    EXPECT_EQ(Sim.Param(28, 2), 0x0F);
    // Actions are three per index: index 2, kind 1 is element 2 * 3 + 1 = 7 of parameter 31. The
    // second family uses 58 for kind 2 words and 49 for actions.
    EXPECT_EQ(Sim.Param(31, 2 * 3 + 1), 3);
    UseSecondFamily();
    Dati->SetDiagnosisWord(2, 2, 0x1F);
    Dati->SetDiagnosisWord(1, 1, 0);
    Dati->SetDiagnosisAction(0, 2, 5);
    EXPECT_EQ(Sim.Param(58, 2), 0x1F);
    EXPECT_EQ(Sim.Param(49, 2), 5);
    EXPECT_EQ(Dati->GetDiagnosisWord(2, 2), 0x1F);
    EXPECT_EQ(Dati->GetDiagnosisAction(0, 2), 5);
}

TEST_F(Diagnosis, BadIndexOrKindMarksButWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // An out-of-range index or kind sends no frame, yet the configuration is still marked modified
    // and ends up unofficial.
    Dati->SetDiagnosisWord(5, 1, 1);
    Dati->SetDiagnosisAction(3, 0, 1);
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_TRUE(Dati->IsModified());
    Dati->SetDiagnosisWord(0, 3, 1);
    EXPECT_FALSE(Dati->IsOfficialConfig());
}
