// The transfer's progress: bytes moved so far, and the percentage sent to every open form.
#include "StreamDati.h"

#include "WindowMessage.h"

#include <QApplication>
#include <QWidget>

void TStreamDati::AddTransferProgress(int paramWord, unsigned grandTotal, bool send)
{
    const uint32_t word = static_cast<uint32_t>(paramWord);
    const int count = (word & psArray) ? ParamCountOf(word) : 1;
    const int width = (word & psWord) ? 2 : 1;
    TransferTotal += count * width;
    if (!send)
        return;
    // A zero total has no percentage; the forms are told 0 rather than the program failing.
    const unsigned percent = grandTotal ? static_cast<uint32_t>(TransferTotal) * 100u / grandTotal : 0;
    for (QWidget* form : QApplication::topLevelWidgets())
        SendWindowMessage(form, WM_ECU_PROGRESS, percent, 0);
}
