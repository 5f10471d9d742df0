#include "DrawGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace {
const QColor GridLine(0xc0, 0xc0, 0xc0);
}

TDrawGrid::TDrawGrid(QWidget* owner) : QWidget(owner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void TDrawGrid::SetColCount(int count)
{
    FColCount = std::max(1, count);
    SetSelection({LimitCol(FCurrentCol), LimitRow(FCurrentRow), FAnchorCol, FAnchorRow});
}

void TDrawGrid::SetRowCount(int count)
{
    FRowCount = std::max(1, count);
    SetSelection({LimitCol(FCurrentCol), LimitRow(FCurrentRow), FAnchorCol, FAnchorRow});
}

void TDrawGrid::SetFixed(int cols, int rows)
{
    FFixedCols = std::max(0, cols);
    FFixedRows = std::max(0, rows);
    SetSelection({FFixedCols, FFixedRows, FFixedCols, FFixedRows});
}

int TDrawGrid::LimitCol(int col) const
{
    return std::clamp(col, std::min(FFixedCols, FColCount - 1), FColCount - 1);
}

int TDrawGrid::LimitRow(int row) const
{
    return std::clamp(row, std::min(FFixedRows, FRowCount - 1), FRowCount - 1);
}

void TDrawGrid::SetCurrent(int col, int row)
{
    Select(col, row, false);
}

// Stretching the range moves its anchor; otherwise the current cell moves and the range shrinks
// to it.
void TDrawGrid::Select(int col, int row, bool extend)
{
    FAnchorCol = LimitCol(col);
    FAnchorRow = LimitRow(row);
    if (!extend) {
        FCurrentCol = FAnchorCol;
        FCurrentRow = FAnchorRow;
    }
    update();
}

TDrawGrid::TGridRect TDrawGrid::Selection() const
{
    return {std::min(FCurrentCol, FAnchorCol), std::min(FCurrentRow, FAnchorRow), std::max(FCurrentCol, FAnchorCol),
            std::max(FCurrentRow, FAnchorRow)};
}

void TDrawGrid::SetSelection(const TGridRect& range)
{
    FCurrentCol = LimitCol(range.Left);
    FCurrentRow = LimitRow(range.Top);
    FAnchorCol = LimitCol(range.Right);
    FAnchorRow = LimitRow(range.Bottom);
    update();
}

bool TDrawGrid::MouseToCell(const QPoint& point, int& col, int& row) const
{
    if (point.x() < 0 || point.y() < 0)
        return false;
    col = point.x() / (FColWidth + 1);
    row = point.y() / (FRowHeight + 1);
    return col < FColCount && row < FRowCount;
}

bool TDrawGrid::IsActiveControl() const
{
    return hasFocus() && window()->isActiveWindow();
}

void TDrawGrid::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (OnKeyDown)
        OnKeyDown(key, modifiers);
    const bool extend = modifiers & Qt::ShiftModifier;
    const int col = extend ? FAnchorCol : FCurrentCol;
    const int row = extend ? FAnchorRow : FCurrentRow;
    switch (key) {
    case Qt::Key_Up:
        Select(col, row - 1, extend);
        return;
    case Qt::Key_Down:
        Select(col, row + 1, extend);
        return;
    case Qt::Key_Left:
        Select(col - 1, row, extend);
        return;
    case Qt::Key_Right:
        Select(col + 1, row, extend);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (OnKeyPress)
            OnKeyPress(QChar(u'\r'));
        return;
    default:
        break;
    }
    if (OnKeyPress && !event->text().isEmpty())
        OnKeyPress(event->text().at(0));
    QWidget::keyPressEvent(event);
}

void TDrawGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    int col = 0;
    int row = 0;
    if (event->button() == Qt::LeftButton && MouseToCell(event->position().toPoint(), col, row) &&
        col >= FFixedCols && row >= FFixedRows)
        Select(col, row, event->modifiers() & Qt::ShiftModifier);
}

void TDrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    int col = 0;
    int row = 0;
    if ((event->buttons() & Qt::LeftButton) && MouseToCell(event->position().toPoint(), col, row) &&
        col >= FFixedCols && row >= FFixedRows)
        Select(col, row, true);
}

void TDrawGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick(event->position().toPoint());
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
            if (!event->rect().intersects(cell.adjusted(0, 0, 1, 1)))
                continue;
            painter.fillRect(cell, Qt::white);
            if (DrawCell) {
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
