// Moving the whole configuration: set-up, the parameter blocks, the tail with the ECU's apply
// command, and the error path that offers the user a retry.
#include "StreamDati.h"

#include "Clock.h"
#include "CodePage.h"
#include "ConfigCheck.h"
#include "ConfigIni.h"
#include "EcuOperation.h"
#include "MessageBox.h"
#include "ResourceFunctions.h"
#include "SystemVersion.h"
#include "TransferBlocks.h"
#include "TransferError.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {
// These are the command codes for SendTransferCommand: 17 is sent before any block moves and 18 at
// the end to apply and restart.
constexpr uint8_t BeginWriteCommand = 17;
constexpr uint8_t ApplyRestartCommand = 18;
// This timeout applies to reconnecting on a retry and after the apply command.
constexpr unsigned ReconnectTimeoutMs = 20000;
// This pause follows ECU traffic in the tail and again after the disconnect.
constexpr uint32_t TransferPauseMs = 650;
constexpr int ProgrammingDateParam = 30;
constexpr int ResetFlagParam = 1;
constexpr int InjectorTypeParam = 148;
constexpr int InjectorTypeElement = 1;

void SendProgress(unsigned percent)
{
    // Every top-level window gets the progress message, with the percent as its first argument.
    for (QWidget* form : QApplication::topLevelWidgets())
        SendWindowMessage(form, WM_ECU_PROGRESS, percent, 0);
}

int32_t TodayAsDayNumber()
{
    // Counts whole days from the fixed base date, so the base date is day 0 and the next day is
    // day 1.
    return static_cast<int32_t>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// A refused source: the read error, the file's name where there is one, and the key the check
// stopped at.
[[noreturn]] void Refuse(const QString& error, const QString& fileName, const std::optional<TConfigFault>& fault)
{
    QString text = error;
    // Only the file's name is added, not its folder.
    if (!fileName.isEmpty())
        text += QLatin1Char('\n') + QFileInfo(fileName).fileName();
    if (fault)
        text += QStringLiteral("\n[") + FromWindows1252(fault->Section) + QStringLiteral("] ") + FromWindows1252(fault->Key);
    throw TTransferError(text);
}

template <size_t N>
void CopyText(char (&dst)[N], const QByteArray& text)
{
    // The text is cut to N - 1 bytes so the terminator fits. With N = 81, a 100-byte text keeps
    // its first 80 bytes.
    const size_t n = std::min(N - 1, size_t(text.size()));
    std::memcpy(dst, text.constData(), n);
    dst[n] = 0;
}
} // namespace

int32_t TStreamDati::CountTransferBytes()
{
    // The count is whatever MoveBlock adds to TransferTotal when run with mode 0 over all groups.
    // The earlier total is restored, so a running transfer's tally is kept.
    const int32_t kept = TransferTotal;
    TransferTotal = 0;
    const TTransferRun none{0, AllGroups, false};
    for (const TTransferBlock& block : TransferBlockTable())
        MoveBlock(*this, block, none);
    const int32_t total = TransferTotal;
    TransferTotal = kept;
    return total;
}

QString TStreamDati::TransferFailText() const
{
    return MessErrInitLoadSave + QLatin1Char(' ') + MessRetray;
}

bool TStreamDati::TransferAll(int mode, const char* fileName, int resourceNumber, int groups, bool progress)
{
    // This guards against re-entry: a call made while a transfer runs returns false at once.
    if (TransferBusy)
        return false;
    TransferBusy = 1;
    const TEcuOperation operation(*this);
    // The I/O timer stays stopped during each attempt. It restarts before any message box shows
    // and stops again before a retry.
    const bool timerWasOn = TimerIO->isActive();
    if (timerWasOn)
        TimerIO->stop();
    ComSerGas* protocol = Protocol();
    // Records that the run began connected, in a mode that talks to the ECU. TransferOnce then
    // refuses to continue if the link has dropped.
    TransferOnLine = protocol && protocol->IsConnected() && (mode & (tmReadEcu | tmWriteEcu | tmClearResetFlag));
    bool failed = false;
    bool partlyWritten = false;
    for (bool retry = false;; retry = true) {
        if (retry)
            Reconnect(ReconnectTimeoutMs);
        // Both flags describe a single attempt. CheckInjector and TransferOnce set them inside it.
        InjectorRefused = false;
        EcuWriteOpen = false;
        QString errorText;
        try {
            TransferOnce(mode, fileName, resourceNumber, groups, progress);
            failed = false;
        } catch (const TTransferError& e) {
            if (ComSerGas* p = Protocol())
                p->Disconnect();
            // The session is over: what the cache holds of the ECU's own values is no longer known
            // to be this ECU's.
            ForgetEcuOwnedValues();
            // Blocks written before the failure stay written, in this attempt or an earlier one.
            partlyWritten = partlyWritten || EcuWriteOpen;
            errorText = e.Text;
            if (partlyWritten && !MessEcuPartlyWritten.isEmpty())
                errorText = MessEcuPartlyWritten + QLatin1Char('\n') + errorText;
            failed = true;
            // A failed attempt discards the file or container source, so the next attempt opens it
            // again.
            if (mode & (tmLoadFile | tmSaveFile))
                DiscardConfigFile();
            if (mode & tmLoadContainer)
                DiscardContainerConfig();
        }
        if (timerWasOn)
            TimerIO->start();
        if (!failed)
            break;
        if (mode & tmCheckInjector) {
            // The caller learns of the failure: the user sees what went wrong (unless they refused
            // the injector themselves) and the main window reconnects.
            if (!InjectorRefused)
                ShowMessageBox(nullptr, errorText, ResourceAppName(), MB_OK | MB_ICONSTOP);
            QCoreApplication::processEvents();
            PostWindowMessage(MainWindow, WM_ECU_STATUS, 0, esEcuFound);
            break;
        }
        // Any answer other than Yes ends the loop with failed still true, so TransferAll returns
        // false.
        if (ShowMessageBox(nullptr, errorText, ResourceAppName(), MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON1) != IDYES)
            break;
        if (timerWasOn)
            TimerIO->stop();
    }
    TransferBusy = 0;
    TransferOnLine = false;
    return !failed;
}

void TStreamDati::TransferOnce(int mode, const char* fileName, int resourceNumber, int groups, bool progress)
{
    ComSerGas* p = Protocol();
    // Without a protocol object, the attempt fails with the general load/save text.
    if (!p)
        throw TTransferError(TransferFailText());
    // A run that began with the ECU goes on only with it: a retry without a session would take
    // every write off line for a success.
    if (TransferOnLine && !p->IsConnected())
        throw TTransferError(MessErrConn + QLatin1Char(' ') + MessRetray);
    OpenTransferSource(mode, fileName, resourceNumber);
    // The injector is checked before any block moves, so refusing it leaves the ECU untouched.
    if ((mode & tmCheckInjector) && p->IsConnected())
        CheckInjector();
    TransferTotal = 0;
    if (progress)
        SendProgress(0);
    // The begin command is also sent when saving a file while connected. EcuWriteOpen is set only
    // when the mode writes to the ECU, so TransferAll warns of a partial write only then.
    if (p->IsConnected() && (mode & (tmWriteEcu | tmSaveFile))) {
        SendTransferCommand(BeginWriteCommand, TransferFailText());
        EcuWriteOpen = (mode & tmWriteEcu) != 0;
    }
    const TTransferRun run{mode, groups, progress, fileName ? fileName : ""};
    for (const TTransferBlock& block : TransferBlockTable())
        MoveBlock(*this, block, run);
    TransferTail(mode, fileName, resourceNumber, progress);
}

void TStreamDati::OpenTransferSource(int mode, const char* fileName, int resourceNumber)
{
    const bool hasName = fileName && *fileName;
    if (mode & (tmLoadFile | tmSaveFile)) {
        // A resource number takes precedence over a file name, and with neither nothing is opened.
        // A save opens the file unchecked, while a load goes through the checks.
        if (resourceNumber != 0) {
            OpenBuiltinConfig(resourceNumber);
            CheckBuiltinSource();
        } else if (hasName) {
            SetFileName(QString::fromLocal8Bit(fileName));
            if (mode & tmSaveFile)
                OpenConfigFile(false);
            else
                OpenCheckedConfigFile();
        }
    }
    if (mode & tmLoadContainer) {
        OpenBuiltinContainer(resourceNumber);
        CheckBuiltinSource();
    }
}

// A file is loaded only whole and sound: nothing of a damaged or hostile file reaches the cache,
// and so nothing reaches the ECU.
void TStreamDati::OpenCheckedConfigFile()
{
    try {
        // Any open error is reported as a file read error naming the file, without a key.
        OpenConfigFile(true);
    } catch (const TTransferError&) {
        Refuse(MessErrReadFile, FileName, std::nullopt);
    }
    QFile file(FileName);
    // An unreadable file yields an empty image, which is then judged by CheckEnd.
    const QByteArray image = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    std::optional<TConfigFault> fault = TConfigCheck::CheckEnd(image, FileCipherKey);
    // The key-by-key check runs only after the raw image passes the end check.
    if (!fault)
        fault = TConfigCheck::Check(*ConfigIni, SecondFamily != 0, TConfigCheck::TSource::File);
    if (fault) {
        DiscardConfigFile();
        Refuse(MessErrReadFile, FileName, fault);
    }
}

void TStreamDati::CheckBuiltinSource()
{
    if (const auto fault = TConfigCheck::Check(*ConfigIni, SecondFamily != 0, TConfigCheck::TSource::Builtin)) {
        DiscardConfigFile();
        Refuse(MessErrReadResource, QString(), fault);
    }
}

void TStreamDati::CloseTransferSource(int mode, const char* fileName, int resourceNumber)
{
    if (mode & (tmLoadFile | tmSaveFile)) {
        if (resourceNumber != 0)
            DiscardConfigFile();
        else if (fileName && *fileName)
            CloseConfigFile(!(mode & tmSaveFile));
    }
    if (mode & tmLoadContainer)
        DiscardContainerConfig();
}

void TStreamDati::CheckInjector()
{
    int actual = 0;
    // The ECU's injector type is read from element 1 of parameter 148.
    Protocol()->ReadParamAt(Spec(InjectorTypeParam), &actual, InjectorTypeElement);
    if (actual == TipoIniettoreSoftware)
        return;
    QString name;
    if (ResourceFunctionTable.GetInjName)
        name = QString::fromLocal8Bit(ResourceFunctionTable.GetInjName(actual));
    const QString message = MessErrInjNotComp0 + QStringLiteral("!!!\n") + MessErrInjNotComp1 + QLatin1Char(' ')
                            + name + QStringLiteral("!!!");
    // The user chooses after a mismatch, with No as the default button. Yes lets the transfer go
    // on.
    if (ShowMessageBox(nullptr, message + QLatin1Char('\n') + MessContinue, ResourceAppName(),
                       MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2)
        == IDYES)
        return;
    // This flag stops TransferAll from showing the same text a second time.
    InjectorRefused = true;
    throw TTransferError(message);
}

void TStreamDati::SendTransferCommand(uint8_t command, const QString& error)
{
    uint8_t data[5] = {};
    int len = 1;
    // A false return from SendCommand becomes a transfer error carrying the caller's text.
    if (!Protocol()->SendCommand(command, data, &len, 5))
        throw TTransferError(error);
}

void TStreamDati::WriteVersionKeys()
{
    // The firmware version is written as major.minor, for example 3.12.
    std::snprintf(FirmwareVersionText, sizeof FirmwareVersionText, "%u.%u", unsigned(FirmwareMajor),
                  unsigned(FirmwareMinor));
    wchar_t version[ExeFileVersionSize] = {};
    GetExeFileVersion(version, ExeFileVersionSize);
    CopyText(ProgramVersionText, QString::fromWCharArray(version).toLocal8Bit());
    // The system text is cut to 80 characters first. CopyText then trims it again to the field's
    // size.
    CopyText(WindowsVersionText, GetWindowsVersionText().left(80).toLocal8Bit());
    IniWriteString(FirmwareVersionText, "Prt0000", "Sez0000");
    IniWriteString(ProgramVersionText, "Prt0001", "Sez0000");
    IniWriteString(WindowsVersionText, "Prt0002", "Sez0000");
}

void TStreamDati::TransferTail(int mode, const char* fileName, int resourceNumber, bool progress)
{
    ComSerGas* p = Protocol();
    const ParamSpec dateSpec = Spec(ProgrammingDateParam, psWord);
    if (mode & tmReadEcu) {
        int value = ProgrammingDate;
        // The date is read into a copy, and ProgrammingDate takes it only if the ECU did not
        // reject the read.
        p->ReadParam(dateSpec, &value);
        CheckReadFlags(*this);
        if (!(p->GetErrorFlags() & efEcuRejected))
            ProgrammingDate = value;
    }
    if (mode & tmSaveFile)
        WriteVersionKeys();
    if (mode & tmWriteEcu) {
        // A write to the ECU stamps today's day number, both in the cache and on the ECU.
        ProgrammingDate = TodayAsDayNumber();
        p->WriteParam(dateSpec, ProgrammingDate);
        CheckWriteFlags(*this);
    }
    if ((mode & tmClearResetFlag) && p->IsConnected()) {
        int value = 0;
        p->ReadParam(Spec(ResetFlagParam), &value);
        CheckReadFlags(*this);
        // Only bit 0 of the reset flag is cleared; the other bits are written back as they were
        // read.
        p->WriteParam(Spec(ResetFlagParam), value & ~1);
        CheckWriteFlags(*this);
    }
    // After a read the cache is marked modified; every other mode clears the mark.
    if (mode & tmReadEcu)
        SetModified();
    else
        ClearModified();
    if (mode & (tmReadEcu | tmWriteEcu | tmClearResetFlag))
        Sleep(TransferPauseMs);
    // The source closes before the ECU restarts: a saved file never depends on the ECU coming back.
    CloseTransferSource(mode, fileName, resourceNumber);
    // EcuWriteOpen is cleared once the apply command succeeds, so a later reconnect failure is not
    // reported as a partial write.
    if (p->IsConnected() && (mode & (tmWriteEcu | tmSaveFile))) {
        SendTransferCommand(ApplyRestartCommand, MessErrEndLoadSave + QLatin1Char(' ') + MessRetray);
        EcuWriteOpen = false;
        p->Disconnect();
        Sleep(TransferPauseMs);
        // Failing to reconnect within the timeout fails the attempt, which TransferAll may then
        // offer to retry.
        if (!Reconnect(ReconnectTimeoutMs))
            throw TTransferError(MessErrConn + QLatin1Char(' ') + MessRetray);
    }
    if (progress)
        SendProgress(100);
}
