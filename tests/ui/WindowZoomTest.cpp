// Zoom and placement of the full-size windows: the zoom kept within its range, the controls and
// fonts scaled by it (not those of other windows), and the centred placement or maximising.
#include "WindowZoom.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

// Stored zooms below 50 come back as 50 and those above 200 as 200, so zero, negatives and very
// large values all land at an end of the range, while 50, 100 and 200 pass unchanged.
TEST(WindowZoom, ClampsTheStoredZoomToItsRange)
{
    const std::pair<int, int> cases[] = {{100, 100}, {49, 50}, {50, 50}, {0, 50}, {-20, 50},
                                         {200, 200}, {201, 200}, {5000, 200}};
    for (const auto& [stored, zoom] : cases)
        EXPECT_EQ(ClampZoom(stored), zoom) << stored;
}

// Where a corner is expected it centres the size in the area, with the half rounded down and the
// offset added: (1920 − 1024) / 2 = 448 and (1080 − 745) / 2 = 167, then 100 + (1280 − 1024) / 2 =
// 228 and 50 + (800 − 745) / 2 = 77. An area exactly 1024 wide or 745 high gives no corner even
// for an 800 by 600 window, and so does a window as wide as its area.
TEST(WindowZoom, CentresInARoomyWorkAreaAndElseMaximises)
{
    const struct
    {
        const char* Name;
        QRect WorkArea;
        QSize Size;
        std::optional<QPoint> Corner;
    } cases[] = {
        {"Centred", QRect(0, 0, 1920, 1080), QSize(1024, 745), QPoint(448, 167)},
        {"WithinAnOffsetArea", QRect(100, 50, 1280, 800), QSize(1024, 745), QPoint(228, 77)},
        {"AreaAsWideAsTheDesign", QRect(0, 0, 1024, 1080), QSize(800, 600), std::nullopt},
        {"AreaAsHighAsTheDesign", QRect(0, 0, 1920, 745), QSize(800, 600), std::nullopt},
        {"WindowAsLargeAsTheArea", QRect(0, 0, 1280, 800), QSize(1280, 700), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredPlacement(c.WorkArea, c.Size), c.Corner) << c.Name;
}

// At 150 percent every position, size and font grows by half: the button at 10, 20 sized 100 by 40
// ends at 15, 30 sized 150 by 60, the label's 20-pixel font becomes 30 and the form's 10-point
// font becomes 15.
TEST(WindowZoom, ScalesTheFormsControlsAndFontsButNotThoseOfOtherWindows)
{
    QWidget form;
    QFont formFont = form.font();
    formFont.setPointSizeF(10);
    form.setFont(formFont);
    auto* button = new QPushButton(&form);
    button->setFixedSize(100, 40);
    button->move(10, 20);
    auto* label = new QLabel(&form);
    QFont labelFont = label->font();
    labelFont.setPixelSize(20);
    label->setFont(labelFont);
    label->setGeometry(0, 100, 60, 30);
    auto* dialog = new QDialog(&form);
    auto* dialogButton = new QPushButton(dialog);
    dialogButton->setFixedSize(100, 40);

    ScaleControls(&form, 150);

    EXPECT_EQ(button->geometry(), QRect(15, 30, 150, 60));
    // The button's fixed size is scaled as a fixed size, so its minimum and maximum both become
    // 150 by 60.
    EXPECT_EQ(button->minimumSize(), QSize(150, 60));
    EXPECT_EQ(button->maximumSize(), QSize(150, 60));
    EXPECT_EQ(label->geometry(), QRect(0, 150, 90, 45));
    EXPECT_EQ(label->font().pixelSize(), 30);
    EXPECT_DOUBLE_EQ(form.font().pointSizeF(), 15);
    // The dialog is a child of the form but a window of its own, so its button keeps 100 by 40.
    EXPECT_EQ(dialogButton->size(), QSize(100, 40));
}

// A window set up to take the others along does so each time it is minimised, and only then.
TEST(WindowZoom, AWindowMinimisedTakesTheOthersAlongEveryTime)
{
    QWidget main;
    QDialog window;
    MinimiseApplicationAlong(&window);
    main.show();
    window.show();

    // Maximising is a state change that must not take the main window along.
    window.setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(main.windowState() & Qt::WindowMinimized) << "another state change";
    // Two rounds, with both windows restored between them, show that the minimise is followed each
    // time and not only the first.
    for (int round = 0; round < 2; ++round) {
        window.showMinimized();
        EXPECT_TRUE(main.windowState() & Qt::WindowMinimized) << round;
        main.showNormal();
        window.showNormal();
    }
}

TEST(WindowZoom, MinimisingOneWindowMinimisesTheOthersShown)
{
    QWidget main;
    QDialog window;
    QWidget hidden;
    main.show();
    window.show();
    // Only windows already shown are minimised: the window passed in keeps its state and the
    // widget never shown stays hidden.
    MinimiseApplicationWith(&window);
    EXPECT_TRUE(main.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(window.windowState() & Qt::WindowMinimized);
    EXPECT_FALSE(hidden.isVisible());
}
