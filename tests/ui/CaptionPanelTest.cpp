// The caption panel draws its caption left-aligned and centred vertically, in its font colour.
#include "CaptionPanel.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The box of the pixels of exactly the given colour.
QRect PixelsOf(const QImage& image, const QColor& colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(CaptionPanel, DrawsTheCaptionLeftAndMiddleInItsFontColour)
{
    TCaptionPanel panel(nullptr, QStringLiteral("first"));
    panel.resize(300, 40);
    QFont font = panel.font();
    font.setPixelSize(16);
    panel.setFont(font);
    const QColor red(255, 0, 0);
    panel.SetFontColor(red);
    panel.SetCaption(QStringLiteral("MMMM"));
    EXPECT_EQ(panel.Caption(), QStringLiteral("MMMM"));
    EXPECT_EQ(panel.FontColor(), red);

    const QRect text = PixelsOf(panel.grab().toImage(), red);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LE(text.left(), 4);
    EXPECT_LT(text.right(), 150);
    EXPECT_NEAR(text.center().y(), 20, 3);
}
