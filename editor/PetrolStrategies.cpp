/*
 * Maps the petrol page's idle and high-rpm choices to and from stored values, and works out which
 * choices an ECU's level and type force or allow. Every function is pure: it takes loaded values
 * and returns a choice or a set of flags.
 */
#include "PetrolStrategies.h"

namespace {
constexpr int GasLowerRpm = 8500;
constexpr int GasPetrolTimeMs = 30;
} // namespace

TPetrolStrategies::TIdle TPetrolStrategies::IdleChoiceOf(bool petrolAtIdle, int idleRpm)
{
    // Loading each IdleWrites entry gives back its own choice; petrol at idle with rpm 0 also
    // loads as return to petrol.
    if (petrolAtIdle)
        return idleRpm != 0 ? IdlePetrol : IdleReturnToPetrol;
    return idleRpm != 0 ? IdleReturnToPetrol : IdleGas;
}

TPetrolStrategies::THighRpm TPetrolStrategies::HighRpmChoiceOf(bool contribution, int lowerRpm, int petrolTimeMs)
{
    if (contribution)
        return HighRpmContribution;
    // Below 8500 rpm or below 30 ms loads as petrol, so the write (4500, 15) reads back as petrol
    // and (8500, 30) as gas.
    if (lowerRpm < GasLowerRpm || petrolTimeMs < GasPetrolTimeMs)
        return HighRpmPetrol;
    return HighRpmGas;
}

TPetrolStrategies::TForced TPetrolStrategies::ForcedToGas(unsigned ecuLevel, int ecuType, TIdle idle, THighRpm highRpm)
{
    TForced forced;
    // Below level 2, each choice that is not already gas is forced; at higher levels only a
    // contribution choice on type 50 is.
    if (ecuLevel < MinFreeLevel) {
        forced.Idle = idle != IdleGas;
        forced.HighRpm = highRpm != HighRpmGas;
    } else if (ecuType == NoContributionType && highRpm == HighRpmContribution) {
        forced.HighRpm = true;
    }
    return forced;
}

TPetrolStrategies::TEnabling TPetrolStrategies::EnablingOf(bool advanceChecked, unsigned ecuLevel,
                                                           bool partialisationOff, int ecuType)
{
    const bool free = !advanceChecked && ecuLevel >= MinFreeLevel;
    TEnabling e;
    e.Idle = free;
    e.HighRpm = free && !partialisationOff;
    e.Contribution = free && !partialisationOff;
    e.ContributionShown = ecuType != NoContributionType;
    return e;
}

bool TPetrolStrategies::SplitFuelEnabled(bool axisSupported, bool advanced, int ecuType)
{
    return axisSupported && !advanced && ecuType != NoLambdaType;
}
