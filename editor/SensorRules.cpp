/*
 * Implements the sensor page rules as lookups and small arithmetic over the header's constants.
 * Level items are assembled per fuel and found back by type, or by thresholds for CNG's
 * non-standard type. Thresholds are checked for order and computed from the readings. Pressure
 * sensors are found by name or by calibration pair, and temperature list items map to sensor
 * types.
 */
#include "SensorRules.h"

#include <algorithm>
#include <cmath>

namespace SensorRules {

namespace {

constexpr int ExtraSensorType = 5;
// Its type 5 equals LastPresetType, so this sensor has no threshold group.
constexpr TLevelItem ExtraSensor = {"QUARVIO", 0, ExtraSensorType};
constexpr TLevelItem NonStandard = {{}, NonStandardText, NonStandardType};
constexpr TLevelItem NonStandardInverted = {{}, NonStandardInvertedText, NonStandardInvertedType};
constexpr TLevelItem LpgSensors[] = {{"1050", 0, 0}, {"1090", 0, 1}};
constexpr TLevelItem CngSensors[] = {{"806/807", 0, 0}, {"Sensata 260bar", 0, NonStandardType}};

// Gas temperature items "2k", "4k7", "10k"; reducer temperature items "2k2", "4k7", "10k".
constexpr int GasTempTypes[] = {2, 0, 5};
constexpr int ReducerTempTypes[] = {1, 0, 2};
constexpr int FallbackTempType = 0;

// A fifth of the span between the readings.
constexpr double StepFraction = 0.2;

// Position of the first matching type; the reducer table has no 5, so type 5 gives -1 there.
int ItemOfType(std::span<const int> types, int type)
{
    const auto found = std::find(types.begin(), types.end(), type);
    return found == types.end() ? -1 : static_cast<int>(found - types.begin());
}

int TypeOfItem(std::span<const int> types, int item)
{
    // The middle item is the fallback type, so only the two outer ones choose.
    return item == 0 || item == 2 ? types[size_t(item)] : FallbackTempType;
}

} // namespace

std::vector<TLevelItem> LevelItems(bool cng, bool extraSensor)
{
    std::vector<TLevelItem> items;
    // The fuel's two sensors come first, then the extra sensor, then the two non-standard items;
    // on LPG with the extra sensor the non-standard item is item 3.
    for (const TLevelItem& item : cng ? std::span<const TLevelItem>(CngSensors) : std::span<const TLevelItem>(LpgSensors))
        items.push_back(item);
    if (extraSensor)
        items.push_back(ExtraSensor);
    items.push_back(NonStandard);
    items.push_back(NonStandardInverted);
    return items;
}

int LevelItemOfType(std::span<const TLevelItem> items, int type)
{
    const auto found = std::find_if(items.begin(), items.end(), [type](const TLevelItem& i) { return i.Type == type; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

int LevelItemShown(std::span<const TLevelItem> items, bool cng, int type, const std::array<int, 4>& thresholds)
{
    if (!cng || type != NonStandardType)
        return LevelItemOfType(items, type);
    // The CNG list's item 1 and the non-standard item both have type 6, so a search by type alone
    // would always find item 1; the thresholds decide, and otherwise the text id finds the other
    // item.
    if (thresholds == SensataThresholds)
        return SensataItem;
    const auto found =
        std::find_if(items.begin(), items.end(), [](const TLevelItem& i) { return i.TextId == NonStandardText; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

bool ThresholdsInOrder(const TThresholds& levels, bool inverted)
{
    for (size_t i = 1; i < levels.size(); ++i)
        if (inverted ? levels[i - 1] <= levels[i] : levels[i - 1] >= levels[i])
            return false;
    return true;
}

int RoundHalfEven(double x)
{
    const double below = std::floor(x);
    const double fraction = x - below;
    int r = static_cast<int>(below);
    // 2.5 gives 2 and 3.5 gives 4; thanks to floor, negatives work too, so -2.5 gives -2.
    if (fraction > 0.5 || (fraction == 0.5 && r % 2 != 0))
        ++r;
    return r;
}

std::optional<TThresholds> FindThresholds(int empty, int full, bool inverted)
{
    TThresholds levels{};
    if (inverted) {
        // Equal readings are refused as well.
        if (empty <= full)
            return std::nullopt;
        const double s = (empty - full) * StepFraction;
        for (int i = 0; i < 4; ++i)
            levels[size_t(i)] = RoundHalfEven((4 - i) * s) + full;
    } else {
        if (full <= empty)
            return std::nullopt;
        const double s = (full - empty) * StepFraction;
        for (int i = 0; i < 4; ++i)
            levels[size_t(i)] = RoundHalfEven((i + 1) * s) + empty;
    }
    return levels;
}

std::array<std::string_view, 2> PressureSensorItems(int injectorCode)
{
    // Code 33 offers the last two PressureSensors entries; any other code offers the first two.
    if (injectorCode == HighPressureInjector)
        return {PressureSensors[2].Name, PressureSensors[3].Name};
    return {PressureSensors[0].Name, PressureSensors[1].Name};
}

const TPressureSensor* PressureSensorNamed(std::string_view name)
{
    for (const TPressureSensor& sensor : PressureSensors)
        if (sensor.Name == name)
            return &sensor;
    return nullptr;
}

const TPressureSensor* PressureSensorOfPair(int offset, int slope)
{
    for (const TPressureSensor& sensor : PressureSensors)
        if (sensor.Slope == slope && (sensor.Offset == offset || sensor.OtherOffset == offset))
            return &sensor;
    return nullptr;
}

int GasTempItemOfType(int type)
{
    return ItemOfType(GasTempTypes, type);
}

int GasTempTypeOfItem(int item)
{
    return TypeOfItem(GasTempTypes, item);
}

int ReducerTempItemOfType(int type)
{
    return ItemOfType(ReducerTempTypes, type);
}

int ReducerTempTypeOfItem(int item)
{
    return TypeOfItem(ReducerTempTypes, item);
}

} // namespace SensorRules
