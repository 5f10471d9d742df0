// The sensors page's rules as tables: the level list by fuel, the threshold order, the thresholds
// from the recorded readings, the pressure sensors by injector and calibration pair, and the
// temperature sensor items.
#include "SensorRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SensorRules;

namespace {

// Builds one "name=type " per item, with "#id" for items named by a text id. The trailing space is
// part of the expected strings.
std::string Describe(const std::vector<TLevelItem>& items)
{
    std::string text;
    for (const TLevelItem& item : items) {
        text += item.TextId ? "#" + std::to_string(item.TextId) : std::string(item.Name);
        text += "=" + std::to_string(item.Type) + " ";
    }
    return text;
}

} // namespace

// CNG swaps 1050 and 1090 for 806/807 and Sensata 260bar. Extra inserts QUARVIO=5 before the text
// items. Sensata and #147 share type 6.
TEST(SensorRules, LevelListByFuelAndExtraSensor)
{
    const struct
    {
        bool Cng;
        bool Extra;
        const char* Items;
    } cases[] = {
        {false, false, "1050=0 1090=1 #147=6 #148=7 "},
        {false, true, "1050=0 1090=1 QUARVIO=5 #147=6 #148=7 "},
        {true, false, "806/807=0 Sensata 260bar=6 #147=6 #148=7 "},
        {true, true, "806/807=0 Sensata 260bar=6 QUARVIO=5 #147=6 #148=7 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(LevelItems(c.Cng, c.Extra)), c.Items) << c.Cng << c.Extra;
}

TEST(SensorRules, LevelItemShownByTypeAndThresholds)
{
    const TThresholds sensata = SensataThresholds;
    // Differs from the Sensata thresholds only in the last value.
    const TThresholds other = {45, 70, 100, 146};
    // The result is the index in the list, or −1. Type 6 selects Sensata only on CNG and only with
    // the Sensata thresholds; otherwise it selects #147, which is index 2 on LPG.
    const struct
    {
        bool Cng;
        bool Extra;
        int Type;
        TThresholds Levels;
        int Item;
    } cases[] = {
        {false, false, 1, other, 1},
        {false, false, 6, sensata, 2},  // LPG knows no Sensata sensor
        {false, false, 7, other, 3},
        {false, false, 5, other, -1},   // no extra sensor offered
        {false, true, 5, other, 2},
        {true, false, 6, sensata, 1},
        {true, false, 6, other, 2},
        {true, true, 6, other, 3},
        {true, true, 7, other, 4},
        {true, false, 1, other, -1},    // "1090" is not on the CNG list
        {true, false, -1, other, -1},
    };
    for (const auto& c : cases) {
        const std::vector<TLevelItem> items = LevelItems(c.Cng, c.Extra);
        EXPECT_EQ(LevelItemShown(items, c.Cng, c.Type, c.Levels), c.Item) << c.Cng << c.Extra << " type " << c.Type;
    }
    // The thresholds group exists for type 6 but not for type 5.
    EXPECT_FALSE(HasThresholdGroup(5));
    EXPECT_TRUE(HasThresholdGroup(6));
}

TEST(SensorRules, ThresholdOrderRisesForPlainAndFallsForInverted)
{
    // Plain thresholds must strictly rise and inverted ones strictly fall; the extremes 0 and 255
    // are allowed.
    const struct
    {
        TThresholds Levels;
        bool Inverted;
        bool InOrder;
    } cases[] = {
        {{10, 20, 30, 40}, false, true},   {{10, 20, 20, 40}, false, false}, {{40, 30, 20, 10}, false, false},
        {{200, 150, 100, 50}, true, true}, {{200, 150, 150, 50}, true, false}, {{10, 20, 30, 40}, true, false},
        {{0, 1, 2, 255}, false, true},     {{255, 2, 1, 0}, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThresholdsInOrder(c.Levels, c.Inverted), c.InOrder)
            << c.Levels[0] << "," << c.Levels[1] << "," << c.Levels[2] << "," << c.Levels[3] << " inv " << c.Inverted;
}

TEST(SensorRules, RoundsHalvesToEven)
{
    // Ties go to the even integer, negatives included: −0.5 → 0, −1.5 → −2. Other values round to
    // the nearest integer.
    const std::pair<double, int> cases[] = {{0.5, 0},  {1.5, 2},  {2.5, 2}, {3.5, 4}, {4.8, 5},
                                            {7.2, 7},  {9.6, 10}, {0.4, 0}, {-0.5, 0}, {-1.5, -2}};
    for (const auto& [x, r] : cases)
        EXPECT_EQ(RoundHalfEven(x), r) << x;
}

TEST(SensorRules, FindThresholdsFromTheRecordedReadings)
{
    // The expected values match a step of (full − empty)/5 with thresholds at empty + k·step for k
    // = 1..4, rounded half to even. 0→255 steps by 51: 51, 102, 153, 204. Inverted 12→10 steps by
    // −0.4: 11.6, 11.2, 10.8, 10.4 → 12, 11, 11, 10. Equal readings or the wrong direction yield
    // none.
    const struct
    {
        int Empty;
        int Full;
        bool Inverted;
        std::optional<TThresholds> Levels;
    } cases[] = {
        {20, 220, false, TThresholds{60, 100, 140, 180}},
        {200, 40, true, TThresholds{168, 136, 104, 72}},
        {10, 22, false, TThresholds{12, 15, 17, 20}}, // s = 2.4
        {0, 255, false, TThresholds{51, 102, 153, 204}},
        {220, 20, false, std::nullopt},  // full below empty on a plain sensor
        {20, 20, false, std::nullopt},
        {40, 200, true, std::nullopt},   // full above empty on an inverted sensor
        {10, 12, false, TThresholds{10, 11, 11, 12}}, // too close: the confirmation refuses them
        {12, 10, true, TThresholds{12, 11, 11, 10}},
        {10, 15, false, TThresholds{11, 12, 13, 14}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindThresholds(c.Empty, c.Full, c.Inverted), c.Levels) << c.Empty << "/" << c.Full;
}

TEST(SensorRules, RecordedReadingsWord)
{
    // Empty sits in the low byte and full in the high byte. Each With function replaces its own
    // byte and keeps the other.
    EXPECT_EQ(WithEmptyReading(0xAB12, 0x34), 0xAB34);
    EXPECT_EQ(WithFullReading(0xAB12, 0x34), 0x3412);
    EXPECT_EQ(EmptyReading(0xAB12), 0x12);
    EXPECT_EQ(FullReading(0xAB12), 0xAB);
}

TEST(SensorRules, PressureSensorsByInjectorAndPair)
{
    EXPECT_EQ(PressureSensorItems(33)[0], "GAS030");
    EXPECT_EQ(PressureSensorItems(33)[1], "SENSATA");
    EXPECT_EQ(PressureSensorItems(12)[0], "GAS025");
    EXPECT_EQ(PressureSensorItems(12)[1], "Valtek Type 97");

    // Only exact pairs match. GAS030 is recognised with offset 556 or −444 on slope 2222; mixed
    // pairs match nothing.
    const struct
    {
        int Offset;
        int Slope;
        const char* Sensor; // null: none
    } pairs[] = {
        {35, 826, "GAS025"}, {125, 750, "Valtek Type 97"}, {556, 2222, "GAS030"}, {-444, 2222, "GAS030"},
        {-937, 2875, "SENSATA"}, {35, 750, nullptr}, {-444, 826, nullptr}, {0, 0, nullptr},
    };
    for (const auto& p : pairs) {
        const TPressureSensor* sensor = PressureSensorOfPair(p.Offset, p.Slope);
        EXPECT_EQ(sensor ? sensor->Name : std::string_view("none"), p.Sensor ? p.Sensor : "none")
            << p.Offset << "," << p.Slope;
    }

    const struct
    {
        const char* Name;
        int Offset;
        int Slope;
        int GasTempType;
    } written[] = {{"GAS025", 35, 826, 0}, {"Valtek Type 97", 125, 750, 2}, {"GAS030", 556, 2222, 0},
                   {"SENSATA", -937, 2875, 5}};
    for (const auto& w : written) {
        const TPressureSensor* sensor = PressureSensorNamed(w.Name);
        ASSERT_NE(sensor, nullptr) << w.Name;
        EXPECT_EQ(sensor->Offset, w.Offset);
        EXPECT_EQ(sensor->Slope, w.Slope);
        EXPECT_EQ(sensor->GasTempType, w.GasTempType);
    }
    EXPECT_EQ(PressureSensorNamed("Custom"), nullptr);
}

TEST(SensorRules, TemperatureItemsAndTypes)
{
    // item -> type, and back; a type without an item shows none.
    const int gasTypes[] = {2, 0, 5};
    const int reducerTypes[] = {1, 0, 2};
    for (int item = 0; item < 3; ++item) {
        EXPECT_EQ(GasTempTypeOfItem(item), gasTypes[item]);
        EXPECT_EQ(GasTempItemOfType(gasTypes[item]), item);
        EXPECT_EQ(ReducerTempTypeOfItem(item), reducerTypes[item]);
        EXPECT_EQ(ReducerTempItemOfType(reducerTypes[item]), item);
    }
    // Items outside 0 to 2 map to type 0.
    for (int item : {-1, 3}) {
        EXPECT_EQ(GasTempTypeOfItem(item), 0);
        EXPECT_EQ(ReducerTempTypeOfItem(item), 0);
    }
    // Types with no item map to −1. Type 0 has an item in both lists.
    for (int type : {1, 3, 31})
        EXPECT_EQ(GasTempItemOfType(type), -1) << type;
    for (int type : {3, 5, 7})
        EXPECT_EQ(ReducerTempItemOfType(type), -1) << type;
}
