// The grey of captions whose controls are disabled, and the setter of a caption's colour.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

inline const QColor FontGrey(0x80, 0x80, 0x80);

inline void SetFontColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}
