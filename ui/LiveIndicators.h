// What the live panels of the windows do with the display rules: the fuel pictures, the tank level
// lamps and the lambda captions, set on the window's own widgets.
#pragma once

#include "LiveDisplay.h"
#include "LiveValues.h"

#include <array>

class QWidget;

class TLiveIndicators
{
public:
    static void ShowFuel(QWidget* petrol, QWidget* gas, const TLiveDisplay::TFuelSymbols& symbols);
    static void ShowLevel(const std::array<QWidget*, TLiveDisplay::LevelQuarters>& quarters, QWidget* reserve,
                          const TLiveDisplay::TLevelLamps& lamps);
    static void ShowProbeCaption(QWidget* caption, const TLiveValues::TProbeCaption& look);
    // The window colour a panel or caption is filled with.
    static void SetWindowColour(QWidget* widget, const QColor& colour);
};
