// The main window's live gauges against the simulated ECU on a pseudo-terminal: the frame's
// values and their formats, the second bank, the lambda probes' colours, fuel and tank level, the
// slow error cycle and the tick counter, the fuel switch's option writes and the service
// indicators with the firmware-update button.
#include "MainWindowFixture.h"

#include "ButtonImage.h"
#include "EcuOperation.h"
#include "EcuSimulator.h"
#include "NumberFormat.h"
#include "SensorCurves.h"
#include "SerialPortsEnvironment.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace {

using TBytes = std::vector<uint8_t>;

// The block that each Tick fills with the frame the data timer reads next.
constexpr uint8_t LiveFrameBlock = 1;
// Word 0 of this parameter is read as Flag1 by the fuel command clock.
constexpr uint8_t OptionWordsParam = 3;
// Five words of this parameter are the error words; any non-zero word makes the window show
// errors.
constexpr uint8_t ErrorWordsParam = 29;
constexpr int ClockFactor = 250; // a raw time count of 4000 is 1 ms
// Passed to SetReplyTimeout before the session opens.
constexpr int ReplyTimeout = 60;

// Status bits of the frame's byte 11.
constexpr uint8_t CutOff = 0x04, ChangingOver = 0x08, OnGas = 0x10, Lambda1InUse = 0x20, Lambda2InUse = 0x40,
                  LevelValid = 0x80;

// A live frame, field by field; 30 bytes unless cut shorter.
struct TFrame
{
    // Thirty zeroed bytes make a full frame; Length cuts it shorter, or pads it with zeros if made
    // longer.
    TBytes Bytes = TBytes(30, 0);

    // The value is cut to 8 bits, so Byte(20, -12) stores 244, which the GasCorrectionSigned case
    // expects to read back as -12.
    TFrame& Byte(int at, int value)
    {
        Bytes[at] = static_cast<uint8_t>(value);
        return *this;
    }
    // Low byte first: Word(0, 1650) stores 0x72 and then 0x06, and Word(14, -2345) stores 0xD7 and
    // then 0xF6.
    TFrame& Word(int at, int value) { return Byte(at, value & 0xFF).Byte(at + 1, (value >> 8) & 0xFF); }
    TFrame& Status(int bits) { return Byte(11, bits); }
    // Shorter frames test how the window treats fields that lie past the end of the frame.
    TFrame& Length(size_t length)
    {
        Bytes.resize(length);
        return *this;
    }
};

// A decimal text in the user's locale: "2.34" is "2,34" where the separator is a comma.
QString Decimal(const char* text)
{
    return QString::fromLatin1(text).replace(u'.', TNumberFormat::DecimalSeparator());
}

// Degrees = 0.6 x raw - 3 for raw 0..255: fractional values on both sides of zero and above 110.
TSensorCurve LinearCurve()
{
    // Worked values: raw 77 gives 43.2, shown as "43"; raw 211 gives 123.6, shown as "110" by the
    // limit.
    TSensorCurve curve;
    curve.Count = 2;
    curve.Origin = 150;
    curve.Step = -153;
    curve.Points[0] = 255;
    curve.Points[1] = 0;
    return curve;
}

} // namespace

// Lets gtest print the QString values of a failed comparison as quoted text.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class MainWindowGauges : public TMainWindowFixture
{
protected:
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        ASSERT_TRUE(Sim.Start());
        // Set after Start of the simulator and before the windows are built, so the session reads
        // this identity.
        Sim.SetIdentity({0x12, 55, 0x05, 0x02, 0x00, 0x00});
        // The simulator's slave terminal is the only serial port the application can see.
        Ports = std::make_unique<TSerialPortsEnvironment>(std::vector<std::string>{Sim.SlavePath()});
        Start();
        FormMain->TranslateForm();
        // An empty not-available text would match a label that shows nothing, so the null cases
        // would pass without proving anything.
        ASSERT_FALSE(NotAvailable().isEmpty());
        // Over the built-in configuration: two banks, probes without known positions.
        StreamDati->ClockFactor = ClockFactor;
        // 0 gives two banks; the bank test sets 0x04 to have one.
        StreamDati->Flag1 = 0;
        StreamDati->LambdaProbesSupported = 0;
    }

    void TearDown() override
    {
        // The value tests overwrite these global curves, so they are put back before later tests
        // run.
        GasTempCurve = SavedGasCurve;
        ReducerTempCurve = SavedReducerCurve;
        TMainWindowFixture::TearDown();
    }

    // Opens the session on the simulator as the connection does, and forgets the frames so far.
    void Connect()
    {
        ComSerGas* gas = StreamDati->Protocol();
        // FindInterface fills identity and IdentifyAndConnect opens the session. Clearing the
        // trace afterwards leaves only the frames of the ticks.
        gas->SetReplyTimeout(ReplyTimeout);
        uint8_t identity[EcuIdentitySize] = {};
        ASSERT_TRUE(gas->FindInterface(identity));
        ASSERT_TRUE(gas->IdentifyAndConnect());
        Sim.ClearTrace();
    }

    void Tick(const TFrame& frame)
    {
        // The block is set before the timer runs, so this tick reads exactly this frame.
        Sim.SetBlock(LiveFrameBlock, frame.Bytes);
        FormMain->TimerDatiTimer();
    }

    QString NotAvailable() const { return FormMain->TextNotAvailable; }

    static QColor Background(const QLabel* label) { return label->palette().color(QPalette::Window); }

    TEcuSimulator Sim;
    std::unique_ptr<TSerialPortsEnvironment> Ports;

private:
    // Copied when the fixture is built, before any test changes the globals.
    const TSensorCurve SavedGasCurve = GasTempCurve;
    const TSensorCurve SavedReducerCurve = ReducerTempCurve;
};

// ---- Values and their formats

namespace {
struct TValueCase
{
    const char* Name;
    TFrame Frame;
    // A pointer to member, applied to FormMain only once SetUp has created the window.
    QLabel* TFormMain::*Label;
    const char* Text; // with "." for the decimal separator; null: the not-available text
};

// With 4000 raw counts per millisecond, 49360 gives 12.34 and 10000 gives 2.50. Bank two shows
// 49360 as 12.30. Pressure 2345 is cut to 2.34, pressure 5 is not available, and the manifold word
// starts at odd byte 17.
const TValueCase ValueCases[] = {
    {"Rpm", TFrame().Word(0, 1650), &TFormMain::LabGiri, "1650"},
    {"GasTimeFourDigits", TFrame().Word(6, 49360), &TFormMain::LabApMot, "12.34"},
    {"PetrolTime", TFrame().Word(8, 10000), &TFormMain::LabApMotBenz, "2.50"},
    {"SecondBankGasTimeThreeDigits", TFrame().Word(24, 49360), &TFormMain::LabApMot2, "12.30"},
    {"SecondBankPetrolTime", TFrame().Word(28, 3000), &TFormMain::LabApMot2Benz, "0.75"},
    {"GasPressureCutToHundredths", TFrame().Word(14, 2345), &TFormMain::LabPressione, "2.34"},
    {"GasPressureBelowAHundredth", TFrame().Word(14, 5), &TFormMain::LabPressione, nullptr},
    {"GasPressureNegative", TFrame().Word(14, -2345), &TFormMain::LabPressione, "-2.34"},
    {"ManifoldPressureUnaligned", TFrame().Word(17, 1019), &TFormMain::LabPressioneColl, "1.01"},
    {"ManifoldPressureNone", TFrame(), &TFormMain::LabPressioneColl, nullptr},
    {"GasTempTruncated", TFrame().Byte(16, 77), &TFormMain::LabTempGas, "43"},        // 43.2
    {"GasTempBelowLimit", TFrame().Byte(16, 188), &TFormMain::LabTempGas, "109"},     // 109.8
    {"GasTempLimited", TFrame().Byte(16, 211), &TFormMain::LabTempGas, "110"},        // 123.6
    {"GasTempTruncatedTowardZero", TFrame().Byte(16, 3), &TFormMain::LabTempGas, "-1"}, // -1.2
    {"GasTempNone", TFrame(), &TFormMain::LabTempGas, nullptr},
    {"ReducerTempLimited", TFrame().Byte(12, 250), &TFormMain::LabTempRid, "110"},
    {"ReducerTempNone", TFrame(), &TFormMain::LabTempRid, nullptr},
    {"GasCorrectionSigned", TFrame().Byte(20, -12), &TFormMain::LabCorrGas, "-12"},
};
} // namespace

class MainWindowGaugeValue : public MainWindowGauges, public testing::WithParamInterface<TValueCase>
{
};

TEST_P(MainWindowGaugeValue, ShowsTheFrameFieldInItsFormat)
{
    const TValueCase& c = GetParam();
    // Both temperature gauges share the linear curve for these cases.
    GasTempCurve = ReducerTempCurve = LinearCurve();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Tick(c.Frame);
    // A null text expects the not-available text; any other text expects the value in the locale's
    // decimal format.
    EXPECT_EQ((FormMain->*c.Label)->text(), c.Text ? Decimal(c.Text) : NotAvailable());
    EXPECT_TRUE(Boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, MainWindowGaugeValue, testing::ValuesIn(ValueCases),
                         [](const testing::TestParamInfo<TValueCase>& info) { return info.param.Name; });

// ---- Second bank

namespace {
struct TBankCase
{
    const char* Name;
    bool SecondBank;
    std::vector<TFrame> Frames;
    const char* GasTime2;
    const char* PetrolTime2;
    const char* Lambda2;
    const char* GasTime1;
};

// Gas time 4000 gives 1.00, byte 21 at 102 gives lambda 2.00, word 24 at 20000 gives 5.00 and word
// 28 at 8000 gives 2.00.
const TFrame LongFrame = TFrame().Word(6, 4000).Byte(21, 102).Word(24, 20000).Word(28, 8000);
// Nineteen bytes end before byte 21, while bank one's gas time of 8000 gives 2.00.
const TFrame ShortFrame = TFrame().Word(6, 8000).Length(19);

// A short frame keeps bank two's values while bank one updates; a 20-byte frame of zeros brings
// every value to 0.00, bank two's as well.
const TBankCase BankCases[] = {
    {"TwoBanks", true, {LongFrame}, "5.00", "2.00", "2.00", "1.00"},
    {"OneBankShowsZero", false, {LongFrame}, "0.00", "0.00", "2.00", "1.00"},
    {"ShortFrameKeepsBankTwo", true, {LongFrame, ShortFrame}, "5.00", "2.00", "2.00", "2.00"},
    {"FrameOfTwentyBytesBringsBankTwo", true, {LongFrame, TFrame().Length(20)}, "0.00", "0.00", "0.00", "0.00"},
};
} // namespace

class MainWindowSecondBank : public MainWindowGauges, public testing::WithParamInterface<TBankCase>
{
};

TEST_P(MainWindowSecondBank, FollowsTheBankCountAndKeepsBankTwoThroughShortFrames)
{
    const TBankCase& c = GetParam();
    // 0x04 marks a single bank, and bank two's labels are then disabled and show zero.
    StreamDati->Flag1 = c.SecondBank ? 0 : 0x04;
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (const TFrame& frame : c.Frames)
        Tick(frame);
    EXPECT_EQ(FormMain->LabApMot2->text(), Decimal(c.GasTime2));
    EXPECT_EQ(FormMain->LabApMot2Benz->text(), Decimal(c.PetrolTime2));
    EXPECT_EQ(FormMain->LabLambda2->text(), Decimal(c.Lambda2));
    EXPECT_EQ(FormMain->LabApMot->text(), Decimal(c.GasTime1));
    EXPECT_EQ(FormMain->LabApMot2->isEnabled(), c.SecondBank);
    EXPECT_EQ(FormMain->LabApMot2Benz->isEnabled(), c.SecondBank);
}

INSTANTIATE_TEST_SUITE_P(Banks, MainWindowSecondBank, testing::ValuesIn(BankCases),
                         [](const testing::TestParamInfo<TBankCase>& info) { return info.param.Name; });

// ---- Lambda probes

namespace {
const QColor Green(0, 128, 0);
const QColor Red(225, 31, 38);
const QColor White(255, 255, 255);

struct TProbeView
{
    const char* Text; // null: the not-available text
    QColor Colour;
    bool Enabled;
};

struct TLambdaCase
{
    const char* Name;
    bool PositionsKnown;
    int Positions;   // probe 1 in bits 0-1, probe 2 in bits 4-5: 1 fitted, 3 fitted at the rear
    int EcuType;
    bool Inverted;
    int ReferenceRaw; // x 5 / 255 V
    int Status;
    int Lambda1Raw;
    int Lambda2Raw;
    TProbeView Probe1;
    TProbeView Probe2;
};

// 51 is 1.00 V, 102 is 2.00 V, 153 is 3.00 V, 28 is 0.549 V and 29 is 0.569 V.
const TLambdaCase LambdaCases[] = {
    {"LeanBelowTheReference", false, 0, 55, false, 102, Lambda1InUse, 51, 153,
     {"1.00", Green, true}, {"3.00", Red, false}},
    {"InvertedLeanAboveTheReference", false, 0, 55, true, 102, Lambda1InUse | Lambda2InUse, 51, 153,
     {"1.00", Red, true}, {"3.00", Green, true}},
    {"AtTheReferenceIsRich", false, 0, 55, false, 102, 0, 102, 102, {"2.00", Red, false}, {"2.00", Red, false}},
    {"EcuTypeWithoutLambdaValues", false, 0, 93, false, 102, Lambda2InUse, 51, 153,
     {nullptr, Green, false}, {nullptr, Red, true}},
    {"EcuType93WithPositionsShowsValues", true, 0x11, 93, false, 102, 0, 51, 153,
     {"1.00", Green, false}, {"3.00", Red, false}},
    {"RearProbeJustBelow055IsGreen", true, 0x31, 55, false, 0, Lambda1InUse | Lambda2InUse, 28, 28,
     {"0.55", Red, true}, {"0.55", Green, true}},
    {"RearProbeAbove055IsRed", true, 0x13, 55, false, 255, Lambda2InUse, 29, 29,
     {"0.57", Red, false}, {"0.57", Green, true}},
    {"ProbeNotFittedIsWhite", true, 0x01, 55, false, 102, Lambda1InUse, 51, 51,
     {"1.00", Green, true}, {nullptr, White, true}},
};
} // namespace

// For example, with the reference at 102 (2.00 V), 51 is below it and green and 153 is above it
// and red; inverted probes swap the colours. With positions 0x31, probe 2 is fitted at the rear,
// so its 0.549 V is green. With 0x01, probe 2 is not fitted and is shown white with no value.
class MainWindowLambda : public MainWindowGauges, public testing::WithParamInterface<TLambdaCase>
{
};

TEST_P(MainWindowLambda, ShowsEachProbeAndColoursItsCaption)
{
    const TLambdaCase& c = GetParam();
    // The configuration is set before Connect, so the first tick already uses it.
    StreamDati->LambdaProbesSupported = c.PositionsKnown;
    StreamDati->TipiLambda = c.Positions;
    StreamDati->EcuType = static_cast<uint8_t>(c.EcuType);
    StreamDati->TipoDiLambda = c.Inverted ? 0x01 : 0x00;
    StreamDati->RifLambda = c.ReferenceRaw;
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Probe 1 is read from byte 2 and probe 2 from byte 21, while the status bits decide which
    // captions are enabled.
    Tick(TFrame().Status(c.Status).Byte(2, c.Lambda1Raw).Byte(21, c.Lambda2Raw));

    const std::pair<const TProbeView&, std::pair<QLabel*, QLabel*>> probes[] = {
        {c.Probe1, {FormMain->LabelLambda, FormMain->LabLambda}},
        {c.Probe2, {FormMain->LabelLambda2, FormMain->LabLambda2}}};
    for (const auto& [view, labels] : probes) {
        const auto& [caption, value] = labels;
        // The caption's object name is streamed so that a failure shows which probe it was.
        EXPECT_EQ(value->text(), view.Text ? Decimal(view.Text) : NotAvailable()) << caption->objectName().toStdString();
        EXPECT_EQ(Background(caption), view.Colour) << caption->objectName().toStdString();
        EXPECT_EQ(caption->isEnabled(), view.Enabled) << caption->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Probes, MainWindowLambda, testing::ValuesIn(LambdaCases),
                         [](const testing::TestParamInfo<TLambdaCase>& info) { return info.param.Name; });

// ---- Fuel, cut-off and tank level

namespace {
struct TFuelCase
{
    const char* Name;
    int Status;
    bool Petrol;
    bool Gas;
};

// The gas bit wins over the changeover bit; changeover alone shows petrol and also the gas symbol,
// which blinks.
const TFuelCase FuelCases[] = {
    {"OnGas", OnGas, false, true},
    {"OnGasWhileChangeoverBitSet", OnGas | ChangingOver, false, true},
    {"ChangingOverShowsPetrolAndBlinksGasOn", ChangingOver, true, true},
    {"OnPetrol", 0, true, false},
};
} // namespace

class MainWindowFuel : public MainWindowGauges, public testing::WithParamInterface<TFuelCase>
{
};

TEST_P(MainWindowFuel, ShowsTheFuelInUse)
{
    const TFuelCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    Tick(TFrame().Status(c.Status));
    EXPECT_EQ(!FormMain->ImagePetrolFuel->isHidden(), c.Petrol);
    EXPECT_EQ(!FormMain->ImageGasFuel->isHidden(), c.Gas);
    EXPECT_TRUE(FormMain->LabCutoff->isHidden());
    // The cut-off label shows only on the second tick, when the CutOff bit is added.
    Tick(TFrame().Status(c.Status | CutOff));
    EXPECT_FALSE(FormMain->LabCutoff->isHidden());
}

INSTANTIATE_TEST_SUITE_P(States, MainWindowFuel, testing::ValuesIn(FuelCases),
                         [](const testing::TestParamInfo<TFuelCase>& info) { return info.param.Name; });

// The gas symbol toggles on the ticks whose counter is a multiple of 6, the counter running
// 0..100 and starting again at 0.
TEST_F(MainWindowGauges, GasSymbolBlinksOnEverySixthCountAndAgainAfterTheWrap)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Set once, so every tick of the loop reads the same changeover frame.
    Sim.SetBlock(LiveFrameBlock, TFrame().Status(ChangingOver).Bytes);
    std::vector<unsigned> toggledAt;
    for (int tick = 0; tick < 103; ++tick) {
        const bool before = FormMain->ImageGasFuel->isHidden();
        // Read before the tick, so each toggle is credited to the count it ran on.
        const unsigned count = FormMain->DataTickCount;
        FormMain->TimerDatiTimer();
        if (FormMain->ImageGasFuel->isHidden() != before)
            toggledAt.push_back(count);
        ASSERT_FALSE(FormMain->ImagePetrolFuel->isHidden());
    }
    std::vector<unsigned> expected;
    for (unsigned count = 0; count <= 100; count += 6)
        expected.push_back(count);
    // 103 ticks cover counts 0 to 100, then 0 and 1, so the toggles are 0, 6, …, 96 and then 0
    // again, and the counter ends at 2.
    expected.push_back(0);
    EXPECT_EQ(toggledAt, expected);
    EXPECT_EQ(FormMain->DataTickCount, 2u);
}

namespace {
struct TLevelCase
{
    const char* Name;
    int Status;
    bool Inverted;
    int Level;
    std::vector<bool> Shown; // reserve, then quarters 1 to 4
};

// With thresholds 40, 80, 120 and 160, a reading of 100 reaches two quarters, 80 reaches two (an
// equal value counts), 200 reaches all four and 30 shows only the reserve. Without the valid bit,
// or on petrol alone, nothing shows.
const TLevelCase LevelCases[] = {
    {"HalfOnGas", LevelValid | OnGas, false, 100, {false, true, true, false, false}},
    {"ThresholdReached", LevelValid | OnGas, false, 80, {false, true, true, false, false}},
    {"Full", LevelValid | OnGas, false, 200, {false, true, true, true, true}},
    {"Reserve", LevelValid | OnGas, false, 30, {true, false, false, false, false}},
    {"HalfWhileChangingOver", LevelValid | ChangingOver, false, 100, {false, true, true, false, false}},
    {"InvertedSensorComparesTheOtherWay", LevelValid | OnGas, true, 100, {true, false, false, true, true}},
    {"InvertedSensorLow", LevelValid | OnGas, true, 30, {false, true, true, true, true}},
    {"NoValidReading", OnGas, false, 100, {false, false, false, false, false}},
    {"ValidReadingOnPetrol", LevelValid, false, 100, {false, false, false, false, false}},
};
} // namespace

class MainWindowLevel : public MainWindowGauges, public testing::WithParamInterface<TLevelCase>
{
};

// Thresholds 40, 80, 120 and 160 as the level accessor gives them, for either sensor.
TEST_P(MainWindowLevel, ShowsTheQuartersTheReadingReaches)
{
    const TLevelCase& c = GetParam();
    StreamDati->TipoSensore = c.Inverted ? 0x81 : 0x02;
    const int thresholds[] = {40, 80, 120, 160};
    for (int i = 0; i < 4; ++i)
        StreamDati->RifSensore[i] = c.Inverted ? 255 - thresholds[i] : thresholds[i];
    ASSERT_NO_FATAL_FAILURE(Connect());
    Tick(TFrame().Status(c.Status).Byte(13, c.Level));
    const QLabel* images[] = {FormMain->ImageRiserva, FormMain->ImageUnQuarto, FormMain->ImageDueQuarti,
                              FormMain->ImageTreQuarti, FormMain->ImageQuattroQuarti};
    std::vector<bool> shown;
    for (const QLabel* image : images)
        shown.push_back(!image->isHidden());
    EXPECT_EQ(shown, c.Shown);
}

INSTANTIATE_TEST_SUITE_P(Readings, MainWindowLevel, testing::ValuesIn(LevelCases),
                         [](const testing::TestParamInfo<TLevelCase>& info) { return info.param.Name; });

// ---- Slow cycle: errors and the ECU's identification

namespace {
struct TErrorCase
{
    const char* Name;
    std::vector<int> Words;
    bool Errors;
};

// One case sets a bit in the first word and another in the last, so every one of the five words
// counts.
const TErrorCase ErrorCases[] = {
    {"None", {0, 0, 0, 0, 0}, false},
    {"FirstWord", {4, 0, 0, 0, 0}, true},
    {"LastWord", {0, 0, 0, 0, 0x80}, true},
};
} // namespace

class MainWindowErrors : public MainWindowGauges, public testing::WithParamInterface<TErrorCase>
{
};

TEST_P(MainWindowErrors, ShowTheEcuErrorWords)
{
    const TErrorCase& c = GetParam();
    // Set before Connect, so the ECU already holds these words when the tick runs.
    for (int i = 0; i < 5; ++i)
        Sim.SetParam(ErrorWordsParam, i, c.Words[i]);
    ASSERT_NO_FATAL_FAILURE(Connect());
    Tick(TFrame());
    EXPECT_EQ(!FormMain->ImageError->isHidden(), c.Errors);
    EXPECT_EQ(!FormMain->ImageNotError->isHidden(), !c.Errors);
    EXPECT_EQ(FormMain->LabelError->isEnabled(), c.Errors);
}

INSTANTIATE_TEST_SUITE_P(Words, MainWindowErrors, testing::ValuesIn(ErrorCases),
                         [](const testing::TestParamInfo<TErrorCase>& info) { return info.param.Name; });

namespace {
struct TCountCase
{
    const char* Name;
    unsigned Count;
    bool SlowCycle;
    unsigned Next;
};

// The slow cycle runs at counts 0, 20 and 100 but not at 19 or 99, and 100 wraps to 0.
const TCountCase CountCases[] = {
    {"First", 0, true, 1},     {"BeforeTwenty", 19, false, 20}, {"Twenty", 20, true, 21},
    {"BeforeLast", 99, false, 100}, {"LastWraps", 100, true, 0},
};
} // namespace

class MainWindowTickCount : public MainWindowGauges, public testing::WithParamInterface<TCountCase>
{
};

// The slow cycle pauses twice for 2 ms, reads the ECU's identification (parameter 0) and leaves
// the live frame as the request; every tick restarts the timer.
TEST_P(MainWindowTickCount, RunsTheSlowCycleEveryTwentiethCount)
{
    const TCountCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    FormMain->DataTickCount = c.Count;
    // Only the pauses of this tick are compared, not those of the connection.
    const size_t sleepsBefore = Clock.Sleeps().size();
    Tick(TFrame());
    const TBytes identificationRead{0x28, 0, 0x28};
    const auto trace = Sim.Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), identificationRead), c.SlowCycle ? 1 : 0);
    const std::vector<uint32_t> sleeps = Clock.Sleeps();
    const std::vector<uint32_t> slowCyclePauses{2, 2};
    EXPECT_EQ(std::vector<uint32_t>(sleeps.begin() + sleepsBefore, sleeps.end()),
              c.SlowCycle ? slowCyclePauses : std::vector<uint32_t>());
    EXPECT_EQ(FormMain->DataTickCount, c.Next);
    // After the slow cycle the request is back on block 1, the live frame.
    EXPECT_EQ(StreamDati->LiveRequest, 1);
    EXPECT_TRUE(FormMain->TimerDati->isActive());
}

INSTANTIATE_TEST_SUITE_P(Counts, MainWindowTickCount, testing::ValuesIn(CountCases),
                         [](const testing::TestParamInfo<TCountCase>& info) { return info.param.Name; });

// A tick that the progress or a box of a transfer, a connection or a poll lets run.
TEST_F(MainWindowGauges, TickDuringAnEcuOperationDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    FormMain->DataTickCount = 7;
    // While the operation object exists, the tick sends no frame, keeps the counter at 7, leaves
    // the rpm label unchanged and stops the timer.
    const TEcuOperation transfer(*StreamDati);
    Tick(TFrame().Word(0, 900));
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_EQ(FormMain->DataTickCount, 7u);
    EXPECT_EQ(FormMain->LabGiri->text(), QStringLiteral("n.d."));
    EXPECT_FALSE(FormMain->TimerDati->isActive());
}

// ---- Fuel switch

namespace {
// Records, at each pause, the ECU's fuel command bits: option 4 (Flag1 bit 11, the PC commands
// the fuel) and option 5 (Flag1 bit 12, the commanded fuel is gas).
class TFuelCommandClock : public TFakeClock
{
public:
    explicit TFuelCommandClock(const TEcuSimulator& sim) : Sim(sim) {}
    void Sleep(uint32_t ms) override
    {
        // Samples the ECU's option word at each pause, so the record shows what the ECU held at
        // each step.
        const int flag1 = Sim.Param(OptionWordsParam, 0);
        Commands.push_back({static_cast<int>(ms), (flag1 >> 11) & 1, (flag1 >> 12) & 1});
        TFakeClock::Sleep(ms);
    }
    std::vector<std::array<int, 3>> Commands; // pause, option 4, option 5

private:
    const TEcuSimulator& Sim;
};

struct TSwitchCase
{
    const char* Name;
    int Status;
    bool GasCommandedBefore;
    int Gas;    // option 5 while the PC commands the fuel in use
    int Switch; // option 5 after the switch
};

// Gas already commanded before the switch changes nothing, and changeover counts as petrol.
const TSwitchCase SwitchCases[] = {
    {"FromGas", OnGas, false, 1, 0},
    {"FromGasWithGasCommanded", OnGas, true, 1, 0},
    {"FromPetrol", 0, true, 0, 1},
    {"WhileChangingOverCountsAsPetrol", ChangingOver, false, 0, 1},
};
} // namespace

class MainWindowFuelSwitch : public MainWindowGauges, public testing::WithParamInterface<TSwitchCase>
{
};

TEST_P(MainWindowFuelSwitch, CommandsTheFuelInUseThenTheOtherAndHandsTheChoiceBack)
{
    const TSwitchCase& c = GetParam();
    // 0x1000 is Flag1 bit 12, that is option 5, so the PC begins with gas commanded.
    StreamDati->Flag1 = c.GasCommandedBefore ? 0x1000 : 0;
    ASSERT_NO_FATAL_FAILURE(Connect());
    // One tick first, so the window knows which fuel is in use before the click.
    Tick(TFrame().Status(c.Status));
    TFuelCommandClock clock(Sim);

    FormMain->ImageSwitch->click();

    // Three pauses of 500 ms: first the PC commands the fuel in use, then the other fuel, then it
    // hands the choice back by clearing option 4 while option 5 keeps the new fuel.
    const std::vector<std::array<int, 3>> expected{{500, 1, c.Gas}, {500, 1, c.Switch}, {500, 0, c.Switch}};
    EXPECT_EQ(clock.Commands, expected);
    EXPECT_EQ(StreamDati->GetOptionFlag(5), c.Switch == 1);
    EXPECT_FALSE(StreamDati->GetOptionFlag(4));
    EXPECT_TRUE(FormMain->ImageSwitch->isEnabled());
    EXPECT_TRUE(Boxes.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Fuels, MainWindowFuelSwitch, testing::ValuesIn(SwitchCases),
                         [](const testing::TestParamInfo<TSwitchCase>& info) { return info.param.Name; });

// ---- Service indicators and the firmware update

namespace {
const QColor CaptionGrey(0x80, 0x80, 0x80);
const QColor CaptionBlue(0, 0, 102);

struct TServiceCase
{
    const char* Name;
    bool DisabledBefore; // an earlier update took the firmware update away
    bool Connected;
    bool Supported;
    bool Countdown;
    // Units of 20 minutes, so 30 is ten hours, and 2 is forty minutes, already shown as due.
    int Units; // of 20 minutes left
    int Pin;
    const char* Shown; // null: no service image
    bool UpdateOffered;
};

// The update is offered only without a countdown, without a service record or without a
// connection. A case disabled earlier without a record keeps its button disabled.
const TServiceCase ServiceCases[] = {
    {"HoursAndPin", false, true, true, true, 30, 0x1234, "ImageServiceOnPswd", false},
    {"Hours", false, true, true, true, 30, 0, "ImageServiceOn", false},
    {"DueWithPin", false, true, true, true, 0, 0x1234, "ImageServiceOnPswdAlrt", false},
    {"Due", false, true, true, true, 0, 0, "ImageServiceOnAlrt", false},
    {"LessThanAnHourIsDue", false, true, true, true, 2, 0, "ImageServiceOnAlrt", false},
    {"CountdownOff", true, true, true, false, 30, 0x1234, "ImageServiceOff", true},
    {"NoServiceRecordLeavesTheButton", true, true, false, true, 30, 0, nullptr, false},
    {"NoServiceRecordOffersTheUpdate", false, true, false, true, 30, 0, nullptr, true},
    {"NotConnected", true, false, true, true, 30, 0, nullptr, true},
};
} // namespace

class MainWindowService : public MainWindowGauges, public testing::WithParamInterface<TServiceCase>
{
protected:
    // Byte 0 is the countdown, bytes 1 and 2 the units and bytes 3 and 4 the PIN, low byte first:
    // PIN 0x1234 is stored as 0x34 and then 0x12.
    void SetRecord(bool supported, bool countdown, int units, int pin)
    {
        StreamDati->ServiceDataSupported = supported;
        StreamDati->ServiceRecord[0] = countdown ? 1 : 0;
        StreamDati->ServiceRecord[1] = units & 0xFF;
        StreamDati->ServiceRecord[2] = units >> 8;
        StreamDati->ServiceRecord[3] = pin & 0xFF;
        StreamDati->ServiceRecord[4] = pin >> 8;
    }

    // Names of the visible service images in a fixed order, so a case expects exactly one name or
    // none.
    std::vector<QString> ShownImages() const
    {
        std::vector<QString> shown;
        for (const QToolButton* image : {FormMain->ImageServiceOff, FormMain->ImageServiceOn, FormMain->ImageServiceOnAlrt,
                                         FormMain->ImageServiceOnPswd, FormMain->ImageServiceOnPswdAlrt})
            if (!image->isHidden())
                shown.push_back(image->objectName());
        return shown;
    }

    // Clicks on the firmware-update button and counts the update runs they start.
    int UpdateRunsOfOneClick()
    {
        int runs = 0;
        // Counts the action's runs for the single click; it is disconnected afterwards so that
        // later clicks do not add to the count.
        const QMetaObject::Connection counting =
            QObject::connect(FormMain->ActionProgramma, &QAction::triggered, [&runs] { ++runs; });
        Choose(QString()); // the update's file dialog, where it comes, is cancelled
        FormMain->ButtonRiprogramma->click();
        QObject::disconnect(counting);
        return runs;
    }
};

TEST_P(MainWindowService, ShowsTheRecordsImageAndOffersTheUpdateOnlyWithoutCountdown)
{
    const TServiceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    if (c.DisabledBefore) {
        // A due record without a PIN first disables the button, so the case checks whether it
        // comes back.
        SetRecord(true, true, 0, 0);
        FormMain->UpdateServiceIndicators();
        ASSERT_FALSE(FormMain->ButtonRiprogramma->isEnabled());
    }
    SetRecord(c.Supported, c.Countdown, c.Units, c.Pin);
    // Disconnected after the record has been set, so only the missing connection differs.
    if (!c.Connected)
        StreamDati->Protocol()->Disconnect();

    FormMain->UpdateServiceIndicators();

    EXPECT_EQ(ShownImages(), c.Shown ? std::vector<QString>{QLatin1String(c.Shown)} : std::vector<QString>{});
    EXPECT_EQ(FormMain->ButtonRiprogramma->isEnabled(), c.UpdateOffered);
    // The caption colour is checked only when the button was disabled before or stays withheld.
    if (c.DisabledBefore || !c.UpdateOffered) {
        EXPECT_EQ(FormMain->LabelRiprogramma->palette().color(QPalette::WindowText),
                  c.UpdateOffered ? CaptionBlue : CaptionGrey);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, MainWindowService, testing::ValuesIn(ServiceCases),
                         [](const testing::TestParamInfo<TServiceCase>& info) { return info.param.Name; });

// Service due with no PIN takes the update away; turning the countdown off and refreshing brings
// it back, its button starting one update per click however often the indicators were refreshed.
TEST_F(MainWindowService, UpdateComesBackWithOneLinkToItsAction)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    SetRecord(true, true, 0, 0);
    FormMain->UpdateServiceIndicators();
    EXPECT_EQ(ShownImages(), std::vector<QString>{QStringLiteral("ImageServiceOnAlrt")});
    EXPECT_EQ(UpdateRunsOfOneClick(), 0);

    SetRecord(true, false, 0, 0);
    // Three refreshes, and a click must still start exactly one run, so refreshing adds no extra
    // link to the action.
    for (int refresh = 0; refresh < 3; ++refresh)
        FormMain->UpdateServiceIndicators();
    EXPECT_EQ(ShownImages(), std::vector<QString>{QStringLiteral("ImageServiceOff")});
    EXPECT_TRUE(FormMain->ButtonRiprogramma->isEnabled());
    EXPECT_EQ(FormMain->LabelRiprogramma->palette().color(QPalette::WindowText), CaptionBlue);
    EXPECT_EQ(UpdateRunsOfOneClick(), 1);
}

// The update withheld, its button looks disabled as a whole: its picture greyed, not only its
// caption; offered again, it shows its colours again.
TEST_F(MainWindowService, AWithheldUpdateLooksDisabledAsAWhole)
{
    // The strongest colour of the button's picture, as a saturation from 0 (grey) to 255.
    const auto strongestColour = [] {
        // Only opaque pixels count, so a transparent background cannot lower or raise the result.
        const QImage look = FormMain->ButtonRiprogramma->grab().toImage();
        int strongest = 0;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x)
                if (look.pixelColor(x, y).alpha() == 255)
                    strongest = std::max(strongest, look.pixelColor(x, y).hsvSaturation());
        return strongest;
    };
    Connect();
    SetRecord(true, false, 30, 0);
    FormMain->UpdateServiceIndicators();
    ASSERT_TRUE(FormMain->ButtonRiprogramma->isEnabled());
    EXPECT_GT(strongestColour(), 100) << "offered: in colour";

    SetRecord(true, true, 30, 0);
    FormMain->UpdateServiceIndicators();
    ASSERT_FALSE(FormMain->ButtonRiprogramma->isEnabled());
    EXPECT_LT(strongestColour(), 16) << "withheld: grey";
    EXPECT_EQ(FormMain->LabelRiprogramma->palette().color(QPalette::WindowText), CaptionGrey);
    EXPECT_EQ(UpdateRunsOfOneClick(), 0);

    SetRecord(true, false, 30, 0);
    FormMain->UpdateServiceIndicators();
    EXPECT_GT(strongestColour(), 100) << "offered again";
}

// ---- Layout

TEST_F(MainWindowGauges, ValuesStandUnderTheirCaptionsWithTheirUnitsBeside)
{
    QWidget* panel = FormMain->PanelRealTime;
    // A width of 1024 and an activated layout give the labels their geometry without showing the
    // window.
    panel->resize(1024, panel->height());
    panel->layout()->activate();
    // Rectangles in panel coordinates, so labels in different containers can be compared.
    const auto at = [panel](const QWidget* w) { return QRect(w->mapTo(panel, QPoint()), w->size()); };
    const std::tuple<QLabel*, QLabel*, const char*> gauges[] = {
        {FormMain->LabelGiri, FormMain->LabGiri, "LabelUnitGiri"},
        {FormMain->LabelLambda2, FormMain->LabLambda2, "LabelUnitLambda2"},
        {FormMain->LabelInj, FormMain->LabApMot2, "LabelUnitInj2"},
        {FormMain->LabelPress, FormMain->LabPressione, "LabelUnitPress"},
        {FormMain->LabelTempRid, FormMain->LabTempRid, "LabelUnitTempRid"}};
    for (const auto& [caption, value, unitName] : gauges) {
        const auto* unit = FormMain->PanelRealTime->findChild<QLabel*>(QLatin1String(unitName));
        ASSERT_NE(unit, nullptr) << unitName;
        EXPECT_EQ(value->text(), QStringLiteral("n.d.")) << unitName;
        EXPECT_GE(at(value).top(), at(caption).bottom()) << unitName;
        // The midpoint from the value's left edge to the unit's right edge must lie within 3
        // pixels of the caption's centre.
        EXPECT_LE(std::abs((at(value).left() + at(unit).right()) / 2 - at(caption).center().x()), 3) << unitName;
        EXPECT_GT(at(unit).left(), at(value).right()) << unitName;
        EXPECT_EQ(at(unit).center().y(), at(value).center().y()) << unitName;
    }
    // The member must be the same label that a lookup by object name finds.
    EXPECT_EQ(FormMain->LabelUnitLambda2, FormMain->findChild<QLabel*>(QStringLiteral("LabelUnitLambda2")));
    EXPECT_FALSE(FormMain->ImageGasFuel->pixmap().isNull());
    EXPECT_FALSE(FormMain->ImageQuattroQuarti->pixmap().isNull());
    EXPECT_FALSE(FormMain->ImageSwitch->icon().isNull());
}
