// The self-calibration in the live view: the start and stop button, the step shown on every tick
// with its progress, the ends of a run (stopped, ECU errors, a failed poll, completed) and the
// nozzle-size indicator placed from the K map.
#include "FormVisualizza.h"

#include "ButtonImage.h"
#include "Clock.h"
#include "LiveDials.h"
#include "MessageBox.h"
#include "PanelImage.h"
#include "PersCodes.h"
#include "Shape.h"
#include "StreamDati.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

constexpr uint32_t ResultPauseMs = 1000;
constexpr int FinishingProgress = 95;
constexpr int StoppedText = 310;
constexpr int NoAnswerText = 302;
constexpr int ReconnectFailedText = 30;

// The error flags of a status reply and their texts, in the order they are read out.
constexpr struct
{
    int Flag;
    int TextId;
} FlagTable[] = {{4, 311}, {8, 312}, {1, 313}, {2, 314}, {16, 315}, {32, 349}, {64, 350}};

// Sets the cursor to the hourglass for a scope.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace

QString TFormVisualizza::FlagTexts(int flags) const
{
    QString texts;
    for (const auto& f : FlagTable)
        if (flags & f.Flag)
            texts += Text(f.TextId);
    return texts;
}

QString TFormVisualizza::StepText(int step)
{
    if (step == 0 || step == 1)
        return Text(303);
    if (step == 2) {
        const int rpm = Calibration.ReadRpm(static_cast<int>(StreamDati->GetVariable(TSelfCalibration::RpmVariable)));
        return rpm > 1000 ? StepTwoText : Text(374);
    }
    if (step >= 3 && step <= 9)
        return Text(306);
    if (step == 10)
        return Text(307);
    if (step == 11 || step == TSelfCalibration::LastStep)
        return Text(308);
    return QString();
}

void TFormVisualizza::ButtonAvviaClick()
{
    if (Mode != SelfCalibrationRun || Calibration.Busy())
        return;
    if (Calibration.State() != TSelfCalibration::TState::Running) {
        if (Calibration.Start())
            ShowRunning();
        else
            ShowMessageBox(this, Text(301), windowTitle(), MB_OK | MB_ICONSTOP);
        return;
    }
    {
        const TWaitCursor wait;
        Calibration.Stop();
    }
    ShowStopped();
    for (QWidget* gone : std::initializer_list<QWidget*>{PanelMessage, ButtonAvvia, ShapeAvvia})
        gone->hide();
}

void TFormVisualizza::ShowRunning()
{
    ProgressBar->setValue(0);
    ProgressBar->show();
    LabelNota->hide();
    LabelOperazione->clear();
    PanelMessage->show();
    ButtonAvvia->SetCaption(Text(457));
    PanelFuel->setEnabled(false);
}

// A run that is over: no bar, the start caption back, the fuel switch free again.
void TFormVisualizza::ShowStopped()
{
    ProgressBar->setValue(0);
    ProgressBar->hide();
    ButtonAvvia->SetCaption(Text(456));
    PanelFuel->setEnabled(true);
}

// One status request per tick while a run is under way and no stop or end sequence is.
void TFormVisualizza::CalibrationStep()
{
    if (Calibration.State() != TSelfCalibration::TState::Running || Calibration.Busy())
        return;
    const auto status = Calibration.ReadStatus();
    if (!status) {
        LabelOperazione->setText(Text(StoppedText) + Text(NoAnswerText));
        ProgressBar->hide();
        repaint();
        bool back = false;
        {
            const TWaitCursor wait;
            back = Calibration.GiveUp();
        }
        if (!back)
            LabelOperazione->setText(LabelOperazione->text() + QLatin1Char(' ') + Text(ReconnectFailedText));
        ShowStopped();
        return;
    }
    if (status->Flags != 0) {
        LabelOperazione->setText(Text(StoppedText) + FlagTexts(status->Flags));
        {
            const TWaitCursor wait;
            Calibration.StopOnErrors(false);
        }
        ShowStopped();
        return;
    }
    if (status->Step == TSelfCalibration::LastStep) {
        FinishRun();
        return;
    }
    if (status->Step < 0 || status->Step > TSelfCalibration::LastStep)
        return;
    LabelOperazione->setText(StepText(status->Step));
    ProgressBar->setValue(TSelfCalibration::Progress(status->Step));
}

// The ECU applies its new settings and restarts; the session opens again and the new K map is
// read back. Only a run that got that far is called completed.
void TFormVisualizza::FinishRun()
{
    LabelOperazione->setText(Text(308));
    ProgressBar->setValue(FinishingProgress);
    repaint();
    TSelfCalibration::TEnd end = TSelfCalibration::TEnd::Completed;
    {
        const TWaitCursor wait;
        end = Calibration.Finish();
    }
    ProgressBar->setValue(100);
    Sleep(ResultPauseMs);
    repaint();
    if (end != TSelfCalibration::TEnd::Completed) {
        const int reason = end == TSelfCalibration::TEnd::ReconnectFailed ? ReconnectFailedText : NoAnswerText;
        LabelOperazione->setText(Text(StoppedText) + Text(reason));
        ShowStopped();
        return;
    }
    LabelOperazione->setText(Text(309));
    ProgressBar->hide();
    repaint();
    PlaceNozzleMarker();
    PanelDimUgelli->show();
    if (!HasPersFeature(GetPersCode8000())) {
        const auto position = NozzlePosition(*StreamDati);
        LabelNota->setText(Text(318) + QStringLiteral("\n(Default = ") +
                           (position ? QString::number(*position) : Text(112)) + QLatin1Char(')'));
    }
    LabelNota->show();
    ButtonAvvia->hide();
    ShapeAvvia->hide();
    PanelFuel->setEnabled(true);
}

// The marker slides along the bar by the K map's mean; a map without cells leaves it centred.
void TFormVisualizza::PlaceNozzleMarker()
{
    constexpr int Centred = 50;
    const int position = NozzlePosition(*StreamDati).value_or(Centred);
    const int left = (ImageBarUgelli->width() - ShapePosUgelli->width()) * position / 100 + ImageBarUgelli->x();
    ShapePosUgelli->move(left, ShapePosUgelli->y());
}

void TFormVisualizza::StopOnErrorWords()
{
    {
        const TWaitCursor wait;
        Calibration.StopOnErrors(true);
    }
    LabelOperazione->setText(Text(427));
    ShowStopped();
    ButtonAvvia->hide();
    ShapeAvvia->hide();
}
