/*
 * Pure functions of the calibration page's rules: the stepped bars clamp to their limits, the OBD
 * list maps its last item to 255 and back, and the OBD controls follow from the ECU's type, level
 * and options.
 */
#include "CalibrationRules.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
constexpr int ObdTypes[] = {55, 56};
constexpr int ObdTypeAtLevel3 = 88;
constexpr unsigned ObdLevel = 3;
} // namespace

int TCalibrationRules::EnrichmentStepped(int position, int direction)
{
    // Position 48 with direction +1 gives 53, clamped to 50.
    return std::clamp(position + direction * EnrichmentStep, EnrichmentMin, EnrichmentMax);
}

int TCalibrationRules::ExtraInjStepped(int position, int direction)
{
    return std::clamp(position + direction, ExtraInjMin, ExtraInjMax);
}

// A time of 1.0 ms gives position 5.
int TCalibrationRules::ExtraInjPosition(double ms)
{
    // The rounding of the default floating-point mode: to nearest, ties to even.
    return static_cast<int>(std::nearbyint(ms / ExtraInjStepMs));
}

int TCalibrationRules::ObdValueOf(int item, int items)
{
    // With 4 items, item 3 stands for 255 and items 0 to 2 for their own index.
    return item == items - 1 ? ObdNone : item;
}

int TCalibrationRules::ObdItemOf(int value, int items)
{
    return value == ObdNone ? items - 1 : value;
}

TCalibrationRules::TObdEnabling TCalibrationRules::ObdEnablingOf(const TObdInputs& in)
{
    const bool obdType = std::find(std::begin(ObdTypes), std::end(ObdTypes), in.EcuType) != std::end(ObdTypes);
    TObdEnabling e;
    e.List = obdType || (in.EcuType == ObdTypeAtLevel3 && in.EcuLevel == ObdLevel);
    // Error clearing needs the list; the second option set enables it only on types 55 and 56, the
    // feature flag on any type that has the list.
    e.ErrorClear = e.List && ((in.OptionWords2 && obdType) || in.ObdErrorClear);
    e.SelectiveErrorClear = e.List && in.SelectiveErrorClear;
    return e;
}

int TCalibrationRules::AdvanceShift(int cylinders, bool secondBank)
{
    // Six cylinders give 2, four cylinders in two banks give 2, four in one bank give 1.
    return cylinders > 5 || (cylinders == 4 && secondBank) ? 2 : 1;
}
