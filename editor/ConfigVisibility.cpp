/*
 * Derives every visibility flag of the configuration window from the ECU type, the two fuel
 * options, the changeover mode and the return-to-petrol check, in one function without side
 * effects.
 */
#include "ConfigVisibility.h"

namespace {
constexpr int EcuTypeWithoutLambda = 93;
constexpr int EcuTypeWithoutEmissions = 50;
constexpr int StartOnGas = 2;
} // namespace

TConfigVisibility TConfigVisibility::Of(const TInputs& in)
{
    const bool noLambda = in.EcuType == EcuTypeWithoutLambda;
    // Changeover rpm and the return-to-petrol check apply only when the ECU neither starts on gas
    // nor is monofuel.
    const bool dualFuelChangeover = in.ChangeoverMode != StartOnGas && !in.Monofuel;
    TConfigVisibility v;
    v.Emissions = in.EcuType != EcuTypeWithoutEmissions && !noLambda;
    v.PetrolPageEnabled = !noLambda;
    v.LeaveLambdaAndPetrolPages = noLambda;
    v.Reducer = !in.Cng;
    v.ChangeoverRpm = dualFuelChangeover;
    v.ChangeoverTemperature = !in.Monofuel && !noLambda;
    v.MinimumDelay = !in.Monofuel;
    v.Priming = in.Monofuel;
    v.LambdaType = !noLambda;
    v.ReturnToPetrolCheck = dualFuelChangeover;
    // The delay needs its check box both checked and shown. On a monofuel ECU, for example, both
    // stay hidden whatever the check state.
    v.ReturnToPetrolDelay = in.ReturnToPetrolChecked && v.ReturnToPetrolCheck;
    v.Banks = !noLambda;
    v.Obd = !noLambda;
    v.LeaningEnabled = !noLambda;
    v.EnrichmentEnabled = !noLambda;
    return v;
}
