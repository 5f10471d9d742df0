/*
 * Maps a key press to the character code the dialog's filters test, and decides which codes an
 * address edit or a name edit accepts.
 */
#include "VixKeyFilter.h"

#include <QKeyEvent>

int TVixKeyFilter::CharOf(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Enter;
    case Qt::Key_Escape:
        return Escape;
    case Qt::Key_Backspace:
        return Backspace;
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    const QString text = event.text();
    // Text of exactly one character at or above space gives its code; control characters, empty
    // text and several characters give 0.
    return text.size() == 1 && text[0].unicode() >= 0x20 ? text[0].unicode() : 0;
}

bool TVixKeyFilter::PassesAddress(int c)
{
    return c == Backspace || c == Escape || (c >= '0' && c <= '9');
}

bool TVixKeyFilter::PassesName(int c)
{
    return c == Backspace || c == Escape || c == ' ' || c == '-' || c == '_' || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
