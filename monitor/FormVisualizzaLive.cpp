// The live view's tick: one poll of the live frame, then the needles, values, columns, bars,
// lamps, the OBD block and, every 20th tick, the error words; the self-calibration step last.
#include "FormVisualizza.h"

#include "Clock.h"
#include "LiveIndicators.h"
#include "SensorCurves.h"
#include "LiveDials.h"
#include "NumberFormat.h"
#include "PanelImage.h"
#include "Shape.h"
#include "StreamDati.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <numeric>

namespace {

// TickCounter runs from 0 up to this value and then wraps to 0, so one cycle has 101 ticks; at 50
// ms a tick that is about 5 s.
constexpr unsigned LastTick = 100;
// Error words are read on ticks where TickCounter % 20 is 0, that is 0, 20, 40, 60, 80 and 100;
// because 100 is followed by 0, those two polls come on consecutive ticks.
constexpr unsigned ErrorPollTicks = 20;
// While the OBD link is down the info lamp toggles on every 6th tick, which makes it blink.
constexpr unsigned BlinkTicks = 6;
// Short pause in milliseconds taken before each OBD status read and each error-word read.
constexpr uint32_t ReadPauseMs = 2;
// Option flag passed to GetOptionFlag to choose which manifold-pressure conversion is used.
constexpr unsigned FixedManifoldScaleOption = 12;
// For this ECU type the gas temperature reads as not-available instead of a number of degrees.
constexpr uint8_t EcuTypeWithoutGasTemperature = 93;
// Colour for a lambda bar that is not fitted, not enabled or has no ECU connected.
const QColor GreyBrush(0xcc, 0xcc, 0xcc);

} // namespace

QPoint TFormVisualizza::PolarToPoint(int radius, double angle)
{
    return ::PolarToPoint(radius, angle);
}

void TFormVisualizza::DrawRpmNeedle(int rpm, bool show)
{
    // The needle is drawn into the stored RpmPicture, and the pixmap is set again so the label
    // shows the change.
    DrawNeedle(RpmPicture, RpmNeedle, RpmNeedleAngle(rpm), show);
    ImageGiri->setPixmap(RpmPicture);
}

void TFormVisualizza::DrawTimeNeedle(bool show, QLabel* picture, double ms)
{
    // The caller's label is matched by pointer; TimePictures uses the same order (gas, gas 2,
    // petrol, petrol 2); a label that is not one of these four draws nothing.
    const QLabel* dials[] = {ImageTinjGas, ImageTinjGas2, ImageTinjBenz, ImageTinjBenz2};
    for (size_t i = 0; i < std::size(dials); ++i)
        if (dials[i] == picture) {
            DrawNeedle(TimePictures[i], TimeNeedle, TimeNeedleAngle(ms), show);
            picture->setPixmap(TimePictures[i]);
        }
}

void TFormVisualizza::TimerDatiTimer()
{
    // While another ECU operation is in progress the tick is skipped, and the timer keeps running
    // so the poll is tried again on the next tick.
    if (StreamDati->EcuOperationUnderWay())
        return;
    // The timer is stopped for the length of the tick, so the 50 ms wait starts again only after
    // the reads and drawing are done.
    TimerDati->stop();
    StreamDati->TimerIOTimer();
    DecodeLiveFrame();
    ShowNeedlesAndTimes();
    ShowPressures();
    ShowTemperatures();
    ShowFuelAndLevel();
    ShowLambda();
    LabelCutoff->setVisible(StatusByte & TLiveFrame::sfCutOff);
    ShowObd();
    if (TickCounter % ErrorPollTicks == 0)
        PollErrorWords();
    TickCounter = TickCounter < LastTick ? TickCounter + 1 : 0;
    // Once the window is closed the tick ends here: the timer stays stopped and no row is written
    // and no calibration step is taken.
    if (Closed)
        return;
    WriteRecordingRow();
    TimerDati->start();
    // The calibration step comes after the restart, so a step that ends a run still leaves polling
    // running.
    CalibrationStep();
}

void TFormVisualizza::DecodeLiveFrame()
{
    const TLiveFrame frame = StreamDati->GetLiveFrame();
    Live.Decode(frame, *StreamDati);
    PreviousRpm = Rpm;
    Rpm = static_cast<int>(Live.Rpm);
    Lambda1 = Live.Lambda1;
    ManifoldRaw = frame.ManifoldSensor;
    // The gas pressure shown is the integer mean of the last ten readings; just after opening the
    // other slots are still 0, so one reading of 250 first shows as 25.
    PressureRing[static_cast<size_t>(RingIndex)] = Live.GasPressure;
    RingIndex = (RingIndex + 1) % static_cast<int>(PressureRing.size());
    Pressure = std::accumulate(PressureRing.begin(), PressureRing.end(), 0) / static_cast<int>(PressureRing.size());
    PreviousGasTime = GasTime;
    PreviousPetrolTime = PetrolTime;
    GasTime = Live.GasTime1;
    PetrolTime = Live.PetrolTime1;
    StatusByte = Live.StateFlags;
    Level = Live.Level;
    // A temperature the frame marks as absent is stored as 0 and draws an empty column.
    ReducerTemp = TLiveFrame::HasTemperature(Live.ReducerTemp) ? ReducerTempFromRaw(Live.ReducerTemp) : 0;
    GasTemp = TLiveFrame::HasTemperature(Live.GasTemp) ? GasTempFromRaw(Live.GasTemp) : 0;
    // When the frame has no second bank, the bank-two values keep what they held before.
    if (!frame.SecondBank)
        return;
    Lambda2 = Live.Lambda2;
    PreviousGasTime2 = GasTime2;
    PreviousPetrolTime2 = PetrolTime2;
    GasTime2 = Live.GasTime2;
    PetrolTime2 = Live.PetrolTime2;
}

// Needles move only when their value changed, or after the window was painted over.
void TFormVisualizza::ShowNeedlesAndTimes()
{
    // The number is truncated to tens: 1237 rpm shows as 1230.
    LabelGiri->setText(QString::number(Rpm / 10 * 10));
    if (Rpm != PreviousRpm || Repaint) {
        // The needle at the old value is drawn with show false before the new one is drawn, on the
        // same picture.
        DrawRpmNeedle(PreviousRpm, false);
        DrawRpmNeedle(Rpm, true);
    }
    LabTIniez->setText(TLiveDisplay::TimeText(GasTime));
    LabTIniezBenz->setText(TLiveDisplay::TimeText(PetrolTime));
    const bool twoBanks = StreamDati->HasSecondBank();
    // Without a second bank the bank-two times are forced to 0, so their labels and the recorded
    // row show zero.
    if (!twoBanks) {
        GasTime2 = 0;
        PetrolTime2 = 0;
    }
    LabTIniez2->setText(TLiveDisplay::BankTwoTimeText(GasTime2));
    LabTIniezBenz2->setText(TLiveDisplay::BankTwoTimeText(PetrolTime2));

    const struct
    {
        QLabel* Dial;
        double Value;
        double Previous;
    } dials[] = {{ImageTinjGas, GasTime, PreviousGasTime},
                 {ImageTinjBenz, PetrolTime, PreviousPetrolTime},
                 {ImageTinjGas2, GasTime2, PreviousGasTime2},
                 {ImageTinjBenz2, PetrolTime2, PreviousPetrolTime2}};
    for (size_t i = 0; i < std::size(dials); ++i) {
        const auto& d = dials[i];
        // The bank-two dials are the last two entries, so the loop stops before them when there is
        // only one bank.
        if (i >= 2 && !twoBanks)
            break;
        if (d.Value != d.Previous || Repaint) {
            DrawTimeNeedle(false, d.Dial, d.Previous);
            DrawTimeNeedle(true, d.Dial, d.Value);
        }
    }
    // A forced redraw covers just one tick; after that needles are drawn only when their value
    // changes.
    Repaint = false;
}

void TFormVisualizza::ShowPressures()
{
    // Pressure is held in hundredths of a bar: 250 shows as 2.50.
    LabPressione->setText(TLiveDisplay::BarText(Pressure * 0.01));
    // A scratch frame holds only the stored raw byte so that frame's conversion, using sensor
    // calibrations 2 and 3, can be used here.
    TLiveFrame manifold;
    manifold.ManifoldSensor = static_cast<uint8_t>(ManifoldRaw);
    LabMap->setText(TLiveDisplay::BarText(manifold.ManifoldSensorBar(StreamDati->GetOptionFlag(FixedManifoldScaleOption),
                                                                      StreamDati->GetSensorCalibration(2),
                                                                      StreamDati->GetSensorCalibration(3))));
}

void TFormVisualizza::ShowTemperatures()
{
    const QString degrees = Text(107);
    const auto column = [this](TShape* mercury, int bottom, double temperature) {
        // The bottom of the column stays fixed and its top moves; a column with height 0 is
        // hidden.
        const int height = TLiveDisplay::ColumnHeight(temperature, ColumnFullHeight);
        mercury->setGeometry(mercury->x(), bottom - height, mercury->width(), height);
        mercury->setVisible(height > 0);
    };
    column(ShapeTRid, ReducerColumnBottom, ReducerTemp);
    LabTRid->setText(QString::number(TLiveDisplay::ShownDegrees(ReducerTemp)) + degrees);
    column(ShapeTGas, GasColumnBottom, GasTemp);
    LabTGas->setText(StreamDati->EcuType == EcuTypeWithoutGasTemperature
                         ? Text(112) + degrees
                         : QString::number(TLiveDisplay::ShownDegrees(GasTemp)) + degrees);
}

void TFormVisualizza::ShowFuelAndLevel()
{
    TLiveIndicators::ShowFuel(ImagePetrolFuel, ImageGasFuel,
                              TLiveDisplay::FuelSymbols(static_cast<uint8_t>(StatusByte), TickCounter));
    TLiveIndicators::ShowLevel({ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti}, ImageRiserva,
                               Live.LevelLamps(*StreamDati));
}

// Bars over the lambda type's scale; values and colours by the probe rules of every live panel:
// a probe that is not fitted shows not-available, one the ECU does not use is grey, and so is
// every probe without an ECU.
void TFormVisualizza::ShowLambda()
{
    const bool connected = Session.IsConnected();
    const struct
    {
        int Probe;
        double Volts;
        TShape* Bar;
        QLabel* Value;
    } probes[] = {{1, Lambda1, ShapeLambda, LabLambda}, {2, Lambda2, ShapeLambda2, LabLambda2}};
    for (const auto& p : probes) {
        p.Bar->resize(TLiveDisplay::LambdaBarWidth(p.Volts, LambdaScale, LambdaFullWidth), p.Bar->height());
        const bool fitted = TLiveValues::ProbeShown(*StreamDati, p.Probe);
        p.Value->setText(fitted ? TLiveDisplay::VoltsText(p.Volts) + Text(106) : Text(112));
        const TLiveValues::TProbeCaption look = Live.ProbeCaption(*StreamDati, p.Probe, connected);
        // A bar takes its own colour only when the ECU is connected, the probe is fitted and its
        // caption is enabled.
        const QColor colour = connected && fitted && look.Enabled ? look.Colour : GreyBrush;
        p.Bar->SetBrushColor(colour);
        p.Bar->SetPenColor(colour);
    }
}

void TFormVisualizza::ShowObd()
{
    Sleep(ReadPauseMs);
    Session.ReadObdStatus(Obd.Bytes.data(), TObdStatusBlock::Capacity);
    const int ecuType = StreamDati->EcuType;
    // The OBD lamps follow the status only for these ECU types; for any other type, or with no
    // ECU, the KO lamp is shown and the other lamps are left as they were.
    const bool obdEcu = ecuType == 55 || ecuType == 56 || (ecuType == 88 && StreamDati->GetEcuLevel() == 3);
    const uint8_t state = Obd.State();
    if (obdEcu && Session.IsConnected()) {
        if (state & TObdStatusBlock::osError) {
            ImageObdError->show();
            for (QLabel* other : {ImageObdOk, ImageObdKo, ImageObdInfo})
                other->hide();
        } else {
            if (state & TObdStatusBlock::osLinkUp)
                ImageObdInfo->hide();
            else if (TickCounter % BlinkTicks == 0)
                ImageObdInfo->setVisible(ImageObdInfo->isHidden());
            ImageObdOk->setVisible((state & TObdStatusBlock::osLinkUp) && (state & TObdStatusBlock::osGood));
            ImageObdKo->setVisible((state & TObdStatusBlock::osLinkUp) && !(state & TObdStatusBlock::osGood));
            ImageObdError->hide();
        }
    } else {
        ImageObdKo->show();
    }
    // The open-loop label is shown only when its bit is set, and it is greyed when the status
    // marks it as not applicable.
    LabelOpenLoop->setVisible(Obd.OpenLoopByte() & TObdStatusBlock::olOpenLoop);
    LabelOpenLoop->setEnabled(!(Obd.OpenLoopByte() & TObdStatusBlock::olNotApplicable));

    const QString notAvailable = Text(112);
    const struct
    {
        int Bank;
        QLabel* Slow;
        QLabel* Fast;
        QLabel* Oxygen;
    } banks[] = {{1, LabCorrSlow0, LabCorrFast0, LabOxigen0}, {2, LabCorrSlow1, LabCorrFast1, LabOxigen1}};
    for (const auto& b : banks) {
        const uint8_t valid = Obd.Validity(b.Bank);
        // A value is shown only when its validity bit is set for that bank; otherwise the
        // not-available text is shown.
        b.Slow->setText(valid & TObdStatusBlock::vbSlowTrim ? TNumberFormat::Fixed(Obd.SlowTrim(b.Bank), 8, 1)
                                                            : notAvailable);
        b.Fast->setText(valid & TObdStatusBlock::vbFastTrim ? TNumberFormat::Fixed(Obd.FastTrim(b.Bank), 8, 1)
                                                            : notAvailable);
        b.Oxygen->setText(valid & TObdStatusBlock::vbOxygen ? TNumberFormat::Fixed(Obd.OxygenVolts(b.Bank), 8, 2)
                                                            : notAvailable);
    }
    // The bank-two labels are greyed when none of the three validity bits is set for bank two.
    const bool bankTwo = Obd.Validity(2) & (TObdStatusBlock::vbFastTrim | TObdStatusBlock::vbSlowTrim |
                                             TObdStatusBlock::vbOxygen);
    for (QLabel* label : {LabCorrSlow1, LabCorrFast1, LabOxigen1})
        label->setEnabled(bankTwo);
}

// An error word that is not 0 shows the error mark and stops a running self-calibration.
void TFormVisualizza::PollErrorWords()
{
    Sleep(ReadPauseMs);
    const TLiveIndicators::TErrorVerdict verdict = TLiveIndicators::ReadErrorVerdict(*StreamDati, Session.IsConnected());
    // The conditions match the ones CalibrationStep checks, so no stop sequence begins while
    // another one is in progress.
    if (verdict == TLiveIndicators::TErrorVerdict::Present &&
        Calibration.State() == TSelfCalibration::TState::Running && !Calibration.Busy())
        StopOnErrorWords();
    TLiveIndicators::ShowErrorVerdict(ImageError, ImageErrorOff, LabelDiagnosi, verdict);
}

// The fuel in use as the frame reports it is commanded first, then the other one, then the
// choice goes back to the ECU; off line nothing is written.
void TFormVisualizza::ButtonSwitchClick()
{
    // ShowRunning disables PanelFuel, so the switch does nothing during a calibration run or while
    // a switch is already in progress.
    if (!PanelFuel->isEnabled() || !Session.IsConnected())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PanelFuel->setEnabled(false);
    Session.SwitchFuel(StatusByte & TLiveFrame::sfOnGas);
    PanelFuel->setEnabled(true);
    QApplication::restoreOverrideCursor();
}
