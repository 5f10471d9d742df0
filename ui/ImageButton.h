// A clickable picture of the program's windows: a picture on a flat button without frame or
// background, with the hand cursor.
#pragma once

#include <QSize>

class QPixmap;
class QString;
class QToolButton;
class QWidget;

// The picture at its own size.
QToolButton* NewImageButton(QWidget* parent, const QString& name, const QPixmap& picture);
// One of the program's own pictures, by the button's name, shown at iconSize.
QToolButton* NewImageButton(QWidget* parent, const char* name, QSize iconSize);
