// The main window on line: the background ECU search, the connection that the ECU session runs as
// the installer sees it (wait window, messages, labels), disconnecting, and the ECU status messages.
#include "FormMain.h"

#include "CaptionPanel.h"
#include "DeviceChange.h"
#include "EcuSession.h"
#include "FindEcuThread.h"
#include "FormAttesa.h"
#include "FormConfig.h"
#include "MessageBox.h"
#include "ModalScope.h"
#include "StreamDati.h"
#include "SystemVersion.h"
#include "WindowMessage.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

constexpr int EcuFoundRetryMs = 250;
constexpr int GasCorrectionOption = 25;
constexpr intptr_t LastStatusKind = esLinkLost;

using TOutcome = TEcuSession::TOutcome;
using TStage = TEcuSession::TStage;

// The two lines of each failure's message, by text id.
struct TFailureMessage
{
    TOutcome Outcome;
    int FirstLine;
    int SecondLine;
};
constexpr TFailureMessage FailureMessages[] = {
    {TOutcome::NoInterface, 30, 32},
    {TOutcome::ReadFailed, 30, 32},
    {TOutcome::Family, 47, 30},
    {TOutcome::ProgramVersion, 30, 48},
    {TOutcome::NotIdentified, 30, 397},
};

const TFailureMessage& FailureMessage(TOutcome outcome)
{
    return *std::ranges::find(FailureMessages, outcome, &TFailureMessage::Outcome);
}

} // namespace

// The application-starting cursor for a stretch of work; restored once, early or at the end.
class TStartingCursor
{
public:
    TStartingCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TStartingCursor() { Restore(); }
    TStartingCursor(const TStartingCursor&) = delete;
    TStartingCursor& operator=(const TStartingCursor&) = delete;

    void Restore()
    {
        if (std::exchange(Set, false))
            QApplication::restoreOverrideCursor();
    }

private:
    bool Set = true;
};

// ---- The background search

void TFormMain::StopSearch()
{
    delete std::exchange(FindEcuThread, nullptr); // ends after its current pass
}

void TFormMain::StartSearch()
{
    FindEcuThread = new TFindEcuThread(false, this);
}

void TFormMain::ActionStartPollingExecute()
{
    TimerDati->stop();
    EcuFoundPending = false;
    StopSearch();
    StartSearch();
    MenuStartPolling->setEnabled(false);
    MenuStopPolling->setEnabled(true);
    MenuConnetti->setEnabled(false);
    MenuDisconnetti->setEnabled(false);
}

void TFormMain::ActionStopPollingExecute()
{
    EcuFoundPending = false;
    StopSearch();
    MenuStartPolling->setEnabled(true);
    MenuStopPolling->setEnabled(false);
    MenuConnetti->setEnabled(true);
    MenuDisconnetti->setEnabled(false);
}

void TFormMain::WMDeviceChange(uintptr_t wParam)
{
    if (wParam != DBT_DEVNODES_CHANGED)
        return;
    ComSerGas* protocol = StreamDati->Protocol();
    ImageVix->setVisible(protocol && protocol->HasWirelessPort());
    ImageVix->repaint();
}

void TFormMain::ImageVixClick()
{
    ComSerGas* protocol = StreamDati->Protocol();
    const bool searching = FindEcuThread != nullptr;
    StopSearch();
    if (protocol) {
        TModalScope modal(ModalDepth);
        protocol->ShowWirelessManager();
    }
    if (searching)
        StartSearch();
}

// ---- Connection sequence

void TFormMain::ActionConnettiExecute()
{
    TModalScope connecting(ModalDepth);
    ActionStopPollingExecute();
    if (AskSaveChanges() == IDCANCEL)
        return;
    TStartingCursor cursor;
    TimerDati->stop();
    if (!StreamDati->Protocol())
        return;
    std::unique_ptr<TFormAttesa> wait;
    const TEcuSession::TConnectResult result = EcuSession->Connect(
        {.ResetFromPc = ResetFromPc}, [this, &wait](TStage stage) { ShowConnectionStage(stage, wait); });
    if (result.Outcome != TOutcome::Connected)
        return ConnectionFailed(cursor, result.Outcome);

    const bool correction = StreamDati->GetOptionFlag(GasCorrectionOption);
    for (QLabel* label : {LabelCorrGas, LabCorrGas, LabUnitCorrGas})
        label->setVisible(correction);
    const bool secondProbe = EcuSession->HasSecondProbe();
    for (QLabel* label : {LabelLambda2, LabLambda2, LabelUnitLambda2})
        label->setVisible(secondProbe);
    ShowConfigName();
    ShowFuel();
    UpdateServiceIndicators();
    wait->close();
    // The window the installer works in comes to front: this one, or the working window that the
    // connection ran under.
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = this;
    front->raise();
    front->activateWindow();
    wait.reset();
    cursor.Restore();
    ResumeDataTimer();
}

// What the installer sees of each stage: the version warning before the configuration moves, the
// wait window while it moves, and the message when a reset ECU refused its defaults.
void TFormMain::ShowConnectionStage(TStage stage, std::unique_ptr<TFormAttesa>& wait)
{
    switch (stage) {
    case TStage::VersionWarning: {
        TModalScope modal(ModalDepth);
        ShowMessageBox(this, StoredText(49) + u'\n' + StoredText(48), windowTitle(), MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    case TStage::ReadingState: {
        wait = std::make_unique<TFormAttesa>(this);
        wait->Label->setText(StoredText(65));
        wait->SuffixText = u' ' + StoredText(51) + u' ';
        const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
        wait->move((area.width() - wait->width()) / 2, area.height() * 3 / 5);
        wait->show();
        wait->repaint();
        break;
    }
    case TStage::WritingDefaults:
    case TStage::ReadingConfiguration:
        wait->Label->setText(stage == TStage::WritingDefaults ? u'!' + StoredText(44) : StoredText(44));
        wait->repaint();
        break;
    case TStage::DefaultsNotWritten:
        ShowConnectionError(TOutcome::NoInterface); // the message of code C01
        break;
    case TStage::EndingOffline:
        wait.reset();
        break;
    }
}

// Every failure ends off line with the variant's default configuration and one message.
void TFormMain::ConnectionFailed(TStartingCursor& cursor, TOutcome outcome)
{
    ShowConfigName();
    ShowFuel();
    if (outcome == TOutcome::NoInterface)
        UpdateServiceIndicators();
    cursor.Restore();
    ShowConnectionError(outcome);
    if (outcome == TOutcome::NotIdentified)
        ActionProgrammaExecute();
}

void TFormMain::ShowConnectionError(TOutcome outcome)
{
    const TFailureMessage& message = FailureMessage(outcome);
    TModalScope modal(ModalDepth);
    ShowMessageBox(this,
                   StoredText(message.FirstLine) + u'\n' + StoredText(message.SecondLine) +
                       QStringLiteral("\n(ERR.CODE: ") + QLatin1String(TEcuSession::Code(outcome)) + u')',
                   windowTitle(), MB_OK | MB_ICONSTOP);
}

// The running program's version as the ECU compares it: major number << 8 | minor number.
int TFormMain::ProgramNumber()
{
    wchar_t version[ExeFileVersionSize] = {};
    GetExeFileVersion(version, ExeFileVersionSize);
    const QStringList numbers = QString::fromWCharArray(version).split(u'.');
    if (numbers.size() < 2)
        return 0;
    return numbers[0].toInt() << 8 | numbers[1].toInt();
}

void TFormMain::ActionDisconnettiExecute()
{
    EcuSession->Disconnect();
    UpdateServiceIndicators();
    TimerDatiTimer();
    TimerDati->stop();
}

// ---- Status messages

void TFormMain::WMEcuStatus(uintptr_t wParam, intptr_t lParam)
{
    switch (lParam) {
    case esDisconnected:
        ShowSession(false);
        // The gauges beside it show what the data module holds: nothing once the link is lost. A
        // transfer keeps the line, and the display, to itself. Without an ECU no error state is
        // known.
        if (!StreamDati->TransferBusy)
            ShowLiveFrame();
        ShowErrorVerdict(TLiveIndicators::TErrorVerdict::Unknown);
        break;
    case esConnected:
        ShowSession(true);
        break;
    case esConfigName:
        ShowConfigName();
        break;
    case esEcuFound:
        EcuFound();
        break;
    case esSaveRequest:
        ActionSalva->trigger();
        break;
    case esFuelType:
        ShowFuel();
        break;
    case esStatusWord:
        LabelEsclusioneInjGas->setVisible(wParam != 0);
        break;
    case esLinkLost:
        // One tick with the link gone shows no engine data any more, rather than the last frame. A
        // working window open over this one polls by itself, with its own request.
        if (WindowDepth == 0)
            TimerDatiTimer();
        ActionStartPollingExecute();
        break;
    default:
        static_assert(LastStatusKind == esLinkLost);
        break;
    }
    PanelStatusBar->update();
    repaint();
}

void TFormMain::ShowSession(bool connected)
{
    const QString firmware = FirmwareCaption(connected);
    for (auto [ecu, firmwarePanel] : {std::pair{PanelEcu, PanelFirmware},
                                      std::pair{FormConfig ? FormConfig->PanelEcu : nullptr,
                                                FormConfig ? FormConfig->PanelFirmware : nullptr}}) {
        if (!ecu)
            continue;
        ShowEcuStatus(ecu, connected);
        firmwarePanel->SetCaption(firmware);
    }
    MenuStartPolling->setEnabled(!connected);
    MenuStopPolling->setEnabled(false);
    ActionConnetti->setEnabled(!connected);
    MenuConnetti->setEnabled(!connected);
    ActionDisconnetti->setEnabled(connected);
    MenuDisconnetti->setEnabled(connected);
}

void TFormMain::ShowConfigName()
{
    const QString config = ConfigCaption();
    PanelConfig->SetCaption(config);
    if (FormConfig)
        FormConfig->PanelConfig->SetCaption(config);
}

void TFormMain::ShowFuel()
{
    const QString fuel = FuelCaption();
    LabelGplCng->setText(fuel);
    if (FormConfig)
        FormConfig->LabelGplCng->setText(fuel);
}

// An ECU found while a working window is open is connected under it, and the configuration window
// then shows what memory holds. One found while anything else waits for the installer or talks to
// the ECU is kept until that has ended, so that no connection starts inside another operation;
// stopping or starting the search drops it.
void TFormMain::EcuFound()
{
    if (!MayStartConnection()) {
        if (!std::exchange(EcuFoundPending, true))
            QTimer::singleShot(EcuFoundRetryMs, this, &TFormMain::RetryEcuFound);
        return;
    }
    EcuFoundPending = false;
    ActionConnetti->trigger();
    if (FormConfig && FormConfig->isVisible()) {
        FormConfig->setWindowTitle(windowTitle() + QStringLiteral(" - ") + ConfigCaption());
        FormConfig->ShowActivePage();
    }
}

void TFormMain::RetryEcuFound()
{
    if (!EcuFoundPending)
        return;
    if (!MayStartConnection()) {
        QTimer::singleShot(EcuFoundRetryMs, this, &TFormMain::RetryEcuFound);
        return;
    }
    EcuFound();
}
