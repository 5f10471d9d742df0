// A clickable picture of the main window: one of the program's own pictures on a flat button
// without frame or background, with the hand cursor.
#pragma once

#include <QSize>

class QToolButton;
class QWidget;

QToolButton* NewImageButton(QWidget* parent, const char* name, QSize iconSize);
