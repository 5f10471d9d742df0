/*
 * Paints a grid of equal cells whose size comes from dividing the widget's size by the counts.
 * Each cell is filled white, handed to DrawCell, and followed by a grid line on its right and
 * bottom. DrawOver paints last, above every cell.
 */
#include "DrawGrid.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace {
const QColor GridLine(0xc0, 0xc0, 0xc0);
}

TDrawGrid::TDrawGrid(QWidget* owner) : QWidget(owner)
{
    // paintEvent fills its whole dirty rectangle itself, so Qt can skip erasing the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void TDrawGrid::SetColCount(int count)
{
    // A count of at least 1 keeps the divisions in FitCells from dividing by zero.
    FColCount = std::max(1, count);
    update();
}

void TDrawGrid::SetRowCount(int count)
{
    FRowCount = std::max(1, count);
    update();
}

QRect TDrawGrid::CellRect(int col, int row) const
{
    return QRect(col * (FColWidth + 1), row * (FRowHeight + 1), FColWidth, FRowHeight);
}

void TDrawGrid::Fit(int width)
{
    if (width > 0)
        setFixedWidth(width);
    FitCells();
}

void TDrawGrid::FitCells()
{
    // Each cell gets its share of the size minus its one-pixel line. For example, width 330 over 5
    // columns gives 65.
    FColWidth = std::max(1, width() / FColCount - 1);
    FRowHeight = std::max(1, height() / FRowCount - 1);
    update();
}

void TDrawGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitCells();
}

void TDrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    for (int row = 0; row < FRowCount; ++row)
        for (int col = 0; col < FColCount; ++col) {
            const QRect cell = CellRect(col, row);
            // The rectangle is widened by one pixel so that a cell is repainted even when only its
            // grid line is dirty.
            if (!event->rect().intersects(cell.adjusted(0, 0, 1, 1)))
                continue;
            painter.fillRect(cell, Qt::white);
            if (DrawCell) {
                // Saving and restoring the painter keeps the handler's pen, brush or clip changes
                // away from the grid lines and from later cells.
                painter.save();
                DrawCell(painter, col, row, cell);
                painter.restore();
            }
            painter.setPen(GridLine);
            painter.drawLine(cell.right() + 1, cell.top(), cell.right() + 1, cell.bottom() + 1);
            painter.drawLine(cell.left(), cell.bottom() + 1, cell.right() + 1, cell.bottom() + 1);
        }
    if (DrawOver)
        DrawOver(painter);
}
