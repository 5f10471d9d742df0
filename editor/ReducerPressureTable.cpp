/*
 * Supplies the 15-point pressure correction tables. Fixed picks one of three constant tables by
 * reducer type, Computed builds one from a start and a nominal pressure, and Write sends either
 * kind to the data module point by point.
 */
#include "ReducerPressureTable.h"

#include "StreamDati.h"

#include <cmath>

namespace ReducerPressureTable {

namespace {

constexpr TTable StdTable = {{{0.43, 38.6},
                              {0.47, 34.4},
                              {0.52, 30.4},
                              {0.56, 26.6},
                              {0.60, 22.9},
                              {0.64, 19.3},
                              {0.69, 15.8},
                              {0.73, 12.5},
                              {0.77, 9.24},
                              {0.81, 6.08},
                              {0.86, 3.0},
                              {0.90, 0},
                              {0.95, -3.22},
                              {0.99, -6.37},
                              {1.04, -9.45}}};

constexpr TTable CprMpTable = {{{0.50, 46.6},
                                {0.57, 41.3},
                                {0.64, 36.3},
                                {0.71, 31.5},
                                {0.78, 27.0},
                                {0.85, 22.7},
                                {0.92, 18.6},
                                {0.99, 14.6},
                                {1.06, 10.8},
                                {1.13, 7.1},
                                {1.20, 3.49},
                                {1.27, 0},
                                {1.34, -3.345},
                                {1.41, -6.6},
                                {1.48, -9.78}}};

constexpr TTable HpTable = {{{0.70, 47.0},
                             {0.80, 41.7},
                             {0.90, 36.6},
                             {1.00, 31.8},
                             {1.10, 27.3},
                             {1.20, 22.9},
                             {1.30, 18.8},
                             {1.40, 14.8},
                             {1.50, 10.9},
                             {1.60, 7.145},
                             {1.70, 3.52},
                             {1.80, 0},
                             {1.90, -3.425},
                             {2.00, -6.77},
                             {2.10, -10.0}}};

// The top breakpoint follows the nominal pressure on a fixed slope.
constexpr double TopOffset = 0.95;
constexpr double TopSlope = 1.176470588235294;
constexpr double TopBase = 1.1;
constexpr double CorrectionScale = 125;

} // namespace

const TTable& Fixed(TReducer reducer)
{
    // Std, and any value outside the enum, falls through to the standard table.
    switch (reducer) {
    case CprMp:
        return CprMpTable;
    case Hp:
        return HpTable;
    case Std:
        break;
    }
    return StdTable;
}

std::optional<TTable> Computed(double startBar, double nominalBar)
{
    // The negated comparisons also reject NaN, which fails every comparison.
    if (!(startBar > 0) || !(nominalBar > 0) || !std::isfinite(startBar) || !std::isfinite(nominalBar))
        return std::nullopt;
    constexpr int last = Points - 1;
    TTable table{};
    table[0].Bar = startBar;
    table[NominalIndex].Bar = nominalBar;
    // The top breakpoint depends only on the nominal pressure: 0.90 bar gives (0.90 - 0.95) ×
    // 1.1765 + 1.1 ≈ 1.04.
    table[last].Bar = (nominalBar - TopOffset) * TopSlope + TopBase;
    // Indexes 1 to 10 step linearly from start to nominal in eleven equal parts.
    for (int i = 1; i < NominalIndex; ++i)
        table[i].Bar = startBar + (nominalBar - startBar) * i / NominalIndex;
    // Indexes 12 and 13 split the span from nominal to the top breakpoint into three equal parts.
    for (int i = NominalIndex + 1; i < last; ++i)
        table[i].Bar = nominalBar + (table[last].Bar - nominalBar) * (i - NominalIndex) / (last - NominalIndex);
    for (TPoint& point : table) {
        // The correction is 0 at the nominal index, positive below it and negative above. With
        // 0.43 bar and 0.90 nominal it is (1 - sqrt(0.478)) × 125 ≈ 38.6. A tiny nominal makes the
        // top breakpoint negative and its square root NaN.
        point.Percent = (1 - std::sqrt(point.Bar / nominalBar)) * CorrectionScale;
        // Any non-finite point discards the whole table rather than returning part of it.
        if (!std::isfinite(point.Bar) || !std::isfinite(point.Percent))
            return std::nullopt;
    }
    return table;
}

void Write(TStreamDati& data, const TTable& table)
{
    for (int i = 0; i < Points; ++i) {
        data.SetDiffPressurePoint(i, table[i].Bar);
        data.SetDiffPressureCorrection(i, table[i].Percent);
    }
}

} // namespace ReducerPressureTable
