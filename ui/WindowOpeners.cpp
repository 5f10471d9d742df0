/*
 * Holds a single registered opener pointer; OpenDiagnosisWindow calls it only when one is set.
 */
#include "WindowOpeners.h"

namespace {
TWindowOpener DiagnosisOpener = nullptr;
}

void SetDiagnosisOpener(TWindowOpener opener)
{
    DiagnosisOpener = opener;
}

bool OpenDiagnosisWindow(QWidget* owner, const QString& caption)
{
    if (!DiagnosisOpener)
        return false;
    DiagnosisOpener(owner, caption);
    return true;
}
