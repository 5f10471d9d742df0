// How the windows show the live frame: the number formats of its values, when a value is not
// available, the lambda probes' colours, the fuel symbols and the tank level lamps. Pure functions
// of the decoded values, so that every window shows one frame the same way.
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

class TLiveDisplay
{
public:
    // The value labels' text until the first frame (their design-time caption).
    static QString DesignNotAvailable();

    // Fixed formats in the user's locale, all with 2 decimals: injection times of bank 1 with 4
    // significant digits, those of bank 2 with 3, voltages and pressures with 3.
    static QString TimeText(double ms);
    static QString BankTwoTimeText(double ms);
    static QString VoltsText(double volts);
    static QString BarText(double bar);

    // A pressure in hundredths of a bar, or the not-available text when it is no reading.
    static QString PressureText(int hundredths, const QString& notAvailable);
    // Whole degrees as the windows show them: truncated toward zero, at most 110.
    static int ShownDegrees(double degrees);
    // A temperature byte in degrees through its sensor curve, or the not-available text when it is
    // no reading.
    static QString TemperatureText(uint8_t raw, double (*degreesFromRaw)(int), const QString& notAvailable);

    // The value TStreamDati::GetLambdaProbePosition gives for a probe behind the catalyst.
    static constexpr int RearProbePosition = 2;
    // A probe is lean when its voltage lies on the lean side of the reference (above it for an
    // inverted probe); a rear probe is lean below 0.55 V whatever the reference.
    static bool LambdaLean(double volts, double reference, bool inverted, bool rear);
    // Green for a lean probe, red for a rich one.
    static QColor LambdaColour(bool lean);

    // The gas symbol: shown on gas; while changing over it blinks, toggling on every sixth tick.
    enum class TGasSymbol { Hidden, Shown, Toggled, Unchanged };
    struct TFuelSymbols
    {
        bool Petrol;
        TGasSymbol Gas;
    };
    static TFuelSymbols FuelSymbols(uint8_t stateFlags, unsigned tick);

    // The tank level lamps: quarter i lights when the level reaches threshold i (the other way
    // round for an inverted sensor), the reserve when the first quarter does not; all dark unless
    // the frame's state flags let the level show.
    static constexpr int LevelQuarters = 4;
    struct TLevelLamps
    {
        bool Reserve = false;
        std::array<bool, LevelQuarters> Quarters{};
    };
    static TLevelLamps LevelLamps(uint8_t stateFlags, unsigned level,
                                  const std::array<unsigned, LevelQuarters>& thresholds, bool inverted);

    // The ends of a lambda bar's scale for the lambda type (the index TStreamDati::GetVariable(4)
    // gives): 0-5 V for types 1 and 4, 5-0 V for type 2 (the bar grows as the voltage falls),
    // 0.8-1.6 V for type 3, 0-1 V for any other.
    struct TLambdaScale
    {
        double Minimum;
        double Maximum;
    };
    static TLambdaScale LambdaScale(int lambdaType);
    // The bar's width for a voltage: its share of the scale, truncated, kept within 0 and the full
    // width.
    static int LambdaBarWidth(double volts, const TLambdaScale& scale, int fullWidth);
    // A temperature column's height: empty below 0 degrees, full above 100, else its share of the
    // full height, truncated.
    static int ColumnHeight(double degrees, int fullHeight);
};
