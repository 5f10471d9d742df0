// The calibration page's rules: the steps and limits of the enrichment and extra-injection bars
// with the rounding of a value read back, the OBD list's item for each connection value, which OBD
// controls an ECU offers, and how far the advanced injection sequence is shifted.
#pragma once

struct TCalibrationRules
{
    // Acceleration enrichment (variable 116), moved by the buttons only.
    static constexpr int EnrichmentMin = -50;
    static constexpr int EnrichmentMax = 50;
    static constexpr int EnrichmentStep = 5;
    static constexpr int EnrichmentTick = 10;
    // The bar's position after one press of a button (direction -1 or +1).
    static int EnrichmentStepped(int position, int direction);

    // Extra-injection time (variable 155 element 1) in steps of 0.2 ms.
    static constexpr int ExtraInjMin = 0;
    static constexpr int ExtraInjMax = 18;
    static constexpr int ExtraInjStart = 9;
    static constexpr int ExtraInjTick = 2;
    static constexpr double ExtraInjStepMs = 0.2;
    static int ExtraInjStepped(int position, int direction);
    static double ExtraInjMs(int position) { return position * ExtraInjStepMs; }
    // The position of a time: the nearest step, a half step to the even one.
    static int ExtraInjPosition(double ms);

    // The OBD connection list: its last item ("None") stands for the value 255.
    static constexpr int ObdNone = 255;
    static int ObdValueOf(int item, int items);
    static int ObdItemOf(int value, int items);

    // The OBD controls an ECU offers: the list (and with it the adaptivity) on types 55 and 56, and
    // on 88 at level 3; the error-clearing options where the ECU has them.
    struct TObdInputs
    {
        int EcuType = 0;
        unsigned EcuLevel = 0;
        bool OptionWords2 = false;        // the ECU has the second option set
        bool ObdErrorClear = false;       // feature: complete error clearing
        bool SelectiveErrorClear = false; // feature: selective error clearing
    };
    struct TObdEnabling
    {
        bool List = false; // ComboTipoObd, CheckAdattativita, the trim direction
        bool ErrorClear = false;
        bool SelectiveErrorClear = false;
    };
    static TObdEnabling ObdEnablingOf(const TObdInputs& in);

    // Used positions the advanced sequence moves by: two on engines of more than five cylinders and
    // on four cylinders in two banks, else one.
    static int AdvanceShift(int cylinders, bool secondBank);

    // The ECU type whose injection sequence is never advanced.
    static constexpr int NoAdvanceType = 53;
};
