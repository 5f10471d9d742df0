/*
 * The first overload sets up a borderless, transparent QToolButton showing the picture at its own
 * size with the hand cursor. The second looks the picture up by the button's name and then
 * overrides the icon size.
 */
#include "ImageButton.h"

#include "ProgramImages.h"

#include <QToolButton>

QToolButton* NewImageButton(QWidget* parent, const QString& name, const QPixmap& picture)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    button->setIcon(picture);
    button->setIconSize(picture.size());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QToolButton* NewImageButton(QWidget* parent, const char* name, QSize iconSize)
{
    QToolButton* button = NewImageButton(parent, QLatin1String(name), ProgramImage(QLatin1String(name)));
    button->setIconSize(iconSize);
    return button;
}
