/*
 * The name serves both as the button's object name and as the key of its program image; the icon
 * is drawn at the caller's size.
 */
#include "ImageButton.h"

#include "ProgramImages.h"

#include <QToolButton>

QToolButton* NewImageButton(QWidget* parent, const char* name, QSize iconSize)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    button->setIcon(ProgramImage(QLatin1String(name)));
    button->setIconSize(iconSize);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
