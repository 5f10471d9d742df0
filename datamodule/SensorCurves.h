// The two temperature curves: raw 8-bit readings of an NTC thermistor in a voltage divider at equal
// temperature steps, converted to degrees by linear interpolation between the points and linear
// extrapolation beyond the ends. One pair exists for the whole program.
#pragma once

#include <cstdint>

struct TSensorCurve
{
    static constexpr int Capacity = 50;

    int32_t Count = 0;
    int32_t Origin = 0; // degrees C of point 0
    int32_t Step = 0;   // degrees C between points
    int32_t PullUp = 0; // the divider's fixed resistor, ohms
    int32_t Scale = 0;  // nominal resistance when the characteristic holds ratios, else 1
    int32_t Points[Capacity] = {};

    // A curve converts only with two points or more and a step.
    bool IsUsable() const { return Count >= 2 && Count <= Capacity && Step != 0; }
    // A characteristic from the ECU or a file is taken only when it makes a usable curve whose
    // temperature rises from point to point and whose points are 8-bit readings.
    bool IsSoundCharacteristic() const;
    double FromRaw(int raw) const;
    int ToRaw(float degrees) const; // 0..255
};

// A built-in sensor characteristic: resistances (or ratios to the resistance at 25 degrees C) at
// 5-degree steps from the origin.
struct TSensorCharacteristic
{
    int Count;
    int Origin;
    int PullUp;
    int Scale;
    const float* Values;
};

// The built-in characteristics by name.
enum class TCharacteristic
{
    Table0,
    Table0b,
    Table1,
    Table2,
    Table3,
    Table4,
    Table6,
    TableR1
};
const TSensorCharacteristic& BuiltInCharacteristic(TCharacteristic which);
// The curve of a characteristic: point = 255 x k x r / (k x r + Rp), truncated.
TSensorCurve CurveOf(const TSensorCharacteristic& characteristic);

// The curve of the characteristic the ECU holds: parameters are the five values of parameter 138
// (Rp high and low byte, step, origin, count), points the 30 of parameter 139; a point past the
// thirtieth reads 0. Not necessarily usable.
TSensorCurve EcuHeldCurve(const int32_t (&parameters)[5], const int32_t (&points)[30]);

extern TSensorCurve GasTempCurve;
extern TSensorCurve ReducerTempCurve;

double GasTempFromRaw(int raw);
double ReducerTempFromRaw(int raw);
int GasTempToRaw(float degrees);
int ReducerTempToRaw(float degrees);
