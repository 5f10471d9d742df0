#include "ClickableLabel.h"

#include <QMouseEvent>

#include <utility>

void TClickableLabel::mousePressEvent(QMouseEvent* event)
{
    Pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

// A click is a press and a release of the left button both on the caption, as on a button.
void TClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = std::exchange(Pressed, false) && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
