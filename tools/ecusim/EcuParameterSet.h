// The parameters a standard ECU holds, per family: ids, element sizes, signedness, shapes. The ECU
// model starts with them; tests define further parameters or replace these.
#pragma once

#include "ParamTable.h"

#include <vector>

class TEcuParameterSet
{
public:
    // Families as the model numbers them; parameters of family 0 answer in both.
    static constexpr int FirstFamily = 1;
    static constexpr int SecondFamily = 2;

    static std::vector<TEcuParam> Standard();
    // The configuration's parameters by transfer step: counters, emulation and pressure tables;
    // ignition, maps, calibration and injector type; second-family, split-fuel and service.
    static std::vector<TEcuParam> PressureParams();
    static std::vector<TEcuParam> CalibrationParams();
    static std::vector<TEcuParam> ServiceParams();
    static void DefineIn(TParamTable& table);
};
