// Colours the windows' form data give by value.
#pragma once

#include <QColor>

// Colour value 2498529: the not-connected status, the warnings and a rich lambda probe.
inline const QColor AlertRed(225, 31, 38);
// Colour value 32768: a lean lambda probe.
inline const QColor LambdaGreen(0, 128, 0);
