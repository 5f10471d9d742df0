// Colours the main window's form data gives by value.
#pragma once

#include <QColor>

// Colour value 2498529: the not-connected status, the warnings and a rich lambda probe.
inline const QColor AlertRed(225, 31, 38);
