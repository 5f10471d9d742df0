// The live view against the simulated ECU on the wire: the values its dials, labels, columns and
// bars show for fixed frames, the needles drawn into the dial pictures, the fuel switch, the keys,
// and closing, which hands the poll back to the data module.
#include "LiveViewFixture.h"

#include "FormDiagnosi.h"
#include "KeyInput.h"
#include "LiveDials.h"
#include "NumberFormat.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "SensorCurves.h"
#include "Shape.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

using LiveView = TLiveViewFixture;

// Turns an expected text written with a point into the user's decimal separator, e.g. "5.00" into
// "5,00" where the separator is a comma.
QString Decimal(const char* text)
{
    return QString::fromLatin1(text).replace(u'.', TNumberFormat::DecimalSeparator());
}

struct TShown
{
    // Pointer to the form's label member to read, so one table serves every label.
    QLabel* TFormVisualizza::*Label;
    const char* Text; // decimal points in the user's separator
};

struct TValueCase
{
    const char* Name;
    // Live frame served as block 1, built by LiveFrameOf from the listed fields.
    std::vector<uint8_t> Frame;
    // Labels with their expected texts after one poll of that frame.
    std::vector<TShown> Shown;
};

void PrintTo(const TValueCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Rpm loses its last digit by truncation: 2345 shows 2340, not 2350, and 9876 above the dial still
// shows 9870. A 19-byte frame ends before the bank-two fields at 24 and 28, so they read 0.00. A
// first pressure of 1234 mbar is 123 centibar averaged over ten ring slots, 12, shown as 0.12.
const TValueCase ValueCases[] = {
    {"RpmWithoutItsLastDigit", LiveFrameOf({{0, 2345, 2}}), {{&TFormVisualizza::LabelGiri, "2340"}}},
    {"RpmAboveTheDial", LiveFrameOf({{0, 9876, 2}}), {{&TFormVisualizza::LabelGiri, "9870"}}},
    {"TimesOfBothBanks",
     LiveFrameOf({{6, 1953, 2}, {8, 3906, 2}, {24, 781, 2}, {28, 0, 2}}),
     {{&TFormVisualizza::LabTIniez, "5.00"},
      {&TFormVisualizza::LabTIniezBenz, "10.00"},
      {&TFormVisualizza::LabTIniez2, "2.00"},
      {&TFormVisualizza::LabTIniezBenz2, "0.00"}}},
    {"NineteenBytesLeaveBankTwoAtZero",
     LiveFrameOf({{6, 1953, 2}, {24, 781, 2}, {28, 781, 2}}, 19),
     {{&TFormVisualizza::LabTIniez, "5.00"},
      {&TFormVisualizza::LabTIniez2, "0.00"},
      {&TFormVisualizza::LabTIniezBenz2, "0.00"}}},
    {"FirstPressureAveragedWithTheEmptyRing", LiveFrameOf({{14, 1234, 2}}), {{&TFormVisualizza::LabPressione, "0.12"}}},
};

class LiveViewValues : public TLiveViewFixture, public testing::WithParamInterface<TValueCase>
{
};

} // namespace

TEST_P(LiveViewValues, ShowsTheFrameInItsFormats)
{
    const TValueCase& c = GetParam();
    // The frame is served as block 1 and read by one poll of the view.
    Sim.SetBlock(1, c.Frame);
    Open();
    Form->TimerDatiTimer();
    for (const TShown& s : c.Shown)
        EXPECT_EQ(((*Form).*s.Label)->text(), Decimal(s.Text)) << ((*Form).*s.Label)->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Frames, LiveViewValues, testing::ValuesIn(ValueCases),
                         [](const testing::TestParamInfo<TValueCase>& info) { return info.param.Name; });

TEST_F(LiveView, PressureIsTheMeanOfTheLastTenSamples)
{
    Open();
    const int samples[] = {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000};
    // Eleven samples, 100 to 200 centibar; the ring of ten drops the first.
    for (int mbar : samples) {
        Sim.SetBlock(1, LiveFrameOf({{14, mbar, 2}}));
        Form->TimerDatiTimer();
    }
    // The last ten: 110 .. 200 centibar.
    EXPECT_EQ(Form->Pressure, 155);
    EXPECT_EQ(Form->LabPressione->text(), Decimal("1.55"));
}

TEST_F(LiveView, TemperatureColumnsFillAndTheValuesStopAt110)
{
    int hottest = 1;
    // Scans raw values 1 to 255 for the one the reducer curve maps to the highest temperature.
    for (int raw = 1; raw < 256; ++raw)
        if (ReducerTempFromRaw(raw) > ReducerTempFromRaw(hottest))
            hottest = raw;
    ASSERT_GT(ReducerTempFromRaw(hottest), 110) << "the curve reaches above 110 degrees";
    Sim.SetBlock(1, LiveFrameOf({{12, hottest}, {16, 0}}));
    Open();
    Form->TimerDatiTimer();
    // Above 110 degrees the label stops at 110 and the column fills its full height, resting on
    // the reducer column's bottom.
    EXPECT_EQ(Form->LabTRid->text(), QStringLiteral("110") + Text(107));
    EXPECT_EQ(Form->ShapeTRid->height(), Form->ColumnFullHeight);
    EXPECT_EQ(Form->ShapeTRid->geometry().bottom() + 1, Form->ReducerColumnBottom);
    EXPECT_EQ(Form->LabTGas->text(), QStringLiteral("0") + Text(107)) << "a raw 0 is 0 degrees";
    EXPECT_FALSE(Form->ShapeTGas->isVisible());
}

TEST_F(LiveView, LambdaBarsTakeTheirShareOfTheScaleAndTheProbesColour)
{
    // Lambda 1 at 0.49 V, lean against the 0.5 V reference; lambda 2 at 0.98 V, rich; only probe 1
    // in use.
    Dati->RifLambda = 128; // 0.502 V
    Sim.SetBlock(1, LiveFrameOf({{2, 25}, {21, 50}, {11, 0x20}}));
    Open();
    Form->TimerDatiTimer();
    // Bar width is raw * 5 / 255 volts of the full width: 25 gives 0.49 and 50 gives 0.98, each
    // truncated to whole pixels.
    EXPECT_EQ(Form->ShapeLambda->width(), static_cast<int>(25 * 5.0 / 255 * Form->LambdaFullWidth));
    EXPECT_EQ(Form->ShapeLambda2->width(), static_cast<int>(50 * 5.0 / 255 * Form->LambdaFullWidth));
    EXPECT_EQ(Form->ShapeLambda->BrushColor(), TLiveDisplay::LambdaColour(true));
    EXPECT_EQ(Form->ShapeLambda2->BrushColor(), QColor(0xcc, 0xcc, 0xcc)) << "probe 2 not in use";
    // The scale labels read 0 and 1.
    EXPECT_EQ(Form->LabelLambdaMin->text(), QStringLiteral("0"));
    EXPECT_EQ(Form->LabelLambdaMax->text(), QStringLiteral("1"));
}

// The needle is drawn in blue into the dial's picture and erased in white when it moves.
TEST_F(LiveView, TheRpmNeedleMovesInTheDialsPicture)
{
    // Samples the dial picture 60 pixels from the needle centre along the angle the given speed
    // takes.
    const auto needlePixel = [this](int rpm) {
        const QPoint at = RpmNeedle.Centre + PolarToPoint(60, RpmNeedleAngle(rpm));
        return Form->ImageGiri->pixmap().toImage().pixelColor(at);
    };
    Sim.SetBlock(1, LiveFrameOf({{0, 0, 2}}));
    Open();
    Form->TimerDatiTimer();
    EXPECT_EQ(needlePixel(0), NeedleColour);
    EXPECT_EQ(needlePixel(3500), QColor(Qt::white));

    Sim.SetBlock(1, LiveFrameOf({{0, 3500, 2}}));
    Form->TimerDatiTimer();
    EXPECT_EQ(needlePixel(0), QColor(Qt::white)) << "the old needle is erased";
    EXPECT_EQ(needlePixel(3500), NeedleColour);
    // 9000 rpm falls on the 7000 rpm position.
    EXPECT_EQ(needlePixel(9000), needlePixel(7000)) << "capped at 7000";
}

TEST(LiveDials, PolarToPointTurnsClockwiseFromStraightDown)
{
    const double pi = std::acos(-1.0);
    // Angle 0 points straight down (+y) and angles turn toward -x; at pi / 4, 92 * 0.7071 = 65.05
    // is truncated to 65. The rpm needle covers 24 to 336 degrees for 0 to 7000; a time of 25 sits
    // at 270 degrees.
    EXPECT_EQ(PolarToPoint(92, 0), QPoint(0, 92));
    EXPECT_EQ(PolarToPoint(92, pi / 2), QPoint(-92, 0));
    EXPECT_EQ(PolarToPoint(92, pi), QPoint(0, -92));
    EXPECT_EQ(PolarToPoint(92, pi / 4), QPoint(-65, 65)) << "truncated toward zero";
    EXPECT_NEAR(RpmNeedleAngle(0), 24 * pi / 180, 1e-12);
    EXPECT_NEAR(RpmNeedleAngle(7000), 336 * pi / 180, 1e-12);
    EXPECT_NEAR(TimeNeedleAngle(25), 1.5 * pi, 1e-12);
}

TEST_F(LiveView, TheNozzleIndicatorFollowsTheKMapMeanAndStaysOnAnEmptyMap)
{
    const struct
    {
        int Rows;
        int Columns;
        int Cell;
        int Position;
    } cases[] = {{4, 4, 148, 46}, {4, 4, 30, 3}, {0, 12, 148, 50}, {12, 0, 148, 50}};
    for (const auto& c : cases) {
        Dati->NumeroRighe = c.Rows;
        Dati->NumeroColonne = c.Columns;
        std::fill(std::begin(Dati->MappaK), std::end(Dati->MappaK), c.Cell);
        Open();
        // Travel is the room the indicator can move in the bar; e.g. 46 percent of a 200-pixel
        // travel is 92 pixels right of the bar's left edge.
        const int travel = Form->ImageBarUgelli->width() - Form->ShapePosUgelli->width();
        EXPECT_EQ(Form->ShapePosUgelli->x(), travel * c.Position / 100 + Form->ImageBarUgelli->x())
            << c.Rows << "x" << c.Columns << " of " << c.Cell;
        // Closed before the next case so Open builds the window again from the new map.
        Form.reset();
    }
}

TEST_F(LiveView, TheFuelSwitchCommandsTheOtherFuelAndHandsTheChoiceBack)
{
    Sim.SetBlock(1, LiveFrameOf({{11, 0x10}})); // on gas
    Open();
    Form->TimerDatiTimer();
    // Only the pauses the switch takes are checked: three of 500 ms.
    const size_t sleepsBefore = Clock.Sleeps().size();
    Form->ImageSwitch->click();
    const std::vector<uint32_t> sleeps = Clock.Sleeps();
    EXPECT_EQ(std::vector<uint32_t>(sleeps.begin() + static_cast<long>(sleepsBefore), sleeps.end()),
              (std::vector<uint32_t>{500, 500, 500}));
    EXPECT_FALSE(Dati->GetOptionFlag(4));
    EXPECT_FALSE(Dati->GetOptionFlag(5)) << "gas in use, petrol commanded";
    // The fuel panel is enabled again after the switch has finished.
    EXPECT_TRUE(Form->PanelFuel->isEnabled());
}

TEST_F(LiveView, OffLineTheFuelSwitchWritesNothingAndKeepsTheOfficialMark)
{
    // Off line, with the configuration marked official and unmodified, neither the space key nor a
    // click may change it.
    Gas()->Disconnect();
    Dati->SetOfficialConfig(true);
    Dati->ClearModified();
    Open();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(Form.get(), &space);
    Form->ImageSwitch->click();
    EXPECT_TRUE(Dati->IsOfficialConfig());
    EXPECT_FALSE(Dati->IsModified());
    EXPECT_FALSE(Dati->GetOptionFlag(4));
}

// Esc in the diagnosis window the error mark opens, from its entry after a number was typed,
// closes that window alone and writes nothing; the live view's own Esc then closes it, once.
TEST_F(LiveView, EscClosesOnlyTheWindowItIsPressedInOnce)
{
    constexpr int FallbackStartsWord = 8;
    Dati->EcuInfoSupported = 1;
    Dati->EcuInfoBlock[FallbackStartsWord] = 1;
    Open();
    int liveCloses = 0;
    QObject::connect(Form.get(), &QDialog::finished, [&liveCloses] { ++liveCloses; });
    std::vector<int> diagnosisResults;
    QString typed;
    bool closedByEsc = false;
    // Runs once the diagnosis window's modal loop is up; the test reads its results after
    // ImageErrorClick returns.
    QTimer::singleShot(0, [&] {
        auto* diagnosis = qobject_cast<TFormDiagnosi*>(QApplication::activeModalWidget());
        ASSERT_NE(diagnosis, nullptr);
        QObject::connect(diagnosis, &QDialog::finished,
                         [&](int result) { diagnosisResults.push_back(result); });
        // Sends the typed keys to the diagnosis window.
        keyinput::TestWindow() = diagnosis;
        QApplication::setActiveWindow(diagnosis);
        diagnosis->EditPartenzeEmergenza->setFocus(Qt::TabFocusReason);
        keyinput::Type(QStringLiteral("42"));
        typed = diagnosis->EditPartenzeEmergenza->text();
        keyinput::Escape();
        closedByEsc = !diagnosis->isVisible();
        // Closes it if Esc did not, so the modal loop ends and the checks below still run.
        if (!closedByEsc)
            diagnosis->reject();
    });
    Sim.ClearTrace();
    Form->ImageErrorClick();
    keyinput::TestWindow() = nullptr;
    EXPECT_EQ(typed, QStringLiteral("42"));
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(diagnosisResults, std::vector<int>{QDialog::Rejected});
    // No frame's command, its first byte shifted right by three, may be a parameter, array or
    // memory write.
    for (const TBytes& frame : Sim.Trace())
        for (int write : {fgWriteParam, fgWriteArray, fgWriteMemory})
            EXPECT_NE(frame[0] >> 3, write);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(liveCloses, 0);

    // While the view is open the data module's IO timer is stopped; closing the view starts it
    // again and sets the default live request.
    EXPECT_FALSE(Dati->TimerIO->isActive());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(Form.get(), &esc);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(liveCloses, 1);
    EXPECT_TRUE(Dati->TimerIO->isActive());
    EXPECT_EQ(Dati->LiveRequest, TStreamDati::DefaultLiveRequest());
}

TEST_F(LiveView, ErrorWordsShowTheErrorMark)
{
    // Byte 2 bit 0x04 of the error words is enough for the error mark to show and the diagnosis
    // label to be enabled.
    Sim.SetParam(ErrorBytesParam, 2, 0x04);
    Open();
    Form->TimerDatiTimer();
    EXPECT_TRUE(Form->ImageError->isVisible());
    EXPECT_TRUE(Form->LabelDiagnosi->isEnabled());
    EXPECT_FALSE(Form->ImageErrorOff->isVisible());
}

// Without an ECU the frame is a cleared buffer of zeros, no measurement: the bars stay grey and no
// error state shows, neither in a window opened off line nor after the ECU went.
TEST_F(LiveView, WithoutAnEcuTheBarsAreGreyAndNoErrorStateShows)
{
    // Grey is the neutral colour of a bar with no measurement.
    const QColor grey(0xcc, 0xcc, 0xcc);
    Dati->RifLambda = 128; // 0.502 V: a probe at 0 V would read lean
    Dati->LambdaProbesSupported = 0;
    Sim.SetParam(ErrorBytesParam, 2, 0x04);
    // Checks that both lambda bars are grey, neither error picture shows and the diagnosis label
    // is disabled.
    const auto neutral = [&](const char* when) {
        for (TShape* bar : {Form->ShapeLambda, Form->ShapeLambda2})
            EXPECT_EQ(bar->BrushColor(), grey) << when << ": " << bar->objectName().toStdString();
        EXPECT_TRUE(Form->ImageError->isHidden()) << when;
        EXPECT_TRUE(Form->ImageErrorOff->isHidden()) << when;
        EXPECT_FALSE(Form->LabelDiagnosi->isEnabled()) << when;
    };

    Sim.SetBlock(1, LiveFrameOf({{2, 25}, {21, 25}, {11, 0x60}})); // both probes in use, lean
    Open();
    neutral("before the first poll");
    Form->TimerDatiTimer();
    // With the ECU on line the first poll colours probe 1 lean and shows the error mark, so the
    // neutral state later is a change.
    ASSERT_EQ(Form->ShapeLambda->BrushColor(), TLiveDisplay::LambdaColour(true));
    ASSERT_FALSE(Form->ImageError->isHidden());

    Gas()->Disconnect(); // the poll then clears the frame to zeros
    Form->TickCounter = 0; // the next tick polls the error words
    Form->TimerDatiTimer();
    neutral("after the ECU went");
    Form.reset();

    Open();
    // Twenty-one polls with no ECU from the start; none may colour the bars or show an error
    // state.
    for (int tick = 0; tick < 21; ++tick)
        Form->TimerDatiTimer();
    neutral("opened without an ECU");
}
