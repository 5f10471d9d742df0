// The reducer pressure correction table: 15 gas-pressure breakpoints in bar, each with the
// correction of the gas injection in percent, 0 at the reducer's nominal pressure (index 11),
// positive below it and negative above. Three fixed tables serve the reducer types; a computed
// one starts at a chosen low pressure.
#pragma once

#include <array>
#include <optional>

class TStreamDati;

namespace ReducerPressureTable {

constexpr int Points = 15;
constexpr int NominalIndex = 11;

struct TPoint
{
    double Bar;
    double Percent;
};
using TTable = std::array<TPoint, Points>;

// The reducer types in the order the changeover page lists them.
enum TReducer { Std = 0, CprMp = 1, Hp = 2 };
constexpr int ReducerTypes = 3;

// The fixed table of a reducer type (0.90, 1.27 or 1.80 bar nominal).
const TTable& Fixed(TReducer reducer);

// The table from a start pressure to a nominal pressure, both in bar. Empty when either is not
// above 0 or the arithmetic gives no finite number: such a table must never reach the ECU.
std::optional<TTable> Computed(double startBar, double nominalBar);

// Writes the 15 points through the data module, index 0 first, each breakpoint before its
// correction; a point the ECU refuses keeps its old value and the rest are still written.
void Write(TStreamDati& data, const TTable& table);

} // namespace ReducerPressureTable
