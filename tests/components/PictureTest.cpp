/*
 * Checks, by sampling rendered pixels, how TButtonImage picks among its selected, not-selected and
 * focused pictures, greys itself when disabled and places its caption, and how TPanelImage lays
 * eight pictures around its border and blends them. Pictures are solid colour squares, so the
 * colour read from a grabbed widget tells which picture was drawn. The button fixture adds a plain
 * push button to take focus away, and hover is simulated by sending enter and leave events
 * straight to the button.
 */
#include "ButtonImage.h"
#include "KeyInput.h"
#include "PanelImage.h"

#include <QEnterEvent>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using keyinput::TWindowFixture;

QPixmap Solid(QColor color, QSize size = QSize(8, 8))
{
    QPixmap picture(size);
    picture.fill(color);
    return picture;
}

QColor ColourAt(QWidget* widget, QPoint at)
{
    // Renders the widget as it would be drawn and reads one pixel.
    return widget->grab().toImage().pixelColor(at);
}

// Three distinct colours, one per button picture, so a sampled pixel names the picture.
const QColor Selected(Qt::green), NotSelected(Qt::blue), Focused(Qt::red);

class ButtonImageTest : public TWindowFixture
{
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        Button = new TButtonImage(&Window);
        Button->setGeometry(10, 10, 60, 30);
        Button->SetPictureSelected(Solid(Selected));
        Button->SetPictureNotSelected(Solid(NotSelected));
        Button->SetPictureFocused(Solid(Focused));
        Button->show();
        Other = new QPushButton(&Window);
        Other->show();
    }

    void Hover(bool over)
    {
        if (over) {
            // Sent directly rather than by moving the mouse, so the hover state does not depend on
            // the real cursor.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), Button->mapToGlobal(QPointF(5, 5)));
            QCoreApplication::sendEvent(Button, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(Button, &leave);
        }
    }

    TButtonImage* Button = nullptr;
    QPushButton* Other = nullptr;
};

struct TStateCase
{
    const char* name;
    bool enabled, selected, hovered, focused, focusWithKey, focusedPictureEmpty;
    QColor shown;
};

TEST_F(ButtonImageTest, PictureFollowsTheState)
{
    // Cases run in sequence on one button, each setting every state itself. Selected wins over
    // hover; hover or keyboard focus shows the focused picture, keyboard focus only with
    // FocusWithKey; an empty focused picture falls back to not-selected.
    const TStateCase cases[] = {
        {"normal", true, false, false, false, true, false, NotSelected},
        {"selected", true, true, false, false, true, false, Selected},
        {"selected beats hover", true, true, true, false, true, false, Selected},
        {"hovered", true, false, true, false, true, false, Focused},
        {"keyboard focus", true, false, false, true, true, false, Focused},
        {"keyboard focus without FocusWithKey", true, false, false, true, false, false, NotSelected},
        {"hover with empty focused picture", true, false, true, false, true, true, NotSelected},
    };
    for (const auto& c : cases) {
        Button->setEnabled(c.enabled);
        Button->SetSelected(c.selected);
        Button->SetFocusWithKey(c.focusWithKey);
        Button->SetPictureFocused(c.focusedPictureEmpty ? QPixmap() : Solid(Focused));
        // The cast gives both branches the type QWidget*.
        Focus(c.focused ? static_cast<QWidget*>(Button) : Other);
        Hover(c.hovered);
        EXPECT_EQ(ColourAt(Button, QPoint(30, 15)), c.shown) << c.name;
    }
}

// Disabled, whatever else its state, the button shows its not-selected picture greyed, so that it
// does not look like a button that can be clicked.
TEST_F(ButtonImageTest, DisabledShowsTheNotSelectedPictureGreyed)
{
    const struct
    {
        const char* name;
        bool selected, hovered, focused;
    } cases[] = {{"plain", false, false, false}, {"selected", true, false, false}, {"hovered", false, true, false},
                 {"keyboard focus", false, false, true}};
    // The enabled look in the fixture's starting state, for comparison with each disabled one.
    const QColor enabledLook = ColourAt(Button, QPoint(30, 15));
    for (const auto& c : cases) {
        Button->setEnabled(true);
        Button->SetSelected(c.selected);
        Focus(c.focused ? static_cast<QWidget*>(Button) : Other);
        Hover(c.hovered);
        Button->setEnabled(false);
        const QColor shown = ColourAt(Button, QPoint(30, 15));
        EXPECT_NE(shown, enabledLook) << c.name;
        // A saturation below 16 out of 255 is nearly grey.
        EXPECT_LT(shown.hsvSaturation(), 16) << c.name << ": a grey, not one of the pictures' colours";
        // While disabled, CurrentPicture returns the greyed picture, so its pixel matches the
        // drawn one.
        EXPECT_EQ(shown, Button->CurrentPicture().toImage().pixelColor(4, 4)) << c.name;
    }
    Button->setEnabled(true);
    Button->SetSelected(false);
    Hover(false);
    Focus(Other);
    EXPECT_EQ(ColourAt(Button, QPoint(30, 15)), NotSelected) << "enabled again";
}

TEST_F(ButtonImageTest, WithoutPicturesDrawsAPlainFrame)
{
    Button->SetPictureSelected(QPixmap());
    Button->SetPictureNotSelected(QPixmap());
    Button->SetPictureFocused(QPixmap());
    // With no pictures the button fills with its back colour and draws a frame on its edge,
    // sampled at x 0.
    Button->SetBackColor(Qt::yellow);
    EXPECT_TRUE(Button->CurrentPicture().isNull());
    EXPECT_EQ(ColourAt(Button, QPoint(30, 15)), QColor(Qt::yellow));
    EXPECT_NE(ColourAt(Button, QPoint(0, 15)), QColor(Qt::yellow)) << "frame on the edge";
}

TEST_F(ButtonImageTest, CaptionStartsAtItsCornerAndGreysWhenDisabled)
{
    Button->setGeometry(10, 10, 120, 40);
    Button->SetPictureNotSelected(Solid(Qt::white));
    Button->SetCaption(QStringLiteral("WWWW"));
    Button->SetCaptionLeft(60);
    Button->SetCaptionTop(20);
    QPalette palette = Button->palette();
    palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
    Button->setPalette(palette);

    // Scans the grabbed button, edges included, for any pixel of exactly the given colour.
    auto inkIn = [&](QRect area, QColor ink) {
        const QImage image = Button->grab().toImage();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == ink)
                    return true;
        return false;
    };
    // x 0 to 59 lies left of CaptionLeft 60, and y 0 to 19 above CaptionTop 20.
    EXPECT_FALSE(inkIn(QRect(0, 0, 60, 40), Qt::black)) << "nothing left of CaptionLeft";
    EXPECT_FALSE(inkIn(QRect(0, 0, 120, 20), Qt::black)) << "nothing above CaptionTop";
    EXPECT_TRUE(inkIn(QRect(60, 20, 60, 20), Qt::black));
    Button->setEnabled(false);
    EXPECT_FALSE(inkIn(QRect(60, 20, 60, 20), Qt::black));
    EXPECT_TRUE(inkIn(QRect(60, 20, 60, 20), Qt::gray));
}

class PanelImageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Panel.resize(100, 60);
        const QColor colours[8] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::black, Qt::gray};
        // The piece order matches the cases below: the top row's corner, edge and corner, then the
        // left and right edges, then the bottom row.
        for (int p = 0; p < 8; ++p)
            Panel.SetPicture(TPanelImage::TPiece(p), Solid(colours[p], QSize(10, 10)));
    }
    QColor At(int x, int y) { return ColourAt(&Panel, QPoint(x, y)); }

    TPanelImage Panel;
};

TEST_F(PanelImageTest, CornersKeepTheirSizeAndEdgesStretch)
{
    struct TCase
    {
        QPoint at;
        QColor colour;
    };
    // Trace: 10-pixel corners on a 100 by 60 panel leave the top edge stretched over x 10 to 89
    // and the left edge over y 10 to 49.
    const TCase cases[] = {
        {{0, 0}, Qt::red},        {{9, 9}, Qt::red},        // top-left corner
        {{10, 0}, Qt::green},     {{89, 9}, Qt::green},     // top edge over (10, 0, 90, 10)
        {{90, 0}, Qt::blue},      {{99, 9}, Qt::blue},      // top-right corner
        {{0, 10}, Qt::cyan},      {{9, 49}, Qt::cyan},      // left edge over (0, 10, 10, 50)
        {{90, 10}, Qt::magenta},  {{99, 49}, Qt::magenta},  // right edge
        {{0, 50}, Qt::yellow},    {{50, 55}, Qt::black},    {{95, 55}, Qt::gray},
        {{50, 30}, Qt::white},                              // the middle keeps the panel colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(At(c.at.x(), c.at.y()), c.colour) << c.at.x() << "," << c.at.y();
}

TEST_F(PanelImageTest, SingleImageNeedsAlphaBlend)
{
    // SingleImage alone changes nothing; only with AlphaBlend as well is one picture drawn over
    // the whole panel.
    Panel.SetSingleImage(true);
    EXPECT_EQ(At(0, 0), QColor(Qt::red)) << "without AlphaBlend all eight pictures are drawn";
    EXPECT_EQ(At(50, 30), QColor(Qt::white));
    Panel.SetAlphaBlend(true);
    EXPECT_EQ(At(0, 0), QColor(Qt::green)) << "the top-centre picture over the whole panel";
    EXPECT_EQ(At(50, 30), QColor(Qt::green));
}

TEST_F(PanelImageTest, AlphaValueOutsideTheByteIsFullAndBlends)
{
    // Values outside 0 to 255 are stored as 255.
    Panel.SetAlphaValue(300);
    EXPECT_EQ(Panel.AlphaValue(), 255);
    Panel.SetAlphaValue(-1);
    EXPECT_EQ(Panel.AlphaValue(), 255);
    Panel.SetAlphaValue(128);
    Panel.SetAlphaBlend(true);
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    parent.setPalette(palette);
    parent.resize(100, 60);
    Panel.setParent(&parent);
    // Half-opaque red over white: green = 255 × (255 − 128) / 255 ≈ 127, and red stays 255 because
    // both colours have full red.
    const QColor blended = parent.grab().toImage().pixelColor(5, 5); // red at half over white
    EXPECT_EQ(blended.red(), 255);
    EXPECT_NEAR(blended.green(), 127, 2);
    // Detached before the local parent is destroyed, because the parent would delete its child and
    // Panel is a fixture member.
    Panel.setParent(nullptr);
}

} // namespace
