// A grid of equal cells drawn by its owner: ColCount x RowCount cells of DefaultColWidth x
// DefaultRowHeight pixels with a one-pixel line after each, and a handler that draws every cell.
// The configuration window's maps and tables are such grids.
#pragma once

#include <QRect>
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitCells();

    int FColCount = 5;
    int FRowCount = 5;
    int FColWidth = 64;
    int FRowHeight = 24;
    TDrawCell DrawCell;
    TDrawOver DrawOver;
};
