/*
 * Implements each map grid's rules over the data module. Look gives a cell's text and colours,
 * Request gives the value, entry kind and mode the cell dialog starts from, and Apply writes the
 * typed value into the selected cells through the data module's setters. In the K map and emission
 * grids, row 0 and column 0 are headers, so grid coordinates are one past the data's. The
 * temperature and split-fuel grids draw row 0, their editable breakpoints, as headers. Results are
 * clamped before any integer conversion, and a breakpoint change that would break the strict
 * order, judged by what the data module would store, is dropped.
 */
#include "MapGridRules.h"

#include "MapEdit.h"
#include "NumberFormat.h"
#include "StreamDati.h"
#include "Translator.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int MaxCell = 255;
constexpr int MaxCorrection = 200;
// A stored correction of 100 means no correction; shown values are stored minus 100, so stored
// 0..200 shows as -100..100, and stored 120 shows as 20.
constexpr int NoCorrection = 100;
constexpr int MaxSplitFuelValue = 25;
// The translator's string number for the heading of the column beyond the breakpoints.
constexpr int AboveText = 255;
constexpr int LastBreakpointColumn = 8; // the temperature tables' column beyond the breakpoints

// Headers use the fixed colour; the live column's header is drawn as selected, white text on blue.
TCellLook Header(const QString& text, bool live = false)
{
    return {text, live ? TMapGridRules::SelectedColour : TMapGridRules::FixedColour,
            live ? TMapGridRules::GridBackground : TMapGridRules::GridFont};
}

// The selected or focused cells of the grids other than the K map.
TCellLook Selected(const QString& text, bool active)
{
    return {text, active ? TMapGridRules::SelectedColour : TMapGridRules::GridBackground,
            active ? TMapGridRules::GridBackground : TMapGridRules::GridFont};
}

bool IsSelected(const TDrawGrid& grid, int col, int row)
{
    return grid.Selection().Contains(col, row) || (col == grid.Col() && row == grid.Row());
}

// Degrees are limited to the short range before the int conversion, so a huge Linear or Percent
// result cannot overflow.
int WholeDegrees(double value)
{
    return TMapEdit::ClampTrunc(value, SHRT_MIN, SHRT_MAX);
}

} // namespace

const QColor TMapGridRules::FixedColour(128, 255, 255);
const QColor TMapGridRules::SelectedColour(0, 0, 255);
const QColor TMapGridRules::GridBackground(Qt::white);
const QColor TMapGridRules::GridFont(Qt::black);
const QColor TKMapRules::InfoBackground(255, 255, 225);

// ---- K map

QColor TKMapRules::HeatColour(unsigned value) const
{
    const int v = static_cast<int>(value);
    // Example: range 50..150 and value 100 give d = 50 x 255 / 100 = 127, colour (42, 191, 255). A
    // flat or empty range (min not below max) uses the value itself, capped at 255.
    const int d = KMapMin < KMapMax ? std::clamp((v - KMapMin) * 255 / (KMapMax - KMapMin), 0, 255) : std::min(v, 255);
    return QColor(d / 3, d / 2 + 128, 255);
}

TCellLook TKMapRules::Look(const TDrawGrid& grid, int col, int row, bool active) const
{
    if (row == 0 && col == 0)
        return Header(QStringLiteral("t inj/rpm"));
    if (row == 0)
        return Header(QString::number(Data.GetKMapRpmAxis(col - 1) / 10 * 10));
    if (col == 0)
        return Header(TNumberFormat::Fixed(Data.GetKMapTinjAxis(row - 1), 3, 2));
    const unsigned value = Data.GetKMapCell(row - 1, col - 1);
    const QString text = QString::number(value);
    // The current cell and the selection lose their heat colour: they get the info background
    // while the grid is active, white otherwise.
    if (col == grid.Col() && row == grid.Row())
        return {text, active ? InfoBackground : GridBackground, GridFont};
    if (grid.Selection().Contains(col, row))
        return {text, active ? InfoBackground : GridBackground, GridFont};
    return {text, HeatColour(value), GridFont};
}

std::optional<TMapGridRules::TRequest> TKMapRules::Request(const TDrawGrid& grid) const
{
    const TDrawGrid::TGridRect s = grid.Selection();
    // A selection touching the header row or column proposes nothing; otherwise the dialog starts
    // from the top-left cell in Linear mode.
    if (s.Left < 1 || s.Top < 1)
        return std::nullopt;
    return TRequest{double(Data.GetKMapCell(s.Top - 1, s.Left - 1)), false, TMapEdit::Linear};
}

int TKMapRules::NewCell(int mode, int x, int value)
{
    // Absolute takes the magnitude, so a typed -20 sets 20; Percent 50 on 200 gives 300, which is
    // clamped to 255.
    const double v = mode == TMapEdit::Absolute ? std::fabs(double(value)) : double(value);
    return TMapEdit::ClampTrunc(TMapEdit::Apply(mode, x, v), 0, MaxCell);
}

void TKMapRules::Apply(const TDrawGrid& grid, int mode, double value)
{
    const TDrawGrid::TGridRect s = grid.Selection();
    if (s.Left < 1 || s.Top < 1)
        return;
    // Grid coordinates are one past map coordinates; the value is truncated to int before the cell
    // arithmetic.
    ApplyToCells(s.Top - 1, s.Left - 1, s.Bottom - 1, s.Right - 1, mode, static_cast<int>(value));
}

void TKMapRules::ApplyToCells(int top, int left, int bottom, int right, int mode, int value)
{
    const int rows = Data.GetKMapRows();
    const int cols = Data.GetKMapColumns();
    // The range is cut to the shown map, so a selection larger than the map writes no cell outside
    // it.
    for (int i = std::max(top, 0); i <= std::min(bottom, rows - 1); ++i)
        for (int j = std::max(left, 0); j <= std::min(right, cols - 1); ++j) {
            Data.SetKMapCell(i, j, static_cast<unsigned>(NewCell(mode, int(Data.GetKMapCell(i, j)), value)));
            // Map row `rows` is the extra row the grid does not show; it mirrors each edit of the
            // last shown row.
            if (i == rows - 1)
                Data.SetKMapCell(rows, j, Data.GetKMapCell(i, j));
        }
}

void TKMapRules::UpdateColourRange()
{
    // Min starts at 255 and max at 0 so the first cell sets both; an empty map leaves min above
    // max, which HeatColour handles with its fallback.
    KMapMin = MaxCell;
    KMapMax = 0;
    for (int i = 0; i < Data.GetKMapRows(); ++i)
        for (int j = 0; j < Data.GetKMapColumns(); ++j) {
            const int v = static_cast<int>(Data.GetKMapCell(i, j));
            KMapMin = std::min(KMapMin, v);
            KMapMax = std::max(KMapMax, v);
        }
}

TKMapRules::TSnapshot TKMapRules::Snapshot() const
{
    // Always 144 cells, 12 x 12 in row-major order, whatever size the map shows.
    TSnapshot cells(SnapshotSide * SnapshotSide);
    for (int i = 0; i < SnapshotSide; ++i)
        for (int j = 0; j < SnapshotSide; ++j)
            cells[i * SnapshotSide + j] = static_cast<int32_t>(Data.GetKMapCell(i, j));
    return cells;
}

void TKMapRules::Restore(const TSnapshot& snapshot)
{
    // A snapshot shorter than 144 cells is ignored as a whole.
    if (snapshot.size() < size_t(SnapshotSide * SnapshotSide))
        return;
    // Only cells that are both shown and in the snapshot are compared, and only differing ones are
    // set, with values clamped to 0..255.
    const int rows = std::min(Data.GetKMapRows(), SnapshotSide);
    const int cols = std::min(Data.GetKMapColumns(), SnapshotSide);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int32_t old = snapshot[i * SnapshotSide + j];
            if (static_cast<int32_t>(Data.GetKMapCell(i, j)) != old)
                Data.SetKMapCell(i, j, static_cast<unsigned>(std::clamp(old, 0, MaxCell)));
        }
}

QString TKMapRules::CopyText(int top, int left, int bottom, int right) const
{
    std::vector<std::vector<unsigned>> rows;
    // Bounds are inclusive; with top past bottom the text is empty.
    for (int i = top; i <= bottom; ++i) {
        std::vector<unsigned>& line = rows.emplace_back();
        for (int j = left; j <= right; ++j)
            line.push_back(Data.GetKMapCell(i, j));
    }
    return TMapEdit::ClipboardText(rows);
}

void TKMapRules::Paste(const std::vector<QString>& lines, int width, int r0, int c0)
{
    const int rows = Data.GetKMapRows();
    const int cols = Data.GetKMapColumns();
    for (int k = 0; k < int(lines.size()); ++k) {
        const std::vector<QString> fields = TMapEdit::PasteFields(lines[k], width);
        for (int f = 0; f < int(fields.size()); ++f) {
            const int i = r0 + k;
            const int j = c0 + f;
            // i may equal rows, the hidden extra row; columns must stay inside the map, so fields
            // past the right edge are dropped.
            if (i < 0 || j < 0 || i > rows || j >= cols)
                continue;
            // A field that is no number leaves its cell untouched; numbers clamp, so 999 writes
            // 255 and -5 writes 0.
            if (const auto number = TMapEdit::PasteNumber(fields[f]))
                Data.SetKMapCell(i, j, static_cast<unsigned>(TMapEdit::ClampTrunc(*number, 0, MaxCell)));
        }
    }
}

// ---- Emission thresholds

TCellLook TEmissionRules::Look(const TDrawGrid& grid, int col, int row, bool active) const
{
    if (row == 0 && col == 0)
        return Header(QStringLiteral("MAP/rpm"));
    if (row == 0)
        return Header(QString::number(Data.GetEmissionRpmAxis(col - 1)));
    if (col == 0)
        return Header(TNumberFormat::Fixed(Data.GetEmissionPressureAxis(row - 1), 4, 3));
    // Grid row 1 is the reference row; grid rows 2 and on are threshold map rows 0 and on.
    const double v = row == 1 ? Data.GetLambdaReference(col - 1) : Data.GetLambdaReferenceMap(row - 2, col - 1);
    const QString text = Data.IsLambdaOffsetEmulation() ? QString::number(static_cast<int>(v))
                                                         : TNumberFormat::Fixed(v, 3, 2);
    if (IsSelected(grid, col, row))
        return Selected(text, active);
    return {text, GridBackground, GridFont};
}

std::optional<TMapGridRules::TRequest> TEmissionRules::Request(const TDrawGrid& grid) const
{
    const int col = grid.Col();
    const int row = grid.Row();
    if (col < 1 || row < 1)
        return std::nullopt;
    const double v = row == 1 ? Data.GetLambdaReference(col - 1) : Data.GetLambdaReferenceMap(row - 2, col - 1);
    const bool offset = Data.IsLambdaOffsetEmulation();
    // Offset emulation proposes the integer part with an integer entry; volt thresholds propose
    // the real value with a real entry.
    return TRequest{offset ? std::trunc(v) : v, !offset, TMapEdit::Absolute};
}

void TEmissionRules::Apply(const TDrawGrid& grid, int mode, double value)
{
    const bool real = !Data.IsLambdaOffsetEmulation();
    const TDrawGrid::TGridRect s = grid.Selection();
    for (int row = std::max(s.Top, 1); row <= s.Bottom; ++row)
        for (int col = std::max(s.Left, 1); col <= s.Right; ++col) {
            const unsigned j = unsigned(col - 1);
            const double x = row == 1 ? Data.GetLambdaReference(j) : Data.GetLambdaReferenceMap(row - 2, j);
            // Only an Absolute volt value loses its sign; an Absolute offset may stay negative.
            const double v = mode == TMapEdit::Absolute && real ? std::fabs(value) : value;
            // The data module limits the stored threshold; a huge result only needs to stay finite.
            const double next = TMapEdit::Clamp(TMapEdit::Apply(mode, x, v), -1e6, 1e6);
            if (row == 1)
                Data.SetLambdaReference(j, next);
            else
                Data.SetLambdaReferenceMap(unsigned(row - 2), j, next);
        }
}

// ---- Temperature corrections

int TTempCorrectionRules::Point(unsigned i) const
{
    return Sensor == TSensor::Gas ? Data.GetGasTempCorrectionPoint(i) : Data.GetReducerTempCorrectionPoint(i);
}

int TTempCorrectionRules::StoredPoint(unsigned i, int degrees) const
{
    return Sensor == TSensor::Gas ? Data.StoredGasTempCorrectionPoint(i, degrees)
                                  : Data.StoredReducerTempCorrectionPoint(i, degrees);
}

unsigned TTempCorrectionRules::Correction(unsigned i) const
{
    return Sensor == TSensor::Gas ? Data.GetGasTempCorrection(i) : Data.GetReducerTempCorrection(i);
}

TCellLook TTempCorrectionRules::Look(const TDrawGrid& grid, int col, int row, bool active) const
{
    // Columns map to indices in reverse: column 0 is index 8 and column 8 is index 0.
    const unsigned index = unsigned(LastBreakpointColumn - col);
    if (row == 0) {
        // The live column's header is highlighted only when a live-column function was given.
        TCellLook look = Header(col == LastBreakpointColumn ? Data.Translator->GetString(AboveText)
                                                            : QString::number(Point(index)),
                                LiveColumn && col == LiveColumn());
        look.Align = Qt::AlignRight | Qt::AlignVCenter;
        look.RightMargin = 4;
        return look;
    }
    const QString text = QString::number(int(Correction(index)) - NoCorrection);
    if (IsSelected(grid, col, row))
        return Selected(text, active);
    return {text, GridBackground, GridFont};
}

std::optional<TMapGridRules::TRequest> TTempCorrectionRules::Request(const TDrawGrid& grid) const
{
    const int col = grid.Col();
    const int row = grid.Row();
    // Column 8's header has no breakpoint, so it proposes nothing; its correction in row 1 can
    // still be edited.
    if (col < 0 || col >= Columns || (row == 0 && col == LastBreakpointColumn))
        return std::nullopt;
    const unsigned index = unsigned(LastBreakpointColumn - col);
    // Row 0 proposes the breakpoint in degrees; row 1 proposes the shown correction.
    const double value = row == 0 ? Point(index) : int(Correction(index)) - NoCorrection;
    return TRequest{value, false, TMapEdit::Absolute};
}

void TTempCorrectionRules::Apply(const TDrawGrid& grid, int mode, double value)
{
    const int row = grid.Row();
    const TDrawGrid::TGridRect s = grid.Selection();
    // The current row, not the selection's rows, decides whether breakpoints or corrections
    // change; breakpoint edits stop at column 7, which skips column 8's header.
    const int right = row == 0 ? std::min(s.Right, LastBreakpointColumn - 1) : std::min(s.Right, Columns - 1);
    for (int col = std::max(s.Left, 0); col <= right; ++col) {
        const unsigned index = unsigned(LastBreakpointColumn - col);
        if (row == 1) {
            const double stored = Correction(index);
            // Absolute takes the shown value, so 100 is added back: a typed -30 stores 70. Linear
            // and Percent act on the stored value: Percent 50 on a stored 120 gives 180.
            const double next = mode == TMapEdit::Absolute ? NoCorrection + value : TMapEdit::Apply(mode, stored, value);
            const int bounded = TMapEdit::ClampTrunc(next, 0, MaxCorrection);
            if (Sensor == TSensor::Gas)
                Data.SetGasTempCorrection(index, unsigned(bounded));
            else
                Data.SetReducerTempCorrection(index, unsigned(bounded));
            continue;
        }
        const int next = WholeDegrees(TMapEdit::Apply(mode, Point(index), value));
        // The order check uses the value the data module would store for these degrees, not the
        // typed one.
        const int stored = StoredPoint(index, next);
        // Breakpoints fall with their index: index i lies below i - 1 and above i + 1; the
        // table's end markers (0 and 9) are no neighbours.
        const bool belowPrevious = index == 1 || stored < Point(index - 1);
        const bool abovePrevious = index == LastBreakpointColumn || stored > Point(index + 1);
        // Columns run left to right, so the left neighbour (index + 1) has already changed in this
        // pass and the right one has not; a breakpoint that would tie or cross is left as it was.
        if (!belowPrevious || !abovePrevious)
            continue;
        if (Sensor == TSensor::Gas)
            Data.SetGasTempCorrectionPoint(index, next);
        else
            Data.SetReducerTempCorrectionPoint(index, next);
    }
}

// ---- Split fuel

TCellLook TSplitFuelRules::Look(const TDrawGrid& grid, int col, int row, bool active) const
{
    if (row == 0)
        return Header(TNumberFormat::Fixed(Data.GetSplitFuelAxis(unsigned(col)), 4, 2), LiveColumn && col == LiveColumn());
    const QString text = QString::number(Data.GetSplitFuelValue(unsigned(col)));
    if (IsSelected(grid, col, row))
        return Selected(text, active);
    return {text, GridBackground, GridFont};
}

std::optional<TMapGridRules::TRequest> TSplitFuelRules::Request(const TDrawGrid& grid) const
{
    const int col = grid.Col();
    if (col < 0 || col >= Columns)
        return std::nullopt;
    // Row 0 proposes the breakpoint as a real; row 1 proposes the value as an integer.
    if (grid.Row() == 0)
        return TRequest{Data.GetSplitFuelAxis(unsigned(col)), true, TMapEdit::Absolute};
    return TRequest{double(Data.GetSplitFuelValue(unsigned(col))), false, TMapEdit::Absolute};
}

void TSplitFuelRules::Apply(const TDrawGrid& grid, int mode, double value)
{
    const int row = grid.Row();
    const TDrawGrid::TGridRect s = grid.Selection();
    for (int col = std::max(s.Left, 0); col <= std::min(s.Right, Columns - 1); ++col) {
        const unsigned c = unsigned(col);
        if (row == 1) {
            const double next = TMapEdit::Apply(mode, Data.GetSplitFuelValue(c), value);
            // Values clamp to 0..25: Linear 10 on 20 gives 25.
            Data.SetSplitFuelValue(c, TMapEdit::ClampTrunc(next, 0, MaxSplitFuelValue));
            continue;
        }
        // The breakpoint is kept finite, then checked as the data module would store it against
        // both neighbours; columns 0 and 9 have only one neighbour.
        const double next = TMapEdit::Clamp(TMapEdit::Apply(mode, Data.GetSplitFuelAxis(c), value), -1e6, 1e6);
        const double stored = Data.StoredSplitFuelAxis(next);
        const bool aboveLeft = col == 0 || stored > Data.GetSplitFuelAxis(c - 1);
        const bool belowRight = col == Columns - 1 || stored < Data.GetSplitFuelAxis(c + 1);
        // The left neighbour has already changed in this pass and the right one has not; a
        // breakpoint that would tie or cross keeps its old value.
        if (aboveLeft && belowRight)
            Data.SetSplitFuelAxis(c, next);
    }
}
