// Build tool: draws the pictures of the program's own windows (main background, picture buttons,
// status icons, live indicators, panel frame) as PNG files into a folder, writes the Qt resource list that names
// them, and draws the program's icon (vornc.png) for installation.
//
// ProgramPictures --folder <folder>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QtMath>

#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The palette every picture draws from: Frost is the light line colour, Amber the accent, Alarm
// the error red, Slate the colour of switched-off states.
const QColor Navy(0x17, 0x33, 0x5c);
const QColor Steel(0x3d, 0x6a, 0x9e);
const QColor Teal(0x2f, 0xa4, 0xa9);
const QColor Amber(0xf2, 0xa2, 0x2c);
const QColor Frost(0xe8, 0xf1, 0xfa);
const QColor Slate(0x8a, 0x96, 0xa3);
const QColor Alarm(0xe1, 0x1f, 0x26);

// Any failure prints one line on standard error and ends the tool with status 1, so a caller
// running it sees a non-zero exit code.
[[noreturn]] void Fail(const QString& message)
{
    std::fprintf(stderr, "ProgramPictures: %s\n", qPrintable(message));
    std::exit(1);
}

// A transparent picture of the given size, painted by paint(QPainter&) with antialiasing.
template <typename Paint>
QImage Drawn(int width, int height, Paint paint)
{
    // Premultiplied ARGB filled with Qt::transparent leaves every pixel the painter does not touch
    // at zero alpha, so the saved PNG keeps a see-through background.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // The painter must be finished before the image leaves the function, otherwise the returned
    // copy could miss the last strokes.
    painter.end();
    return image;
}

// A rounded plate shaded from top to bottom, with its edge line.
void Plate(QPainter& painter, const QRectF& box, qreal radius, const QColor& top, const QColor& bottom,
           const QPen& edge)
{
    // The gradient runs from the box's own top edge to its bottom edge, so top and bottom colours
    // shade it vertically wherever the box sits in the picture.
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(edge);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
}

// The colour is taken by value, so the shared palette constants such as Navy stay unchanged and
// each call returns a translucent copy.
QColor WithAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// ---------------------------------------------------------------------------------------------
// Glyphs: line drawings in a 128 x 128 box, in the line colour with one accent.

struct TInk
{
    QColor Line;
    QColor Accent;
};

QPen LinePen(const QColor& colour, qreal width)
{
    // Round caps and joins give every glyph stroke soft ends and corners.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Screen y grows downward, so the sine is negated: 0 degrees points right and 90 points up;
// OnCircle((64, 68), 24, 90) gives (64, 44).
QPointF OnCircle(const QPointF& centre, qreal radius, qreal degrees)
{
    const qreal angle = qDegreesToRadians(degrees);
    return centre + QPointF(qCos(angle), -qSin(angle)) * radius;
}

// Self-calibration: a gauge with its scale and needle.
void GaugeGlyph(QPainter& painter, const TInk& ink)
{
    // The centre sits 4 pixels below the middle of the 128 box, leaving room for the arc above it.
    const QPointF centre(64, 68);
    painter.setPen(LinePen(ink.Line, 6));
    // Qt arc angles are in sixteenths of a degree and positive spans turn anticlockwise; starting
    // at 210 degrees with a span of -240 sweeps clockwise over the top to -30 degrees, leaving the
    // gauge open at the bottom.
    painter.drawArc(QRectF(centre.x() - 32, centre.y() - 32, 64, 64), 210 * 16, -240 * 16);
    painter.setPen(LinePen(ink.Line, 3.5));
    // Five ticks at 210, 150, 90, 30 and -30 degrees, between radius 20 and 25, inside the arc of
    // radius 32; the loop stops at -90.
    for (int degrees = 210; degrees >= -30; degrees -= 60)
        painter.drawLine(OnCircle(centre, 20, degrees), OnCircle(centre, 25, degrees));
    painter.setPen(LinePen(ink.Accent, 6));
    // The needle points at 50 degrees, up and to the right, in the accent colour.
    painter.drawLine(centre, OnCircle(centre, 24, 50));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink.Line);
    // The hub is filled last so it covers the needle's root.
    painter.drawEllipse(centre, 6.5, 6.5);
}

// Configuration: three sliders.
void SlidersGlyph(QPainter& painter, const TInk& ink)
{
    // One knob height per slider; the rails stand at x 42, 64 and 86 from 42 + i * 22.
    const qreal knobs[] = {52, 78, 60};
    for (int i = 0; i < 3; ++i) {
        const qreal x = 42 + i * 22;
        // The pen is set again on each pass because the knob outline below switches it to a
        // thinner one.
        painter.setPen(LinePen(ink.Line, 5));
        painter.drawLine(QPointF(x, 34), QPointF(x, 94));
        painter.setPen(LinePen(ink.Line, 3.5));
        painter.setBrush(ink.Accent);
        painter.drawEllipse(QPointF(x, knobs[i]), 8.5, 8.5);
    }
}

// Diagnosis: a stethoscope.
void StethoscopeGlyph(QPainter& painter, const TInk& ink)
{
    // The two ear tubes come down from y 32 and join in a U at (62, 76); moveTo then starts a
    // separate stroke for the hose, which ends at the bottom of the chest piece at (90, 92).
    QPainterPath tubes;
    tubes.moveTo(42, 32);
    tubes.lineTo(42, 54);
    tubes.quadTo(42, 76, 62, 76);
    tubes.quadTo(82, 76, 82, 54);
    tubes.lineTo(82, 32);
    tubes.moveTo(62, 76);
    tubes.cubicTo(62, 100, 90, 104, 90, 92);
    painter.setPen(LinePen(ink.Line, 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tubes);
    // The ear tips are filled dots at the tops of the tubes, drawn without a pen.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink.Line);
    painter.drawEllipse(QPointF(42, 30), 5, 5);
    painter.drawEllipse(QPointF(82, 30), 5, 5);
    // The chest piece comes last so its accent fill covers the end of the hose.
    painter.setPen(LinePen(ink.Line, 4.5));
    painter.setBrush(ink.Accent);
    painter.drawEllipse(QPointF(90, 82), 10, 10);
}

// Charts: axes and a line chart with its points.
void ChartGlyph(QPainter& painter, const TInk& ink)
{
    painter.setPen(LinePen(ink.Line, 5));
    painter.setBrush(Qt::NoBrush);
    // The axes form an L from the top of the y axis down to the origin at (34, 94) and out to x
    // 96.
    painter.drawPolyline(QPolygonF({QPointF(34, 32), QPointF(34, 94), QPointF(96, 94)}));
    const QPolygonF trace({QPointF(44, 80), QPointF(58, 60), QPointF(72, 70), QPointF(90, 42)});
    painter.setPen(LinePen(ink.Accent, 6));
    painter.drawPolyline(trace);
    // The points are drawn after the accent line so they sit over it at each bend.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink.Line);
    for (const QPointF& point : trace)
        painter.drawEllipse(point, 4.5, 4.5);
}

// Open: an open folder.
void FolderGlyph(QPainter& painter, const TInk& ink)
{
    painter.setPen(LinePen(ink.Line, 5));
    painter.setBrush(Qt::NoBrush);
    // The back outline stops at (88, 56), just above the front flap's top edge at y 58, so the
    // accent flap drawn next reads as lying in front.
    painter.drawPolyline(QPolygonF({QPointF(88, 56), QPointF(88, 46), QPointF(60, 46), QPointF(53, 38),
                                    QPointF(32, 38), QPointF(32, 90)}));
    painter.setBrush(ink.Accent);
    painter.drawPolygon(QPolygonF({QPointF(32, 90), QPointF(44, 58), QPointF(98, 58), QPointF(86, 90)}));
}

// Save: a disk.
void DiskGlyph(QPainter& painter, const TInk& ink)
{
    painter.setPen(LinePen(ink.Line, 5));
    painter.setBrush(Qt::NoBrush);
    // Five corners: the cut from (82, 32) to (94, 44) gives the disk its clipped top-right corner.
    painter.drawPolygon(QPolygonF({QPointF(34, 32), QPointF(82, 32), QPointF(94, 44), QPointF(94, 94),
                                   QPointF(34, 94)}));
    // The shutter at the top edge, unfilled, and the accent label in the lower half.
    painter.drawRect(QRectF(48, 32, 30, 18));
    painter.setBrush(ink.Accent);
    painter.drawRoundedRect(QRectF(46, 66, 36, 28), 3, 3);
}

// Firmware update: a chip with an arrow going into it.
void ChipGlyph(QPainter& painter, const TInk& ink)
{
    // Three pins per side at 51, 64 and 77, each 8 long, ending on the body's edges at 38 and 90.
    painter.setPen(LinePen(ink.Line, 4));
    for (int i = 0; i < 3; ++i) {
        const qreal along = 51 + i * 13;
        painter.drawLine(QPointF(30, along), QPointF(38, along));
        painter.drawLine(QPointF(90, along), QPointF(98, along));
        painter.drawLine(QPointF(along, 30), QPointF(along, 38));
        painter.drawLine(QPointF(along, 90), QPointF(along, 98));
    }
    painter.setPen(LinePen(ink.Line, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(38, 38, 52, 52), 6, 6);
    // The arrow runs down from y 49 to its head at y 77, pointing into the chip.
    painter.setPen(LinePen(ink.Accent, 6));
    painter.drawLine(QPointF(64, 49), QPointF(64, 77));
    painter.drawPolyline(QPolygonF({QPointF(54, 67), QPointF(64, 77), QPointF(74, 67)}));
}

// Manuals: an open book with a bookmark.
void BookGlyph(QPainter& painter, const TInk& ink)
{
    // One path traces the left page's top, its outer edge and bottom to the spine at (64, 92),
    // then the right page's bottom, outer edge and top back to (64, 44), and finally the spine
    // itself down to 92.
    QPainterPath pages;
    pages.moveTo(64, 44);
    pages.cubicTo(54, 36, 42, 36, 30, 40);
    pages.lineTo(30, 88);
    pages.cubicTo(42, 84, 54, 84, 64, 92);
    pages.cubicTo(74, 84, 86, 84, 98, 88);
    pages.lineTo(98, 40);
    pages.cubicTo(86, 36, 74, 36, 64, 44);
    pages.lineTo(64, 92);
    painter.setPen(LinePen(ink.Line, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(pages);
    painter.setPen(LinePen(ink.Line, 3));
    // Two short strokes stand for text on the left page.
    painter.drawLine(QPointF(38, 56), QPointF(56, 56));
    painter.drawLine(QPointF(38, 68), QPointF(56, 68));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink.Accent);
    // The bookmark hangs on the right page with a notch cut into its lower end.
    painter.drawPolygon(QPolygonF({QPointF(76, 39), QPointF(88, 38), QPointF(88, 64), QPointF(82, 58),
                                   QPointF(76, 64)}));
}

using TGlyph = void (*)(QPainter&, const TInk&);

// ---------------------------------------------------------------------------------------------
// Picture buttons: a rounded tile with the glyph. Not selected: steel; focused: brighter, with an
// amber ring; selected: dark and pressed down.

enum class TButtonState { NotSelected, Focused, Selected };

// Draws one 128 x 128 state of a picture button and then its glyph scaled onto the tile; the
// painter's transform is left changed since nothing is drawn after the glyph.
void PaintButton(QPainter& painter, TGlyph glyph, TButtonState state)
{
    const bool pressed = state == TButtonState::Selected;
    // The body is a 108 square at (10, 8); a pressed tile moves 3 pixels down.
    const QRectF body = QRectF(10, 8, 108, 108).translated(0, pressed ? 3 : 0);
    painter.setPen(Qt::NoPen);
    // Unpressed tiles get a soft shadow of four translucent navy copies, spread 4 down to 1, each
    // shifted down by spread and widened by spread / 2 on each side; the !pressed test in the
    // condition skips the shadow for a pressed tile.
    for (int spread = 4; spread >= 1 && !pressed; --spread) {
        painter.setBrush(WithAlpha(Navy, 18));
        painter.drawRoundedRect(body.adjusted(-spread / 2.0, spread, spread / 2.0, spread), 24, 24);
    }

    // Focused is teal to steel, pressed is navy to darker navy, not selected is steel to navy; the
    // edge is a 3.5 amber ring on focus, teal when pressed, faint frost otherwise.
    const QColor top = state == TButtonState::Focused ? Teal.lighter(115) : pressed ? Navy : Steel.lighter(112);
    const QColor bottom = state == TButtonState::Focused ? Steel : pressed ? Navy.darker(135) : Navy;
    Plate(painter, body, 22, top, bottom,
          state == TButtonState::Focused ? QPen(Amber, 3.5) : QPen(pressed ? Teal : WithAlpha(Frost, 110), 2));

    if (!pressed) {
        QPainterPath gloss;
        // The gloss covers the top half, inset 3 pixels: adjusted(3, 3, -3, -54) on the 108 body
        // gives a 102 x 51 rounded rectangle.
        gloss.addRoundedRect(body.adjusted(3, 3, -3, -body.height() / 2), 19, 19);
        QLinearGradient shine(body.topLeft(), QPointF(body.left(), body.center().y()));
        // The shine fades from white at alpha 90 (focused) or 60 to nothing at the body's vertical
        // centre.
        shine.setColorAt(0, WithAlpha(Qt::white, state == TButtonState::Focused ? 90 : 60));
        shine.setColorAt(1, WithAlpha(Qt::white, 0));
        painter.setPen(Qt::NoPen);
        painter.fillPath(gloss, shine);
    }

    const QColor line = state == TButtonState::Focused ? QColor(Qt::white) : pressed ? Frost.darker(115) : Frost;
    // Translating to the body's corner, lifted 2 pixels, and scaling by 108 / 128 = 0.84375 maps
    // the glyph's 128 box onto the tile, so a pressed tile's glyph moves down with it.
    painter.translate(body.topLeft() - QPointF(0, 2));
    painter.scale(body.width() / 128, body.height() / 128);
    glyph(painter, {line, pressed ? Amber.lighter(110) : Amber});
}

// ---------------------------------------------------------------------------------------------
// The other pictures.

void PaintMainBackground(QPainter& painter)
{
    // The sky runs diagonally from (0, 0) to (300, 600); points beyond that end, toward the lower
    // right, take the end colour because gradients pad by default.
    QLinearGradient sky(0, 0, 300, 600);
    sky.setColorAt(0, Frost);
    sky.setColorAt(1, QColor(0xc6, 0xd8, 0xec));
    painter.fillRect(0, 0, 1024, 600, sky);

    painter.setPen(Qt::NoPen);
    // A white glow of radius 420 around (900, 60) lightens the upper right.
    QRadialGradient light(QPointF(900, 60), 420);
    light.setColorAt(0, WithAlpha(Qt::white, 150));
    light.setColorAt(1, WithAlpha(Qt::white, 0));
    painter.setBrush(light);
    painter.drawRect(0, 0, 1024, 600);

    // A large faint gauge scale at the lower right, the program's motif.
    const QRectF scale(900 - 330, 640 - 330, 660, 660);
    // The 660 circle is centred at (900, 640), below the 600 bottom edge and with its right side
    // past the 1024 width, so only its upper-left part shows.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(WithAlpha(Steel, 28), 46, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(scale);
    painter.setPen(QPen(WithAlpha(Teal, 50), 12, Qt::SolidLine, Qt::FlatCap));
    // The teal arc from 100 to 145 degrees and the amber one from 145 to 160 lie on the visible
    // upper-left part of the ring.
    painter.drawArc(scale, 100 * 16, 45 * 16);
    painter.setPen(QPen(WithAlpha(Amber, 70), 12, Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(scale, 145 * 16, 15 * 16);

    QLinearGradient band(0, 0, 1024, 0);
    band.setColorAt(0, Navy);
    band.setColorAt(0.6, Steel);
    band.setColorAt(1, Teal);
    // A 6 pixel band across the top shades from navy through steel to teal.
    painter.fillRect(QRectF(0, 0, 1024, 6), band);
}

void PaintWirelessIcon(QPainter& painter)
{
    QLinearGradient fill(0, 0, 0, 74);
    fill.setColorAt(0, Teal.lighter(110));
    fill.setColorAt(1, Steel);
    painter.setPen(QPen(Frost, 2));
    painter.setBrush(fill);
    // The disc of radius 34 centred in the 74 picture leaves a 3 pixel margin for its 2 pixel
    // edge.
    painter.drawEllipse(QPointF(37, 37), 34, 34);
    const QPointF source(37, 52);
    painter.setBrush(Qt::NoBrush);
    const qreal radii[] = {11, 20, 29};
    for (int i = 0; i < 3; ++i) {
        painter.setPen(LinePen(i == 2 ? Amber : Frost, 4.5));
        const qreal r = radii[i];
        // Three arcs from 50 to 130 degrees above the source at (37, 52), radii 11, 20 and 29, the
        // outermost amber.
        painter.drawArc(QRectF(source.x() - r, source.y() - r, 2 * r, 2 * r), 50 * 16, 80 * 16);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Frost);
    painter.drawEllipse(source, 4.5, 4.5);
}

// The approval badge: a shield with a tick and three lines of "text".
void PaintApprovalBadge(QPainter& painter)
{
    // The plate fills the 120 x 60 picture with a 1 pixel margin.
    Plate(painter, QRectF(1, 1, 118, 58), 12, Steel, Navy, QPen(Frost, 1.5));

    QPainterPath shield;
    // The shield runs from its top point at (28, 9) along the right shoulder, curves down to its
    // tip at (28, 51) and back up the left side; closeSubpath joins it to the start.
    shield.moveTo(28, 9);
    shield.lineTo(44, 15);
    shield.cubicTo(44, 34, 38, 45, 28, 51);
    shield.cubicTo(18, 45, 12, 34, 12, 15);
    shield.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Teal);
    painter.drawPath(shield);
    painter.setPen(LinePen(Frost, 4));
    painter.drawPolyline(QPolygonF({QPointF(20, 29), QPointF(26, 36), QPointF(37, 22)}));

    painter.setPen(Qt::NoPen);
    const qreal lengths[] = {56, 46, 34};
    for (int i = 0; i < 3; ++i) {
        // The first line is amber, the others frost at alpha 160 and 120 (200 - 40 * i); rows sit
        // at y 15, 27 and 39 and shorten from 56 to 34.
        painter.setBrush(i == 0 ? Amber : WithAlpha(Frost, 200 - 40 * i));
        painter.drawRoundedRect(QRectF(54, 15 + i * 12, lengths[i], 6), 3, 3);
    }
}

// A shaded disc filling a square picture of the given size, lit from the upper left.
void Disc(QPainter& painter, qreal size, const QColor& colour)
{
    // The highlight centre lies toward the upper left at 0.75 and 0.6 of the half size: for a 32
    // disc (12, 9.6) with gradient radius 20.
    const qreal centre = size / 2;
    QRadialGradient fill(QPointF(centre * 0.75, centre * 0.6), size * 0.625);
    fill.setColorAt(0, colour.lighter(125));
    fill.setColorAt(1, colour.darker(115));
    painter.setPen(QPen(Frost, 1.5));
    painter.setBrush(fill);
    // Radius centre - 3 keeps the 1.5 edge pen inside the picture; a 32 disc spans 3 to 29.
    painter.drawEllipse(QPointF(centre, centre), centre - 3, centre - 3);
}

// Service indicators: a wrench on a disc; grey when off, teal when on, amber on alert; a padlock
// badge when the service is protected by a PIN.
void PaintServiceIcon(QPainter& painter, const QColor& disc, bool padlock)
{
    Disc(painter, 48, disc);

    painter.setPen(LinePen(Frost, 5));
    // The wrench handle is a diagonal stroke to (26, 22), where the open jaw starts.
    painter.drawLine(QPointF(14, 34), QPointF(26, 22));
    painter.setPen(LinePen(Frost, 3.5));
    painter.setBrush(Qt::NoBrush);
    // The jaw arc starts at 100 degrees and turns 290, leaving a 70 degree gap as the wrench's
    // opening.
    painter.drawArc(QRectF(23, 11, 14, 14), 100 * 16, 290 * 16);

    // The padlock badge sits on a navy disc at the lower right, over the end of the wrench: a
    // shackle arc above an amber body.
    if (padlock) {
        painter.setPen(QPen(Frost, 1.5));
        painter.setBrush(Navy);
        painter.drawEllipse(QPointF(37, 37), 10, 10);
        painter.setPen(LinePen(Frost, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(33.5, 30, 7, 8), 0, 180 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Amber);
        painter.drawRoundedRect(QRectF(32, 34.5, 10, 8), 1.5, 1.5);
    }
}

// Live indicators of the main window, 32 x 32 discs: the fuel in use (a petrol pump on amber, a
// gas cylinder on teal), the fuel switch (two turning arrows on steel), and the error state (an
// exclamation mark on red, a tick on teal).
void PaintPetrolFuel(QPainter& painter)
{
    Disc(painter, 32, Amber);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Frost);
    // The pump body is a frost block with a darker window near its top.
    painter.drawRoundedRect(QRectF(9, 8, 10, 16), 1.5, 1.5);
    painter.setBrush(Amber.darker(120));
    painter.drawRect(QRectF(11, 10, 6, 4));
    painter.setPen(LinePen(Frost, 2));
    painter.setBrush(Qt::NoBrush);
    // The hose leaves the pump at the right and bends down beside it.
    painter.drawPolyline(QPolygonF({QPointF(19, 11), QPointF(23, 13), QPointF(23, 21), QPointF(21, 22)}));
}

void PaintGasFuel(QPainter& painter)
{
    Disc(painter, 32, Teal);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Frost);
    painter.drawRoundedRect(QRectF(11, 11, 10, 14), 4, 4);
    // The cylinder's valve and its crossbar sit on top of the rounded body.
    painter.drawRect(QRectF(14.5, 7, 3, 4));
    painter.setPen(LinePen(Frost, 2));
    painter.drawLine(QPointF(12, 8), QPointF(20, 8));
}

void PaintFuelSwitch(QPainter& painter)
{
    Disc(painter, 32, Steel);
    const QRectF ring(9, 9, 14, 14);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(LinePen(Frost, 2.5));
    // The ring halves run 20 to 160 and 200 to 340 degrees, leaving 40 degree gaps at the sides
    // where the arrowheads sit: frost over the top, amber underneath.
    painter.drawArc(ring, 20 * 16, 140 * 16);
    painter.setPen(LinePen(Amber, 2.5));
    painter.drawArc(ring, 200 * 16, 140 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Frost);
    // The frost head on the left points down and the amber head on the right points up, so the two
    // arrows turn in a circle.
    painter.drawPolygon(QPolygonF({QPointF(6, 13), QPointF(12, 13), QPointF(9, 18)}));
    painter.setBrush(Amber);
    painter.drawPolygon(QPolygonF({QPointF(20, 19), QPointF(26, 19), QPointF(23, 14)}));
}

void PaintError(QPainter& painter)
{
    Disc(painter, 32, Alarm);
    painter.setPen(LinePen(Frost, 3.5));
    // An exclamation mark: a stroke down to y 17.5 and a dot at y 23; PaintObd draws the same one
    // for an error.
    painter.drawLine(QPointF(16, 8.5), QPointF(16, 17.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Frost);
    painter.drawEllipse(QPointF(16, 23), 2.2, 2.2);
}

void PaintNoError(QPainter& painter)
{
    Disc(painter, 32, Teal);
    painter.setPen(LinePen(Frost, 3.5));
    painter.setBrush(Qt::NoBrush);
    // The tick's three points are the same ones PaintObd uses for a good link.
    painter.drawPolyline(QPolygonF({QPointF(10, 16.5), QPointF(14.5, 21), QPointF(22.5, 11)}));
}

// Tank level, 14 x 28: one bar of a rising staircase, standing on the bottom edge; the reserve is
// the short amber bar, the four quarters teal bars of growing height.
QImage LevelBar(qreal height, const QColor& colour)
{
    // The bar stands on the bottom edge: top at 28 - height + 0.5, height - 1 tall, so the
    // reserve's 8 gives y 20.5 to 27.5 and 28 fills the picture; capturing by reference is fine
    // because Drawn calls the lambda before returning.
    return Drawn(14, 28, [&](QPainter& painter) {
        Plate(painter, QRectF(1.5, 28 - height + 0.5, 11, height - 1), 2.5, colour.lighter(115), colour.darker(110),
              QPen(Frost, 1));
    });
}

// The frame of the framed panels, cut into a 3 x 3 grid of 14 x 14 tiles: a steel band with a
// navy outer and a teal inner line. Solid colours, so the stretched edge tiles match the corners.
std::vector<QImage> FrameTiles()
{
    // The frame is drawn once at 42 x 42 and cut into nine 14 x 14 tiles, so all pieces line up.
    constexpr int tile = 14;
    const QImage frame = Drawn(3 * tile, 3 * tile, [](QPainter& painter) {
        const QRectF outer(1, 1, 3 * tile - 2, 3 * tile - 2);
        painter.setPen(QPen(Navy, 2));
        painter.setBrush(Steel);
        painter.drawRoundedRect(outer, 12, 12);
        painter.setPen(QPen(Teal, 1.5));
        painter.setBrush(Qt::white);
        // The white inside, inset 5 from the band with a teal edge, is what the centre tile holds.
        painter.drawRoundedRect(outer.adjusted(5, 5, -5, -5), 7, 7);
    });
    std::vector<QImage> tiles;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            tiles.push_back(frame.copy(column * tile, row * tile, tile, tile));
    return tiles;
}

void PaintProgramIcon(QPainter& painter)
{
    // The icon reuses the gauge glyph at full 128 scale on a steel plate, lifted 2 pixels like the
    // button glyphs.
    Plate(painter, QRectF(4, 4, 120, 120), 26, Steel, Navy, QPen(Teal, 3));
    painter.translate(0, -2);
    GaugeGlyph(painter, {Frost, Amber});
}

// The configuration window's page buttons, 132 x 34: a plate on which the caption stands, white on
// the dark plates, navy on the light plate of the page in front.
void PaintPageButton(QPainter& painter, TButtonState state)
{
    // The body leaves 1.5 pixels around the 132 x 34 picture for the edge pen; only the front
    // page's plate is light.
    const QRectF body(1.5, 1.5, 129, 31);
    if (state == TButtonState::Selected)
        Plate(painter, body, 8, Qt::white, Frost, QPen(Teal, 2));
    else if (state == TButtonState::Focused)
        Plate(painter, body, 8, Teal.lighter(110), Steel, QPen(Navy, 1.5));
    else
        Plate(painter, body, 8, Steel, Navy, QPen(Navy, 1.5));
}

// The operating-point ball of the map grids, 16 x 16: red on petrol, green on gas.
void PaintBall(QPainter& painter, const QColor& colour)
{
    // The highlight at (6, 5) lies up and left of the ball's centre at (8, 8), lighting it from
    // the upper left.
    QRadialGradient fill(QPointF(6, 5), 10);
    fill.setColorAt(0, colour.lighter(170));
    fill.setColorAt(1, colour.darker(110));
    painter.setPen(QPen(colour.darker(160), 1));
    painter.setBrush(fill);
    painter.drawEllipse(QPointF(8, 8), 6.5, 6.5);
}

// The link to the petrol ECU's OBD, 32 x 32 discs: a plug, with a tick when the link is good, a
// cross when it is down, an "i" while it comes up, an exclamation mark on an error.
void PaintObd(QPainter& painter, const QColor& disc, char mark)
{
    Disc(painter, 32, disc);
    painter.setPen(LinePen(Frost, 2.5));
    painter.setBrush(Qt::NoBrush);
    // 'v' draws a tick, 'x' a cross, 'i' a stroke with a dot above; any other mark, such as '!',
    // falls to the exclamation mark.
    switch (mark) {
    case 'v':
        painter.drawPolyline(QPolygonF({QPointF(10, 16.5), QPointF(14.5, 21), QPointF(22.5, 11)}));
        break;
    case 'x':
        painter.drawLine(QPointF(11, 11), QPointF(21, 21));
        painter.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    case 'i':
        painter.drawLine(QPointF(16, 14), QPointF(16, 23));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Frost);
        painter.drawEllipse(QPointF(16, 9.5), 1.8, 1.8);
        break;
    default:
        painter.drawLine(QPointF(16, 8.5), QPointF(16, 17.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Frost);
        painter.drawEllipse(QPointF(16, 23), 2.2, 2.2);
        break;
    }
}

// ---------------------------------------------------------------------------------------------

using TNamedPicture = std::pair<QString, QImage>;

// Builds every named picture in one fixed order; each name becomes a file name in WriteFolder, so
// these strings must match the names ProgramImage is asked for.
std::vector<TNamedPicture> Pictures()
{
    std::vector<TNamedPicture> pictures;
    pictures.emplace_back(QStringLiteral("MainBackground"), Drawn(1024, 600, PaintMainBackground));

    const std::pair<const char*, TGlyph> buttons[] = {
        {"ButtonTara", GaugeGlyph},    {"ButtonConfig", SlidersGlyph},   {"ButtonDiagnosi", StethoscopeGlyph},
        {"ButtonVisualizza", ChartGlyph}, {"ButtonCarica", FolderGlyph}, {"ButtonSalva", DiskGlyph},
        {"ButtonRiprogramma", ChipGlyph}, {"ButtonTermina", BookGlyph}};
    const std::pair<const char*, TButtonState> states[] = {{".NotSelected", TButtonState::NotSelected},
                                                          {".Focused", TButtonState::Focused},
                                                          {".Selected", TButtonState::Selected}};
    // Eight buttons times three states give 24 pictures, named for instance "ButtonTara.Focused";
    // the init-captures copy glyph and state out of the structured bindings into each lambda.
    for (const auto& [button, glyph] : buttons)
        for (const auto& [suffix, state] : states)
            pictures.emplace_back(QLatin1String(button) + QLatin1String(suffix),
                                  Drawn(128, 128, [glyph = glyph, state = state](QPainter& painter) { PaintButton(painter, glyph, state); }));

    pictures.emplace_back(QStringLiteral("ImageVix"), Drawn(74, 74, PaintWirelessIcon));
    pictures.emplace_back(QStringLiteral("ImageREG"), Drawn(120, 60, PaintApprovalBadge));
    // The padlock versions differ only in the flag, on the same teal or amber disc as the plain
    // ones.
    const std::tuple<const char*, QColor, bool> services[] = {{"ImageServiceOff", Slate, false},
                                                              {"ImageServiceOn", Teal, false},
                                                              {"ImageServiceOnAlrt", Amber, false},
                                                              {"ImageServiceOnPswd", Teal, true},
                                                              {"ImageServiceOnPswdAlrt", Amber, true}};
    for (const auto& [name, disc, padlock] : services)
        pictures.emplace_back(QLatin1String(name),
                              Drawn(48, 48, [disc = disc, padlock = padlock](QPainter& painter) { PaintServiceIcon(painter, disc, padlock); }));

    pictures.emplace_back(QStringLiteral("ImagePetrolFuel"), Drawn(32, 32, PaintPetrolFuel));
    pictures.emplace_back(QStringLiteral("ImageGasFuel"), Drawn(32, 32, PaintGasFuel));
    pictures.emplace_back(QStringLiteral("ImageSwitch"), Drawn(32, 32, PaintFuelSwitch));
    pictures.emplace_back(QStringLiteral("ImageError"), Drawn(32, 32, PaintError));
    pictures.emplace_back(QStringLiteral("ImageNotError"), Drawn(32, 32, PaintNoError));
    // Heights step by 5 from the 8 pixel reserve to the full 28 of the picture.
    const std::tuple<const char*, qreal, QColor> levels[] = {{"ImageRiserva", 8, Amber},
                                                             {"ImageUnQuarto", 13, Teal},
                                                             {"ImageDueQuarti", 18, Teal},
                                                             {"ImageTreQuarti", 23, Teal},
                                                             {"ImageQuattroQuarti", 28, Teal}};
    for (const auto& [name, height, colour] : levels)
        pictures.emplace_back(QLatin1String(name), LevelBar(height, colour));

    // The same states table gives the page buttons the same three suffixes as the picture buttons.
    for (const auto& [suffix, state] : states)
        pictures.emplace_back(QStringLiteral("PageButton") + QLatin1String(suffix),
                              Drawn(132, 34, [state = state](QPainter& painter) { PaintPageButton(painter, state); }));
    pictures.emplace_back(QStringLiteral("ImageRedBall"),
                          Drawn(16, 16, [](QPainter& painter) { PaintBall(painter, Alarm); }));
    pictures.emplace_back(QStringLiteral("ImageGreenBall"),
                          Drawn(16, 16, [](QPainter& painter) { PaintBall(painter, QColor(0, 160, 60)); }));
    // The disc colour goes with the mark: teal tick, slate cross, steel "i", red exclamation.
    const std::tuple<const char*, QColor, char> obd[] = {
        {"ImageObdOk", Teal, 'v'}, {"ImageObdKo", Slate, 'x'}, {"ImageObdInfo", Steel, 'i'}, {"ImageObdError", Alarm, '!'}};
    for (const auto& [name, disc, mark] : obd)
        pictures.emplace_back(QLatin1String(name), Drawn(32, 32, [disc = disc, mark = mark](QPainter& painter) { PaintObd(painter, disc, mark); }));

    const std::vector<QImage> tiles = FrameTiles();
    // The centre tile, index 4, is left out: the eight names map to tiles 0 to 3 and 5 to 8.
    const std::pair<const char*, int> frame[] = {{"TopLeft", 0},    {"TopCenter", 1},    {"TopRight", 2},
                                                 {"CenterLeft", 3}, {"CenterRight", 5},  {"BottomLeft", 6},
                                                 {"BottomCenter", 7}, {"BottomRight", 8}};
    for (const auto& [piece, tile] : frame)
        pictures.emplace_back(QStringLiteral("Frame.") + QLatin1String(piece), tiles[tile]);
    return pictures;
}

void Save(const QImage& image, const QString& path)
{
    // A failed save ends the tool at once through Fail, naming the file.
    if (!image.save(path, "PNG"))
        Fail(path + QStringLiteral(": cannot be written"));
}

void WriteFolder(const QString& folder)
{
    // mkpath also succeeds when the folder already exists, so the tool can write into an existing
    // folder.
    if (!QDir().mkpath(folder))
        Fail(folder + QStringLiteral(": cannot be created"));
    const QDir dir(folder);
    // The list names each file relative to the folder under the prefix /program, the path
    // ProgramImage reads; pictures are written and listed in the same pass.
    QString list = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/program\">\n");
    for (const auto& [name, image] : Pictures()) {
        const QString file = name + QStringLiteral(".png");
        Save(image, dir.filePath(file));
        list += QStringLiteral("  <file>%1</file>\n").arg(file);
    }
    list += QStringLiteral("</qresource>\n</RCC>\n");
    // The icon is saved next to the pictures but not added to the resource list.
    Save(Drawn(128, 128, PaintProgramIcon), dir.filePath(QStringLiteral("vornc.png")));

    QFile file(dir.filePath(QStringLiteral("ProgramPictures.qrc")));
    const QByteArray bytes = list.toUtf8();
    // A failed open and a short write both end the tool with an error naming the list file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fail(file.fileName() + QStringLiteral(": cannot be written"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // Exactly two arguments are accepted after the program name, the literal --folder and the
    // folder; anything else prints the usage and exits with status 1.
    if (arguments.size() != 3 || arguments[1] != u"--folder")
        Fail(QStringLiteral("usage: --folder <folder>"));
    WriteFolder(arguments[2]);
    return 0;
}
