/*
 * Paints a panel from eight stored pictures; each setter stores its value and schedules a repaint.
 * paintEvent fills with Color unless Transparent or AlphaBlend is set, draws the corners at their
 * own size and stretches each edge over the gap its corners leave. AlphaBlend draws every piece at
 * AlphaValue/255 opacity, e.g. 128 gives about 0.5.
 */
#include "PanelImage.h"

#include <QPainter>

TPanelImage::TPanelImage(QWidget* Owner)
    : QWidget(Owner)
{
    resize(80, 80);
}

void TPanelImage::SetPicture(TPiece Piece, const QPixmap& Picture)
{
    FPictures[Piece] = Picture;
    update();
}

void TPanelImage::SetAlphaValue(int Value)
{
    FAlphaValue = Value < 0 || Value > 255 ? 255 : Value;
    update();
}

void TPanelImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int W = width();
    const int H = height();
    // Pictures that are empty count as 0 by 0.
    auto w = [this](TPiece p) { return FPictures[p].width(); };
    auto h = [this](TPiece p) { return FPictures[p].height(); };

    // Transparent and blended panels let the parent's background show.
    if (!FTransparent && !FAlphaBlend)
        painter.fillRect(rect(), FColor);

    if (FAlphaBlend) {
        painter.setOpacity(FAlphaValue / 255.0);
        if (FSingleImage) {
            painter.drawPixmap(QRect(0, 0, W, H), FPictures[TopCenter]);
            return;
        }
    }
    // Skips empty pictures and spans of zero or negative size, as when the panel is narrower than
    // its two corners together.
    auto stretch = [&](TPiece p, int left, int top, int right, int bottom) {
        if (!FPictures[p].isNull() && right > left && bottom > top)
            painter.drawPixmap(QRect(left, top, right - left, bottom - top), FPictures[p]);
    };
    auto corner = [&](TPiece p, int left, int top) {
        if (FAlphaBlend)
            stretch(p, left, top, left + w(p), top + h(p));
        else if (!FPictures[p].isNull())
            painter.drawPixmap(left, top, FPictures[p]);
    };
    corner(TopLeft, 0, 0);
    corner(TopRight, W - w(TopRight), 0);
    // E.g. W 100 with corners 10 and 12 wide: the top edge spans x 10 to 88.
    stretch(TopCenter, w(TopLeft), 0, W - w(TopRight), h(TopCenter));
    corner(BottomLeft, 0, H - h(BottomLeft));
    corner(BottomRight, W - w(BottomRight), H - h(BottomRight));
    stretch(BottomCenter, w(BottomLeft), H - h(BottomCenter), W - w(BottomRight), H);
    stretch(CenterLeft, 0, h(TopLeft), w(CenterLeft), H - h(BottomLeft));
    stretch(CenterRight, W - w(CenterRight), h(TopRight), W, H - h(BottomRight));
}
