// The petrol page's rules: where the engine may run on petrol while the car is set to gas. What
// each idle and high-rpm choice writes, which choice the stored options and values load as, the
// choices an ECU that does not allow the petrol strategies gets without asking, and which
// choices are free while the injection sequence runs advanced.
#pragma once

#include <array>

struct TPetrolStrategies
{
    // The choices, by the Tag of their radio button.
    enum TIdle { IdleGas = 0, IdleReturnToPetrol = 1, IdlePetrol = 2 };
    enum THighRpm { HighRpmGas = 0, HighRpmPetrol = 1, HighRpmContribution = 2 };

    // What an idle choice writes, in this order: option 21, then variable 161 element 0.
    struct TIdleWrite
    {
        bool PetrolAtIdle; // option 21
        int IdleRpm;       // 161[0]
    };
    static constexpr std::array<TIdleWrite, 3> IdleWrites = {{{false, 0}, {false, 1100}, {true, 1100}}};

    // What a high-rpm choice writes, in this order: option 20, 161[1], 160[1], 160[3], variable 100.
    struct THighRpmWrite
    {
        bool Contribution;      // option 20
        int LowerRpm;           // 161[1]
        double ContributionMs;  // 160[1]
        double PetrolTimeMs;    // 160[3]
        int UpperRpm;           // variable 100
    };
    static constexpr std::array<THighRpmWrite, 3> HighRpmWrites = {
        {{false, 8500, 0, 30, 9000}, {false, 4500, 0, 15, 9000}, {true, 4500, 2, 15, 9000}}};

    // The choice stored values load as.
    static TIdle IdleChoiceOf(bool petrolAtIdle, int idleRpm);
    static THighRpm HighRpmChoiceOf(bool contribution, int lowerRpm, int petrolTimeMs);

    // The choices the page switches to gas while it loads, writing their settings: every choice on
    // an ECU below level 2, the contribution on an ECU of type 50, which has none.
    struct TForced
    {
        bool Idle = false;
        bool HighRpm = false;
        bool Any() const { return Idle || HighRpm; }
    };
    static TForced ForcedToGas(unsigned ecuLevel, int ecuType, TIdle idle, THighRpm highRpm);

    // Which choices are free: none while the sequence runs advanced or below level 2, and the
    // high-rpm ones only while the partialisation is on.
    struct TEnabling
    {
        bool Idle = true;              // the idle choices, CheckParzializza, CheckIstantaneo
        bool HighRpm = true;           // RadioGasAltiGiri, RadioBenzinaAltiGiri
        bool Contribution = true;      // RadioContributoAltiGiri
        bool ContributionShown = true;
    };
    static TEnabling EnablingOf(bool advanceChecked, unsigned ecuLevel, bool partialisationOff, int ecuType);

    // The split-fuel switch exists where the ECU has its axis, the sequence is not advanced and the
    // ECU has a lambda probe.
    static bool SplitFuelEnabled(bool axisSupported, bool advanced, int ecuType);

    static constexpr unsigned MinFreeLevel = 2;
    static constexpr int NoContributionType = 50;
    static constexpr int NoLambdaType = 93;
};
