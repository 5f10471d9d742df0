// The changeover page's rules as tables: the reducer a stored nominal pressure shows, the
// rev-counter ignition index of every cylinder code (8 and 10 cylinders included) and the item a
// stored index shows, the injector refusal of old firmware, the split-fuel axis of a reducer, the
// note's alphabet, and the pressure table computed for start and nominal pressures.
#include "ChangeoverRules.h"
#include "ReducerPressureTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ChangeoverRules;

TEST(ChangeoverRules, ReducerItemIsDecidedOnTheRawBreakpoint)
{
    const struct
    {
        uint32_t Raw;
        int Item;
    } cases[] = {{900, 0},  {1050, 0}, {1270, 1}, {1800, 2}, {891, 0},  {890, -1}, {1261, 1},
                 {1271, -1}, {1500, -1}, {949, -1}, {0, -1},   {1799, 2}, {1801, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ReducerItemOfRaw(c.Raw), c.Item) << c.Raw;
}

// The rev counter needs the ignition code equal to the cylinder count: 8 and 10 cylinders take the
// last two codes of the table, where count - 1 would point past it.
TEST(ChangeoverRules, RevCounterIndexOfEveryCylinderCode)
{
    const struct
    {
        int Code;
        std::optional<int> Index;
    } cases[] = {{2, 1}, {3, 2}, {4, 3}, {20, 3}, {5, 4}, {6, 5}, {8, 6}, {10, 7}, {7, std::nullopt}, {0, std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(RevCounterIgnitionIndex(c.Code), c.Index) << c.Code;
        if (c.Index) {
            EXPECT_EQ(IgnitionCodes[*c.Index], CylinderCount(c.Code)) << c.Code;
        }
    }
}

TEST(ChangeoverRules, IgnitionItemOfAStoredIndex)
{
    const struct
    {
        int Stored;
        int Cylinders;
        int Item;
    } cases[] = {{0, 4, 0}, {1, 6, 1}, {2, 3, 2}, {3, 4, 2}, {3, 20, 2}, {3, 6, 3},
                 {5, 6, 2}, {6, 8, 2}, {7, 10, 2}, {-1, 4, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(IgnitionItemOf(c.Stored, c.Cylinders), c.Item) << c.Stored << " " << c.Cylinders;
}

TEST(ChangeoverRules, InjectorRefusedOnlyForOldFirmwareOfItsEcuTypes)
{
    const struct
    {
        const char* Name;
        TInjectorCheck Check;
        bool Refused;
    } cases[] = {
        {"Type30Firmware4.5", {23, true, true, 30, 4, 5}, true},
        {"Type30Firmware4.6", {23, true, true, 30, 4, 6}, false},
        {"Type30Firmware3.9", {23, true, true, 30, 3, 9}, true},
        {"Type30Firmware5.0", {23, true, true, 30, 5, 0}, false},
        {"Type31Firmware9.9", {23, true, true, 31, 9, 9}, true},
        {"Type31Firmware10.0", {23, true, true, 31, 10, 0}, false},
        {"OtherType", {23, true, true, 55, 1, 0}, false},
        {"OtherInjector", {33, true, true, 30, 4, 5}, false},
        {"VariantWithoutTheCheck", {23, false, true, 30, 4, 5}, false},
        {"NotConnected", {23, true, false, 30, 4, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InjectorNeedsNewerFirmware(c.Check), c.Refused) << c.Name;
}

TEST(ChangeoverRules, SplitFuelAxisStartsHalfABarAboveTheReducer)
{
    const auto axis = SplitFuelAxisFor(1.27);
    const double expected[] = {1.38, 1.48, 1.58, 1.68, 1.775, 1.88, 1.98, 2.08, 2.18, 2.28};
    for (int i = 0; i < SplitFuelPoints; ++i)
        EXPECT_NEAR(axis[i], expected[i], 1e-9) << i;
}

TEST(ChangeoverRules, NoteKeepsItsSixBitAlphabet)
{
    const struct
    {
        char16_t Typed;
        char16_t Kept; // 0: dropped
    } keys[] = {{u'A', u'A'}, {u'a', u'A'}, {u'z', u'Z'}, {u' ', u' '}, {u'_', u'_'}, {u'0', u'0'},
                {u'`', 0},    {u'{', 0},    {u'~', 0},    {u'\t', 0},   {u'\u00e9', 0}, {u'\u20ac', 0}};
    for (const auto& k : keys)
        EXPECT_EQ(NoteCharacter(QChar(k.Typed)).unicode(), k.Kept) << int(k.Typed);

    EXPECT_EQ(NoteText(QStringLiteral("abc \u00e9\tdef{}")), QByteArray("ABC DEF"));
    EXPECT_EQ(NoteText(QString(70, u'x')), QByteArray(NoteCharacters, 'X'));
    EXPECT_EQ(NoteText(QStringLiteral("\u00e9") + QString(64, u'a')).size(), NoteCharacters);
}

// A start pressure equal to the nominal one flattens the table below it.
TEST(ReducerPressureTable, ComputedTableAtTheNominalPressureIsFlat)
{
    const auto table = ReducerPressureTable::Computed(1.0, 1.0);
    ASSERT_TRUE(table);
    for (int i = 0; i <= ReducerPressureTable::NominalIndex; ++i) {
        EXPECT_DOUBLE_EQ((*table)[i].Bar, 1.0) << i;
        EXPECT_DOUBLE_EQ((*table)[i].Percent, 0) << i;
    }
    EXPECT_NEAR((*table)[14].Bar, 1.1588235, 1e-6);
    EXPECT_LT((*table)[14].Percent, 0);
}

// Pressures that would divide by zero or take the root of a negative number give no table.
TEST(ReducerPressureTable, PressuresWithoutATableAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double Start;
        double Nominal;
    } refused[] = {{0, 1.0}, {-0.2, 1.0}, {0.5, 0}, {0.5, -1.0}, {nan, 1.0}, {0.5, nan}, {0.5, inf}, {0.005, 0.01}};
    for (const auto& c : refused)
        EXPECT_FALSE(ReducerPressureTable::Computed(c.Start, c.Nominal)) << c.Start << " " << c.Nominal;
    EXPECT_TRUE(ReducerPressureTable::Computed(0.005, 0.9));
}
