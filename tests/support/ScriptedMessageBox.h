// Stands in for the message box service while it lives: records every box and answers from a
// script, or with the box's default button once the script is used up (a box that then repeats
// without end fails the test and is answered No or Cancel, so the test ends).
#pragma once

#include "MessageBox.h"

#include <deque>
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

    const std::vector<TMessageBoxRequest>& Shown() const { return Requests; }

private:
    int Show(const TMessageBoxRequest& request);

    std::deque<int> Script;
    std::vector<TMessageBoxRequest> Requests;
    MessageBoxHandler Previous;
    int Unscripted = 0;
};

// Installed by the test entry points: a box that no test scripted fails the running test and is
// answered No or Cancel.
void InstallUnexpectedMessageBoxGuard();
