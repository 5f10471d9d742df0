#include "LiveDisplay.h"

#include "FormColors.h"
#include "LiveFrame.h"
#include "NumberFormat.h"

#include <algorithm>
#include <limits>

namespace {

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
    if (rear)
        return volts < RearProbeLeanVolts;
    return inverted ? volts > reference : volts < reference;
}

QColor TLiveDisplay::LambdaColour(bool lean)
{
    return lean ? LambdaGreen : AlertRed;
}

TLiveDisplay::TFuelSymbols TLiveDisplay::FuelSymbols(uint8_t stateFlags, unsigned tick)
{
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
    lamps.Reserve = !lamps.Quarters[0];
    return lamps;
}
