// The clickable caption: a left click on it while it is enabled, and nothing else, is a click.
#include "ClickableLabel.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Sends the event synchronously. A press reports its own button as held; a release reports no
// buttons held.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST(ClickableLabel, ALeftPressAndReleaseOnTheEnabledCaptionIsOneClick)
{
    // Each case gives the button, whether the press happens first, whether the release lands
    // inside, and the expected click count.
    const struct
    {
        const char* Name;
        bool Enabled;
        Qt::MouseButton Button;
        bool ReleasedInside;
        bool PressedFirst;
        int Clicks;
    } cases[] = {
        {"left click", true, Qt::LeftButton, true, true, 1},
        {"released outside", true, Qt::LeftButton, false, true, 0},
        {"right button", true, Qt::RightButton, true, true, 0},
        {"release without a press", true, Qt::LeftButton, true, false, 0},
        {"disabled", false, Qt::LeftButton, true, true, 0},
    };
    // Each case uses a new label, so press state and the click count do not carry over from one
    // case to the next.
    for (const auto& c : cases) {
        TClickableLabel label(QStringLiteral("Diagnosi"));
        label.resize(80, 20);
        label.show();
        label.setEnabled(c.Enabled);
        int clicks = 0;
        QObject::connect(&label, &TClickableLabel::clicked, [&clicks] { ++clicks; });
        if (c.PressedFirst)
            Mouse(&label, QEvent::MouseButtonPress, QPoint(10, 10), c.Button);
        // x = 120 lies outside the 80-pixel-wide label, so that release counts as outside.
        Mouse(&label, QEvent::MouseButtonRelease, c.ReleasedInside ? QPoint(12, 10) : QPoint(120, 10), c.Button);
        // The case name is streamed so a failure shows which row broke.
        EXPECT_EQ(clicks, c.Clicks) << c.Name;
    }
}
