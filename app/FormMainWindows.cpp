// The main window's actions that open the other working windows (configuration, diagnosis, live
// view, self-calibration run), and the reset of the ECU's configuration to the variant's defaults.
//
// One poller at a time: while a window opened here is open it polls the ECU by itself, so this
// window's data timer stays off until it has closed, also when the window runs one of this
// window's actions (a reset, opening a file) or an ECU found meanwhile is connected under it.
#include "FormMain.h"

#include "FormConfig.h"
#include "FormDiagnosi.h"
#include "FormVisualizza.h"
#include "MessageBox.h"
#include "ModalScope.h"
#include "StreamDati.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {
constexpr int LiveFrameRequest = 1;
constexpr int ResetQuestionText = 68;
constexpr int ResetFailedText = 69;
constexpr int CheckConnectionText = 32;
} // namespace

void TFormMain::ResumeDataTimer()
{
    if (WindowDepth == 0)
        TimerDati->start();
}

QString TFormMain::WindowCaption() const
{
    return windowTitle() + QStringLiteral(" - ") + ConfigCaption();
}

// Shows a window modally with this window's poll stopped; afterwards this window polls the live
// frame again, whatever request the window left behind. An ECU found meanwhile is connected under
// the window, which goes on polling by itself.
void TFormMain::RunWindow(const std::function<void()>& show)
{
    TimerDati->stop();
    {
        TModalScope window(WindowDepth);
        show();
    }
    StreamDati->TimerIO->stop();
    StreamDati->SetLiveRequest(LiveFrameRequest);
    ResumeDataTimer();
}

// The configuration window lives for the whole run; the status bar shows afterwards the
// configuration it leaves in memory.
void TFormMain::ActionConfExecute()
{
    if (!FormConfig)
        return;
    RunWindow([this] {
        FormConfig->LinkMainWindow(this, ActionApri, ActionSalva, ActionResetDaPc);
        FormConfig->OpenDiagnosis = &TFormDiagnosi::ShowModal;
        FormConfig->setWindowTitle(WindowCaption());
        QApplication::setOverrideCursor(Qt::WaitCursor); // the configuration window restores it when shown
        FormConfig->exec();
        RefreshConfigStatus();
        PanelStatusBar->repaint();
    });
}

void TFormMain::ActionDiagnosiExecute()
{
    RunWindow([this] { TFormDiagnosi::ShowModal(this, WindowCaption()); });
}

void TFormMain::ActionVisualizzaExecute()
{
    RunWindow([this] { TFormVisualizza::ShowModal(this, WindowCaption(), TFormVisualizza::LiveView, DataFolder); });
}

void TFormMain::ActionTaraExecute()
{
    RunWindow(
        [this] { TFormVisualizza::ShowModal(this, WindowCaption(), TFormVisualizza::SelfCalibrationRun, DataFolder); });
}

// ---- Reset to the defaults

void TFormMain::ActionResetDaPcExecute()
{
    {
        TModalScope modal(ModalDepth);
        if (ShowMessageBox(this, StoredText(ResetQuestionText), windowTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    if (IsEcuConnected())
        ResetEcu();
    else
        ResetOffline();
}

// The ECU is put into its reset state and connected again: the connection finds it reset and
// writes the variant's defaults into it. The disconnect and the connection run one after the
// other here, not through the actions, whose enabled state would wait for the status messages.
void TFormMain::ResetEcu()
{
    if (EcuSession->RequestReset() != TEcuSession::TResetRequest::Requested) {
        TModalScope modal(ModalDepth);
        ShowMessageBox(this, StoredText(ResetFailedText) + u'\n' + StoredText(CheckConnectionText), windowTitle(),
                       MB_OK | MB_ICONSTOP);
        return;
    }
    ResetFromPc = true;
    StreamDati->ClearModified();
    ActionDisconnettiExecute();
    ActionConnettiExecute();
    ResetFromPc = false;
}

// Without an ECU the variant's built-in configuration replaces the one in memory, at once.
void TFormMain::ResetOffline()
{
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EcuSession->ResetOffline();
    ShowConfigName();
    ShowFuel();
    QApplication::restoreOverrideCursor();
}
