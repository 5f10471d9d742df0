// The rules of the sensors page as plain tables and arithmetic: the level sensors offered by fuel,
// the order of the level thresholds, the thresholds computed from the recorded empty and full
// readings, the gas pressure sensors with their calibration pairs, and the items of the two
// temperature sensor lists.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace SensorRules {

// ---- Level sensor

// One item of the level sensor list: a fixed name, or a translated text when TextId is set; Type is
// the index into the data module's level-sensor type table.
struct TLevelItem
{
    std::string_view Name;
    int TextId;
    int Type;
};

constexpr int NonStandardText = 147;
constexpr int NonStandardInvertedText = 148;
constexpr int NonStandardType = 6;
constexpr int NonStandardInvertedType = 7;
// Types above this one carry thresholds of the installer's own.
constexpr int LastPresetType = 5;
// The item of the CNG list that is the plain sensor with fixed thresholds.
constexpr int SensataItem = 1;
constexpr std::array<int, 4> SensataThresholds = {45, 70, 100, 145};

// The list in order for a fuel (cng: option 1 set), with the extra sensor when the ECU offers it.
std::vector<TLevelItem> LevelItems(bool cng, bool extraSensor);
// The item whose type is that type, -1 when none.
int LevelItemOfType(std::span<const TLevelItem> items, int type);
// The item that a level type and its thresholds show: on CNG the plain non-standard type with
// the fixed thresholds is the Sensata sensor, with other thresholds the non-standard item.
int LevelItemShown(std::span<const TLevelItem> items, bool cng, int type, const std::array<int, 4>& thresholds);
// Whether a level type has the thresholds group.
constexpr bool HasThresholdGroup(int type) { return type > LastPresetType; }

using TThresholds = std::array<int, 4>;

// A plain sensor's thresholds rise strictly, an inverted sensor's fall strictly.
bool ThresholdsInOrder(const TThresholds& levels, bool inverted);

// Rounds to the nearest integer, a half to the even neighbour.
int RoundHalfEven(double x);

// The four thresholds from the recorded readings: a fifth of the span apart, from the empty end
// of a plain sensor or the full end of an inverted one. Empty when the full reading is not beyond
// the empty one in the sensor's direction; readings too close give thresholds out of order, which
// the confirmation refuses.
std::optional<TThresholds> FindThresholds(int empty, int full, bool inverted);

// The recorded readings word (empty reading in the low byte, full reading in the high byte) with
// one of them replaced.
constexpr int WithEmptyReading(int word, int reading) { return (word & 0xFF00) | (reading & 0xFF); }
constexpr int WithFullReading(int word, int reading) { return ((reading << 8) | (word & 0xFF)) & 0xFFFF; }
constexpr int EmptyReading(int word) { return word & 0xFF; }
constexpr int FullReading(int word) { return (word >> 8) & 0xFF; }

// ---- Gas pressure sensor

struct TPressureSensor
{
    std::string_view Name;
    int Offset;      // sensor calibration value 4
    int Slope;       // sensor calibration value 5
    int GasTempType; // the gas-temperature sensor built into it
    std::optional<int> OtherOffset; // a second offset by which the sensor is recognised
};

constexpr TPressureSensor PressureSensors[] = {
    {"GAS025", 35, 826, 0, std::nullopt},
    {"Valtek Type 97", 125, 750, 2, std::nullopt},
    {"GAS030", 556, 2222, 0, -444},
    {"SENSATA", -937, 2875, 5, std::nullopt},
};

// The injector code whose ECU reads the high-pressure sensors.
constexpr int HighPressureInjector = 33;

// The two sensors offered with an injector code, in list order.
std::array<std::string_view, 2> PressureSensorItems(int injectorCode);
// The sensor of a list item text; null for any other text.
const TPressureSensor* PressureSensorNamed(std::string_view name);
// The sensor that a calibration pair stands for; null when none.
const TPressureSensor* PressureSensorOfPair(int offset, int slope);

// The external MAP sensor's standard pair (sensor calibration values 2 and 3).
constexpr int MapSensorOffset = 100;
constexpr int MapSensorSlope = 500;

// ---- Temperature sensors: list item <-> sensor type

// Gas temperature: "2k" -> 2, "4k7" -> 0, "10k" -> 5.
int GasTempItemOfType(int type); // -1 when no item has the type
int GasTempTypeOfItem(int item); // any item but 0 and 2 is type 0
// Reducer temperature: "2k2" -> 1, "4k7" -> 0, "10k" -> 2.
int ReducerTempItemOfType(int type);
int ReducerTempTypeOfItem(int item);

} // namespace SensorRules
