#include "ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace {

// Unscripted boxes answered with the default button before a test counts as looping (a retry
// box whose default is Yes would otherwise repeat forever).
constexpr int UnscriptedLimit = 100;

// The button that ends what the box offers: No, Cancel or Abort.
int WayOut(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

TScriptedMessageBox::TScriptedMessageBox()
{
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) { return Show(request); });
}

TScriptedMessageBox::~TScriptedMessageBox()
{
    SetMessageBoxHandler(Previous);
}

int TScriptedMessageBox::Show(const TMessageBoxRequest& request)
{
    Requests.push_back(request);
    if (Look)
        Look(request);
    if (Script.empty()) {
        if (++Unscripted < UnscriptedLimit)
            return DefaultMessageBoxResult(request.Flags);
        if (Unscripted == UnscriptedLimit)
            ADD_FAILURE() << "message box repeated without end: " << request.Text.toStdString();
        return WayOut(request.Flags);
    }
    Unscripted = 0;
    const int answer = Script.front();
    Script.pop_front();
    return answer;
}

void InstallUnexpectedMessageBoxGuard()
{
    SetMessageBoxHandler([](const TMessageBoxRequest& request) {
        ADD_FAILURE() << "unexpected message box: " << request.Text.toStdString();
        return WayOut(request.Flags);
    });
}
