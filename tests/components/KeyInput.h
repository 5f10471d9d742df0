// Real key events for widget tests, routed as the application routes typed keys: to the open
// popup's focus widget when a popup is open, else to the focused widget.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace keyinput {

// The window under test; offscreen, closing a popup leaves no window active, which a desktop's
// window manager would reactivate.
inline QWidget*& TestWindow()
{
    static QWidget* window = nullptr;
    return window;
}

inline void ReactivateTestWindow()
{
    if (!QApplication::activePopupWidget() && !QApplication::activeWindow() && TestWindow()) {
        QApplication::setActiveWindow(TestWindow());
        QCoreApplication::processEvents();
    }
}

inline QWidget* KeyTarget()
{
    ReactivateTestWindow();
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

inline void Press(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = KeyTarget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard";
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(KeyTarget(), &release);
}

inline Qt::Key KeyOf(QChar c)
{
    if (c.isDigit())
        return Qt::Key(Qt::Key_0 + c.digitValue());
    if (c.isLetter())
        return Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'));
    switch (c.unicode()) {
    case '.': return Qt::Key_Period;
    case ',': return Qt::Key_Comma;
    case '-': return Qt::Key_Minus;
    case ' ': return Qt::Key_Space;
    default: return Qt::Key_unknown;
    }
}

// Types each character as its own key.
inline void Type(const QString& text)
{
    for (QChar c : text)
        Press(KeyOf(c), QString(c));
}

inline void Enter() { Press(Qt::Key_Return, QStringLiteral("\r")); }
inline void Escape() { Press(Qt::Key_Escape, QStringLiteral("\x1b")); }
inline void Up() { Press(Qt::Key_Up); }
inline void Down() { Press(Qt::Key_Down); }

// Counts the presses of one key that reach a widget: those its controls left to it.
class TKeyPresses : public QObject
{
public:
    TKeyPresses(QWidget* widget, Qt::Key key) : Key(key) { widget->installEventFilter(this); }
    int Count() const { return FCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Key)
            ++FCount;
        return QObject::eventFilter(watched, event);
    }

private:
    Qt::Key Key;
    int FCount = 0;
};

// A shown, active top-level window for the controls under test.
class TWindowFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        TestWindow() = &Window;
        Window.resize(400, 300);
        Window.show();
        QApplication::setActiveWindow(&Window);
        QCoreApplication::processEvents();
    }

    void Focus(QWidget* control)
    {
        ReactivateTestWindow();
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(control->hasFocus());
    }

    void TearDown() override { TestWindow() = nullptr; }

    QWidget Window;
};

} // namespace keyinput
