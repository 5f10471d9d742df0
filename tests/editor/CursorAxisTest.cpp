// The operating-point cursor: the cell bounds of an axis, the cell and pixel of a live value on a
// map, and the live column of the temperature and split-fuel tables.
#include "CursorAxis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Data cells of 40 x 20 pixels with a one-pixel line, behind a header column and row.
QRect Cell(int column, int row)
{
    return QRect((column + 1) * 41, (row + 1) * 21, 40, 20);
}

struct TCursorCase
{
    const char* Name;
    std::vector<double> Columns; // rpm breakpoints
    std::vector<double> Rows;    // time breakpoints, ms
    double Rpm;
    double Time;
    int Column;
    int Row;
    int X;
    int Y;
};

const std::vector<double> Rpm = {800, 1200, 1600, 2000};
const std::vector<double> Times = {2, 4, 6};

// Columns: bounds 0, 1000, 1400, 1800, 2800. Rows: bounds 0, 3, 5, 7.5.
const TCursorCase CursorCases[] = {
    {"OnBreakpointsAtTheCentre", Rpm, Times, 1200, 4, 1, 1, 82 + 20, 42 + 10},
    {"ZeroWithAFirstBreakpointAboveIt", Rpm, Times, 0, 0, 0, 0, 41, 21},
    {"HalfwayToTheLowerBound", Rpm, Times, 1100, 3.5, 1, 1, 82 + 10, 42 + 5},
    {"HalfwayToTheUpperBound", Rpm, Times, 1300, 4.5, 1, 1, 82 + 30, 42 + 15},
    {"OnAnInnerBoundTheNextCell", Rpm, Times, 1400, 5, 2, 2, 123, 63},
    {"LastCellUpToItsBound", Rpm, Times, 2400, 6.75, 3, 2, 164 + 30, 63 + 15},
    {"BeyondTheLastBoundOnTheFarEdge", Rpm, Times, 2801, 7.6, 3, 2, 164 + 40, 63 + 20},
    // A first breakpoint of 0 leaves its lower half no width: the centre, never a division by 0.
    {"ZeroWidthHalfOnTheCentre", {0, 1000, 2000}, {0, 2}, 0, 0, 0, 0, 41 + 20, 21 + 10},
    // A value below the first bound (a manifold pressure under 0) stays on the cell's edge.
    {"BelowTheFirstBoundOnTheEdge", Rpm, {0.3, 0.6, 0.9, 1.2}, 800, -0.05, 0, 0, 61, 21},
    // Axes that do not rise, from a file or an ECU: cells are counted up to the first bound
    // above the value, and the ball stays inside its cell.
    {"FallingAxisCountsUntilTheFirstBoundAbove", {2000, 1000, 500}, {4, 2}, 1200, 3, 0, 1, 53, 54},
    {"RepeatedBreakpointsOnTheCentre", {1000, 1000, 1000}, {2, 2}, 1000, 2, 2, 1, 123 + 20, 42 + 10},
};

class CursorPlacement : public testing::TestWithParam<TCursorCase>
{
};

} // namespace

TEST_P(CursorPlacement, PutsTheBallInItsCell)
{
    const TCursorCase& c = GetParam();
    const TCursorAxis columns = TCursorAxis::Midpoints(c.Columns, 1000, true);
    const TCursorAxis rows = TCursorAxis::Midpoints(c.Rows, 2.5, false);
    const TCursorPlacement at = PlaceCursor(columns, c.Rpm, rows, c.Time, Cell);
    EXPECT_EQ(at.Column, c.Column);
    EXPECT_EQ(at.Row, c.Row);
    EXPECT_EQ(at.X, c.X);
    EXPECT_EQ(at.Y, c.Y);
    const QRect cell = Cell(at.Column, at.Row);
    EXPECT_TRUE(at.X >= cell.left() && at.X <= cell.left() + cell.width());
    EXPECT_TRUE(at.Y >= cell.top() && at.Y <= cell.top() + cell.height());
}

INSTANTIATE_TEST_SUITE_P(Maps, CursorPlacement, testing::ValuesIn(CursorCases),
                         [](const testing::TestParamInfo<TCursorCase>& info) { return std::string(info.param.Name); });

TEST(CursorBounds, MidpointsStartAtZeroAndEndAStepBeyondTheLastMidpoint)
{
    // Whole rpm drop their halves; times keep them.
    EXPECT_EQ(TCursorAxis::Midpoints({800, 1201, 1600}, 1000, true).Bounds(),
              (std::vector<double>{0, 1000, 1400, 2400}));
    EXPECT_EQ(TCursorAxis::Midpoints({2, 3, 5}, 2.5, false).Bounds(), (std::vector<double>{0, 2.5, 4, 6.5}));
    EXPECT_EQ(TCursorAxis::Midpoints({1.5}, 0.5, false).Bounds(), (std::vector<double>{0, 0.5}));
    const TCursorAxis none = TCursorAxis::Midpoints({}, 1000, true);
    EXPECT_EQ(none.Cell(500), -1);
    EXPECT_EQ(PlaceCursor(none, 500, none, 1, Cell).Column, -1);
}

TEST(SplitFuelColumn, CountsTheBoundsAtOrBelowThePressure)
{
    // Breakpoints 1.0 .. 1.9 bar: bounds 1.05, 1.15, ... 1.85.
    std::vector<double> points;
    for (int i = 0; i < 10; ++i)
        points.push_back(1.0 + i * 0.1);
    const std::vector<double> bounds = TCursorAxis::PairMidpoints(points);
    ASSERT_EQ(bounds.size(), 9u);
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.05, 1}, {1.849, 8}, {1.85, 9}, {3.0, 9}};
    for (const auto& [bar, column] : cases)
        EXPECT_EQ(TCursorAxis::CountAtOrBelow(bounds, bar), column) << bar;
}

TEST(TemperatureColumn, FindsTheColumnWhoseBreakpointHoldsTheTemperature)
{
    // Column c holds breakpoint 8 - c; breakpoints fall from 1 (hot) to 8 (cold).
    const std::array<int, TCursorAxis::TemperaturePoints> points = {0, 90, 80, 70, 60, 50, 40, 30, 20, 255};
    const std::pair<int, int> cases[] = {{91, 8}, {90, 7}, {85, 7}, {20, 0}, {-30, 0}, {21, 1}, {55, 4}};
    for (const auto& [degrees, column] : cases)
        EXPECT_EQ(TCursorAxis::TemperatureColumn(degrees, points), column) << degrees;
}
