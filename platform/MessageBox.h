// The message box service: the Win32 flags and results, shown with QMessageBox. Tests replace the
// handler with a scripted stand-in; a process without a QApplication answers the default button.
#pragma once

#include "PlatformExport.h"

#include <QString>

#include <functional>

class QWidget;

enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = MB_ICONHAND,
    MB_ICONERROR = MB_ICONHAND,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = MB_ICONEXCLAMATION,
    MB_ICONASTERISK = 0x40,
    MB_ICONINFORMATION = MB_ICONASTERISK,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct TMessageBoxRequest
{
    QWidget* Owner = nullptr;
    QString Text;
    QString Caption;
    unsigned Flags = MB_OK;
};

using MessageBoxHandler = std::function<int(const TMessageBoxRequest&)>;

// Shows a box and returns the button chosen (IDOK, IDYES ...).
PLATFORM_API int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

// True while a box waits for its answer, whoever shows it (also a test's stand-in).
PLATFORM_API bool MessageBoxOpen();

// Replaces the handler; an empty handler restores the standard one. Returns the previous handler.
PLATFORM_API MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The result of the box's default button (MB_DEFBUTTONn of its button set).
PLATFORM_API int DefaultMessageBoxResult(unsigned flags);
