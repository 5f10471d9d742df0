// The K-map blocks of a transfer: the map's size, its two axes, the open-loop times and the map.
#include "TransferBlocks.h"

#include "ResourceFunctions.h"

#include <algorithm>
#include <array>

namespace {

// Parameter index shared by the size query, which sends the low byte of ParamIdTable at this
// index, and by the size and map blocks in KMapBlocks.
constexpr int KMapParam = 84;
constexpr uint8_t MapShapeCommand = 4;
const char* const KMapSection = "MappaCoefficientiK";
// Default injection-time axis in milliseconds, ascending; TinjAxisDefaults converts entry i
// through TimeToRaw for each row it fills.
const double TinjAxisMs[12] = {2.0, 2.5, 3.0, 3.5, 4.5, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0};
constexpr double OpenLoopMs = 30;

// The built-in K map, 13 rows of 12 cells: the first cells of each row, then one value repeated.
std::array<int32_t, TStreamDati::KMapWidth> BuiltinKMapRow(int r)
{
    // Each row is Head copied into the leading cells with Rest in every remaining cell; row 1, for
    // example, becomes 124, 126, 126, 128, then 130 to the end.
    struct TRow
    {
        std::vector<int32_t> Head;
        int32_t Rest;
    };
    // Indexed directly by r, so r must lie in 0 to KMapRowCapacity - 1.
    static const TRow rows[TStreamDati::KMapRowCapacity] = {
        {{120}, 123},
        {{124, 126, 126, 128}, 130},
        {{134, 136, 136}, 139},
        {{141, 143, 143, 147}, 149},
        {{141, 143, 143, 147}, 149},
        {{142, 143, 143, 147}, 149},
        {{138, 140, 140, 143}, 145},
        {{124, 126, 126, 129}, 130},
        {{119, 121, 121}, 125},
        {{114, 115, 115, 119}, 120},
        {{113, 114, 114}, 118},
        {{113, 114, 114}, 118},
        {{113, 114, 114}, 118},
    };
    std::array<int32_t, TStreamDati::KMapWidth> row{};
    row.fill(rows[r].Rest);
    std::copy(rows[r].Head.begin(), rows[r].Head.end(), row.begin());
    return row;
}

// Rows are held as count minus one, so 0 means a single row; columns must be 1 to KMapWidth, the
// bounds of the storage MoveKMap indexes.
bool SizeUsable(int rowsLessOne, int columns)
{
    return rowsLessOne >= 0 && rowsLessOne < TStreamDati::KMapRowCapacity && columns >= 1
        && columns <= TStreamDati::KMapWidth;
}

// The size as the ECU reports it; false when it does not answer or reports a size the map
// cannot hold (no rows, no columns).
bool AskMapShape(TStreamDati& d, int& rowsLessOne, int& columns)
{
    // One byte goes out, the low byte of the map's parameter id; the same two bytes then carry the
    // answer, columns in data[0] and rows in data[1].
    uint8_t data[2] = {static_cast<uint8_t>(ParamIdTable[KMapParam] & 0xFF), 0};
    int len = 1;
    if (!d.Protocol()->SendCommand(MapShapeCommand, data, &len, 2))
        return false;
    if (data[0] == 0 || data[1] == 0)
        return false;
    // Both are clamped to what the map can hold: a report of 5 rows gives rowsLessOne 4, and more
    // rows than KMapRowCapacity gives KMapRowCapacity - 1.
    columns = std::min<int>(data[0], TStreamDati::KMapWidth);
    rowsLessOne = std::min<int>(data[1] - 1, TStreamDati::KMapRowCapacity - 1);
    return true;
}

// Mode code for ResizeKMapRow when file and ECU column counts differ: file 6 into ECU 12 gives 1,
// file 10 gives 3; file 12 into ECU 6 gives 2, into ECU 10 gives 4; any other pair gives 0.
int ResizeModeFor(int fileColumns, int ecuColumns)
{
    const unsigned n = unsigned(fileColumns), c = unsigned(ecuColumns);
    if (n < c)
        return n == 6 ? 1 : n == 10 ? 3 : 0;
    if (n > c)
        return c == 6 ? 2 : c == 10 ? 4 : 0;
    return 0;
}

// Settles the size in run order: file or built-in size on load, save to file, then the ECU's size,
// which replaces the loaded one whenever it answers. Only the write branch sets KMapResizeMode
// non-zero.
void MoveKMapSize(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    if (!BlockSelected(d, block, run))
        return;
    if (RunLoads(run)) {
        const int32_t rows = ResourceFunctionTable.GetDefRowKMap ? ResourceFunctionTable.GetDefRowKMap() : 0;
        const int32_t cols = ResourceFunctionTable.GetDefColKMap ? ResourceFunctionTable.GetDefColKMap() : 0;
        int32_t fileRows = rows, fileCols = cols;
        d.IniReadInteger(fileRows, "NumeroRighe", KMapSection);
        d.IniReadInteger(fileCols, "NumeroColonne", KMapSection);
        // A size the map cannot hold is refused: the built-in size stands.
        const bool usable = SizeUsable(fileRows, fileCols);
        d.NumeroRighe = usable ? fileRows : rows;
        d.NumeroColonne = usable ? fileCols : cols;
        d.KMapResizeMode = 0;
    }
    if (run.Mode & TStreamDati::tmSaveFile) {
        d.IniWriteInteger(d.NumeroRighe, "NumeroRighe", KMapSection);
        d.IniWriteInteger(d.NumeroColonne, "NumeroColonne", KMapSection);
    }
    // Without an ECU direction or a live connection, the loaded or file size stands.
    if (!(run.Mode & (TStreamDati::tmReadEcu | TStreamDati::tmWriteEcu)) || !d.Protocol()->IsConnected())
        return;
    int rowsLessOne = 0, columns = 0;
    if (!AskMapShape(d, rowsLessOne, columns))
        return;
    // Cleared before the direction branches so a read-only run carries no earlier resize mode into
    // MoveKMap.
    d.KMapResizeMode = 0;
    if (run.Mode & TStreamDati::tmReadEcu) {
        d.NumeroRighe = rowsLessOne;
        d.NumeroColonne = columns;
    }
    if (run.Mode & TStreamDati::tmWriteEcu) {
        d.NumeroRighe = rowsLessOne;
        // Must run before NumeroColonne is overwritten, since it compares the file's column count
        // with the ECU's.
        d.KMapResizeMode = ResizeModeFor(d.NumeroColonne, columns);
        d.NumeroColonne = columns;
    }
}

int Rows(const TStreamDati& d) { return d.GetKMapRows(); }
int Columns(const TStreamDati& d) { return d.GetKMapColumns(); }

void TinjAxisDefaults(TStreamDati& d, int32_t* a)
{
    for (int i = 0; i < d.GetKMapRows() && i < TStreamDati::KMapWidth; ++i) {
        // A time TimeToRaw cannot convert leaves that axis entry as it was.
        if (const auto raw = d.TimeToRaw(TinjAxisMs[i]))
            a[i] = static_cast<int32_t>(*raw);
    }
}

void RpmAxisDefaults(TStreamDati& d, int32_t* a)
{
    const unsigned cols = unsigned(d.GetKMapColumns());
    // Evenly spaced up to 6000 in integer steps: 12 columns give 500, 1000, ... 6000; 7 columns
    // give 857, 1714, ... 6000. Zero columns writes nothing.
    for (unsigned i = 0; i < cols; ++i)
        a[i] = static_cast<int32_t>((6000 * i + 6000) / cols);
}

void OpenLoopDefaults(TStreamDati& d, int32_t* a)
{
    const auto raw = d.TimeToRaw(OpenLoopMs);
    // All KMapWidth entries get the same raw open-loop time, whatever the column count, or 0 if
    // the conversion fails.
    std::fill_n(a, TStreamDati::KMapWidth, raw ? static_cast<int32_t>(*raw) : 0);
}

QByteArray CellKey(int r, int c)
{
    return QByteArrayLiteral("MappaK") + QByteArray::number(r) + '_' + QByteArray::number(c);
}

void MoveKMap(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    // Each pass handles one row, GetKMapRows() + 1 in all; progress advances once per row whether
    // or not the block is selected.
    const int rowCount = d.GetKMapRows() + 1;
    const ParamSpec progressSpec = FullBlockSpec(block);
    if (!BlockSelected(d, block, run)) {
        for (int r = 0; r < rowCount; ++r)
            d.AddTransferProgress(static_cast<int>(progressSpec), d.TransferGrandTotal, run.Progress);
        return;
    }
    ComSerGas* p = d.Protocol();
    const ParamSpec spec = BlockSpec(d, block);
    for (int r = 0; r < rowCount; ++r) {
        int32_t* row = d.MappaK + r * TStreamDati::KMapWidth;
        if (RunLoads(run)) {
            const auto builtin = BuiltinKMapRow(r);
            std::copy(builtin.begin(), builtin.end(), row);
            for (int c = 0; c < TStreamDati::KMapWidth; ++c)
                d.IniReadInteger(row[c], CellKey(r, c).constData(), KMapSection);
        }
        if (run.Mode & TStreamDati::tmReadEcu) {
            // The buffer starts as the current row, so cells the reply leaves alone keep their
            // values; only the first GetKMapColumns cells come back, and none when the ECU
            // rejected the read.
            std::array<int, 256> buffer{};
            std::copy_n(row, TStreamDati::KMapWidth, buffer.begin());
            p->ReadParamAt(spec, buffer.data(), r);
            CheckReadFlags(d);
            if (!(p->GetErrorFlags() & efEcuRejected))
                std::copy_n(buffer.begin(), d.GetKMapColumns(), row);
        }
        if (run.Mode & TStreamDati::tmSaveFile) {
            for (int c = 0; c < TStreamDati::KMapWidth; ++c)
                d.IniWriteInteger(row[c], CellKey(r, c).constData(), KMapSection);
        }
        if (run.Mode & TStreamDati::tmWriteEcu) {
            // Reshapes the row by the mode MoveKMapSize chose before sending it.
            ResizeKMapRow(row, d.KMapResizeMode, d.GetKMapColumns(), TBlockResize::Row, spec);
            p->WriteParamArrayAt(spec, row, r);
            CheckWriteFlags(d);
        }
        d.AddTransferProgress(static_cast<int>(progressSpec), d.TransferGrandTotal, run.Progress);
    }
}

} // namespace

// The size block comes first and carries only its Custom mover; the map block spans
// KMapRowCapacity rows of KMapWidth cells, moved by MoveKMap.
std::vector<TTransferBlock> KMapBlocks()
{
    using enum TStreamDati::TTransferGroup;
    using D = TStreamDati;
    using E = TElement;
    constexpr int MapCells = TStreamDati::KMapRowCapacity * TStreamDati::KMapWidth;
    return {
        {.Mask = grKMap | grCalibration | grInjectors, .Param = KMapParam, .Custom = MoveKMapSize},
        {.Mask = grKMap | grInjectionTimes | grCalibration, .Section = "RiferimentiTempiK", .Key = "RifTempiK",
         .Field = Array<TStreamDati::KMapWidth, &D::RifTempiK>, .Count = 12, .Param = 55, .Kind = E::SignedWord,
         .SetDefaults = TinjAxisDefaults, .EcuCount = Rows},
        {.Mask = grKMap | grCalibration, .Section = "RiferimentiGiriK", .Key = "RifGiriK",
         .Field = Array<TStreamDati::KMapWidth, &D::RifGiriK>, .Count = 12, .Param = 61, .Kind = E::SignedWord,
         .SetDefaults = RpmAxisDefaults, .EcuCount = Columns, .Resize = TBlockResize::Axis},
        {.Mask = grKMap | grCalibration | grInjectors, .Section = "TempiKOpenLoop", .Key = "TOpenLoop",
         .Field = Array<TStreamDati::KMapWidth, &D::TOpenLoop>, .Count = 12, .Param = 127, .Kind = E::Word,
         .SetDefaults = OpenLoopDefaults, .EcuCount = Columns, .Resize = TBlockResize::Row},
        {.Mask = grKMap | grCalibration | grInjectors, .Field = Array<MapCells, &D::MappaK>,
         .Count = TStreamDati::KMapWidth, .Rows = TStreamDati::KMapRowCapacity, .Param = KMapParam, .EcuCount = Columns,
         .Custom = MoveKMap},
    };
}
