/*
 * Builds temperature curves from built-in sensor characteristics or from the characteristic the
 * ECU holds, and converts between raw readings and degrees through the two global curves. A
 * characteristic becomes a curve of divider readings, one per 5-degree step. FromRaw searches
 * readings that fall from point to point, as the built-in ones do, for the segment around a raw
 * value and interpolates. ToRaw finds the segment from the temperature and interpolates the other
 * way. The two TStreamDati loaders pick a characteristic from a sensor type word or from the ECU's
 * parameters and replace a global curve, or keep it when the type is unknown or the ECU's curve is
 * not sound.
 */
#include "SensorCurves.h"

#include "PersCodes.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"

#include <algorithm>
#include <cmath>

namespace {

// Resistance ratios R(T)/R(25 degrees C), or ohms where k is 1, from the coldest point in 5-degree
// steps.
constexpr float Table0Values[] = {
    97.578f,  67.65f,  47.538f,  33.831f,  24.359f,  17.753f,  13.067f,  9.7228f,  7.3006f,  5.5361f,
    4.2332f,  3.266f,  2.5392f,  1.9902f,  1.5709f,  1.2492f,  1.0f,     0.805f,   0.65326f, 0.5329f,
    0.4371f,  0.36f,   0.299f,   0.2493f,  0.2088f,  0.1757f,  0.148f,   0.1262f,  0.1076f,  0.09215f,
    0.07922f, 0.0683f, 0.05924f, 0.05153f, 0.04492f, 0.0392f,  0.0343f,  0.03018f, 0.02665f, 0.023594f,
    0.0209f,  0.0186f, 0.0166f,  0.01486f, 0.01332f, 0.01198f, 0.01079f, 0.00974f};
constexpr float Table0bValues[] = {24.6964f, 18.459f, 13.9228f, 10.572f, 8.096f,  6.255f,  4.868f,
                                   3.8308f,  3.0296f, 2.3928f,  1.904f,  1.5268f, 1.232f,  1.0f,
                                   0.8164f,  0.6708f, 0.5546f,  0.4598f, 0.3828f, 0.3214f, 0.2712f,
                                   0.2298f,  0.1956f, 0.1668f,  0.1428f, 0.1224f, 0.1054f, 0.0912f,
                                   0.0792f,  0.0692f, 0.0604f,  0.053f,  0.0464f, 0.041f};
constexpr float Table1Values[] = {4.56f,  3.78f,  3.01f,  2.41f,  1.92f,  1.54f,  1.25f,  1.0f,   0.856f,
                                  0.687f, 0.582f, 0.493f, 0.41f,  0.345f, 0.295f, 0.254f, 0.217f, 0.183f,
                                  0.159f, 0.138f, 0.12f,  0.105f, 0.091f, 0.082f, 0.071f, 0.062f, 0.055f};
constexpr float Table2Values[] = {48153.0f, 35763.0f, 26855.0f, 20376.0f, 15614.0f, 12078.0f, 9426.0f,
                                  7419.0f,  5886.7f,  4706.9f,  3791.1f,  3074.9f,  2510.6f,  2062.9f,
                                  1715.4f,  1431.8f,  1199.6f,  1008.6f,  851.1f,   720.65f,  612.27f,
                                  521.91f,  446.33f,  382.89f,  329.48f,  284.06f,  246.15f,  213.68f,
                                  186.0f,   162.35f,  142.08f,  124.66f,  109.65f,  96.68f,   85.45f};
constexpr float Table3Values[] = {
    60880.0f, 47560.0f, 37450.0f, 29710.0f, 23730.0f, 19090.0f, 15450.0f, 12580.0f, 10310.0f, 8495.0f,
    7037.0f,  5860.0f,  4905.0f,  4125.0f,  3485.0f,  2957.0f,  2521.0f,  2157.0f,  1853.0f,  1598.0f,
    1384.0f,  1202.0f,  1048.0f,  916.4f,   804.1f,   707.7f,   624.7f,   553.1f,   491.1f};
constexpr float Table4Values[] = {31.618f, 23.006f, 16.9149f, 12.5546f, 9.4143f, 7.1172f, 5.4308f,
                                  4.1504f, 3.2013f, 2.501f,   1.969f,   1.5618f, 1.2473f, 1.0f,
                                  0.808f,  0.6569f, 0.5372f,  0.4423f,  0.3661f, 0.3039f, 0.2536f,
                                  0.2128f, 0.1794f, 0.1518f,  0.129f,   0.11f,   0.0942f, 0.0809f,
                                  0.0697f, 0.0604f, 0.0525f,  0.0457f,  0.04f,   0.035f,  0.0308f};
constexpr float Table6Values[] = {
    21.51f,  16.29f,  12.33f,  9.492f,  7.307f,  5.718f,  4.476f,  3.556f,  2.825f,  2.274f,  1.83f,  1.492f,
    1.216f,  1.0f,    0.8265f, 0.689f,  0.574f,  0.4832f, 0.4067f, 0.3456f, 0.2937f, 0.2519f, 0.216f, 0.1868f,
    0.1615f, 0.1409f, 0.1229f, 0.1089f, 0.0946f, 0.0837f, 0.074f,  0.0658f, 0.0585f, 0.0525f};
constexpr float TableR1Values[] = {
    20.59227f, 16.22977f, 11.86727f, 9.446818f, 7.026364f, 5.648409f, 4.270455f, 3.475f,
    2.679545f, 2.201364f, 1.723182f, 1.429545f, 1.135909f, 1.0f,      0.934545f, 0.734091f,
    0.533636f, 0.456364f, 0.379091f, 0.324773f, 0.270455f, 0.234318f, 0.198182f, 0.1725f,
    0.146818f, 0.128636f, 0.110455f, 0.097727f, 0.085f,    0.075227f, 0.065455f, 0.058409f,
    0.051364f, 0.045909f, 0.040455f, 0.036364f, 0.032273f};

constexpr int CharacteristicStep = 5;
constexpr int EcuCharacteristicPoints = 30;
constexpr int GasSensorTypeMask = 0x1F;
constexpr int ReducerSensorTypeShift = 5;
constexpr int ReducerSensorTypeMask = 0x7;

} // namespace

const TSensorCharacteristic& BuiltInCharacteristic(TCharacteristic which)
{
    // The entries follow the order of TCharacteristic, so the enum's value indexes its
    // characteristic. Each holds count, origin in degrees, pull-up in ohms, scale and values; a
    // scale of 1 means the values are ohms.
    static const TSensorCharacteristic characteristics[] = {
        {48, -55, 4700, 4700, Table0Values}, {34, -40, 4700, 5000, Table0bValues},
        {27, -10, 1000, 1000, Table1Values}, {35, -40, 2200, 1, Table2Values},
        {29, -20, 4700, 1, Table3Values},    {35, -40, 4700, 10000, Table4Values},
        {34, -40, 4700, 2000, Table6Values}, {37, -40, 4700, 2200, TableR1Values},
    };
    return characteristics[static_cast<int>(which)];
}

TSensorCurve CurveOf(const TSensorCharacteristic& c)
{
    TSensorCurve curve;
    // Count is capped at the curve's capacity, so a longer characteristic loses its last points
    // rather than overrunning Points.
    curve.Count = std::min(c.Count, TSensorCurve::Capacity);
    curve.Origin = c.Origin;
    curve.Step = CharacteristicStep;
    curve.PullUp = c.PullUp;
    curve.Scale = c.Scale;
    for (int i = 0; i < curve.Count; ++i) {
        const double r = c.Values[i];
        // Example: Table0's 25-degree point has r = 1.0, k = 4700 and Rp = 4700, so 255 x 4700 /
        // 9400 = 127.5, truncated to 127. Table2's first point, 48153 ohms with k = 1 and Rp =
        // 2200, gives 255 x 48153 / 50353 = 243.9, so 243.
        curve.Points[i] = static_cast<int32_t>(std::trunc(255.0 * c.Scale * r / (c.Scale * r + c.PullUp)));
    }
    return curve;
}

// Both curves start as the standard sensor's, so that a conversion before the first load finds
// a whole table.
TSensorCurve GasTempCurve = CurveOf(BuiltInCharacteristic(TCharacteristic::Table0));
TSensorCurve ReducerTempCurve = CurveOf(BuiltInCharacteristic(TCharacteristic::Table0));

bool TSensorCurve::IsSoundCharacteristic() const
{
    if (!IsUsable() || Step < 0)
        return false;
    // IsUsable has already excluded a zero step, so excluding Step < 0 leaves a positive step; the
    // points must all lie in 0..255.
    return std::all_of(Points, Points + Count, [](int32_t p) { return p >= 0 && p <= 255; });
}

// Differences are taken in double: no raw value or point overflows an int on the way.
double TSensorCurve::FromRaw(int raw) const
{
    if (!IsUsable())
        return Origin;
    const int n = Count;
    const int* t = Points;
    const double origin = Origin;
    const double step = Step;
    int i = 0;
    // Stops at the first point not above raw, so i is the upper end of the segment raw falls in. A
    // raw below every point runs to n and is put back on the last segment to extrapolate.
    while (i < n && raw < t[i])
        ++i;
    if (i == n)
        i = n - 1;
    // A raw at or above the first point extrapolates along the first segment toward colder
    // temperatures.
    if (i == 0) {
        if (t[1] == t[0])
            return origin - step * 0.5;
        return origin + step * (0 - (double(raw) - t[0]) / (double(t[0]) - t[1]));
    }
    // Two equal neighbouring points give no slope; the middle of their step is returned instead of
    // dividing by zero.
    if (t[i] == t[i - 1])
        return origin + step * (i - 0.5);
    // Example: with origin -55, step 5, t[2] = 130, t[3] = 120 and raw 125, i is 3 and the result
    // is -55 + 5 x (3 - 5/10) = -42.5.
    return origin + step * (i - (double(raw) - t[i]) / (double(t[i - 1]) - t[i]));
}

int TSensorCurve::ToRaw(float degrees) const
{
    if (!IsUsable())
        return 0;
    const int n = Count;
    const int* t = Points;
    float x = static_cast<float>((double(degrees) - Origin) / Step);
    // NaN gives 0, and the clamp keeps x inside int range for the cast that follows.
    x = std::isnan(x) ? 0.0f : std::clamp(x, -1e6f, 1e6f);
    // The cast truncates toward zero, so an x between -1 and 0 still uses the first segment, whose
    // formula is the same as the lower branch's; only x of -1 or less takes that branch.
    const int j = static_cast<int>(x);
    // Example, the reverse of FromRaw's: -42.5 degrees gives x = 2.5, j = 2 and v = 130 + 0.5 x
    // (120 - 130) = 125.
    double v = 0;
    if (j < 0)
        v = t[0] + (double(t[1]) - t[0]) * x;
    else if (j >= n - 1)
        v = t[n - 1] + (double(x) - n + 1) * (double(t[n - 1]) - t[n - 2]);
    else
        v = t[j] + (double(x) - j) * (double(t[j + 1]) - t[j]);
    // A temperature past either end returns the extrapolated reading, cut to the 8-bit range.
    return static_cast<int>(std::clamp(std::trunc(v), 0.0, 255.0));
}

double GasTempFromRaw(int raw)
{
    return GasTempCurve.FromRaw(raw);
}
double ReducerTempFromRaw(int raw)
{
    return ReducerTempCurve.FromRaw(raw);
}
int GasTempToRaw(float degrees)
{
    return GasTempCurve.ToRaw(degrees);
}
int ReducerTempToRaw(float degrees)
{
    return ReducerTempCurve.ToRaw(degrees);
}

void TStreamDati::LoadGasTempCurve(int typeWord)
{
    // Only the low five bits choose the sensor; a type word of 0x24, for example, gives 4, and 4
    // and 5 share Table4.
    switch (typeWord & GasSensorTypeMask) {
    case 0:
        // Type 0 takes Table0b instead of Table0 when the feature of GetPersCode2000 is present.
        GasTempCurve = CurveOf(BuiltInCharacteristic(
            HasPersFeature(GetPersCode2000()) ? TCharacteristic::Table0b : TCharacteristic::Table0));
        break;
    case 1:
        GasTempCurve = CurveOf(BuiltInCharacteristic(TCharacteristic::Table1));
        break;
    case 2:
        GasTempCurve = CurveOf(BuiltInCharacteristic(TCharacteristic::Table2));
        break;
    case 3:
        GasTempCurve = CurveOf(BuiltInCharacteristic(TCharacteristic::Table3));
        break;
    case 4:
    case 5:
        GasTempCurve = CurveOf(BuiltInCharacteristic(TCharacteristic::Table4));
        break;
    case 6:
        GasTempCurve = CurveOf(BuiltInCharacteristic(TCharacteristic::Table6));
        break;
    default:
        break; // an unknown sensor keeps the curve it had
    }
}

TSensorCurve EcuHeldCurve(const int32_t (&parameters)[5], const int32_t (&points)[EcuCharacteristicPoints])
{
    TSensorCurve curve;
    // Count is taken as the ECU gives it; IsUsable rejects it later if out of range, while the
    // loop below never writes past Capacity.
    curve.Count = parameters[4];
    curve.Origin = parameters[3];
    curve.Step = parameters[2];
    // Rp arrives as two bytes, high first: 0x12 and 0x5C give 0x125C, 4700 ohms. Scale is 1, as
    // for a characteristic in ohms.
    curve.PullUp = (parameters[0] & 0xFF) * 256 + (parameters[1] & 0xFF);
    curve.Scale = 1;
    for (int i = 0; i < std::clamp(curve.Count, 0, TSensorCurve::Capacity); ++i)
        curve.Points[i] = i < EcuCharacteristicPoints ? points[i] : 0;
    return curve;
}

// The ECU-held characteristic is taken only when it is sound; otherwise the curve stays as it was.
void TStreamDati::LoadReducerTempCurve(bool fromEcu)
{
    if (fromEcu) {
        const TSensorCurve curve = EcuHeldCurve(ParametriTempMotore, EcuTempMotore);
        if (curve.IsSoundCharacteristic())
            ReducerTempCurve = curve;
        return;
    }
    // The reducer sensor type is bits 5 to 7 of TipoSensoreTemperaturaGas: 0x40 gives 2, Table4;
    // 0x20 gives 1, TableR1.
    const int type = (TipoSensoreTemperaturaGas >> ReducerSensorTypeShift) & ReducerSensorTypeMask;
    TCharacteristic which = TCharacteristic::Table0;
    if (type == 1) {
        which = TCharacteristic::TableR1;
    } else if (type == 2) {
        which = TCharacteristic::Table4;
    } else {
        // GetSubCliCode is checked for null because the table is empty while the library is
        // unbound. Sub-codes 5 and 6 count only together with the feature of GetPersCode800000.
        const bool subCodeVariant =
            HasPersFeature(GetPersCode800000()) && ResourceFunctionTable.GetSubCliCode &&
            (ResourceFunctionTable.GetSubCliCode() == 5 || ResourceFunctionTable.GetSubCliCode() == 6);
        if (HasPersFeature(GetPersCode4000000()) || subCodeVariant)
            which = TCharacteristic::Table6;
    }
    ReducerTempCurve = CurveOf(BuiltInCharacteristic(which));
}
