// One key event in the order the entry controls expect: first the key itself (code and
// modifiers), then the character it types. Each stage may cancel: a key set to 0 skips the
// widget's own handling of a key that types nothing (arrows, Home ...), a character set to 0 is
// not typed. A character that survives, possibly changed, goes to the widget's own handling.
// Esc belongs to the window (a dialog's cancel): unless the key stage cancelled it, it goes on to
// the parent once both stages have seen it.
#pragma once

#include <QChar>
#include <Qt>

class QKeyEvent;

class TKeyOrder
{
public:
    class TStages
    {
    public:
        virtual ~TStages() = default;
        virtual void KeyDown(int& key, Qt::KeyboardModifiers shift) = 0;
        virtual void KeyPress(QChar& key) = 0;
        // The widget's own handling of the (possibly rewritten) event.
        virtual void DefaultKey(QKeyEvent* event) = 0;
    };

    static void Deliver(QKeyEvent* event, TStages& stages);

    // The character a key types: 13 for Enter, 27 for Esc, 8 for Backspace, the text otherwise;
    // null for keys that type nothing, Delete among them.
    static QChar CharOf(const QKeyEvent* event);

    static constexpr QChar Enter{13};
    static constexpr QChar Escape{27};
    static constexpr QChar Backspace{8};
};
