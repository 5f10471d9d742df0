// The wait window: its progress arithmetic through WM_ECU_PROGRESS and SetProgress, the percent
// label, and the other windows disabled while it exists and enabled after, on every path.
#include "FormAttesa.h"

#include "ComSerGas.h"
#include "WindowMessage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One progress report: a WM_ECU_PROGRESS (lParam non-zero = relative) or a SetProgress call
// (flag true = absolute).
struct TStep
{
    // True sends WM_ECU_PROGRESS; false calls SetProgress.
    bool Message;
    uintptr_t Value;
    // The two kinds read this flag in opposite senses. For a message it means relative; for a call
    // it means absolute.
    bool Flag;
};

// Because of those opposite senses, Msg(30, true) and Call(30, false) both add 30.
TStep Msg(uintptr_t value, bool relative) { return {true, value, relative}; }
// SetProgress takes an unsigned char, so a call can pass at most 255.
TStep Call(unsigned char value, bool absolute) { return {false, value, absolute}; }

// Bar is the expected bar value. Label is the expected text: the percentage, "% ", then the
// suffix. The space stays even when the suffix is empty.
struct TProgressCase
{
    std::string Name;
    std::vector<TStep> Steps;
    int RangeStart;
    int RangeEnd;
    QString Suffix;
    int Bar;
    QString Label;
};

class WaitWindowProgress : public testing::TestWithParam<TProgressCase>
{
};

TEST_P(WaitWindowProgress, MovesTheBarAndShowsThePercentage)
{
    const TProgressCase& c = GetParam();
    TFormAttesa window(nullptr);
    window.RangeStart = c.RangeStart;
    window.RangeEnd = c.RangeEnd;
    window.SuffixText = c.Suffix;
    for (const TStep& step : c.Steps) {
        // The flag becomes lParam 1 or 0.
        if (step.Message)
            SendWindowMessage(&window, WM_ECU_PROGRESS, step.Value, step.Flag ? 1 : 0);
        else
            window.SetProgress(static_cast<unsigned char>(step.Value), step.Flag);
    }
    EXPECT_EQ(window.ProgressBar->value(), c.Bar);
    EXPECT_EQ(window.LabelCompleted->text(), c.Label);
}

// Traced in RelativeNegativeGoesBack: 50 absolute, then this value as a relative step, gives 30.
// The window therefore reads the 32-bit value as signed.
const uintptr_t MinusTwenty = 0xFFFFFFECu; // -20 as the 32-bit value the message carries

// Values above 100 (250, 0x7FFFFFFF, 255) stop the bar at 100. With a range of 20 to 60, a report
// of 50 gives 20 + 0.5 × 40 = 40. An absolute SetProgress of 0 after messages brings the bar back
// to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitWindowProgress,
    testing::Values(
        TProgressCase{"ZeroShowsZeroAndTheSuffix", {Msg(0, false)}, 0, 100, "completato", 0, "0% completato"},
        TProgressCase{"HundredShowsHundred", {Msg(100, false)}, 0, 100, "completato", 100, "100% completato"},
        TProgressCase{"AboveHundredStopsAtTheEnd", {Msg(250, false)}, 0, 100, "completato", 100, "100% completato"},
        TProgressCase{"HugeValueStopsAtTheEnd", {Msg(0x7FFFFFFF, false)}, 0, 100, "", 100, "100% "},
        TProgressCase{"RelativeMessagesAdd", {Msg(30, true), Msg(30, true)}, 0, 100, "", 60, "60% "},
        TProgressCase{"RelativeNegativeGoesBack", {Msg(50, false), Msg(MinusTwenty, true)}, 0, 100, "", 30, "30% "},
        TProgressCase{"RelativePastTheEndStops", {Msg(80, true), Msg(80, true)}, 0, 100, "", 100, "100% "},
        TProgressCase{"AbsoluteMessageReplaces", {Msg(70, false), Msg(20, false)}, 0, 100, "", 20, "20% "},
        TProgressCase{"RangeMapsThePercentage", {Msg(50, false)}, 20, 60, "", 40, "40% "},
        TProgressCase{"SetProgressAbsolute", {Call(42, true)}, 0, 100, "ok", 42, "42% ok"},
        TProgressCase{"SetProgressAbsoluteAboveHundred", {Call(255, true)}, 0, 100, "", 100, "100% "},
        TProgressCase{"SetProgressRelativeAdds", {Call(30, false), Call(30, false)}, 0, 100, "", 60, "60% "},
        TProgressCase{"SetProgressResetsAfterMessages", {Msg(90, false), Call(0, true)}, 0, 100, "", 0, "0% "}),
    [](const testing::TestParamInfo<TProgressCase>& info) { return info.param.Name; });

// The zero-delay timer is queued and runs only when events are processed. It has not run after
// SetProgress, but it has run after the progress message.
TEST(WaitWindow, ProgressMessageRunsPendingEventsAndSetProgressDoesNot)
{
    TFormAttesa window(nullptr);
    bool ran = false;
    QTimer::singleShot(0, &window, [&ran] { ran = true; });
    window.SetProgress(10, true);
    EXPECT_FALSE(ran);
    SendWindowMessage(&window, WM_ECU_PROGRESS, 20, 0);
    EXPECT_TRUE(ran);
}

TEST(WaitWindow, BuiltFromItsFormData)
{
    TFormAttesa window(nullptr);
    EXPECT_EQ(window.size(), QSize(460, 160));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.Label->geometry(), QRect(38, 10, 382, 50));
    EXPECT_EQ(window.Label->text(), "Messaggio di attesa...");
    EXPECT_TRUE(window.Label->wordWrap());
    EXPECT_EQ(window.ProgressBar->geometry(), QRect(38, 74, 382, 31));
    EXPECT_EQ(window.ProgressBar->minimum(), 0);
    EXPECT_EQ(window.ProgressBar->maximum(), 100);
    EXPECT_EQ(window.LabelCompleted->geometry(), QRect(38, 120, 382, 25));
    EXPECT_TRUE(window.LabelCompleted->text().isEmpty());
    EXPECT_EQ(window.RangeStart, 0);
    EXPECT_EQ(window.RangeEnd, 100);
    EXPECT_TRUE(window.SuffixText.isEmpty());
}

// Two windows of the application: a main window and one that was disabled beforehand.
class WaitWindowScope : public testing::Test
{
protected:
    // Other is disabled beforehand, yet the tests expect it enabled after the wait window is gone.
    WaitWindowScope()
    {
        Main.show();
        Other.setEnabled(false);
        Other.show();
    }

    void ExpectOthersEnabled(bool enabled)
    {
        EXPECT_EQ(Main.isEnabled(), enabled);
        EXPECT_EQ(Other.isEnabled(), enabled);
    }

    QWidget Main;
    QWidget Other;
};

TEST_F(WaitWindowScope, DisablesEveryOtherWindowWhileItExists)
{
    // The test uses the shared FormAttesa pointer because deleting the window is expected to reset
    // that pointer to null.
    FormAttesa = new TFormAttesa(&Main);
    FormAttesa->show();
    ExpectOthersEnabled(false);
    EXPECT_TRUE(FormAttesa->isEnabled());
    EXPECT_TRUE(FormAttesa->ProgressBar->isEnabled());
    EXPECT_TRUE(TFormAttesa::Active());

    // The window is closed and then deleted. The pointer reads null and both windows are enabled
    // again.
    FormAttesa->close();
    delete FormAttesa;
    EXPECT_EQ(FormAttesa, nullptr);
    ExpectOthersEnabled(true);
    EXPECT_FALSE(TFormAttesa::Active());
}

TEST_F(WaitWindowScope, GivesTheWindowsBackWhenAnExceptionUnwinds)
{
    try {
        // The only way the window is destroyed here is through the unique_ptr during stack
        // unwinding, and that alone must give the windows back.
        auto window = std::make_unique<TFormAttesa>(&Main);
        window->show();
        throw std::runtime_error("transfer failed");
    } catch (const std::runtime_error&) {
    }
    ExpectOthersEnabled(true);
    EXPECT_FALSE(TFormAttesa::Active());
}

TEST_F(WaitWindowScope, GivesTheWindowsBackWhenItsOwnerGoesFirst)
{
    // The owner is a separate widget, not Main, yet Main is still disabled, so the window disables
    // all windows and not only its owner.
    auto owner = std::make_unique<QWidget>();
    FormAttesa = new TFormAttesa(owner.get());
    ExpectOthersEnabled(false);
    // Deleting the owner deletes its child wait window under Qt's parent ownership. This must
    // clear the pointer and re-enable the windows.
    owner.reset();
    EXPECT_EQ(FormAttesa, nullptr);
    ExpectOthersEnabled(true);
    EXPECT_FALSE(TFormAttesa::Active());
}

} // namespace
