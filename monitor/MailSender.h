// Hands a file to the desktop's mail client as an attachment: xdg-email with the subject and the
// file as separate arguments, never through a shell. Its exit codes map to the send results the
// window reports (0 sent or left to the user, others a failure with its text).
#pragma once

#include <QString>

namespace MailSender
{
    // The result when no mail client could be started.
    constexpr int NoMailClient = -1;

    // Starts the mail client's compose window with that subject and attachment and waits for it.
    int Send(const QString& subject, const QString& attachment);
    // The text the window shows for a result; empty for 0, 1 and a result without a text.
    QString ResultText(int result);
}
