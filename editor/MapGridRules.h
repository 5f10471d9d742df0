// The rules of each map grid of the configuration window: what a cell shows and in which colours,
// what the cell dialog proposes for the selection, and how the typed value changes the cells
// through the data module, which writes every changed cell to the ECU at once. The grid widget
// (TDrawGrid) is the same for all; each grid's rules are one class here. The K map's rules also
// keep its colour range and do its undo snapshots, clipboard copy and paste.
#pragma once

#include "DrawGrid.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TStreamDati;

// How one cell is drawn.
struct TCellLook
{
    QString Text;
    QColor Fill;
    QColor Ink;
    Qt::Alignment Align = Qt::AlignCenter;
    int RightMargin = 0; // with right alignment
};

class TMapGridRules
{
public:
    explicit TMapGridRules(TStreamDati& data) : Data(data) {}
    virtual ~TMapGridRules() = default;

    static const QColor FixedColour;     // RGB(128, 255, 255)
    static const QColor SelectedColour;  // blue, the selection of the grids other than the K map
    static const QColor GridBackground;  // white
    static const QColor GridFont;        // black

    // active: the grid is the window's active control.
    virtual TCellLook Look(const TDrawGrid& grid, int col, int row, bool active) const = 0;

    // What the cell dialog proposes for the grid's selection; nullopt when nothing is edited.
    struct TRequest
    {
        double Value = 0;
        bool Real = false;
        int Mode = 0;
    };
    virtual std::optional<TRequest> Request(const TDrawGrid&) const { return std::nullopt; }
    // Changes the selected cells by the value in the mode and writes them.
    virtual void Apply(const TDrawGrid&, int /*mode*/, double /*value*/) {}

protected:
    TStreamDati& Data;
};

// The K map: rpm breakpoints in row 0, injection-time breakpoints in column 0, coefficients 0..255
// in heat colours. The ECU's map holds one row more than the grid shows (the extra row, map row
// GetKMapRows()): an edit of the last shown row writes the same values into it, a paste may reach
// it, an undo leaves it alone; nothing outside the map is ever written.
class TKMapRules : public TMapGridRules
{
public:
    using TMapGridRules::TMapGridRules;
    static constexpr int SnapshotSide = 12;
    using TSnapshot = std::vector<int32_t>;
    static const QColor InfoBackground; // the system's tooltip background

    TCellLook Look(const TDrawGrid& grid, int col, int row, bool active) const override;
    std::optional<TRequest> Request(const TDrawGrid& grid) const override;
    void Apply(const TDrawGrid& grid, int mode, double value) override;
    // The same on a range of map cells (map coordinates).
    void ApplyToCells(int top, int left, int bottom, int right, int mode, int value);
    static int NewCell(int mode, int x, int value);

    // The colour range over the shown cells.
    void UpdateColourRange();
    int KMapMin = 0;
    int KMapMax = 0;
    QColor HeatColour(unsigned value) const;

    // The cells of rows 0..11 and columns 0..11 as they are now.
    TSnapshot Snapshot() const;
    // Writes back the shown cells that differ from the snapshot.
    void Restore(const TSnapshot& snapshot);

    // The clipboard text of a range of map cells.
    QString CopyText(int top, int left, int bottom, int right) const;
    // Writes the lines of a pasted text, `width` fields each, from map cell (r0, c0); fields that
    // are no number are skipped and cells outside the map dropped.
    void Paste(const std::vector<QString>& lines, int width, int r0, int c0);
};

// The emission thresholds: the reference row (grid row 1) and the three rows of the threshold map.
class TEmissionRules : public TMapGridRules
{
public:
    using TMapGridRules::TMapGridRules;
    TCellLook Look(const TDrawGrid& grid, int col, int row, bool active) const override;
    std::optional<TRequest> Request(const TDrawGrid& grid) const override;
    void Apply(const TDrawGrid& grid, int mode, double value) override;
};

// A temperature-correction table: column c holds breakpoint and correction 8 - c; column 8 the
// correction beyond the last breakpoint. Row 0 edits breakpoints (kept strictly in order by what
// the data module will store), row 1 the corrections (0..200 stored, -100..100 shown).
class TTempCorrectionRules : public TMapGridRules
{
public:
    enum class TSensor { Gas, Reducer };
    TTempCorrectionRules(TStreamDati& data, TSensor sensor, std::function<int()> liveColumn)
        : TMapGridRules(data), Sensor(sensor), LiveColumn(std::move(liveColumn))
    {
    }
    static constexpr int Columns = 9;
    TCellLook Look(const TDrawGrid& grid, int col, int row, bool active) const override;
    std::optional<TRequest> Request(const TDrawGrid& grid) const override;
    void Apply(const TDrawGrid& grid, int mode, double value) override;

private:
    int Point(unsigned i) const;
    int StoredPoint(unsigned i, int degrees) const;
    unsigned Correction(unsigned i) const;
    TSensor Sensor;
    std::function<int()> LiveColumn;
};

// The split-fuel table: gas-pressure breakpoints in row 0 (real, kept strictly in order by what
// the data module will store) and the values 0..25 in row 1.
class TSplitFuelRules : public TMapGridRules
{
public:
    TSplitFuelRules(TStreamDati& data, std::function<int()> liveColumn)
        : TMapGridRules(data), LiveColumn(std::move(liveColumn))
    {
    }
    static constexpr int Columns = 10;
    TCellLook Look(const TDrawGrid& grid, int col, int row, bool active) const override;
    std::optional<TRequest> Request(const TDrawGrid& grid) const override;
    void Apply(const TDrawGrid& grid, int mode, double value) override;

private:
    std::function<int()> LiveColumn;
};

// The differential-pressure table: never shown, draws and edits nothing.
class TPressDiffRules : public TMapGridRules
{
public:
    using TMapGridRules::TMapGridRules;
    TCellLook Look(const TDrawGrid&, int, int, bool) const override { return {{}, GridBackground, GridFont}; }
};
