// The K-coefficient map with its rpm and injection-time axes, and the self-calibration
// correction zones laid over it.
#include "StreamDati.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int KMapParam = 84;
constexpr int RpmAxisParam = 61;
constexpr int TinjAxisParam = 55;
constexpr int AutoCalibParam = 149;
constexpr int ZoneSide = 4;
constexpr unsigned MaxCell = 255;
constexpr int MaxTinjRaw = 32767;

// Zone number of each K-map cell: 4 x zone row + zone column. Rows 0-2, 3-5, 6-8 and 9-12 are
// zone rows 0 to 3; column 0 is zone column 0, columns 1-11 zone column 1.
int AutoCalibZone(int row, int col)
{
    const int zoneRow = std::min(row / 3, ZoneSide - 1);
    const int zoneCol = col == 0 ? 0 : 1;
    return ZoneSide * zoneRow + zoneCol;
}

} // namespace

int TStreamDati::GetKMapRows() const
{
    return std::clamp<int32_t>(NumeroRighe, 0, KMapRowCapacity - 1);
}

int TStreamDati::GetKMapColumns() const
{
    return std::clamp<int32_t>(NumeroColonne, 0, KMapWidth);
}

namespace {

// The ECU's map holds the rows shown and one extra row below them (row `rows`), and the columns
// shown; nothing outside it is read or written.
bool CellInRange(int row, int col, int rows, int cols)
{
    return row >= 0 && col >= 0 && row <= rows && col < cols && row < TStreamDati::KMapRowCapacity &&
           col < TStreamDati::KMapWidth;
}

bool AxisInRange(int i, int last)
{
    return i >= 0 && i <= last && i < TStreamDati::KMapWidth;
}

} // namespace

unsigned TStreamDati::GetKMapCell(int row, int col) const
{
    if (!CellInRange(row, col, GetKMapRows(), GetKMapColumns()))
        return 0;
    return static_cast<uint32_t>(MappaK[row * KMapWidth + col]);
}

void TStreamDati::SetKMapCell(int row, int col, unsigned value)
{
    if (!CellInRange(row, col, GetKMapRows(), GetKMapColumns()))
        return;
    WriteCellThrough(MappaK[row * KMapWidth + col], Spec(KMapParam), row, col, std::min(value, MaxCell),
                     TMark::Always);
}

unsigned TStreamDati::GetKMapRpmAxis(int i) const
{
    return AxisInRange(i, GetKMapColumns()) ? static_cast<uint32_t>(RifGiriK[i]) : 0;
}

void TStreamDati::SetKMapRpmAxis(int i, int rpm)
{
    if (AxisInRange(i, GetKMapColumns()))
        WriteElementThrough(RifGiriK[i], Spec(RpmAxisParam, psWord | psSigned), i, rpm, TMark::Always);
}

// The axis is kept signed by the ECU; a negative breakpoint means no time, not a huge one.
double TStreamDati::GetKMapTinjAxis(int i) const
{
    if (!AxisInRange(i, GetKMapRows()))
        return 0;
    return TimeFromRaw(std::max<int32_t>(RifTempiK[i], 0));
}

void TStreamDati::SetKMapTinjAxis(int i, double ms)
{
    if (!AxisInRange(i, GetKMapRows()))
        return;
    const auto raw = TimeToRaw(std::max(ms, 0.0));
    if (raw)
        WriteElementThrough(RifTempiK[i], Spec(TinjAxisParam, psWord | psSigned), i,
                            std::min<int64_t>(*raw, MaxTinjRaw), TMark::Always);
}

int TStreamDati::GetAutoCalibCorrection(unsigned row, unsigned col) const
{
    return row < ZoneSide && col < ZoneSide ? MappaCorrAutotaratura[row * ZoneSide + col] : 0;
}

void TStreamDati::SetAutoCalibCorrection(unsigned row, unsigned col, int value)
{
    if (row >= ZoneSide || col >= ZoneSide)
        return;
    WriteCellThrough(MappaCorrAutotaratura[row * ZoneSide + col], Spec(AutoCalibParam, psSigned),
                     static_cast<int>(row), static_cast<int>(col), value, TMark::Always);
}

// Moves every K-map cell of the zone by delta (a cell that would leave 0..255 stays), then the
// zone's own correction.
void TStreamDati::AddAutoCalibCorrection(unsigned row, unsigned col, int delta)
{
    if (row >= ZoneSide || col >= ZoneSide)
        return;
    const int zone = ZoneSide * static_cast<int>(row) + static_cast<int>(col);
    const int rows = GetKMapRows();
    const int cols = GetKMapColumns();
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (AutoCalibZone(r, c) != zone)
                continue;
            const int64_t v = int64_t(GetKMapCell(r, c)) + delta;
            if (v >= 0 && v <= MaxCell)
                SetKMapCell(r, c, static_cast<unsigned>(v));
        }
    }
    const int64_t corrected = int64_t(GetAutoCalibCorrection(row, col)) + delta;
    SetAutoCalibCorrection(row, col, static_cast<int>(std::clamp<int64_t>(corrected, INT32_MIN, INT32_MAX)));
}
