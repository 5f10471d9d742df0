/*
 * Paints a rounded rectangle filled with BrushColor and outlined in PenColor; each setter stores
 * its value and repaints, and mouse events pass through to the widgets beneath.
 */
#include "Shape.h"

#include <QPainter>

#include <algorithm>

TShape::TShape(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::SetBrushColor(const QColor& color)
{
    FBrushColor = color;
    update();
}

void TShape::SetPenColor(const QColor& color)
{
    FPenColor = color;
    update();
}

void TShape::SetPenWidth(int width)
{
    FPenWidth = std::max(width, 0);
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(FBrushColor);
    if (FPenWidth > 0)
        painter.setPen(QPen(FPenColor, FPenWidth));
    else
        painter.setPen(Qt::NoPen);
    // Corners rounded by a quarter of the shorter side, as a classic rounded rectangle.
    const qreal inset = FPenWidth / 2.0;
    // Inset by half the pen so the outline stays inside; 100 by 40 with pen 2 gives a 98 by 38 box
    // and radius 9.5.
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = std::min(box.width(), box.height()) / 4.0;
    painter.drawRoundedRect(box, radius, radius);
}
