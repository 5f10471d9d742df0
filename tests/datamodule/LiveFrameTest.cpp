// The live frame's layout and the conversions its fields are shown with.
#include "LiveFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

// A 30-byte frame with 16-bit fields low byte first, so 0x34, 0x12 decodes as Rpm 0x1234. No field
// the tests check reads the 0xEE bytes.
std::array<uint8_t, TLiveFrame::Size> SampleFrame()
{
    return {0x34, 0x12, 0x80, 0x66, 0xEE, 0xEE, 0x10, 0x02, 0x20, 0x03, 0x09, 0xB0, 0x55, 0x60, 0x2A,
            0xFB, 0x77, 0xE8, 0x03, 0xEE, 0xFD, 0x33, 0xEE, 0xEE, 0x40, 0x04, 0xEE, 0xEE, 0x50, 0x05};
}

} // namespace

TEST(LiveFrame, DecodesEveryFieldOfALongFrame)
{
    const auto bytes = SampleFrame();
    const TLiveFrame f = TLiveFrame::Decode(bytes.data(), TLiveFrame::Size);
    EXPECT_EQ(f.Rpm, 0x1234);
    EXPECT_EQ(f.Lambda1, 0x80);
    EXPECT_EQ(f.ManifoldSensor, 0x66);
    EXPECT_EQ(f.GasTime1, 0x0210);
    EXPECT_EQ(f.PetrolTime1, 0x0320);
    EXPECT_EQ(f.FunctionFlags, 0x09);
    EXPECT_EQ(f.StateFlags, 0xB0);
    EXPECT_EQ(f.ReducerTemp, 0x55);
    EXPECT_EQ(f.Level, 0x60);
    // The bytes 0x2A, 0xFB give the word 0xFB2A, read as a signed negative value.
    EXPECT_EQ(f.GasPressure, static_cast<int16_t>(0xFB2A));
    EXPECT_EQ(f.GasTemp, 0x77);
    EXPECT_EQ(f.ManifoldPressure, 1000);
    // The byte 0xFD read as signed gives -3.
    EXPECT_EQ(f.GasCorrection, -3);
    EXPECT_TRUE(f.SecondBank);
    EXPECT_EQ(f.Lambda2, 0x33);
    EXPECT_EQ(f.GasTime2, 0x0440);
    EXPECT_EQ(f.PetrolTime2, 0x0550);
}

TEST(LiveFrame, SecondBankOnlyFromTwentyBytesOn)
{
    const auto bytes = SampleFrame();
    // The first-bank fields decode at every length, even 0, while the second bank needs at least
    // 20 bytes. Below that, Lambda2 reads 0.
    for (const auto& [length, second] : {std::pair{0, false}, {19, false}, {20, true}, {30, true}}) {
        const TLiveFrame f = TLiveFrame::Decode(bytes.data(), length);
        EXPECT_EQ(f.Rpm, 0x1234) << length;
        EXPECT_EQ(f.SecondBank, second) << length;
        EXPECT_EQ(f.Lambda2, second ? 0x33 : 0) << length;
    }
}

TEST(LiveFrame, PressuresInBarCutToHundredthsAndBelowAHundredthIsNoReading)
{
    // The raw value is taken in thousandths and cut, not rounded, to hundredths: 1239 gives 1.23.
    // Any magnitude under 10, including 0, gives no reading, with the same rule for negative
    // values.
    const std::pair<int16_t, std::optional<double>> cases[] = {
        {1234, 1.23}, {1239, 1.23}, {10, 0.01}, {9, std::nullopt}, {-1234, -1.23}, {-9, std::nullopt},
        {0, std::nullopt}};
    for (const auto& [raw, bar] : cases) {
        const auto got = TLiveFrame::PressureBar(raw);
        ASSERT_EQ(got.has_value(), bar.has_value()) << raw;
        if (bar) {
            EXPECT_DOUBLE_EQ(*got, *bar) << raw;
        }
    }
}

TEST(LiveFrame, ManifoldSensorByScale)
{
    TLiveFrame f;
    f.ManifoldSensor = 102;
    EXPECT_DOUBLE_EQ(f.ManifoldSensorBar(true, 0, 0), 1.1);            // 102 x 1000 / 1020 + 10 hundredths
    EXPECT_DOUBLE_EQ(f.ManifoldSensorBar(false, 200, 510), 0.2 + 1.02); // offset 20 + 510 x 102 x 2 / 1020
}

TEST(LiveFrame, LevelShownOnlyWithItsFlagOnGasOrChangingOver)
{
    // Bit 0x80 is required together with 0x10 or 0x08: 0x80 alone and 0x18 alone are not shown.
    const std::pair<uint8_t, bool> cases[] = {{0x80, false}, {0x90, true}, {0x88, true}, {0x18, false}, {0xFF, true}};
    for (const auto& [flags, shown] : cases) {
        TLiveFrame f;
        f.StateFlags = flags;
        EXPECT_EQ(f.LevelShown(), shown) << int(flags);
    }
}

TEST(LiveFrame, TemperaturesOfZeroAreNoReading)
{
    TLiveFrame f;
    EXPECT_FALSE(f.GasTempDegrees());
    EXPECT_FALSE(f.ReducerTempDegrees());
    // Any nonzero raw value, such as 120, counts as a reading.
    f.GasTemp = 120;
    f.ReducerTemp = 120;
    EXPECT_TRUE(f.GasTempDegrees());
    EXPECT_TRUE(f.ReducerTempDegrees());
}
