/*
 * Builds the splash window and keeps its label covering the whole window. The constructor gives a
 * starting size, showEvent refits the window to the picture around its centre, and every resize
 * stretches the label to the new rect.
 */
#include "FormSplash.h"

#include "ProgramImages.h"

#include <QLabel>

namespace {

const QColor SplashTransparentColor(228, 229, 229);

} // namespace

TFormSplash::TFormSplash(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, SplashTransparentColor);
    setPalette(colours);
    setWindowOpacity(0.0);
    SplashImage = new QLabel(this);
    SplashImage->setAlignment(Qt::AlignCenter);
    // 912 by 542 is the size used until a picture is present; sizeHint falls back to the same
    // numbers.
    resize(912, 542);
    SplashImage->setGeometry(rect());
}

void TFormSplash::showEvent(QShowEvent* event)
{
    FitToPicture();
    QWidget::showEvent(event);
}

// Takes the picture's size around the same centre, so that a window placed before its picture
// was measured stays where it was placed.
void TFormSplash::FitToPicture()
{
    const QPixmap picture = WithoutColor(SplashImage->pixmap(), SplashTransparentColor);
    SplashImage->setPixmap(picture);
    // A null picture, or one already the window's size, leaves the geometry alone, so a later show
    // moves nothing.
    if (picture.isNull() || picture.size() == size())
        return;
    QRect area(QPoint(), picture.size());
    area.moveCenter(geometry().center());
    setGeometry(area);
}

QSize TFormSplash::sizeHint() const
{
    const QPixmap picture = SplashImage->pixmap();
    return picture.isNull() ? QSize(912, 542) : picture.size();
}

void TFormSplash::resizeEvent(QResizeEvent* event)
{
    SplashImage->setGeometry(rect());
    QWidget::resizeEvent(event);
}
