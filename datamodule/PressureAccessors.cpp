// Differential-pressure corrections and breakpoints, the split-fuel table, the pressure-sensor
// calibration and the injector type.
#include "PersCodes.h"
#include "StreamDati.h"

#include <algorithm>

namespace {

constexpr int DiffPressurePointParam = 123;
constexpr int DiffPressureCorrectionParam = 124;
constexpr int SplitFuelAxisParam = 196;
constexpr int SplitFuelValueParam = 197;
constexpr int SensorCalibrationParam = 120;
constexpr int InjectorTypeParam = 148;

constexpr unsigned DiffPressurePoints = 15;
constexpr double MaxCorrectionPercent = 99.9;
constexpr unsigned SplitFuelPoints = 10;
constexpr int MaxSplitFuelValue = 25;
constexpr double MinSplitFuelBar = 1.0;
constexpr double SplitFuelBarLimit = 3.0;
constexpr double ExtendedSplitFuelBarLimit = 12.0;
constexpr int ExtendedRangeInjectorCode = 33;
constexpr unsigned SensorCalibrations = 6;
constexpr int InjectorTypeElements = 2;

} // namespace

void TStreamDati::SetDiffPressureCorrection(unsigned i, double percent)
{
    if (i >= DiffPressurePoints)
        return;
    // The correction is held to plus or minus 99.9 percent before scaling.
    const double p = std::clamp(percent, -MaxCorrectionPercent, MaxCorrectionPercent);
    // In the byte layout a step is 0.3 percent, and in the word layout 0.01 percent: 12.5 percent
    // is sent as 41 or as 1250.
    if (CoeffPressDiffByte) {
        WriteElementThrough(CoeffPressDiff[i], Spec(DiffPressureCorrectionParam, psSigned), static_cast<int>(i),
                            TruncRaw(p * 10 * (1.0 / 3)), TMark::Ack);
    } else {
        WriteElementThrough(CoeffPressDiff[i], Spec(DiffPressureCorrectionParam, psWord | psSigned),
                            static_cast<int>(i), TruncRaw(p * 100), TMark::Ack);
    }
}

double TStreamDati::GetDiffPressurePoint(unsigned i) const
{
    // Breakpoints are thousandths of a bar read as unsigned: raw 1500 gives 1.5 bar, and an index
    // of 15 or more gives 0.
    return i < DiffPressurePoints ? static_cast<uint32_t>(RifPressDiff[i]) * 0.001 : 0;
}

void TStreamDati::SetDiffPressurePoint(unsigned i, double bar)
{
    // Marks the configuration modified even when i is out of range and nothing is written.
    SetModified();
    if (i < DiffPressurePoints)
        WriteElementThrough(RifPressDiff[i], Spec(DiffPressurePointParam, psWord), static_cast<int>(i),
                            TruncRaw(bar * 1000), TMark::First);
}

int TStreamDati::GetSplitFuelValue(unsigned i) const
{
    // An index of 10 or more reads as 0.
    return i < SplitFuelPoints ? Sez0004Prt0005[i] : 0;
}

void TStreamDati::SetSplitFuelValue(unsigned i, int value)
{
    // Values are held to 0 to 25, so 30 is written as 25.
    if (i < SplitFuelPoints)
        WriteElementThrough(Sez0004Prt0005[i], Spec(SplitFuelValueParam), static_cast<int>(i),
                            std::clamp(value, 0, MaxSplitFuelValue), TMark::Ack);
}

double TStreamDati::GetSplitFuelAxis(unsigned i) const
{
    // One axis step is 0.05 bar: raw 40 gives 2 bar.
    return i < SplitFuelPoints ? static_cast<uint32_t>(Sez0004Prt0004[i]) * 0.05 : 0;
}

// The axis reaches 12 bar only for the customer variant with that feature and an injector of
// code 33, as the ECU reports it now; otherwise 3 bar.
int TStreamDati::SplitFuelAxisRaw(double bar)
{
    // The feature code is the 0x20 code text followed by the 0x1000 one. The injector type is read
    // from the ECU again on every call.
    const bool extended =
        HasPersFeature(GetPersCode20() + GetPersCode1000()) && ReadInjectorType(1) == ExtendedRangeInjectorCode;
    const double limit = extended ? ExtendedSplitFuelBarLimit : SplitFuelBarLimit;
    // Bar is held to 1 to 3, or 1 to 12, and counted in twentieths. So 2.37 bar gives 47, 0.5 bar
    // gives 20, and 5 bar gives 60 without the extended range.
    return static_cast<int>(TruncRaw(std::clamp(bar, MinSplitFuelBar, limit) * 20));
}

double TStreamDati::StoredSplitFuelAxis(double bar)
{
    // Shows what a typed value becomes once stored: 2.37 gives 2.35.
    return SplitFuelAxisRaw(bar) * 0.05;
}

void TStreamDati::SetSplitFuelAxis(unsigned i, double bar)
{
    if (i >= SplitFuelPoints)
        return;
    WriteElementThrough(Sez0004Prt0004[i], Spec(SplitFuelAxisParam), static_cast<int>(i), SplitFuelAxisRaw(bar),
                        TMark::Ack);
}

int TStreamDati::GetSensorCalibration(unsigned i) const
{
    // An index of 6 or more reads as 0.
    return i < SensorCalibrations ? SensorCalibration[i] : 0;
}

void TStreamDati::SetSensorCalibration(unsigned i, int value)
{
    if (i < SensorCalibrations)
        WriteElementThrough(SensorCalibration[i], Spec(SensorCalibrationParam, psWord | psSigned),
                            static_cast<int>(i), value, TMark::First);
}

int TStreamDati::ReadInjectorType(unsigned i)
{
    // Both elements start from the cached values, and the cache is replaced only when the ECU read
    // succeeds.
    int32_t elements[InjectorTypeElements] = {InjectorTypeEcu, TipoIniettoreSoftware};
    if (ReadArrayFromEcu(Spec(InjectorTypeParam), elements, InjectorTypeElements)) {
        InjectorTypeEcu = elements[0];
        TipoIniettoreSoftware = elements[1];
    }
    // Index 0 is InjectorTypeEcu and index 1 TipoIniettoreSoftware; any other index gives 0.
    if (i == 0)
        return InjectorTypeEcu;
    return i == 1 ? TipoIniettoreSoftware : 0;
}

void TStreamDati::SetInjectorType(unsigned i, int code)
{
    // Each element is written at its own index of parameter 148; any other i writes nothing.
    if (i == 0)
        WriteElementThrough(InjectorTypeEcu, Spec(InjectorTypeParam), 0, code, TMark::First);
    else if (i == 1)
        WriteElementThrough(TipoIniettoreSoftware, Spec(InjectorTypeParam), 1, code, TMark::First);
}
