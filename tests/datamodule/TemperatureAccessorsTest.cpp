// Temperature accessors against the simulated ECU: the sensor-type change and the re-encoding it
// runs (the writes in order, degrees kept within one count of the new curve, nothing shifted
// when the curve stays), and the clamps and end markers of the corrections.
#include "ParamFixture.h"

#include "SensorCurves.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Takes byte 1 of each traced frame as the parameter id, giving the ECU writes in the order the
// simulator received them; at() throws on a frame shorter than two bytes.
std::vector<int> WrittenIds(const TEcuSimulator& sim)
{
    std::vector<int> ids;
    for (const auto& frame : sim.Trace())
        ids.push_back(frame.at(1));
    return ids;
}

// Appends times copies of id, so Repeat({134}, 42, 2) gives {134, 42, 42}; nested calls build the
// expected write sequences.
std::vector<int> Repeat(std::vector<int> ids, int id, int times)
{
    ids.insert(ids.end(), static_cast<size_t>(times), id);
    return ids;
}

// Raw readings in the middle of every curve, and the end markers where the points have them.
void FillTemperatures(TStreamDati& d)
{
    d.ChangeoverTempGas = 120;
    d.ChangeoverTempReducer = 130;
    d.TemperaturaGasCaldo = 110;
    d.TemperaturaAutotaratura = 90;
    d.EmulazionePrt0007 = 140;
    const int32_t diagnosis[] = {100, 150, 120, 160};
    std::copy(std::begin(diagnosis), std::end(diagnosis), d.TempDiagnosi);
    for (int i = 0; i < 10; ++i) {
        // Gas points 1 to 8 run from 75 to 180 in steps of 15, and the reducer's from 80 to 185;
        // points 0 and 9 hold the markers 0 and 255.
        d.GasTempRif[i] = i == 0 ? 0 : i == 9 ? 255 : 60 + 15 * i;
        d.ReducerTempRif[i] = i == 0 ? 0 : i == 9 ? 255 : 65 + 15 * i;
    }
    for (int i = 0; i < 9; ++i) {
        d.AccensioneCambioPrt0018[i] = 50 + 15 * i;
        // Switch-on points 1 to 7 run from 85 to 175, with markers at 0 and 8.
        d.TemperaturaAccensione[i] = i == 0 ? 0 : i == 8 ? 255 : 70 + 15 * i;
    }
    for (int i = 0; i < 4; ++i)
        d.IniezionePrt0008[i] = 80 + 20 * i;
    d.AccensioneCambioPrt0012[0] = 70;
    d.AccensioneCambioPrt0012[1] = 90;
}

// One temperature the re-encoding keeps: how to read it in degrees, its raw field, its curve and
// the rounding its getter adds.
struct TKept
{
    // Reads the temperature in degrees through the module's getter, so it goes through the curve
    // currently loaded.
    std::function<double(TStreamDati&)> Degrees;
    std::function<int32_t(TStreamDati&)> Raw;
    // Selects the curve whose count step sets this temperature's tolerance.
    bool GasCurve;
    // Extra tolerance for getters that round: 0.5 for the correction points, 0 otherwise.
    double Rounding;
};

// Lists the temperatures on the curve being changed. The gas changeover is variable 117 in the
// first family and 15 in the second, and the reducer's the other way round. The reducer also keeps
// variables 195 and 144 and the four elements of 231.
std::vector<TKept> KeptTemperatures(bool second, bool reducer)
{
    std::vector<TKept> kept;
    auto variable = [&](int n, int32_t TStreamDati::*field, bool gas) {
        kept.push_back({[n](TStreamDati& d) { return d.GetVariable(n); }, [field](TStreamDati& d) { return d.*field; },
                        gas, 0});
    };
    if (!reducer) {
        variable(second ? 15 : 117, &TStreamDati::ChangeoverTempGas, true);
    } else {
        variable(second ? 117 : 15, &TStreamDati::ChangeoverTempReducer, false);
        variable(195, &TStreamDati::TemperaturaGasCaldo, false);
        variable(144, &TStreamDati::TemperaturaAutotaratura, false);
        for (unsigned i = 0; i < 4; ++i)
            kept.push_back({[i](TStreamDati& d) { return d.GetVariableIndexed(231, i); },
                            [i](TStreamDati& d) { return d.IniezionePrt0008[i]; }, false, 0});
    }
    for (unsigned i = 0; i < 4; ++i) {
        // Diagnosis temperatures 0 and 1 belong to gas in the second family, and 2 and 3 in the
        // first; only those on the changed curve are kept.
        const bool gas = second ? i < 2 : i >= 2;
        if (gas != reducer)
            kept.push_back({[i](TStreamDati& d) { return d.GetDiagnosisTemp(i); },
                            [i](TStreamDati& d) { return d.TempDiagnosi[i]; }, gas, 0});
    }
    // Points 0 and 9 are left out because they hold the end markers, not temperatures.
    for (unsigned i = 1; i < 9; ++i) {
        if (reducer)
            kept.push_back({[i](TStreamDati& d) { return d.GetReducerTempCorrectionPoint(i); },
                            [i](TStreamDati& d) { return d.ReducerTempRif[i]; }, false, 0.5});
        else
            kept.push_back({[i](TStreamDati& d) { return d.GetGasTempCorrectionPoint(i); },
                            [i](TStreamDati& d) { return d.GasTempRif[i]; }, true, 0.5});
    }
    return kept;
}

struct TSensorCase
{
    const char* Name;
    bool SecondFamily;
    bool Reducer;
    int OldType;
    int NewType;
    // Every case starts with 134, the sensor-type parameter; the second-family gas case, for
    // example, expects 134, 15, 81, 81 followed by ten writes of 42.
    std::vector<int> Writes; // parameter ids in order
};

const TSensorCase SensorCases[] = {
    {"GasFirstFamily", false, false, 1, 2, Repeat(Repeat({134, 117, 81, 81}, 92, 10), 47, 9)},
    {"GasSecondFamily", true, false, 1, 2, Repeat({134, 15, 81, 81}, 42, 10)},
    {"ReducerFirstFamily", false, true, 0, 1,
     Repeat(Repeat(Repeat({134, 15, 195, 144, 102, 81, 81}, 42, 10), 231, 4), 104, 2)},
    {"ReducerSecondFamily", true, true, 0, 2,
     Repeat(Repeat(Repeat({134, 117, 195, 144, 81, 81}, 92, 10), 158, 9), 231, 4)},
};

// Largest change in degrees between raw and either neighbour, with the neighbours clamped to
// 0..255; this is how far one count moves the reading there. Re-encoding lands on whole counts, so
// this is the error it may add.
double CountStep(const TSensorCurve& curve, int raw)
{
    const double here = curve.FromRaw(raw);
    return std::max(std::fabs(curve.FromRaw(std::min(raw + 1, 255)) - here),
                    std::fabs(here - curve.FromRaw(std::max(raw - 1, 0))));
}

} // namespace

class SensorTypeChange : public TParamFixture, public testing::WithParamInterface<TSensorCase>
{
};

TEST_P(SensorTypeChange, ReencodesEveryTemperatureOfItsCurveInOrder)
{
    const TSensorCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    if (c.SecondFamily)
        UseSecondFamily();
    Dati->ConfigHeader[0] = 0;
    // The gas type sits in the low bits and the reducer type from bit 5 up, with 0x300 set above
    // both. The setter must keep those bits: reducer type 0 gives 0x300, and after the change to
    // type 1 the value must be 0x320.
    const int32_t highByte = 0x300;
    Dati->TipoSensoreTemperaturaGas = highByte | (c.Reducer ? c.OldType << 5 : c.OldType);
    Dati->LoadGasTempCurve(Dati->TipoSensoreTemperaturaGas);
    Dati->LoadReducerTempCurve(false);
    FillTemperatures(*Dati);
    const auto kept = KeptTemperatures(c.SecondFamily, c.Reducer);
    // Degrees taken under the old curve, to be compared after the re-encoding.
    std::vector<double> before;
    for (const TKept& k : kept)
        before.push_back(k.Degrees(*Dati));

    if (c.Reducer)
        Dati->SetReducerTempSensorType(c.NewType);
    else
        Dati->SetGasTempSensorType(c.NewType);

    EXPECT_EQ(WrittenIds(Sim), c.Writes);
    EXPECT_EQ(Sim.Param(134), highByte | (c.Reducer ? c.NewType << 5 : c.NewType));
    for (size_t j = 0; j < kept.size(); ++j) {
        const TSensorCurve& curve = kept[j].GasCurve ? GasTempCurve : ReducerTempCurve;
        // Count step at the new raw value, plus the getter's rounding, plus 1e-9 so that
        // floating-point noise cannot fail an exact match.
        const double tolerance = CountStep(curve, kept[j].Raw(*Dati)) + kept[j].Rounding + 1e-9;
        EXPECT_NEAR(kept[j].Degrees(*Dati), before[j], tolerance) << "temperature " << j;
    }
    EXPECT_TRUE(Dati->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Sensors, SensorTypeChange, testing::ValuesIn(SensorCases),
                         [](const testing::TestParamInfo<TSensorCase>& info) { return info.param.Name; });

struct TSameCurveCase
{
    const char* Name;
    std::function<void(TStreamDati&)> Change;
    std::vector<int> Writes;
};

class UnchangedCurve : public TParamFixture, public testing::WithParamInterface<TSameCurveCase>
{
};

TEST_P(UnchangedCurve, WritesNoTemperatureAndShiftsNone)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->ConfigHeader[0] = 0;
    // Gas type 4 and reducer type 2 (shifted to bit 5); the cases then set the same type, or gas
    // type 5, which keeps the same characteristic.
    Dati->TipoSensoreTemperaturaGas = 4 | (2 << 5);
    Dati->LoadGasTempCurve(Dati->TipoSensoreTemperaturaGas);
    Dati->LoadReducerTempCurve(false);
    FillTemperatures(*Dati);
    // A snapshot of the raw diagnosis values, to prove that nothing was shifted.
    const std::vector<int32_t> raw(Dati->TempDiagnosi, Dati->TempDiagnosi + 4);

    GetParam().Change(*Dati);

    // A type change writes only 134, and a reapplied option writes only 3; no temperature
    // parameter may follow.
    EXPECT_EQ(WrittenIds(Sim), GetParam().Writes);
    EXPECT_EQ(std::vector<int32_t>(Dati->TempDiagnosi, Dati->TempDiagnosi + 4), raw);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UnchangedCurve,
    testing::Values(TSameCurveCase{"SameGasType", [](TStreamDati& d) { d.SetGasTempSensorType(4); }, {134}},
                    TSameCurveCase{"GasTypeOfTheSameCharacteristic", [](TStreamDati& d) { d.SetGasTempSensorType(5); },
                                   {134}},
                    TSameCurveCase{"SameReducerType", [](TStreamDati& d) { d.SetReducerTempSensorType(2); }, {134}},
                    TSameCurveCase{"ReducerOptionReapplied", [](TStreamDati& d) { d.SetOptionFlag(10, false); }, {3}},
                    TSameCurveCase{"GasOptionReapplied", [](TStreamDati& d) { d.SetOptionFlag(9, false); }, {3}}),
    [](const testing::TestParamInfo<TSameCurveCase>& info) { return info.param.Name; });

class TemperatureAccessors : public TParamFixture
{
};

TEST_F(TemperatureAccessors, ReducerOptionChangeReencodesThroughTheEcuCurve)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->ConfigHeader[0] = 0;
    Dati->LoadReducerTempCurve(false);
    const int32_t parameters[] = {18, 92, 5, -20, 30}; // pull-up 4700 ohm, 30 points from -20 C by 5
    std::copy(std::begin(parameters), std::end(parameters), Dati->ParametriTempMotore);
    // A falling ECU curve, from 250 at point 0 down by 8 per point to 18 at point 29.
    for (int i = 0; i < 30; ++i)
        Dati->EcuTempMotore[i] = 250 - 8 * i;
    FillTemperatures(*Dati);
    const double before = Dati->GetVariableIndexed(231, 2);

    Dati->SetOptionFlag(10, true);

    const auto ids = WrittenIds(Sim);
    // The option write comes first, then the four elements of 231 are re-encoded under the new
    // curve.
    EXPECT_EQ(ids.front(), 3);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 231), 4);
    EXPECT_NEAR(Dati->GetVariableIndexed(231, 2), before, CountStep(ReducerTempCurve, Dati->IniezionePrt0008[2]) + 1e-9);
}

class TemperatureLimit : public TParamFixture, public testing::WithParamInterface<TSetterCase>
{
};

TEST_P(TemperatureLimit, WritesTheBoundedRawValue)
{
    const TSetterCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->LoadGasTempCurve(1);
    Dati->LoadReducerTempCurve(false);
    ExpectSetterWrite(c);
    EXPECT_TRUE(Dati->IsModified()); // all of these mark before checking
}

// Each case gives the parameter and element expected to be written and the raw value, or
// NothingWritten. A gas correction of 250 goes to element 3 of parameter 93 as 200. The end points
// 0 and 9 carry 0 and 255 whatever value is asked for. Diagnosis index 5 and switch-on point 3 in
// the first family write nothing.
INSTANTIATE_TEST_SUITE_P(
    Setters, TemperatureLimit,
    testing::Values(
        TSetterCase{"CorrectionAbove200", [](TStreamDati& d) { d.SetGasTempCorrection(3, 250); }, 93, 3, 200},
        TSetterCase{"NegativeCorrection", [](TStreamDati& d) { d.SetReducerTempCorrection(0, -1); }, 43, 0, 200},
        TSetterCase{"SecondFamilyGasCorrection",
                   [](TStreamDati& d) {
                       d.SecondFamily = 1;
                       d.SetGasTempCorrection(8, 90);
                   },
                   93, 8, TSetterCase::NothingWritten},
        TSetterCase{"LowMarker", [](TStreamDati& d) { d.SetGasTempCorrectionPoint(0, 80); }, 92, 0, 0},
        TSetterCase{"HighMarker", [](TStreamDati& d) { d.SetReducerTempCorrectionPoint(9, -30); }, 42, 9, 255},
        TSetterCase{"DiagnosisIndexPastEnd", [](TStreamDati& d) { d.SetDiagnosisTemp(5, 40); }, 81, 3, TSetterCase::NothingWritten},
        TSetterCase{"SwitchOnNotInFirstFamily", [](TStreamDati& d) { d.SetSwitchOnTempPoint(3, 40); }, 158, 3, TSetterCase::NothingWritten}),
    [](const testing::TestParamInfo<TSetterCase>& info) { return info.param.Name; });
