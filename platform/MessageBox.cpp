/*
 * Shows Win32-style message boxes through a replaceable handler, which by default shows a
 * QMessageBox. The flag bits choose the button set, the icon and the default button. ButtonsOf and
 * StandardButtonOf turn these into Qt buttons, and IdOf turns the clicked Qt button back into a
 * Win32 result. ShowMessageBox copies the handler under a lock and counts open boxes, so
 * MessageBoxOpen can tell whether one is waiting.
 */
#include "MessageBox.h"

#include "DepthScope.h"

#include <QApplication>
#include <QMessageBox>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::vector<int> ButtonsOf(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

QMessageBox::StandardButton StandardButtonOf(int id)
{
    switch (id) {
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

int IdOf(int standardButton, unsigned flags)
{
    for (int id : ButtonsOf(flags))
        if (StandardButtonOf(id) == standardButton)
            return id;
    // A Qt result that matches no button of the set answers the default button.
    return DefaultMessageBoxResult(flags);
}

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowWithQt(const TMessageBoxRequest& request)
{
    // Without a QApplication no widget can be shown, so the default button is answered at once.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return DefaultMessageBoxResult(request.Flags);
    QMessageBox box(IconOf(request.Flags), request.Caption, request.Text, QMessageBox::NoButton, request.Owner);
    for (int id : ButtonsOf(request.Flags))
        box.addButton(StandardButtonOf(id));
    box.setDefaultButton(StandardButtonOf(DefaultMessageBoxResult(request.Flags)));
    return IdOf(box.exec(), request.Flags);
}

std::mutex handlerMutex;
std::atomic<int> boxesOpen{0};
MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler = ShowWithQt;
    return handler;
}

} // namespace

int DefaultMessageBoxResult(unsigned flags)
{
    const std::vector<int> buttons = ButtonsOf(flags);
    // The default-button bits give a zero-based index. Example: MB_YESNOCANCEL | MB_DEFBUTTON2
    // gives index 1, which is IDNO. MB_DEFBUTTON3 on a two-button set falls back to the first
    // button.
    const size_t index = (flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags)
{
    // The handler is copied under the lock and called outside it, so a handler that opens a nested
    // box or replaces the handler does not wait on handlerMutex.
    MessageBoxHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = Handler();
    }
    const TDepthScope open(boxesOpen);
    return handler(TMessageBoxRequest{owner, text, caption, flags});
}

bool MessageBoxOpen()
{
    return boxesOpen.load() > 0;
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(handlerMutex);
    MessageBoxHandler previous = Handler();
    // An empty handler restores ShowWithQt, so ShowMessageBox never calls an empty function.
    Handler() = handler ? std::move(handler) : MessageBoxHandler(ShowWithQt);
    return previous;
}
