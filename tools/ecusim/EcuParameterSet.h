// The parameters a standard ECU holds, per family: ids, element sizes, signedness, shapes, and the
// values of a plausible car. The ECU model starts with them; tests define further parameters or
// replace these.
#pragma once

#include "ParamTable.h"

#include <cstdint>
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
    // Defines every parameter of the sets, with the first family's car.
    static void DefineIn(TParamTable& table);

    // A plausible car: the values that writing the variant's built-in default configuration of a
    // family leaves in the ECU (parameters left out hold 0).
    struct TCarValues
    {
        uint8_t Id;
        std::vector<uint32_t> Raw;
    };
    static const std::vector<TCarValues>& Car(int family);
    static const std::vector<TCarValues>& FirstFamilyCar();
    static const std::vector<TCarValues>& SecondFamilyCar();
    // Gives the parameters the family answers with the family's car values.
    static void SetCarValues(TParamTable& table, int family);
};
