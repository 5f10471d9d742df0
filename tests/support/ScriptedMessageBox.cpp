#include "ScriptedMessageBox.h"

#include <gtest/gtest.h>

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
    if (Script.empty())
        return DefaultMessageBoxResult(request.Flags);
    const int answer = Script.front();
    Script.pop_front();
    return answer;
}

void InstallUnexpectedMessageBoxGuard()
{
    SetMessageBoxHandler([](const TMessageBoxRequest& request) {
        ADD_FAILURE() << "unexpected message box: " << request.Text.toStdString();
        return DefaultMessageBoxResult(request.Flags);
    });
}
