// One axis of a map grid as the live cursor sees it: the breakpoint of each cell and the bounds
// between the cells. A cell reaches from the bound below its breakpoint to the bound above it;
// the first starts at 0 and the last ends a fixed step beyond the last midpoint. The cursor finds
// the cell of a live value and its pixel inside the cell: the breakpoint at the cell's centre,
// the two bounds at its edges, linear in between.
#pragma once

#include <QRect>

#include <array>
#include <functional>
#include <vector>

class TCursorAxis
{
public:
    TCursorAxis() = default;

    // Bounds at the midpoints of neighbouring breakpoints (halves dropped for whole numbers), 0
    // below the first and `beyond` past the last midpoint.
    static TCursorAxis Midpoints(std::vector<double> breakpoints, double beyond, bool wholeNumbers);

    int Cells() const { return static_cast<int>(Breakpoints.size()); }
    const std::vector<double>& Bounds() const { return FBounds; }
    const std::vector<double>& BreakpointList() const { return Breakpoints; }

    // Above the last bound.
    bool Beyond(double value) const { return !FBounds.empty() && value > FBounds.back(); }
    // The cell of a value: the last one beyond the last bound, otherwise the number of inner
    // bounds at or below the value, counted until the first above it, at most the last cell;
    // -1 on an axis without cells.
    int Cell(double value) const;
    // The pixel of a value in its cell, whose edges are start and end: end beyond the last bound,
    // otherwise linear between the edges and the centre. A half of no width, or bounds that do
    // not rise (an axis from a file or an ECU), put the cursor on the centre, and the cursor
    // never leaves the cell.
    int Pixel(double value, int cell, int start, int end) const;

    // The number of bounds from the first on that are at or below a value, counted until the
    // first above it.
    static int CountAtOrBelow(const std::vector<double>& bounds, double value, int first = 0);
    // The bounds halfway between each pair of neighbouring breakpoints (the split-fuel table).
    static std::vector<double> PairMidpoints(const std::vector<double>& breakpoints);

    // The live column of a temperature-correction table of nine columns whose column c holds
    // breakpoint 8 - c: the last column above breakpoint 1, otherwise the first column whose
    // breakpoint is at or above the temperature. Points 0 and 9 are the table's end markers.
    static constexpr int TemperaturePoints = 10;
    static int TemperatureColumn(int degrees, const std::array<int, TemperaturePoints>& points);

private:
    std::vector<double> Breakpoints;
    std::vector<double> FBounds; // one more than the cells
};

// Where the operating-point ball stands on a map: the data cell (column, row) and the pixel inside
// it; -1 for an axis without cells.
struct TCursorPlacement
{
    int Column = -1;
    int Row = -1;
    int X = 0;
    int Y = 0;
};

// cellRect gives the rectangle of a data cell by its column and row.
TCursorPlacement PlaceCursor(const TCursorAxis& columns, double x, const TCursorAxis& rows, double y,
                             const std::function<QRect(int column, int row)>& cellRect);
