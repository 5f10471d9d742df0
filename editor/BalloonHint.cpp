/*
 * Builds the hint as a frameless tool-tip label with its own look, and shows it just below a
 * rectangle; a single-shot timer hides it HideAfterMs after each showing.
 */
#include "BalloonHint.h"

#include <QTimer>

TBalloonHint::TBalloonHint(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint), HideTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("BalloonHint"));
    setMargin(4);
    setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; border: 1px solid #767676; border-radius: 4px; }"));
    HideTimer->setSingleShot(true);
    HideTimer->setInterval(HideAfterMs);
    connect(HideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void TBalloonHint::ShowHint(const QRect& globalRect)
{
    // Sizing here uses the current title, so the title must be set before the hint is shown.
    adjustSize();
    move(globalRect.left(), globalRect.bottom() + 2);
    show();
    // Restarting the timer gives a repeated showing the full delay again.
    HideTimer->start();
}
