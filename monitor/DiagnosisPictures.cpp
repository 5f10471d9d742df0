/*
 * Draws the diagnosis pictures with QPainter instead of loading images. Paint picks one drawing
 * for each TDiagnosisPicture value, built from Drawn, which gives a transparent antialiased
 * pixmap, and Plate, which draws a rounded box with a vertical gradient; the injector, switch and
 * test pictures add their own shapes on top. DiagnosisPicture draws each picture on its first
 * request and hands out the cached pixmap after that.
 */
#include "DiagnosisPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <map>

namespace {

// The palette shared by every picture; Steel and Navy form the dark plates, Green and Alarm the
// good and bad states.
const QColor Navy(0x17, 0x33, 0x5c);
const QColor Steel(0x3d, 0x6a, 0x9e);
const QColor Frost(0xe8, 0xf1, 0xfa);
const QColor Slate(0x8a, 0x96, 0xa3);
const QColor Green(0x2e, 0xa0, 0x4f);
const QColor Alarm(0xe1, 0x1f, 0x26);

template <typename Paint>
QPixmap Drawn(int width, int height, Paint paint)
{
    // Filled with transparent first, so the corners outside a rounded shape stay see-through.
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return pixmap;
}

void Plate(QPainter& painter, const QRectF& box, qreal radius, const QColor& top, const QColor& bottom,
           const QColor& edge)
{
    // The gradient runs from the box's top edge to its bottom edge; the 1.5 pixel edge pen reaches
    // 0.75 pixels outside the box, which is why callers inset it by at least 1 pixel.
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(QPen(edge, 1.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
}

// An injector seen from the side: connector, body and nozzle, in one colour.
QPixmap InjectorPicture(const QColor& colour)
{
    // On a 26 by 40 pixmap: connector from y 1 to 9, body from 9 to 29, and a nozzle narrowing
    // from 8 to 3 pixels wide down to y 38.
    return Drawn(26, 40, [&](QPainter& p) {
        p.setPen(QPen(colour.darker(160), 1.2));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(7, 1, 12, 8), 2, 2);   // connector
        p.drawRoundedRect(QRectF(4, 9, 18, 20), 4, 4);  // body
        QPainterPath nozzle;
        nozzle.moveTo(9, 29);
        nozzle.lineTo(17, 29);
        nozzle.lineTo(14.5, 38);
        nozzle.lineTo(11.5, 38);
        nozzle.closeSubpath();
        p.drawPath(nozzle);
    });
}

// A round switch face: a tick-like bar for an injector at work, a cross for an excluded one.
QPixmap SwitchPicture(const QColor& colour, bool crossed)
{
    // The 24 pixel circle sits 2 pixels inside the 28 pixel square, leaving room for its edge pen.
    return Drawn(28, 28, [&](QPainter& p) {
        p.setPen(QPen(colour.darker(150), 1.5));
        p.setBrush(colour);
        p.drawEllipse(QRectF(2, 2, 24, 24));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        if (crossed) {
            p.drawLine(QPointF(9, 9), QPointF(19, 19));
            p.drawLine(QPointF(19, 9), QPointF(9, 19));
        } else {
            p.drawLine(QPointF(14, 7), QPointF(14, 21));
        }
    });
}

// Start: a triangle on green; stop: a square on red.
QPixmap TestPicture(bool stop)
{
    return Drawn(44, 44, [&](QPainter& p) {
        const QColor face = stop ? Alarm : Green;
        // The face gets lighter at the top and darker at the edge, both taken from the same
        // colour.
        Plate(p, QRectF(2, 2, 40, 40), 9, face.lighter(125), face, face.darker(150));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        if (stop) {
            p.drawRect(QRectF(14, 14, 16, 16));
        } else {
            QPainterPath play;
            play.moveTo(16, 12);
            play.lineTo(32, 22);
            play.lineTo(16, 32);
            play.closeSubpath();
            p.drawPath(play);
        }
    });
}

// Selected tabs are light Frost plates, unselected tabs and buttons dark Steel-to-Navy plates; a
// value not listed gives an empty pixmap.
QPixmap Paint(TDiagnosisPicture picture)
{
    switch (picture) {
    case TDiagnosisPicture::TabSelected:
        return Drawn(220, 44, [](QPainter& p) { Plate(p, QRectF(1, 1, 218, 42), 10, Frost, Frost.darker(115), Steel); });
    case TDiagnosisPicture::TabNotSelected:
        return Drawn(220, 44, [](QPainter& p) { Plate(p, QRectF(1, 1, 218, 42), 10, Steel, Navy, Navy); });
    case TDiagnosisPicture::Button:
        return Drawn(140, 36, [](QPainter& p) { Plate(p, QRectF(1, 1, 138, 34), 8, Steel, Navy, Navy); });
    case TDiagnosisPicture::Injector:
        return InjectorPicture(Frost.darker(108));
    case TDiagnosisPicture::InjectorOk:
        return InjectorPicture(Green);
    case TDiagnosisPicture::InjectorKo:
        return InjectorPicture(Alarm);
    case TDiagnosisPicture::InjectorOn:
        return SwitchPicture(Green, false);
    case TDiagnosisPicture::InjectorOff:
        return SwitchPicture(Alarm, true);
    case TDiagnosisPicture::TimePlate:
        return Drawn(46, 20, [](QPainter& p) { Plate(p, QRectF(1, 1, 44, 18), 5, Qt::white, Frost, Slate); });
    case TDiagnosisPicture::TestStart:
        return TestPicture(false);
    case TDiagnosisPicture::TestStop:
        return TestPicture(true);
    }
    return {};
}

} // namespace

QPixmap DiagnosisPicture(TDiagnosisPicture picture)
{
    // Held for the whole process, so each picture is painted at most once; callers receive copies
    // of the stored pixmap.
    static std::map<TDiagnosisPicture, QPixmap> drawn;
    auto it = drawn.find(picture);
    if (it == drawn.end())
        it = drawn.emplace(picture, Paint(picture)).first;
    return it->second;
}
