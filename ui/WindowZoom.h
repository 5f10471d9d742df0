// Zoom and placement of the full-size windows: the stored percentage kept within a sane range,
// the controls and fonts scaled by it, and the window centred in the work area when it fits.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

constexpr int DefaultZoom = 100;
constexpr int MinZoom = 50;  // below this the windows become unusable
constexpr int MaxZoom = 200; // above this they no longer fit any screen
constexpr QSize DesignedWindowSize(1024, 745);

int ClampZoom(int zoom);

// Scales the positions, fixed sizes and fonts of the form's controls (and the form's own font) by
// zoom / 100; the form's size is left to the caller.
void ScaleControls(QWidget* form, int zoom);

// The top-left corner that centres a window of the given size in the work area, or nothing when the
// window is to be maximised: the work area must exceed the designed size and the window's size.
std::optional<QPoint> CentredPlacement(const QRect& workArea, const QSize& size);

// A full-size window's zoom and place: scaled by the stored zoom (kept within range) with its size
// grown the same, then centred in its screen's work area, or maximised when it does not fit.
void ZoomAndPlace(QWidget* form, int storedZoom);

// A full-size window that was minimised takes the application's other shown windows with it.
void MinimiseApplicationWith(const QWidget* window);
// From now on, minimising the window minimises the application's other shown windows too.
void MinimiseApplicationAlong(QWidget* window);
