/*
 * Places the live cursor on a map. Midpoints turns breakpoints into cell bounds, Cell counts
 * bounds to find a value's cell, and Pixel interpolates inside that cell. PlaceCursor joins the
 * two axes with the grid's cell rectangle. PairMidpoints and TemperatureColumn serve tables with
 * rules of their own.
 */
#include "CursorAxis.h"

#include <algorithm>
#include <cmath>

TCursorAxis TCursorAxis::Midpoints(std::vector<double> breakpoints, double beyond, bool wholeNumbers)
{
    TCursorAxis axis;
    axis.Breakpoints = std::move(breakpoints);
    const size_t cells = axis.Breakpoints.size();
    if (cells == 0)
        return axis;
    axis.FBounds.assign(cells + 1, 0.0);
    for (size_t i = 1; i < cells; ++i) {
        const double sum = axis.Breakpoints[i] + axis.Breakpoints[i - 1];
        // For example, breakpoints 1000 and 1501 sum to 2501, giving 1250.5. With whole numbers,
        // floor makes that 1250.
        axis.FBounds[i] = wholeNumbers ? std::floor(sum / 2) : sum * 0.5;
    }
    // With a single breakpoint the loop does not run, so the bounds are 0 and beyond.
    axis.FBounds[cells] = axis.FBounds[cells - 1] + beyond;
    return axis;
}

int TCursorAxis::CountAtOrBelow(const std::vector<double>& bounds, double value, int first)
{
    int count = 0;
    // Counting stops at the first bound above the value, so bounds that fall again later are never
    // counted.
    for (size_t i = static_cast<size_t>(first); i < bounds.size() && bounds[i] <= value; ++i)
        ++count;
    return count;
}

int TCursorAxis::Cell(double value) const
{
    const int last = Cells() - 1;
    if (last < 0)
        return -1;
    if (Beyond(value))
        return last;
    // Counting starts at index 1, which skips the 0 bound. For example, bounds 0, 1250, 1750 and
    // 2250 with value 1600 count only 1250, so the value is in cell 1.
    return std::min(last, CountAtOrBelow(FBounds, value, 1));
}

int TCursorAxis::Pixel(double value, int cell, int start, int end) const
{
    if (Beyond(value))
        return end;
    const int half = (end - start) / 2;
    const int centre = start + half;
    if (cell < 0 || cell >= Cells())
        return centre;
    const double breakpoint = Breakpoints[static_cast<size_t>(cell)];
    double from = start;
    double offset = value - FBounds[static_cast<size_t>(cell)];
    double width = breakpoint - FBounds[static_cast<size_t>(cell)];
    // For example, in cell 1 with bounds 1250 to 1750, breakpoint 1500 and edges 100 to 200, value
    // 1600 lies past the breakpoint. It starts from centre 150 and adds 100*50/250, giving pixel
    // 170.
    if (breakpoint < value) {
        from = centre;
        offset = value - breakpoint;
        width = FBounds[static_cast<size_t>(cell) + 1] - breakpoint;
    }
    if (!(width > 0))
        return centre;
    const double pixel = std::clamp(from + offset * half / width, from, from + half);
    return static_cast<int>(pixel);
}

std::vector<double> TCursorAxis::PairMidpoints(const std::vector<double>& breakpoints)
{
    std::vector<double> bounds;
    for (size_t i = 0; i + 1 < breakpoints.size(); ++i)
        bounds.push_back((breakpoints[i] + breakpoints[i + 1]) * 0.5);
    return bounds;
}

int TCursorAxis::TemperatureColumn(int degrees, const std::array<int, TemperaturePoints>& points)
{
    constexpr int LastColumn = 8;
    // A temperature above point 1 goes to the last column. Otherwise columns are tried from 0,
    // testing point 8 - c. With points[8] = -20 and -25 degrees, that gives column 0.
    if (points[1] < degrees)
        return LastColumn;
    for (int c = 0; c < LastColumn; ++c)
        if (points[static_cast<size_t>(LastColumn - c)] >= degrees)
            return c;
    return LastColumn;
}

TCursorPlacement PlaceCursor(const TCursorAxis& columns, double x, const TCursorAxis& rows, double y,
                             const std::function<QRect(int column, int row)>& cellRect)
{
    TCursorPlacement at;
    at.Column = columns.Cell(x);
    at.Row = rows.Cell(y);
    // An axis without cells leaves -1 in place, with X and Y at 0, and cellRect is never called.
    if (at.Column < 0 || at.Row < 0)
        return at;
    const QRect cell = cellRect(at.Column, at.Row);
    // Left plus width lies one past QRect::right(), so the far edge is the pixel just outside the
    // cell.
    at.X = columns.Pixel(x, at.Column, cell.left(), cell.left() + cell.width());
    at.Y = rows.Pixel(y, at.Row, cell.top(), cell.top() + cell.height());
    return at;
}
