// VornC: the program.
#include "MessageBox.h"
#include "ProgramStart.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

namespace {

// Without a display that anyone sees (the offscreen platform) a message box could never be
// answered: its text goes to the error output and its default button answers.
void UseConsoleMessageBoxesWithoutDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return;
    SetMessageBoxHandler([](const TMessageBoxRequest& request) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(request.Text));
        return DefaultMessageBoxResult(request.Flags);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UseConsoleMessageBoxesWithoutDisplay();
    TProgramStart program;
    try {
        if (program.Start())
            program.Run();
    } catch (const std::exception& e) {
        ShowMessageBox(nullptr, QString::fromLocal8Bit(e.what()), QApplication::applicationName(), MB_OK | MB_ICONSTOP);
    }
    program.Finish();
    return 0;
}
