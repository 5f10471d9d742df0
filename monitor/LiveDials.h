// The live view's pictures and their geometry: the rpm dial and the injection-time dials with
// their needles, the thermometers, the nozzle-size bar and the OBD state pictures, and the
// placement of the nozzle-size marker from the K map. Plain functions, so that the geometry is
// testable without a window.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <optional>

class TStreamDati;

// A needle: a filled triangle from a tip at TipRadius to two base points at BaseRadius, turned by
// BaseTurn radians either way from the needle's angle, with a hub over its base.
struct TNeedleShape
{
    int TipRadius;
    int BaseRadius;
    double BaseTurn;
    QPoint Centre;
    QRect Hub;
};

inline constexpr TNeedleShape RpmNeedle{92, 5, 20, QPoint(165, 163), QRect(QPoint(155, 153), QPoint(174, 172))};
inline constexpr TNeedleShape TimeNeedle{46, 4, 12, QPoint(82, 76), QRect(QPoint(77, 71), QPoint(86, 80))};

inline constexpr QSize RpmDialSize(330, 326);
inline constexpr QSize TimeDialSize(164, 92);
inline constexpr int MaxDialRpm = 7000;
inline constexpr double MaxDialMs = 20;

// The point at that radius and angle from the centre: x = -radius x sin(angle), y = radius x
// cos(angle), each truncated; the angle in radians from straight down, clockwise on screen.
QPoint PolarToPoint(int radius, double angle);
// 24 degrees at 0 rpm to 336 degrees at 7000 rpm and above.
double RpmNeedleAngle(int rpm);
// 90 degrees at 0 ms to 270 degrees at 20 ms and above; no lower bound.
double TimeNeedleAngle(double ms);

// Draws the needle in blue, or erases it by drawing it in white.
void DrawNeedle(QPixmap& picture, const TNeedleShape& shape, double angle, bool show);
inline const QColor NeedleColour(0, 0, 255);

// Dial faces: white inside the needle's reach, the scale around it.
QPixmap RpmDialFace();
QPixmap TimeDialFace();
QPixmap ThermometerPicture(const QSize& size);
QPixmap NozzleBarPicture(const QSize& size);
// A small round gauge for the pressures.
QPixmap GaugeIcon();
enum class TObdPicture { Ok, Ko, Info, Error };
QPixmap ObdPicture(TObdPicture picture);

// The nozzle-size marker's position, 3 and up, from the mean of the K map's cells in use; empty
// for a map without rows or columns.
std::optional<int> NozzlePosition(const TStreamDati& data);
