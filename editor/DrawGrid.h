// A grid of equal cells drawn by its owner: ColCount x RowCount cells of DefaultColWidth x
// DefaultRowHeight pixels with a one-pixel line after each, and a handler that draws every cell.
// The configuration window's maps and tables are such grids. The cells beyond the fixed rows and
// columns can be selected: the current cell, and a range from an anchor to it, chosen with the
// mouse or with the arrow keys (Shift stretches the range).
#pragma once

#include <QRect>
#include <QChar>
#include <QWidget>

#include <functional>

class QPainter;

class TDrawGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TDrawGrid(QWidget* owner = nullptr);

    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    void SetColCount(int count);
    void SetRowCount(int count);
    int DefaultColWidth() const { return FColWidth; }
    int DefaultRowHeight() const { return FRowHeight; }

    // The client rectangle of a cell, without its grid line.
    QRect CellRect(int col, int row) const;

    // Fits the cells to the grid: with a width, the grid takes it first; then the cells share the
    // client size, and the grid shrinks to hold them exactly.
    void Fit(int width = -1);

    // Draws one cell; without a handler a cell is left blank.
    using TDrawCell = std::function<void(QPainter&, int col, int row, const QRect&)>;
    void SetDrawCell(TDrawCell draw) { DrawCell = std::move(draw); }
    // Draws over the cells (the operating-point ball).
    using TDrawOver = std::function<void(QPainter&)>;
    void SetDrawOver(TDrawOver draw) { DrawOver = std::move(draw); }

    // ---- Selection (grid coordinates, fixed cells excluded)
    struct TGridRect
    {
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;
        bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
        int Columns() const { return Right - Left + 1; }
        int Rows() const { return Bottom - Top + 1; }
        bool operator==(const TGridRect&) const = default;
    };
    int FixedCols() const { return FFixedCols; }
    int FixedRows() const { return FFixedRows; }
    void SetFixed(int cols, int rows);
    int Col() const { return FCurrentCol; }
    int Row() const { return FCurrentRow; }
    // Moves the current cell there and makes it the whole selection.
    void SetCurrent(int col, int row);
    TGridRect Selection() const;
    // The range from its top-left (the current cell) to its bottom-right (the anchor), each end
    // limited to the grid.
    void SetSelection(const TGridRect& range);
    // The cell under a client point; false outside the cells.
    bool MouseToCell(const QPoint& point, int& col, int& row) const;
    // Drawn as the active control: the grid has the focus in the active window.
    bool IsActiveControl() const;

    // The owner's handlers: a typed character (Enter is '\r'), a double-click at a client point,
    // and a key before
    // the grid moves its current cell for it.
    std::function<void(QChar)> OnKeyPress;
    std::function<void(const QPoint&)> OnDblClick;
    std::function<void(int key, Qt::KeyboardModifiers)> OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitCells();
    void Select(int col, int row, bool extend);
    int LimitCol(int col) const;
    int LimitRow(int row) const;

    int FColCount = 5;
    int FRowCount = 5;
    int FColWidth = 64;
    int FRowHeight = 24;
    int FFixedCols = 0;
    int FFixedRows = 0;
    int FCurrentCol = 0;
    int FCurrentRow = 0;
    int FAnchorCol = 0;
    int FAnchorRow = 0;
    TDrawCell DrawCell;
    TDrawOver DrawOver;
};
