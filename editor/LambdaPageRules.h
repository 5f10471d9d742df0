// What the lambda page offers for the ECU in memory: which probe-position lists exist and which
// emulation levels can be edited, from the ECU type, whether the ECU reports its probe positions
// and whether its lambda type emulates by offsets.
#pragma once

struct TLambdaPageRules
{
    struct TInputs
    {
        int EcuType = 0;
        bool ProbesSupported = false; // the ECU reports its probe positions
        bool OffsetEmulation = false; // the lambda type's thresholds are offsets, not volts
    };

    static TLambdaPageRules Of(const TInputs& in);

    bool ProbeList1 = false;  // LabelTipoSonda1, ComboSonda1 visible
    bool ProbeList2 = false;  // LabelTipoSonda2, ComboSonda2 visible
    bool FrontLevels = true;  // EditLivEmulAlto, EditLivEmulBasso enabled
    bool RearLevels = false;  // EditLivEmulStabilizzato, EditLivEmulCutoff enabled

    bool operator==(const TLambdaPageRules&) const = default;
};
