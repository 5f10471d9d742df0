// The main window's firmware update: the file dialog, the wait window with the download's progress,
// the messages between attempts and at the end, and the question when the ECU does not come back.
// The steps on the ECU are the data module's firmware update.
#include "FormMain.h"

#include "CodePage.h"
#include "FileDialog.h"
#include "FindEcuThread.h"
#include "FirmwareUpdate.h"
#include "FormAttesa.h"
#include "MessageBox.h"
#include "ModalScope.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

namespace {

using TOutcome = TFirmwareUpdate::TOutcome;

constexpr int FirstSeriesText = 282;
constexpr int SecondSeriesText = 283;
constexpr int DialogTitleText = 284;
constexpr int ReconnectingText = 280;
constexpr int ReconnectQuestionText = 281;
constexpr int FailedText = 57;
constexpr int InProgressText = 58;
constexpr int AttemptFailedText = 60;
constexpr int TryingAgainText = 61;
constexpr int BootLoaderNotReadyText = 66;
constexpr int NotIdentifiedText = 31;
constexpr int IncompatibleText = 373;

// The firmware files a connected ECU is offered: the description's text and the extension's code.
struct TConnectedFilter
{
    int EcuType;
    int Text;
    int Code;
};
constexpr TConnectedFilter ConnectedFilters[] = {
    {30, FirstSeriesText, 30},  {31, SecondSeriesText, 31}, {50, FirstSeriesText, 30},
    {53, SecondSeriesText, 53}, {54, FirstSeriesText, 54},  {55, FirstSeriesText, 55},
    {56, SecondSeriesText, 56}, {79, FirstSeriesText, 79},  {80, FirstSeriesText, 30},
    {88, FirstSeriesText, 79},  {93, FirstSeriesText, 93}};
constexpr TConnectedFilter OtherConnectedFilter = {0, FirstSeriesText, 30};

// Off line both series are offered, each with its extensions; the ECU type of the off-line
// identity chooses the entry shown first.
constexpr int FirstSeriesCodes[] = {30, 54, 79, 55};
constexpr int SecondSeriesCodes[] = {31, 53, 56};
struct TFilterIndex
{
    int EcuType;
    int Index;
};
constexpr TFilterIndex OfflineFilterIndexes[] = {{31, 2}, {53, 2}, {56, 2}, {37, 3}, {38, 4}};

QString FirmwarePattern(int code)
{
    const char* extension =
        ResourceFunctionTable.GetProgExt ? ResourceFunctionTable.GetProgExt(code) : nullptr;
    return QStringLiteral("*.") + (extension ? FromWindows1252(extension) : QString());
}

template <size_t N> QString Patterns(const int (&codes)[N])
{
    QStringList patterns;
    for (int code : codes)
        patterns << FirmwarePattern(code);
    return patterns.join(u';');
}

QString CodeSuffix(const QString& code)
{
    return QStringLiteral("\n(ERR.CODE: ") + code + u')';
}

// The text a result's final message starts with.
int MessageTextOf(TOutcome outcome)
{
    switch (outcome) {
    case TOutcome::Incompatible:
        return IncompatibleText;
    case TOutcome::NotIdentified:
        return NotIdentifiedText;
    default:
        return FailedText;
    }
}

} // namespace

// What the installer sees of an update: the wait window from the moment the file is read, with the
// download's progress, the messages between attempts and the reconnect question.
class TFormMain::TFirmwareView : public TFirmwareUpdate::THost
{
public:
    explicit TFirmwareView(TFormMain& form) : Form(form) {}
    ~TFirmwareView() override { Close(); }

    WindowHandle Preparing() override
    {
        Form.ShowWaitWindow(Form.StoredText(InProgressText));
        FormAttesa->setFocus();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        CursorSet = true;
        return FormAttesa;
    }

    void AttemptFailed(int result) override
    {
        const QString text =
            result == 1 ? Form.StoredText(BootLoaderNotReadyText)
                        : Form.StoredText(AttemptFailedText) + u'\n' + Form.StoredText(TryingAgainText);
        ShowMessageBox(&Form, text + CodeSuffix(TFirmwareUpdate::DownloadCode(result)), Form.windowTitle(),
                       MB_OK | MB_ICONSTOP);
        if (FormAttesa)
            FormAttesa->repaint();
    }

    void Reconnecting() override
    {
        FormAttesa->ProgressBar->hide();
        FormAttesa->LabelCompleted->hide();
        FormAttesa->Label->setText(StreamDati->Translator->GetString(ReconnectingText));
        FormAttesa->SetProgress(0, true);
        FormAttesa->repaint();
    }

    bool RetryConnect() override
    {
        return ShowMessageBox(&Form,
                              StreamDati->Translator->GetString(ReconnectQuestionText) +
                                  CodeSuffix(QStringLiteral("C01")),
                              Form.windowTitle(), MB_YESNO | MB_ICONSTOP) == IDYES;
    }

    void Restoring() override
    {
        FormAttesa->ProgressBar->show();
        FormAttesa->LabelCompleted->show();
        FormAttesa->repaint();
    }

    void DefaultCursor()
    {
        if (std::exchange(CursorSet, false))
            QApplication::restoreOverrideCursor();
    }

    // The wait window goes, the main window comes to the front with the default cursor.
    void Close()
    {
        if (FormAttesa)
            Form.CloseWaitWindow();
        DefaultCursor();
    }

private:
    TFormMain& Form;
    bool CursorSet = false;
};

// Title, no default extension, and the firmware files of the connected ECU's type, or of both
// series off line.
void TFormMain::PrepareFirmwareDialog()
{
    TTranslator* t = StreamDati->Translator;
    OpenDialogFile->Title = t->GetString(DialogTitleText);
    OpenDialogFile->DefaultExt.clear();
    // The dialog starts in the data folder's firmware folder, which is made when it is missing.
    if (!OpenDialogFile->InitialDir.isEmpty())
        QDir().mkpath(OpenDialogFile->InitialDir);
    const int ecuType = StreamDati->EcuType;
    if (IsEcuConnected()) {
        const auto row = std::ranges::find(ConnectedFilters, ecuType, &TConnectedFilter::EcuType);
        const TConnectedFilter& filter = row == std::end(ConnectedFilters) ? OtherConnectedFilter : *row;
        OpenDialogFile->Filter = t->GetString(filter.Text) + u'|' + FirmwarePattern(filter.Code);
        OpenDialogFile->FilterIndex = 1;
        return;
    }
    OpenDialogFile->Filter = t->GetString(FirstSeriesText) + u'|' + Patterns(FirstSeriesCodes) + u'|' +
                             t->GetString(SecondSeriesText) + u'|' + Patterns(SecondSeriesCodes);
    const auto row = std::ranges::find(OfflineFilterIndexes, ecuType, &TFilterIndex::EcuType);
    OpenDialogFile->FilterIndex = row == std::end(OfflineFilterIndexes) ? 1 : row->Index;
}

// The search stops for the whole update, so that no other protocol object opens the port and no
// connection starts until the update has ended; the data timer stays off meanwhile, so that
// nothing else talks to the ECU.
void TFormMain::ActionProgrammaExecute()
{
    TModalScope modal(ModalDepth);
    TFirmwareUpdate update(*StreamDati);
    update.SetProgramNumber(ProgramNumber());
    PrepareFirmwareDialog();
    if (update.ServiceManaged())
        return;

    const bool searching = FindEcuThread != nullptr;
    StopSearch();
    // An ECU the search found just before it stopped is stale once the update has run.
    QCoreApplication::sendPostedEvents(this);
    EcuFoundPending = false;
    const bool polling = TimerDati->isActive();
    TimerDati->stop();
    const auto resumeSearch = [this, searching] {
        if (searching && !IsEcuConnected())
            ActionStartPollingExecute();
    };
    if (!OpenDialogFile->Execute()) {
        if (polling)
            ResumeDataTimer();
        resumeSearch();
        return;
    }
    repaint();

    TFirmwareView view(*this);
    const TFirmwareUpdate::TResult result = update.Run(OpenDialogFile->FileName, view);
    const QString code = TFirmwareUpdate::Code(result);
    switch (result.Outcome) {
    case TOutcome::Updated:
        UpdateServiceIndicators();
        view.Close();
        break;
    case TOutcome::ServiceManaged:
    case TOutcome::NotReconnected: // the question was the message
        view.Close();
        break;
    case TOutcome::NotIdentified: // shown while the wait window is still open
        view.DefaultCursor();
        ShowFirmwareError(MessageTextOf(result.Outcome), code);
        view.Close();
        break;
    default:
        view.Close();
        ShowFirmwareError(MessageTextOf(result.Outcome), code);
        break;
    }
    EcuFoundPending = false;
    ShowSession(IsEcuConnected());
    if (TFirmwareUpdate::Downloaded(result.Outcome) || polling)
        ResumeDataTimer();
    resumeSearch();
}

void TFormMain::ShowFirmwareError(int textId, const QString& code)
{
    ShowMessageBox(this, StoredText(textId) + CodeSuffix(code), windowTitle(), MB_OK | MB_ICONSTOP);
}
