/*
 * Deliver calls the control's stages in a fixed order: KeyDown first, then CharOf, then KeyPress
 * when the key types something. DefaultKey runs only for a key left non-zero with no character, or
 * for a character left non-null. CharOf maps Enter, Esc and Backspace to their control characters
 * so every control compares against the same values.
 */
#include "KeyOrder.h"

#include <QKeyEvent>

QChar TKeyOrder::CharOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Enter;
    case Qt::Key_Escape:
        return Escape;
    case Qt::Key_Backspace:
        return Backspace;
    case Qt::Key_Delete:
        // The desktop gives Delete the text DEL; it deletes, it types nothing.
        return QChar();
    default:
        return event->text().isEmpty() ? QChar() : event->text().front();
    }
}

void TKeyOrder::Deliver(QKeyEvent* event, TStages& stages)
{
    int key = event->key();
    stages.KeyDown(key, event->modifiers());

    const QChar typed = CharOf(event);
    if (typed.isNull()) {
        if (key == 0)
            event->accept();
        else
            stages.DefaultKey(event);
        return;
    }
    QChar character = typed;
    stages.KeyPress(character);
    // When the key stage did not cancel it, Esc is ignored so that it propagates to the parent,
    // whatever the character stage did with it.
    if (typed == Escape && key != 0) {
        event->ignore();
        return;
    }
    if (character.isNull()) {
        event->accept();
    } else if (character == typed) {
        stages.DefaultKey(event);
    } else {
        // A replaced character needs a new event carrying its text; that event's acceptance is
        // copied back to the original.
        QKeyEvent rewritten(event->type(), event->key(), event->modifiers(), QString(character),
                            event->isAutoRepeat(), event->count());
        stages.DefaultKey(&rewritten);
        event->setAccepted(rewritten.isAccepted());
    }
}
