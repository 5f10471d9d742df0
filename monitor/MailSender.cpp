/*
 * Sends a file through the desktop mail client by running xdg-email, and turns the tool's exit
 * code into a numeric send result. ResultText then gives that result a text for the window. Send
 * blocks until the tool ends. ResultText takes NoMailClient's text from the translator and every
 * other text from a fixed table.
 */
#include "MailSender.h"

#include "StreamDati.h"

#include <QProcess>

#include <map>

namespace {

// xdg-email's exit codes and the send results they stand for.
const std::map<int, int> ExitCodeResults = {
    {0, 0},                       // handed to the mail client
    {1, 2},                       // bad arguments
    {2, 11},                      // the attachment does not exist
    {3, MailSender::NoMailClient}, // no tool to send with
    {4, 2},                       // the mail client failed
    {5, 12},                      // the attachment cannot be read
};

// The text of NoMailClient, which the chosen language gives.
constexpr int NoMailClientText = 944;

// Texts for failure results; a result missing from this table, 0 among them, has no text.
const std::map<int, const char*> ResultTexts = {
    {2, "One or more unspecified errors occurred. No message was sent."},
    {3, "There was no default logon, and the user failed to log on successfully \nwhen the logon dialog box was displayed. No message was sent."},
    {5, "There was insufficient memory to proceed. No message was sent."},
    {9, "There were too many file attachments. No message was sent."},
    {10, "There were too many recipients. No message was sent."},
    {11, "The specified attachment was not found. No message was sent."},
    {12, "The specified attachment could not be opened. No message was sent."},
    {14, "A recipient did not appear in the address list. No message was sent."},
    {15, "The type of a recipient was not MAPI_TO, MAPI_CC, \nor MAPI_BCC. No message was sent."},
    {18, "The text in the message was too large. No message was sent."},
    {21, "A recipient matched more than one of the recipient descriptor structures \nand MAPI_DIALOG was not set. No message was sent."},
    {25, "One or more recipients were invalid or did not resolve to any address."},
};

} // namespace

int MailSender::Send(const QString& subject, const QString& attachment)
{
    QProcess process;
    process.setProgram(QStringLiteral("xdg-email"));
    process.setArguments({QStringLiteral("--subject"), subject, QStringLiteral("--attach"), attachment});
    // Standard input comes from the null device, so the tool cannot wait on input from this
    // process.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    // A tool that cannot be started at all counts as no mail client.
    if (!process.waitForStarted())
        return NoMailClient;
    // No timeout: the call waits for as long as the tool runs.
    process.waitForFinished(-1);
    // A crash of the tool is reported as the general failure 2.
    if (process.exitStatus() != QProcess::NormalExit)
        return 2;
    const auto found = ExitCodeResults.find(process.exitCode());
    // An exit code missing from the table, such as any code above 5, also gives 2.
    return found == ExitCodeResults.end() ? 2 : found->second;
}

QString MailSender::ResultText(int result)
{
    // NoMailClient is not in the table; its text comes in the user's language from the translator.
    if (result == NoMailClient)
        return StreamDati->Translator->GetString(NoMailClientText);
    const auto found = ResultTexts.find(result);
    return found == ResultTexts.end() ? QString() : QString::fromLatin1(found->second);
}
