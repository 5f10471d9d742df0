/*
 * Paints the button itself: an opaque fill in the back colour unless transparent, then the picture
 * picked from the current state (or a flat frame when there is none), then the caption over it.
 * Pointer entry and exit set the state that the picking reads, and they and enabled changes ask
 * for a repaint so the picture keeps up.
 */
#include "ButtonImage.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TButtonImage::TButtonImage(QWidget* Owner)
    : QPushButton(Owner)
    , FBackColor(palette().color(QPalette::Button))
{
}

QPixmap TButtonImage::CurrentPicture() const
{
    // Disabled comes before every other state, even selected.
    if (!isEnabled())
        return DisabledPicture();
    QPixmap picture;
    // Selected outranks focus. The pointer being over the button counts as focused whatever
    // FocusWithKey says; keyboard focus counts only while FocusWithKey is set.
    if (FSelected)
        picture = FPictureSelected;
    else if (FPointerOver || (hasFocus() && FFocusWithKey))
        picture = FPictureFocused;
    else
        picture = FPictureNotSelected;
    // A state whose picture was never set falls back to the not-selected one, which may itself be
    // null.
    if (picture.isNull())
        picture = FPictureNotSelected;
    return picture;
}

// The not-selected picture as the style draws a disabled one, so that the whole button, not only
// its caption, shows that a click does nothing.
QPixmap TButtonImage::DisabledPicture() const
{
    if (FPictureNotSelected.isNull())
        return {};
    QStyleOption option;
    option.initFrom(this);
    return style()->generatedIconPixmap(QIcon::Disabled, FPictureNotSelected, &option);
}

void TButtonImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    if (!FTransparent)
        painter.fillRect(area, FBackColor);
    const QPixmap picture = CurrentPicture();
    if (picture.isNull()) {
        // The flat frame of a plain push button.
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    } else {
        painter.drawPixmap(area, picture);
    }
    // The caption box runs from the caption offset to the right and bottom edges, so a larger
    // offset leaves less room to wrap in; a width of 100 with CaptionLeft 20 leaves 80 pixels.
    const QRect captionArea(FCaptionLeft, FCaptionTop, width() - FCaptionLeft, height() - FCaptionTop);
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    int flags = Qt::AlignTop | (FCaptionCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    if (FWordWrap)
        flags |= Qt::TextWordWrap;
    painter.drawText(captionArea, flags, FCaption);
}

void TButtonImage::enterEvent(QEnterEvent* event)
{
    FPointerOver = true;
    QPushButton::enterEvent(event);
    update();
}

void TButtonImage::leaveEvent(QEvent* event)
{
    FPointerOver = false;
    QPushButton::leaveEvent(event);
    update();
}

void TButtonImage::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}
