// The main window's actions that open the other working windows.
#include "FormMain.h"

#include "CaptionPanel.h"
#include "FormConfig.h"
#include "FormDiagnosi.h"
#include "ModalScope.h"
#include "StreamDati.h"

#include <QApplication>
#include <QTimer>

namespace {
constexpr int LiveFrameRequest = 1;
}

// Shows the configuration window modally; while it is open it polls the ECU by itself, and this
// window polls again once it has closed.
void TFormMain::ActionConfExecute()
{
    if (!FormConfig)
        return;
    TimerDati->stop();
    FormConfig->LinkMainWindow(this, ActionApri, ActionSalva, ActionResetDaPc);
    FormConfig->OpenDiagnosis = &TFormDiagnosi::ShowModal;
    FormConfig->setWindowTitle(windowTitle() + QStringLiteral(" - ") + ConfigCaption());
    QApplication::setOverrideCursor(Qt::WaitCursor); // the configuration window restores it when shown
    {
        TModalScope modal(ModalDepth);
        FormConfig->exec();
    }
    RefreshConfigStatus();
    PanelStatusBar->repaint();
    StreamDati->TimerIO->stop();
    StreamDati->SetLiveRequest(LiveFrameRequest);
    TimerDati->start();
}
