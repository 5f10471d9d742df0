// The rules by which the windows show the live frame: value texts and when they are not
// available, the lambda colours with the rear-probe rule, the fuel symbols and the level lamps.
#include "LiveDisplay.h"

#include "LiveFrame.h"
#include "NumberFormat.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Handed to each text function as the text for no reading, so the expected and actual text can be
// compared directly.
const QString NotAvailable = QStringLiteral("--");

// A decimal text in the user's locale: "2.34" is "2,34" where the separator is a comma.
QString Decimal(const char* text)
{
    // Replaces each '.' with the locale's separator so the expected texts hold in any locale.
    return QString::fromLatin1(text).replace(u'.', TNumberFormat::DecimalSeparator());
}

// Degrees = 0.6 x raw - 3: fractional values on both sides of zero and above 110.
double LinearDegrees(int raw)
{
    // For example, raw 77 gives 43.2, and raw 0 gives -3.
    return raw * 0.6 - 3;
}

double FarBelowZero(int)
{
    // Far outside the int range. The expected text is the int minimum, -2147483648.
    return -1e12;
}

QString Pressure(int16_t raw)
{
    // Raw values go through PressureHundredths before reaching the text function, the same path
    // the display uses.
    return TLiveDisplay::PressureText(TLiveFrame::PressureHundredths(raw), NotAvailable);
}

QString Temperature(uint8_t raw)
{
    return TLiveDisplay::TemperatureText(raw, LinearDegrees, NotAvailable);
}

struct TTextCase
{
    const char* Name;
    std::function<QString()> Text;
    const char* Expected; // with "." for the decimal separator; null: the not-available text
};

// Bank one time rounds, so 12.3456 becomes 12.35. Bank two keeps one decimal, giving 12.30.
// Volts(28) gives 0.55. Pressure is cut, not rounded: 2345 gives 2.34. A magnitude under a
// hundredth (9 or -9), or zero, is no reading. Temperature truncates toward zero (-1.2 gives -1)
// and is capped at 110. Raw 0 is no reading even though the curve gives -3.
const TTextCase TextCases[] = {
    {"BankOneTimeFourDigits", [] { return TLiveDisplay::TimeText(12.3456); }, "12.35"},
    {"BankOneTimeZero", [] { return TLiveDisplay::TimeText(0); }, "0.00"},
    {"BankTwoTimeThreeDigits", [] { return TLiveDisplay::BankTwoTimeText(12.3456); }, "12.30"},
    {"Volts", [] { return TLiveDisplay::VoltsText(TLiveFrame::Volts(28)); }, "0.55"},
    {"Bar", [] { return TLiveDisplay::BarText(1.019); }, "1.02"},
    {"PressureCutToHundredths", [] { return Pressure(2345); }, "2.34"},
    {"PressureOfOneHundredth", [] { return Pressure(10); }, "0.01"},
    {"PressureBelowAHundredthIsNoReading", [] { return Pressure(9); }, nullptr},
    {"PressureZeroIsNoReading", [] { return Pressure(0); }, nullptr},
    {"PressureNegative", [] { return Pressure(-2345); }, "-2.34"},
    {"PressureNegativeBelowAHundredthIsNoReading", [] { return Pressure(-9); }, nullptr},
    {"TemperatureTruncated", [] { return Temperature(77); }, "43"},             // 43.2
    {"TemperatureTruncatedTowardZero", [] { return Temperature(3); }, "-1"},    // -1.2
    {"TemperatureJustBelowTheLimit", [] { return Temperature(188); }, "109"},   // 109.8
    {"TemperatureLimited", [] { return Temperature(211); }, "110"},             // 123.6
    {"TemperatureZeroIsNoReading", [] { return Temperature(0); }, nullptr},     // the curve says -3
    {"TemperatureFarBelowZero", [] { return TLiveDisplay::TemperatureText(1, FarBelowZero, NotAvailable); },
     "-2147483648"},
    {"DesignText", [] { return TLiveDisplay::DesignNotAvailable(); }, "n.d."},
};

} // namespace

class LiveDisplayText : public testing::TestWithParam<TTextCase>
{
};

TEST_P(LiveDisplayText, ShowsTheValueInItsFormatOrNotAvailable)
{
    const TTextCase& c = GetParam();
    // A null Expected means the case expects the no-reading text.
    EXPECT_EQ(c.Text().toStdString(), (c.Expected ? Decimal(c.Expected) : NotAvailable).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Values, LiveDisplayText, testing::ValuesIn(TextCases),
                         [](const testing::TestParamInfo<TTextCase>& info) { return info.param.Name; });

// The data module's pressure in bar and the windows' text agree on what is no reading.
TEST(LiveDisplay, PressureTextAndPressureBarShareTheNoReadingRule)
{
    // Checks every raw value from -1000 to 1000. PressureBar has a value exactly when the text is
    // not the no-reading text, and then the text equals BarText of that value. ASSERT stops at the
    // first mismatch, and the raw value is printed with it.
    for (int raw = -1000; raw <= 1000; ++raw) {
        const auto bar = TLiveFrame::PressureBar(static_cast<int16_t>(raw));
        const QString text = Pressure(static_cast<int16_t>(raw));
        ASSERT_EQ(bar.has_value(), text != NotAvailable) << raw;
        if (bar) {
            ASSERT_EQ(text, TLiveDisplay::BarText(*bar)) << raw;
        }
    }
}

namespace {

struct TLambdaCase
{
    const char* Name;
    double Volts;
    double Reference;
    bool Inverted;
    bool Rear;
    bool Lean;
};

const TLambdaCase LambdaCases[] = {
    {"BelowTheReferenceIsLean", 1.0, 2.0, false, false, true},
    {"AboveTheReferenceIsRich", 3.0, 2.0, false, false, false},
    {"AtTheReferenceIsRich", 2.0, 2.0, false, false, false},
    {"InvertedAboveTheReferenceIsLean", 3.0, 2.0, true, false, true},
    {"InvertedBelowTheReferenceIsRich", 1.0, 2.0, true, false, false},
    {"InvertedAtTheReferenceIsRich", 2.0, 2.0, true, false, false},
    {"RearBelowLimitIsLeanWhateverTheReference", 0.54, 0.0, false, true, true},
    {"RearAtLimitIsRich", 0.55, 5.0, false, true, false},
    {"RearIgnoresInversion", 0.56, 0.0, true, true, false},
    {"RearInvertedBelowLimitIsLean", 0.3, 5.0, true, true, true},
};

} // namespace

class LiveDisplayLambda : public testing::TestWithParam<TLambdaCase>
{
};

TEST_P(LiveDisplayLambda, ColoursTheProbeGreenWhenLeanRedWhenRich)
{
    const TLambdaCase& c = GetParam();
    const bool lean = TLiveDisplay::LambdaLean(c.Volts, c.Reference, c.Inverted, c.Rear);
    EXPECT_EQ(lean, c.Lean);
    // Lean is expected in green (0, 128, 0) and rich in red (225, 31, 38).
    EXPECT_EQ(TLiveDisplay::LambdaColour(lean), c.Lean ? QColor(0, 128, 0) : QColor(225, 31, 38));
}

INSTANTIATE_TEST_SUITE_P(Probes, LiveDisplayLambda, testing::ValuesIn(LambdaCases),
                         [](const testing::TestParamInfo<TLambdaCase>& info) { return info.param.Name; });

namespace {

using TGas = TLiveDisplay::TGasSymbol;

// State flags of the live frame.
constexpr uint8_t CutOff = 0x04, ChangingOver = 0x08, OnGas = 0x10, LevelValid = 0x80;

struct TFuelCase
{
    const char* Name;
    uint8_t Flags;
    unsigned Tick;
    bool Petrol;
    TGas Gas;
};

// OnGas shows the gas symbol and hides petrol, even while changing over. While changing over,
// petrol stays shown and gas toggles when the tick is a multiple of 6 (0, 96) and stays unchanged
// otherwise (7). Any other flags give petrol with gas hidden.
const TFuelCase FuelCases[] = {
    {"OnGas", OnGas, 0, false, TGas::Shown},
    {"OnGasWinsOverChangingOver", OnGas | ChangingOver, 6, false, TGas::Shown},
    {"ChangingOverTogglesOnTickZero", ChangingOver, 0, true, TGas::Toggled},
    {"ChangingOverTogglesOnEverySixthTick", ChangingOver, 96, true, TGas::Toggled},
    {"ChangingOverKeepsBetween", ChangingOver, 7, true, TGas::Unchanged},
    {"Petrol", 0, 0, true, TGas::Hidden},
    {"PetrolWithOtherFlags", CutOff | LevelValid, 6, true, TGas::Hidden},
};

} // namespace

class LiveDisplayFuel : public testing::TestWithParam<TFuelCase>
{
};

TEST_P(LiveDisplayFuel, ChoosesTheFuelSymbols)
{
    const TFuelCase& c = GetParam();
    const TLiveDisplay::TFuelSymbols fuel = TLiveDisplay::FuelSymbols(c.Flags, c.Tick);
    EXPECT_EQ(fuel.Petrol, c.Petrol);
    EXPECT_EQ(fuel.Gas, c.Gas);
}

INSTANTIATE_TEST_SUITE_P(States, LiveDisplayFuel, testing::ValuesIn(FuelCases),
                         [](const testing::TestParamInfo<TFuelCase>& info) { return info.param.Name; });

namespace {

struct TLevelCase
{
    const char* Name;
    uint8_t Flags;
    bool Inverted;
    unsigned Level;
    std::vector<bool> Lamps; // reserve, then quarters 1 to 4
};

// The thresholds are 40, 80, 120 and 160. Level 100 lights quarters 1 and 2, and exactly 80 still
// counts as reached. Level 39 is below 40, so only the reserve lights. When inverted, a quarter
// lights when the level is at or below its threshold, and the reserve lights above 40. Nothing
// lights without LevelValid, or unless the frame is on gas or changing over.
const TLevelCase LevelCases[] = {
    {"Half", LevelValid | OnGas, false, 100, {false, true, true, false, false}},
    {"ThresholdReached", LevelValid | OnGas, false, 80, {false, true, true, false, false}},
    {"Full", LevelValid | OnGas, false, 200, {false, true, true, true, true}},
    {"Reserve", LevelValid | OnGas, false, 39, {true, false, false, false, false}},
    {"WhileChangingOver", LevelValid | ChangingOver, false, 100, {false, true, true, false, false}},
    {"InvertedComparesTheOtherWay", LevelValid | OnGas, true, 100, {true, false, false, true, true}},
    {"InvertedThresholdReached", LevelValid | OnGas, true, 120, {true, false, false, true, true}},
    {"InvertedLow", LevelValid | OnGas, true, 30, {false, true, true, true, true}},
    {"NoValidReading", OnGas | ChangingOver, false, 100, {false, false, false, false, false}},
    {"ValidReadingOnPetrol", LevelValid | CutOff, false, 100, {false, false, false, false, false}},
};

} // namespace

class LiveDisplayLevel : public testing::TestWithParam<TLevelCase>
{
};

TEST_P(LiveDisplayLevel, LightsTheQuartersTheLevelReachesOrTheReserve)
{
    const TLevelCase& c = GetParam();
    const TLiveDisplay::TLevelLamps lamps = TLiveDisplay::LevelLamps(c.Flags, c.Level, {40, 80, 120, 160}, c.Inverted);
    // The reserve lamp is placed first, then the four quarters, matching the order in Lamps.
    std::vector<bool> lit{lamps.Reserve};
    lit.insert(lit.end(), lamps.Quarters.begin(), lamps.Quarters.end());
    EXPECT_EQ(lit, c.Lamps);
}

INSTANTIATE_TEST_SUITE_P(Readings, LiveDisplayLevel, testing::ValuesIn(LevelCases),
                         [](const testing::TestParamInfo<TLevelCase>& info) { return info.param.Name; });

// ---- Bars and columns

namespace {
struct TBarCase
{
    const char* Name;
    int LambdaType;
    double Volts;
    int Width; // of a full width of 100
};

// Type 0 maps 0.5 to 50. Type 5 at 1.7 is capped at 100. Type 1 gives 2.49 / 5 = 49.8, truncated
// to 49. Type 4 matches type 1, so 5.0 gives 100. Type 3 at 0.2 is clamped to 0 rather than going
// negative.
const TBarCase BarCases[] = {
    {"ZeroToOneHalf", 0, 0.5, 50},        {"ZeroToOneAboveTheScale", 5, 1.7, 100},
    {"ZeroToFiveTruncated", 1, 2.49, 49}, {"FallingScaleGrowsAsTheVoltageFalls", 2, 1.0, 80},
    {"NarrowScale", 3, 1.3, 62},          {"BelowTheScaleIsEmptyNotNegative", 3, 0.2, 0},
    {"TypeFourAsOne", 4, 5.0, 100},
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const TBarCase& c, std::ostream* os)
{
    *os << c.Name;
}

class LiveDisplayBar : public testing::TestWithParam<TBarCase>
{
};
} // namespace

TEST_P(LiveDisplayBar, TakesTheVoltagesShareOfTheLambdaTypesScale)
{
    const TBarCase& c = GetParam();
    // With a full width of 100, the expected width equals the percentage of the scale.
    EXPECT_EQ(TLiveDisplay::LambdaBarWidth(c.Volts, TLiveDisplay::LambdaScale(c.LambdaType), 100), c.Width);
}

INSTANTIATE_TEST_SUITE_P(Scales, LiveDisplayBar, testing::ValuesIn(BarCases),
                         [](const testing::TestParamInfo<TBarCase>& info) { return info.param.Name; });

TEST(LiveDisplay, TemperatureColumnIsEmptyBelowZeroAndFullAboveAHundred)
{
    const struct
    {
        double Degrees;
        int Height;
    } cases[] = {{-5, 0}, {0, 0}, {33.3, 23}, {100, 70}, {150, 70}};
    for (const auto& c : cases)
        EXPECT_EQ(TLiveDisplay::ColumnHeight(c.Degrees, 70), c.Height) << c.Degrees;
}
