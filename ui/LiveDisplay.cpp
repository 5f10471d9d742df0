/*
 * Turns raw live-frame values into display text, colours, lamp states and bar sizes; each helper
 * works only on its arguments. The text helpers format with TNumberFormat::Fixed and give the
 * caller's not-available text when TLiveFrame reports a value as missing.
 */
#include "LiveDisplay.h"

#include "FormColors.h"
#include "LiveFrame.h"
#include "NumberFormat.h"

#include <algorithm>
#include <limits>

namespace {

// Temperatures above 110 degrees are shown as 110.
constexpr int MaxShownDegrees = 110;
constexpr double RearProbeLeanVolts = 0.55;
constexpr unsigned BlinkTicks = 6;

} // namespace

QString TLiveDisplay::DesignNotAvailable()
{
    return QStringLiteral("n.d.");
}

QString TLiveDisplay::TimeText(double ms)
{
    return TNumberFormat::Fixed(ms, 4, 2);
}

QString TLiveDisplay::BankTwoTimeText(double ms)
{
    return TNumberFormat::Fixed(ms, 3, 2);
}

QString TLiveDisplay::VoltsText(double volts)
{
    return TNumberFormat::Fixed(volts, 3, 2);
}

QString TLiveDisplay::BarText(double bar)
{
    return TNumberFormat::Fixed(bar, 3, 2);
}

QString TLiveDisplay::PressureText(int hundredths, const QString& notAvailable)
{
    return TLiveFrame::HasPressure(hundredths) ? BarText(hundredths * 0.01) : notAvailable;
}

// The conversion truncates toward zero: 85.7 shows as 85, and 130.4 shows as 110.
int TLiveDisplay::ShownDegrees(double degrees)
{
    // The lower bound only keeps the conversion defined.
    return static_cast<int>(std::clamp(degrees, double(std::numeric_limits<int>::min()), double(MaxShownDegrees)));
}

QString TLiveDisplay::TemperatureText(uint8_t raw, double (*degreesFromRaw)(int), const QString& notAvailable)
{
    return TLiveFrame::HasTemperature(raw) ? QString::number(ShownDegrees(degreesFromRaw(raw))) : notAvailable;
}

bool TLiveDisplay::LambdaLean(double volts, double reference, bool inverted, bool rear)
{
    // A rear probe ignores reference and inversion: it is lean below 0.55 V.
    if (rear)
        return volts < RearProbeLeanVolts;
    // On an inverted probe a voltage above the reference means lean.
    return inverted ? volts > reference : volts < reference;
}

QColor TLiveDisplay::LambdaColour(bool lean)
{
    return lean ? LambdaGreen : AlertRed;
}

TLiveDisplay::TFuelSymbols TLiveDisplay::FuelSymbols(uint8_t stateFlags, unsigned tick)
{
    // On gas the petrol symbol is hidden and the gas symbol shown steadily. With a changeover
    // pending, the gas symbol toggles on ticks 0, 6, 12 and so on, so it blinks. Otherwise it is
    // hidden.
    if (stateFlags & TLiveFrame::sfOnGas)
        return {false, TGasSymbol::Shown};
    if (!(stateFlags & TLiveFrame::sfChangeoverPending))
        return {true, TGasSymbol::Hidden};
    return {true, tick % BlinkTicks == 0 ? TGasSymbol::Toggled : TGasSymbol::Unchanged};
}

TLiveDisplay::TLevelLamps TLiveDisplay::LevelLamps(uint8_t stateFlags, unsigned level,
                                                   const std::array<unsigned, LevelQuarters>& thresholds,
                                                   bool inverted)
{
    TLevelLamps lamps;
    if (!TLiveFrame::LevelShown(stateFlags))
        return lamps;
    for (int i = 0; i < LevelQuarters; ++i)
        lamps.Quarters[i] = inverted ? thresholds[i] >= level : level >= thresholds[i];
    // The reserve lamp lights when even the first quarter is dark.
    lamps.Reserve = !lamps.Quarters[0];
    return lamps;
}

TLiveDisplay::TLambdaScale TLiveDisplay::LambdaScale(int lambdaType)
{
    switch (lambdaType) {
    case 1:
    case 4: return {0, 5};
    // This scale runs downward, so the bar widens as the voltage falls: 1 V over 100 px gives (1 -
    // 5) * 100 / (0 - 5) = 80.
    case 2: return {5, 0};
    case 3: return {0.8, 1.6};
    default: return {0, 1};
    }
}

int TLiveDisplay::LambdaBarWidth(double volts, const TLambdaScale& scale, int fullWidth)
{
    // For example, scale {0, 1}, 0.45 V and 200 px give 90; values outside the scale are held to 0
    // or fullWidth.
    const double width = (volts - scale.Minimum) * fullWidth / (scale.Maximum - scale.Minimum);
    return static_cast<int>(std::clamp(width, 0.0, double(fullWidth)));
}

int TLiveDisplay::ColumnHeight(double degrees, int fullHeight)
{
    constexpr double FullColumnDegrees = 100;
    if (degrees < 0)
        return 0;
    if (degrees > FullColumnDegrees)
        return fullHeight;
    // 50 degrees on an 80 px column gives 40 px.
    return static_cast<int>(degrees * fullHeight * 0.01);
}
