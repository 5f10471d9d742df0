// The program's start and end: binds the resource library, refuses to start without it or one of
// its required exports, initialises the customer variant and creates the data module, the main
// window and the configuration window; at the end frees the library and then the objects.
#pragma once

#include <string>

class TProgramStart
{
public:
    TProgramStart() = default;
    ~TProgramStart();

    TProgramStart(const TProgramStart&) = delete;
    TProgramStart& operator=(const TProgramStart&) = delete;

    // True when the data module started soundly and the message loop is to run. A refusal or a
    // failure has been shown to the user.
    bool Start(const std::string& resourceLibrary = "Resources.dll");

    // Shows the main window and runs the message loop until the main window has closed.
    void Run();

    // Frees the resource library, then destroys the long-lived objects. Runs once.
    void Finish();

private:
    void CreateObjects();
};
