/*
 * Draws the live view's dials, needles and small pictures with QPainter onto pixmaps, and works
 * out where the nozzle marker sits. Angles come from RpmNeedleAngle and TimeNeedleAngle. The
 * needles turn them into points through PolarToPoint, and the dial faces through the scale drawer
 * and Polar, so a tick and the needle land at the same angle for the same value. Faces are painted
 * once on white. DrawNeedle then draws a needle over the face, or erases it, and an erase needs
 * the same shape and angle as the draw it undoes.
 */
#include "LiveDials.h"

#include "StreamDati.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double RpmStartAngle = 0.41887902047863906; // 24 degrees
const QColor ScaleColour(0x17, 0x33, 0x5c);
const QColor RedZone(225, 31, 38);

// Floating-point twin of PolarToPoint, used for antialiased drawing: angle 0 points straight down
// and π/2 points to the left.
QPointF Polar(double radius, double angle)
{
    return {-radius * std::sin(angle), radius * std::cos(angle)};
}

// Ticks between two radii over the angles of a scale, the major ones numbered.
void DrawScale(QPainter& p, QPointF centre, double inner, double outer, double numbers, int ticks, int majorEvery,
               double (*angleOf)(double fraction), int (*label)(int major))
{
    p.setPen(QPen(ScaleColour, 1));
    // Runs ticks + 1 times, so both ends of the scale get a tick; every majorEvery-th tick,
    // starting with the first, is thicker, longer and numbered with label(i / majorEvery).
    for (int i = 0; i <= ticks; ++i) {
        const double angle = angleOf(double(i) / ticks);
        const bool major = i % majorEvery == 0;
        // Minor ticks start halfway between the inner and outer radii.
        const double from = major ? inner : inner + (outer - inner) / 2;
        p.setPen(QPen(ScaleColour, major ? 2 : 1));
        p.drawLine(centre + Polar(from, angle), centre + Polar(outer, angle));
        if (major) {
            const QPointF at = centre + Polar(numbers, angle);
            // Each number is centred in a 28 by 18 box around the point at the numbers radius.
            p.drawText(QRectF(at.x() - 14, at.y() - 9, 28, 18), Qt::AlignCenter, QString::number(label(i / majorEvery)));
        }
    }
}

double RpmFraction(double fraction)
{
    // Turns a scale fraction back into rpm, truncated to whole rpm, so the scale uses the needle's
    // own mapping; on the rpm face, tick i of 70 stands for i × 100 rpm.
    return RpmNeedleAngle(static_cast<int>(fraction * MaxDialRpm));
}

double TimeFraction(double fraction)
{
    // On the time face, tick i of 20 stands for i ms.
    return TimeNeedleAngle(fraction * MaxDialMs);
}

} // namespace

QPoint PolarToPoint(int radius, double angle)
{
    // Each coordinate is truncated toward zero, so a needle corner can sit up to a pixel off the
    // exact polar point; draw and erase still match because both round the same way.
    return {static_cast<int>(-radius * std::sin(angle)), static_cast<int>(radius * std::cos(angle))};
}

double RpmNeedleAngle(int rpm)
{
    const int capped = std::min(rpm, MaxDialRpm);
    // Spreads 0 to 7000 rpm over 312 degrees, starting 24 degrees clockwise from straight down;
    // 3500 rpm gives 0.5 × 312 + 24 = 180 degrees, straight up. Values above the maximum are
    // capped; negative values are not.
    return double(capped) / MaxDialRpm * (2 * Pi - 2 * RpmStartAngle) + RpmStartAngle;
}

double TimeNeedleAngle(double ms)
{
    // Each millisecond turns the needle by 0.05π, which is 9 degrees; 10 ms gives π/2 + π/2 = π,
    // straight up.
    return std::min(ms, MaxDialMs) * 0.05 * Pi + Pi / 2;
}

// Without antialiasing, so that erasing covers exactly the pixels that drawing set.
void DrawNeedle(QPixmap& picture, const TNeedleShape& shape, double angle, bool show)
{
    // White matches the face's background fill, so an erase restores only the white parts of a
    // face.
    const QColor colour = show ? NeedleColour : QColor(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    const QPolygon needle({shape.Centre + PolarToPoint(shape.TipRadius, angle),
                           shape.Centre + PolarToPoint(shape.BaseRadius, angle + shape.BaseTurn),
                           shape.Centre + PolarToPoint(shape.BaseRadius, angle - shape.BaseTurn)});
    p.drawPolygon(needle);
    p.drawEllipse(shape.Hub);
}

QPixmap RpmDialFace()
{
    QPixmap face(RpmDialSize);
    face.fill(Qt::white);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = RpmNeedle.Centre;
    // The red zone from 6000 rpm on, as a band outside the ticks.
    p.setPen(QPen(RedZone, 6, Qt::SolidLine, Qt::FlatCap));
    // RpmNeedleAngle(6000) is 6/7 × 312 + 24, about 291 degrees, so the band runs from there to
    // 336 degrees.
    const double from = RpmNeedleAngle(6000), to = RpmNeedleAngle(MaxDialRpm);
    QPainterPath zone;
    constexpr int Steps = 24;
    // Approximates the arc with 24 straight segments (25 points) at radius 114, just outside the
    // ticks' outer radius of 110; the flat cap keeps the 6-pixel band from running past its end
    // angles.
    for (int i = 0; i <= Steps; ++i) {
        const QPointF at = centre + Polar(114, from + (to - from) * i / Steps);
        if (i == 0)
            zone.moveTo(at);
        else
            zone.lineTo(at);
    }
    p.drawPath(zone);
    QFont font = p.font();
    font.setPointSize(11);
    font.setBold(true);
    p.setFont(font);
    // 70 ticks with every tenth one major put a number at each 1000 rpm, labelled with the major
    // index times 10, so 1000 rpm reads 10 and 7000 reads 70.
    DrawScale(p, centre, 98, 110, 130, 70, 10, RpmFraction, [](int major) { return major * 10; });
    return face;
}

QPixmap TimeDialFace()
{
    QPixmap face(TimeDialSize);
    face.fill(Qt::white);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPointSize(7);
    p.setFont(font);
    // 20 ticks with every fifth one major put numbers at 0, 5, 10, 15 and 20 ms.
    DrawScale(p, TimeNeedle.Centre, 50, 57, 68, 20, 5, TimeFraction, [](int major) { return major * 5; });
    return face;
}

QPixmap ThermometerPicture(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ScaleColour, 2));
    p.setBrush(Qt::white);
    const int w = size.width(), h = size.height();
    // The tube is centred and 0.4 of the width wide; the bulb below it has a diameter of 0.7 of
    // the width and overlaps the tube's lower end.
    const QRectF tube(w * 0.3, 2, w * 0.4, h - w * 0.6);
    p.drawRoundedRect(tube, w * 0.2, w * 0.2);
    p.setBrush(RedZone);
    p.drawEllipse(QRectF(w * 0.15, h - w * 0.72, w * 0.7, w * 0.7));
    // Marks every tenth of the column's 70 % reach.
    p.setPen(QPen(ScaleColour, 1));
    // Eleven marks run upward from 0.85 of the height across 0.7 of it; for a height of 100 they
    // fall at y = 85, 78, …, 15, and marks 0, 5 and 10 are longer.
    const double bottom = h * 0.85, full = h * 0.7;
    for (int i = 0; i <= 10; ++i) {
        const double y = bottom - full * i / 10;
        p.drawLine(QPointF(w * 0.72, y), QPointF(w * (i % 5 == 0 ? 0.95 : 0.85), y));
    }
    return picture;
}

QPixmap NozzleBarPicture(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A horizontal gradient: red at both ends, yellow at 0.3 and 0.7, green in the middle.
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, RedZone);
    gradient.setColorAt(0.3, QColor(240, 200, 0));
    gradient.setColorAt(0.5, QColor(0, 160, 0));
    gradient.setColorAt(0.7, QColor(240, 200, 0));
    gradient.setColorAt(1, RedZone);
    p.setPen(QPen(ScaleColour, 1));
    p.setBrush(gradient);
    // The half-pixel offset and one-pixel shrink put the 1-pixel outline on pixel centres, fully
    // inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    return picture;
}

QPixmap GaugeIcon()
{
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ScaleColour, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(RedZone, 2));
    // A red needle 11 pixels long at 2.4 radians clockwise from straight down, which points to the
    // upper left.
    p.drawLine(QPointF(16, 16), QPointF(16, 16) + Polar(11, 2.4));
    return icon;
}

QPixmap ObdPicture(TObdPicture picture)
{
    const struct
    {
        QColor Fill;
        const char* Mark;
    } looks[] = {{QColor(0, 160, 0), "OK"}, {QColor(150, 150, 150), "OBD"}, {QColor(61, 106, 158), "i"},
                 {RedZone, "!"}};
    // Picks the look by the enum's value, so the table's order must follow TObdPicture: Ok, Ko,
    // Info, Error.
    const auto& look = looks[static_cast<int>(picture)];
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.Fill);
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setPen(Qt::white);
    QFont font = p.font();
    // Ko's three-letter mark gets a 10-pixel font so it fits inside the 30-pixel disc; the other
    // marks use 14.
    font.setPixelSize(picture == TObdPicture::Ko ? 10 : 14);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QLatin1String(look.Mark));
    return pixmap;
}

std::optional<int> NozzlePosition(const TStreamDati& data)
{
    constexpr unsigned LowestPosition = 3;
    const int rows = data.GetKMapRows(), columns = data.GetKMapColumns();
    if (rows <= 0 || columns <= 0)
        return std::nullopt;
    unsigned sum = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            sum += data.GetKMapCell(row, column);
    // The mean is truncated to a whole number, and the cells are summed as unsigned values.
    const unsigned mean = sum / unsigned(rows * columns);
    // Maps the mean onto the bar: a mean of 153 gives (15300 − 3000) / 255 = 48, with the integer
    // division truncating toward zero.
    const int position = (int(mean) * 100 - 3000) / 255;
    // A mean of 37 gives 700 / 255 = 2 and is raised to 3, so every mean of 37 or below puts the
    // marker at 3.
    return std::max(position, int(LowestPosition));
}
