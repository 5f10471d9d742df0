// Values the ECU keeps as raw temperature-sensor readings, shown in degrees through the gas and
// reducer curves; the sensor types that choose those curves, and the re-encoding that keeps every
// stored temperature at its degrees when a curve changes.
#include "SensorCurves.h"
#include "StreamDati.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// These are parameter numbers given to Spec when a setter writes through. The gas and reducer
// correction parameters swap roles in the second family.
constexpr int DiagnosisTempParam = 81;
constexpr int FirstFamilyGasCoeffParam = 93;
constexpr int FirstFamilyReducerCoeffParam = 43;
constexpr int FirstFamilyGasPointParam = 92;
constexpr int FirstFamilyReducerPointParam = 42;
constexpr int ChangeoverReducerTempParam = 104; // first family
constexpr int ChangeoverGasPointParam = 47;     // first family
constexpr int SwitchOnTempParam = 158;          // second family
constexpr int SensorTypeParam = 134;

// Each accessor checks its index against these counts. An index at or past the count reads as 0
// and writes nothing.
constexpr unsigned DiagnosisTemps = 4;
constexpr unsigned Coefficients = 9;
constexpr unsigned CorrectionPoints = 10;
constexpr unsigned ChangeoverReducerTemps = 2;
constexpr unsigned ChangeoverGasPoints = 9;
constexpr unsigned SwitchOnPoints = 9;
// Correction coefficients are capped on write, so a value of 250 is stored as 200.
constexpr unsigned MaxCoefficient = 200;
// The last correction or switch-on point is stored as 255 instead of a converted temperature, and
// the first point is stored as 0.
constexpr int HighMarker = 255;
// The sensor word keeps the gas type in bits 0-4 and the reducer type in bits 5-7. For example,
// word 0x65 holds gas type 5 and reducer type 3.
constexpr int32_t GasTypeBits = 0x1F;
constexpr int32_t ReducerTypeBits = 0xE0;
constexpr int ReducerTypeShift = 5;
// GetOptionFlag of this option is passed to LoadReducerTempCurve when the reducer type changes.
constexpr unsigned ReducerCurveOption = 10;

// Variables by number whose raw value is a temperature reading. 15 and 117 are the two changeover
// temperatures: 117 goes through the gas curve in the first family and 15 in the second.
constexpr int ChangeoverTempVariable = 15;
constexpr int EngineChangeoverTempVariable = 117;
constexpr int HotGasVariable = 195;
constexpr int SelfCalibrationTempVariable = 144;
constexpr int EmulationTempVariable = 102; // first family
constexpr int ReducerTempElementsVariable = 231;
// This is the number of indexed elements of variable 231 that the reducer re-encoding carries
// over.
constexpr unsigned ReducerTempElements = 4;

int Nearest(double degrees)
{
    // Adds 0.5 and truncates toward zero. So 20.5 gives 21 and 20.4 gives 20, while -3.7 gives -3.
    return static_cast<int>(std::trunc(degrees + 0.5));
}

bool SameCurve(const TSensorCurve& a, const TSensorCurve& b)
{
    // Curves match only when all header fields agree and the first Count points are equal. Count
    // is clamped to 0..Capacity before the points are compared.
    if (a.Count != b.Count || a.Origin != b.Origin || a.Step != b.Step || a.PullUp != b.PullUp || a.Scale != b.Scale)
        return false;
    const int n = std::clamp(a.Count, 0, TSensorCurve::Capacity);
    return std::equal(a.Points, a.Points + n, b.Points);
}

} // namespace

// ---- Diagnosis thresholds: 0-1 through the reducer curve and 2-3 through the gas curve in the
// first family, the other way round in the second.

namespace {

bool DiagnosisUsesGasCurve(bool second, unsigned i)
{
    // In the first family, indexes 2 and 3 use the gas curve. In the second family, indexes 0 and
    // 1 do.
    return second ? i < 2 : i >= 2;
}

} // namespace

double TStreamDati::GetDiagnosisTemp(unsigned i) const
{
    if (i >= DiagnosisTemps)
        return 0;
    return DiagnosisUsesGasCurve(SecondFamily, i) ? GasTempFromRaw(TempDiagnosi[i]) : ReducerTempFromRaw(TempDiagnosi[i]);
}

void TStreamDati::SetDiagnosisTemp(unsigned i, double degrees)
{
    SetModified();
    if (i >= DiagnosisTemps)
        return;
    // Degrees are narrowed to float because the ToRaw conversions take float.
    const float d = static_cast<float>(degrees);
    const int raw = DiagnosisUsesGasCurve(SecondFamily, i) ? GasTempToRaw(d) : ReducerTempToRaw(d);
    WriteElementThrough(TempDiagnosi[i], Spec(DiagnosisTempParam), static_cast<int>(i), raw, TMark::First);
}

// ---- Temperature corrections: parameters 42/43 and 92/93 swap roles between the families.

unsigned TStreamDati::GetGasTempCorrection(unsigned i) const
{
    // Coefficients are returned raw, with no curve conversion.
    return i < Coefficients ? static_cast<uint32_t>(GasTempCoeff[i]) : 0;
}

void TStreamDati::SetGasTempCorrection(unsigned i, unsigned value)
{
    SetModified();
    if (i >= Coefficients)
        return;
    // In the second family the gas coefficients go to parameter 43 and the reducer ones to 93.
    const int param = SecondFamily ? FirstFamilyReducerCoeffParam : FirstFamilyGasCoeffParam;
    WriteElementThrough(GasTempCoeff[i], Spec(param), static_cast<int>(i), std::min(value, MaxCoefficient),
                        TMark::First);
}

unsigned TStreamDati::GetReducerTempCorrection(unsigned i) const
{
    return i < Coefficients ? static_cast<uint32_t>(ReducerTempCoeff[i]) : 0;
}

void TStreamDati::SetReducerTempCorrection(unsigned i, unsigned value)
{
    SetModified();
    if (i >= Coefficients)
        return;
    const int param = SecondFamily ? FirstFamilyGasCoeffParam : FirstFamilyReducerCoeffParam;
    WriteElementThrough(ReducerTempCoeff[i], Spec(param), static_cast<int>(i), std::min(value, MaxCoefficient),
                        TMark::First);
}

namespace {

int PointRaw(unsigned i, unsigned last, int (*toRaw)(float), int degrees)
{
    // Point 0 always becomes 0 and the last point always becomes 255, whatever degrees are passed.
    // Only inner points go through the curve.
    if (i == 0)
        return 0;
    return i == last ? HighMarker : toRaw(static_cast<float>(degrees));
}

int PointDegrees(unsigned i, unsigned last, double (*fromRaw)(int), int32_t raw)
{
    // End points are returned as their raw values, so they read back as 0 and 255 rather than as
    // degrees. Inner points are converted and rounded by Nearest.
    return i == 0 || i == last ? raw : Nearest(fromRaw(raw));
}

} // namespace

int TStreamDati::GetGasTempCorrectionPoint(unsigned i) const
{
    return i < CorrectionPoints ? PointDegrees(i, CorrectionPoints - 1, GasTempFromRaw, GasTempRif[i]) : 0;
}

void TStreamDati::SetGasTempCorrectionPoint(unsigned i, int degrees)
{
    SetModified();
    if (i >= CorrectionPoints)
        return;
    const int param = SecondFamily ? FirstFamilyReducerPointParam : FirstFamilyGasPointParam;
    WriteElementThrough(GasTempRif[i], Spec(param), static_cast<int>(i),
                        PointRaw(i, CorrectionPoints - 1, GasTempToRaw, degrees), TMark::First);
}

int TStreamDati::StoredGasTempCorrectionPoint(unsigned i, int degrees) const
{
    if (i >= CorrectionPoints)
        return 0;
    // Runs degrees through the same encode and decode that a write and a later read would. A
    // caller can see what a point will read back as without touching the cache.
    return PointDegrees(i, CorrectionPoints - 1, GasTempFromRaw, PointRaw(i, CorrectionPoints - 1, GasTempToRaw, degrees));
}

int TStreamDati::StoredReducerTempCorrectionPoint(unsigned i, int degrees) const
{
    if (i >= CorrectionPoints)
        return 0;
    return PointDegrees(i, CorrectionPoints - 1, ReducerTempFromRaw,
                        PointRaw(i, CorrectionPoints - 1, ReducerTempToRaw, degrees));
}

int TStreamDati::GetReducerTempCorrectionPoint(unsigned i) const
{
    return i < CorrectionPoints ? PointDegrees(i, CorrectionPoints - 1, ReducerTempFromRaw, ReducerTempRif[i]) : 0;
}

void TStreamDati::SetReducerTempCorrectionPoint(unsigned i, int degrees)
{
    SetModified();
    if (i >= CorrectionPoints)
        return;
    const int param = SecondFamily ? FirstFamilyGasPointParam : FirstFamilyReducerPointParam;
    WriteElementThrough(ReducerTempRif[i], Spec(param), static_cast<int>(i),
                        PointRaw(i, CorrectionPoints - 1, ReducerTempToRaw, degrees), TMark::First);
}

// ---- Changeover and switch-on temperatures. Parameters 104 and 47 hold them in the first family
// only and 158 in the second only; in the other family those numbers hold other values, so the
// setters write nothing there.

double TStreamDati::GetChangeoverReducerTemp(unsigned i) const
{
    return i < ChangeoverReducerTemps ? ReducerTempFromRaw(AccensioneCambioPrt0012[i]) : 0;
}

void TStreamDati::SetChangeoverReducerTemp(unsigned i, double degrees)
{
    SetModified();
    // Nothing is written in the second family or for an out-of-range index, although SetModified
    // has already run.
    if (i >= ChangeoverReducerTemps || SecondFamily)
        return;
    WriteElementThrough(AccensioneCambioPrt0012[i], Spec(ChangeoverReducerTempParam), static_cast<int>(i),
                        ReducerTempToRaw(static_cast<float>(degrees)), TMark::First);
}

int TStreamDati::GetChangeoverGasTempPoint(unsigned i) const
{
    // This value is truncated rather than rounded like the correction points, so 23.9 degrees
    // reads back as 23.
    return i < ChangeoverGasPoints ? static_cast<int>(std::trunc(GasTempFromRaw(AccensioneCambioPrt0018[i]))) : 0;
}

void TStreamDati::SetChangeoverGasTempPoint(unsigned i, int degrees)
{
    SetModified();
    if (i >= ChangeoverGasPoints || SecondFamily)
        return;
    WriteElementThrough(AccensioneCambioPrt0018[i], Spec(ChangeoverGasPointParam), static_cast<int>(i),
                        GasTempToRaw(static_cast<float>(degrees)), TMark::First);
}

int TStreamDati::GetSwitchOnTempPoint(unsigned i) const
{
    // The getter converts through the reducer curve in both families. The setter writes only in
    // the second family.
    return i < SwitchOnPoints ? PointDegrees(i, SwitchOnPoints - 1, ReducerTempFromRaw, TemperaturaAccensione[i]) : 0;
}

void TStreamDati::SetSwitchOnTempPoint(unsigned i, int degrees)
{
    SetModified();
    if (i >= SwitchOnPoints || !SecondFamily)
        return;
    WriteElementThrough(TemperaturaAccensione[i], Spec(SwitchOnTempParam), static_cast<int>(i),
                        PointRaw(i, SwitchOnPoints - 1, ReducerTempToRaw, degrees), TMark::First);
}

// ---- Sensor types. Only the type's own bits change; the rest of the word is kept as it is.

int TStreamDati::GetGasTempSensorType() const
{
    return TipoSensoreTemperaturaGas & GasTypeBits;
}

void TStreamDati::SetGasTempSensorType(int type)
{
    SetModified();
    // Clears the five gas bits and inserts the low five bits of type, so a type of 37 is stored as
    // 5.
    const int32_t word = (TipoSensoreTemperaturaGas & ~GasTypeBits) | (type & GasTypeBits);
    // If the write reports failure, nothing is re-encoded and the official mark is kept.
    if (!WriteScalarThrough(TipoSensoreTemperaturaGas, Spec(SensorTypeParam, psWord), word, TMark::None))
        return;
    // The type has changed, so the curve is reloaded and the stored raw values are re-encoded to
    // keep their degrees.
    ReencodeGasTemperatures();
    if (IsOfficialConfig())
        SetOfficialConfig(false);
}

int TStreamDati::GetReducerTempSensorType() const
{
    return (TipoSensoreTemperaturaGas & ReducerTypeBits) >> ReducerTypeShift;
}

void TStreamDati::SetReducerTempSensorType(int type)
{
    SetModified();
    const int32_t word =
        (TipoSensoreTemperaturaGas & ~ReducerTypeBits) | ((type << ReducerTypeShift) & ReducerTypeBits);
    if (!WriteScalarThrough(TipoSensoreTemperaturaGas, Spec(SensorTypeParam, psWord), word, TMark::None))
        return;
    ReencodeReducerTemperatures(GetOptionFlag(ReducerCurveOption));
    if (IsOfficialConfig())
        SetOfficialConfig(false);
}

int TStreamDati::GetEngineTempParam(unsigned i) const
{
    // These bounds follow the arrays' own sizes.
    return i < std::size(ParametriTempMotore) ? ParametriTempMotore[i] : 0;
}

int TStreamDati::GetEngineTempPoint(unsigned i) const
{
    return i < std::size(EcuTempMotore) ? EcuTempMotore[i] : 0;
}

// ---- Re-encoding: every value that the changed curve converts is read in degrees through the
// old curve and written back through the new one, each with its own setter.

void TStreamDati::ReencodeGasTemperatures()
{
    // Every gas-curve value is read in degrees before the new curve loads. Reading after the load
    // would convert the old raw values through the new curve.
    const bool second = SecondFamily != 0;
    const TSensorCurve before = GasTempCurve;
    const int variable = second ? ChangeoverTempVariable : EngineChangeoverTempVariable;
    const double v = GetVariable(variable);
    std::array<double, DiagnosisTemps> diagnosis{};
    for (unsigned i = 0; i < DiagnosisTemps; ++i)
        diagnosis[i] = GetDiagnosisTemp(i);
    std::array<int, CorrectionPoints> points{};
    for (unsigned i = 0; i < CorrectionPoints; ++i)
        points[i] = GetGasTempCorrectionPoint(i);
    std::array<int, ChangeoverGasPoints> changeover{};
    for (unsigned i = 0; i < ChangeoverGasPoints; ++i)
        changeover[i] = GetChangeoverGasTempPoint(i);

    LoadGasTempCurve(TipoSensoreTemperaturaGas);
    // When the new type yields an identical curve, the raw values are already right and nothing is
    // rewritten.
    if (SameCurve(before, GasTempCurve))
        return;

    // Each setter converts through the freshly loaded curve, so the degrees captured above return
    // under the new encoding.
    SetVariable(variable, v);
    // Only diagnosis indexes on the gas curve are rewritten here. The reducer-curve ones keep
    // their raw values, since their curve did not change.
    for (unsigned i = 0; i < DiagnosisTemps; ++i) {
        if (DiagnosisUsesGasCurve(second, i))
            SetDiagnosisTemp(i, diagnosis[i]);
    }
    for (unsigned i = 0; i < CorrectionPoints; ++i)
        SetGasTempCorrectionPoint(i, points[i]);
    // Changeover gas points are rewritten only in the first family, the only family where their
    // setter writes.
    if (!second) {
        for (unsigned i = 0; i < ChangeoverGasPoints; ++i)
            SetChangeoverGasTempPoint(i, changeover[i]);
    }
}

void TStreamDati::ReencodeReducerTemperatures(bool reducerCurveFromEcu)
{
    const bool second = SecondFamily != 0;
    const TSensorCurve before = ReducerTempCurve;
    // The changeover variables swap here: the second family uses 117 and the first uses 15.
    // Variable 102 is added only in the first family.
    std::vector<int> variables{second ? EngineChangeoverTempVariable : ChangeoverTempVariable, HotGasVariable,
                               SelfCalibrationTempVariable};
    if (!second)
        variables.push_back(EmulationTempVariable);
    std::vector<double> values;
    for (int n : variables)
        values.push_back(GetVariable(n));
    std::array<double, DiagnosisTemps> diagnosis{};
    for (unsigned i = 0; i < DiagnosisTemps; ++i)
        diagnosis[i] = GetDiagnosisTemp(i);
    std::array<int, CorrectionPoints> points{};
    for (unsigned i = 0; i < CorrectionPoints; ++i)
        points[i] = GetReducerTempCorrectionPoint(i);
    std::array<int, SwitchOnPoints> switchOn{};
    for (unsigned i = 0; i < SwitchOnPoints; ++i)
        switchOn[i] = GetSwitchOnTempPoint(i);
    std::array<double, ReducerTempElements> elements{};
    for (unsigned i = 0; i < ReducerTempElements; ++i)
        elements[i] = GetVariableIndexed(ReducerTempElementsVariable, i);
    std::array<double, ChangeoverReducerTemps> changeover{};
    // Changeover reducer temperatures are truncated before re-encoding, so 45.8 is written back as
    // 45.
    for (unsigned i = 0; i < ChangeoverReducerTemps; ++i)
        changeover[i] = std::trunc(GetChangeoverReducerTemp(i));

    // The flag is passed straight to LoadReducerTempCurve.
    LoadReducerTempCurve(reducerCurveFromEcu);
    if (SameCurve(before, ReducerTempCurve))
        return;

    // The variables and values vectors were filled in the same order, so index j pairs each
    // variable with its saved degrees.
    for (size_t j = 0; j < variables.size(); ++j)
        SetVariable(variables[j], values[j]);
    for (unsigned i = 0; i < DiagnosisTemps; ++i) {
        if (!DiagnosisUsesGasCurve(second, i))
            SetDiagnosisTemp(i, diagnosis[i]);
    }
    for (unsigned i = 0; i < CorrectionPoints; ++i)
        SetReducerTempCorrectionPoint(i, points[i]);
    // Switch-on points are rewritten only in the second family, where their setter writes.
    if (second) {
        for (unsigned i = 0; i < SwitchOnPoints; ++i)
            SetSwitchOnTempPoint(i, switchOn[i]);
    }
    for (unsigned i = 0; i < ReducerTempElements; ++i)
        SetVariableIndexed(ReducerTempElementsVariable, i, elements[i]);
    if (!second) {
        for (unsigned i = 0; i < ChangeoverReducerTemps; ++i)
            SetChangeoverReducerTemp(i, changeover[i]);
    }
}
