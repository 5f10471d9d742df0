// Stands in for the message box service while it lives: records every box and answers from a
// script, or with the box's default button once the script is used up (a box that then repeats
// without end fails the test and is answered No or Cancel, so the test ends).
#pragma once

#include "MessageBox.h"

#include <deque>
#include <functional>
#include <vector>

class TScriptedMessageBox
{
public:
    TScriptedMessageBox();
    ~TScriptedMessageBox();

    TScriptedMessageBox(const TScriptedMessageBox&) = delete;
    TScriptedMessageBox& operator=(const TScriptedMessageBox&) = delete;

    // The next box answers with this button (IDYES, IDNO ...).
    void Answer(int button) { Script.push_back(button); }
    // Forgets the answers that no box used.
    void ClearAnswers() { Script.clear(); }

    const std::vector<TMessageBoxRequest>& Shown() const { return Requests; }

    // Runs at the moment each box is shown, to look at what the screen shows beside it.
    void OnShow(std::function<void(const TMessageBoxRequest&)> look) { Look = std::move(look); }

private:
    int Show(const TMessageBoxRequest& request);

    std::deque<int> Script;
    std::vector<TMessageBoxRequest> Requests;
    std::function<void(const TMessageBoxRequest&)> Look;
    MessageBoxHandler Previous;
    int Unscripted = 0;
};

// Installed by the test entry points: a box that no test scripted fails the running test and is
// answered No or Cancel.
void InstallUnexpectedMessageBoxGuard();
