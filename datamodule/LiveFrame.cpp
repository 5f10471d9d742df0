/*
 * Turns the raw live buffer into a TLiveFrame by reading fixed byte offsets, with 16-bit words low
 * byte first. It then converts pressures, temperatures and the manifold sensor byte into bar or
 * degrees, giving an empty result where a zero reading means none.
 */
#include "LiveFrame.h"

#include "SensorCurves.h"

namespace {

uint16_t Word(const uint8_t* b, int at)
{
    // Low byte first: the bytes 0x34 and 0x12 give 0x1234.
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

} // namespace

TLiveFrame TLiveFrame::Decode(const uint8_t* b, int length)
{
    TLiveFrame f;
    if (!b)
        return f;
    f.Rpm = Word(b, 0);
    f.Lambda1 = b[2];
    f.ManifoldSensor = b[3];
    f.GasTime1 = Word(b, 6);
    f.PetrolTime1 = Word(b, 8);
    f.FunctionFlags = b[10];
    f.StateFlags = b[11];
    f.ReducerTemp = b[12];
    f.Level = b[13];
    f.GasPressure = static_cast<int16_t>(Word(b, 14));
    f.GasTemp = b[16];
    f.ManifoldPressure = static_cast<int16_t>(Word(b, 17));
    f.GasCorrection = static_cast<int8_t>(b[20]);
    // A length of 19 or less leaves the second-bank fields at zero.
    f.SecondBank = length > FirstBankLength;
    if (f.SecondBank) {
        f.Lambda2 = b[21];
        f.GasTime2 = Word(b, 24);
        f.PetrolTime2 = Word(b, 28);
    }
    return f;
}

std::optional<double> TLiveFrame::PressureBar(int16_t raw)
{
    const int hundredths = PressureHundredths(raw);
    if (!HasPressure(hundredths))
        return std::nullopt;
    // Raw 1234 gives 123 hundredths, so 1.23 bar; raw 5 gives 0, so no reading.
    return hundredths * 0.01;
}

std::optional<double> TLiveFrame::GasTempDegrees() const
{
    if (!HasTemperature(GasTemp))
        return std::nullopt;
    return GasTempFromRaw(GasTemp);
}

std::optional<double> TLiveFrame::ReducerTempDegrees() const
{
    if (!HasTemperature(ReducerTemp))
        return std::nullopt;
    return ReducerTempFromRaw(ReducerTemp);
}

double TLiveFrame::ManifoldSensorBar(bool fixedScale, int offset, int slope) const
{
    // Byte 102 gives (100 + 10) x 0.01 = 1.10 bar.
    if (fixedScale)
        return (ManifoldSensor * 1000.0 / 1020 + 10) * 0.01;
    return (offset * 0.1 + slope * ManifoldSensor * 2.0 / 1020) * 0.01;
}
