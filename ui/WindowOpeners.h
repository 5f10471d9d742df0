// Windows that a window of another folder opens: the configuration window opens the diagnosis
// window, which it may not include. The main window, which includes both, registers how the
// diagnosis window opens; the configuration window asks for it here.
#pragma once

#include <QString>

class QWidget;

// Shows a window modally with that owner and caption and frees it.
using TWindowOpener = void (*)(QWidget* owner, const QString& caption);

// Null unregisters.
void SetDiagnosisOpener(TWindowOpener opener);
// Opens the diagnosis window modally; false, with nothing shown, while none is registered.
bool OpenDiagnosisWindow(QWidget* owner, const QString& caption);
