// The main window's live gauges: the 50 ms data tick that polls the live frame and shows it, the
// slower error and identification poll, the fuel switch, and the service indicators that also
// decide whether the firmware update is offered.
#include "FormMain.h"

#include "ButtonImage.h"
#include "Clock.h"
#include "FormColors.h"
#include "ImageButton.h"
#include "NumberFormat.h"
#include "ProgramImages.h"
#include "SensorCurves.h"
#include "StreamDati.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace {

constexpr int GaugeFontPixels = 15;
const QColor RealTimeColor(0xe8, 0xf1, 0xfa);
const QString DesignNotAvailable = QStringLiteral("n.d.");

constexpr int LiveFrameRequest = 1;
constexpr unsigned LastTick = 100;
constexpr unsigned SlowCycleTicks = 20;
constexpr unsigned BlinkTicks = 6;
constexpr uint32_t SlowCyclePauseMs = 2;
constexpr uint32_t FuelSwitchPauseMs = 500;
constexpr int ErrorWords = 5;
constexpr int ErrorWordsKind = 1;
constexpr int LevelThresholds = 4;
constexpr int LambdaReferenceVariable = 5;
constexpr int MaxShownTemperature = 110;
constexpr int RearProbe = 2;
constexpr double RearProbeLeanVolts = 0.55;
constexpr int EcuTypeWithoutLambda = 93;
constexpr int PcCommandsFuelOption = 4;
constexpr int CommandedGasOption = 5;
constexpr int ServiceCountdownFlag = 0;

const QColor LambdaGreen(0, 128, 0);
const QColor LambdaUnused(Qt::white);
const QColor FirmwareCaptionOff(0x80, 0x80, 0x80);
const QColor FirmwareCaptionOn(0, 0, 102);

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// A widget that keeps its place in the layout while hidden, so that blinking moves nothing.
template <typename Widget>
Widget* KeepingPlace(Widget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
    return widget;
}

// The controls of the live panel, in columns: a caption, then rows of values with their units
// beside them. The captions share the top row, standing on the values, so that values line up
// across the columns whatever their captions' lengths.
class TGaugePanel
{
public:
    explicit TGaugePanel(QWidget* panel) : Panel(panel), Grid(new QGridLayout(panel))
    {
        Grid->setContentsMargins(4, 6, 4, 6);
        Grid->setHorizontalSpacing(2);
        Grid->setVerticalSpacing(2);
    }

    // The spare height goes below the last row.
    ~TGaugePanel() { Grid->setRowStretch(Grid->rowCount(), 1); }

    QLabel* Label(const char* name, const QString& text, Qt::Alignment alignment, QWidget* parent = nullptr) const
    {
        auto* label = new QLabel(text, parent ? parent : Panel);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(alignment);
        return label;
    }

    QLabel* Caption(const char* name, const QString& text) const
    {
        QLabel* caption = Label(name, text, Qt::AlignHCenter | Qt::AlignBottom);
        caption->setMargin(1);
        return caption;
    }

    // A value: bold, right-aligned, of a fixed size that holds "88,88", so that changing digits
    // move nothing and a new value repaints the label alone, with no new layout of the panel.
    QLabel* Value(const char* name) const
    {
        QLabel* value = Label(name, DesignNotAvailable, Qt::AlignRight | Qt::AlignVCenter);
        QFont font = value->font();
        font.setBold(true);
        value->setFont(font);
        value->setFixedSize(value->fontMetrics().horizontalAdvance(QStringLiteral("88,88")) + 2,
                            value->sizeHint().height());
        return value;
    }

    QLabel* Unit(const char* name, const QString& text) const
    {
        return Label(name, text, Qt::AlignLeft | Qt::AlignVCenter);
    }

    QLabel* Picture(const char* name, QWidget* parent = nullptr) const
    {
        QLabel* picture = Label(name, QString(), Qt::AlignCenter, parent);
        picture->setPixmap(ProgramImage(QLatin1String(name)));
        picture->setFixedSize(picture->pixmap().size());
        picture->hide();
        return KeepingPlace(picture);
    }

    QToolButton* PictureButton(const char* name, QWidget* parent = nullptr) const
    {
        const QSize size = ProgramImage(QLatin1String(name)).size();
        QToolButton* button = NewImageButton(parent ? parent : Panel, name, size);
        button->setFixedSize(size);
        return KeepingPlace(button);
    }

    // A square spot where pictures lie on one another.
    QWidget* Spot(int size) const
    {
        auto* spot = new QWidget(Panel);
        spot->setFixedSize(size, size);
        return spot;
    }

    // A column: the caption, then each row of widgets side by side, centred under it.
    void AddColumn(QLabel* caption, std::initializer_list<std::initializer_list<QWidget*>> rows)
    {
        const int column = Columns++;
        Grid->addWidget(caption, 0, column);
        int line = 1;
        for (const auto& widgets : rows) {
            auto* row = new QHBoxLayout;
            row->setSpacing(3);
            row->addStretch();
            for (QWidget* widget : widgets)
                row->addWidget(widget);
            row->addStretch();
            Grid->addLayout(row, line++, column);
        }
        Grid->setColumnStretch(column, 1);
    }

private:
    QWidget* Panel;
    QGridLayout* Grid;
    int Columns = 0;
};

QString NotAvailableOr(bool available, const QString& text, const QString& notAvailable)
{
    return available ? text : notAvailable;
}

QString VoltsText(double volts)
{
    return TNumberFormat::Fixed(volts, 3, 2);
}

// Hundredths of a bar; 0 is no reading.
QString PressureText(int hundredths, const QString& notAvailable)
{
    return NotAvailableOr(hundredths != 0, TNumberFormat::Fixed(hundredths * 0.01, 3, 2), notAvailable);
}

// Whole degrees, truncated, at most 110; a raw 0 is no reading.
QString TemperatureText(uint8_t raw, double (*degreesFromRaw)(int), const QString& notAvailable)
{
    if (raw == 0)
        return notAvailable;
    const double degrees = std::clamp(degreesFromRaw(raw), double(std::numeric_limits<int>::min()),
                                      double(MaxShownTemperature));
    return QString::number(static_cast<int>(degrees));
}

// The mixture is lean ("green") when the probe's voltage lies on the lean side of the reference.
bool LambdaLean(double volts, double reference, bool inverted)
{
    return inverted ? volts > reference : volts < reference;
}

// The tick writes every label on each poll; a label whose text or colour stays as it is gets no
// call, so that an engine at rest costs no palette work, layout or repaint.
void ShowText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void ShowLambdaCaption(QLabel* caption, const QColor& colour, bool enabled)
{
    if (caption->palette().color(QPalette::Window) != colour)
        SetPaletteColor(caption, QPalette::Window, colour);
    caption->setEnabled(enabled);
}

} // namespace

// ---- Form data

void TFormMain::CreateLiveGauges()
{
    PanelRealTime->setAutoFillBackground(true);
    PanelRealTime->setPalette(QPalette(RealTimeColor));
    QFont font = PanelRealTime->font();
    font.setPixelSize(GaugeFontPixels);
    PanelRealTime->setFont(font);
    TGaugePanel g(PanelRealTime);

    LabelGplCng = g.Caption("LabelGplCng", QStringLiteral("GPL"));
    ImagePetrolFuel = g.Picture("ImagePetrolFuel");
    ImageGasFuel = g.Picture("ImageGasFuel");
    ImageSwitch = g.PictureButton("ImageSwitch");
    connect(ImageSwitch, &QToolButton::clicked, this, &TFormMain::ImageSwitchClick);
    ImageRiserva = g.Picture("ImageRiserva");
    ImageUnQuarto = g.Picture("ImageUnQuarto");
    ImageDueQuarti = g.Picture("ImageDueQuarti");
    ImageTreQuarti = g.Picture("ImageTreQuarti");
    ImageQuattroQuarti = g.Picture("ImageQuattroQuarti");
    g.AddColumn(LabelGplCng, {{ImagePetrolFuel, ImageGasFuel, ImageSwitch},
                              {ImageRiserva, ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti}});

    LabelGiri = g.Caption("LabelGiri", QStringLiteral("Giri"));
    LabGiri = g.Value("LabGiri");
    LabCutoff = KeepingPlace(g.Caption("LabCutoff", QStringLiteral("CUTOFF")));
    LabCutoff->hide();
    g.AddColumn(LabelGiri, {{LabGiri, g.Unit("LabelUnitGiri", QStringLiteral("rpm"))}, {LabCutoff}});

    LabelLambda = g.Caption("LabelLambda", QStringLiteral("Lambda 1"));
    LabLambda = g.Value("LabLambda");
    g.AddColumn(LabelLambda, {{LabLambda, g.Unit("LabelUnitLambda", QStringLiteral("V"))}});
    LabelLambda2 = g.Caption("LabelLambda2", QStringLiteral("Lambda 2"));
    LabLambda2 = g.Value("LabLambda2");
    LabelUnitLambda2 = g.Unit("LabelUnitLambda2", QStringLiteral("V"));
    g.AddColumn(LabelLambda2, {{LabLambda2, LabelUnitLambda2}});
    for (QLabel* caption : {LabelLambda, LabelLambda2}) {
        caption->setAutoFillBackground(true);
        SetPaletteColor(caption, QPalette::Window, LambdaUnused);
    }

    LabelInj = g.Caption("LabelInj", QStringLiteral("Tinj GAS"));
    LabApMot = g.Value("LabApMot");
    LabApMot2 = g.Value("LabApMot2");
    g.AddColumn(LabelInj, {{LabApMot, g.Unit("LabelUnitInj", QStringLiteral("ms"))},
                           {LabApMot2, g.Unit("LabelUnitInj2", QStringLiteral("ms"))}});
    LabelInjBenz = g.Caption("LabelInjBenz", QStringLiteral("Tinj BENZ"));
    LabApMotBenz = g.Value("LabApMotBenz");
    LabApMot2Benz = g.Value("LabApMot2Benz");
    g.AddColumn(LabelInjBenz, {{LabApMotBenz, g.Unit("LabelUnitInjBenz", QStringLiteral("ms"))},
                               {LabApMot2Benz, g.Unit("LabelUnitInjBenz2", QStringLiteral("ms"))}});

    LabelPress = g.Caption("LabelPress", QStringLiteral("Press gas"));
    LabPressione = g.Value("LabPressione");
    g.AddColumn(LabelPress, {{LabPressione, g.Unit("LabelUnitPress", QStringLiteral("bar"))}});
    LabelPressColl = g.Caption("LabelPressColl", QStringLiteral("MAP"));
    LabPressioneColl = g.Value("LabPressioneColl");
    g.AddColumn(LabelPressColl, {{LabPressioneColl, g.Unit("LabelUnitPressColl", QStringLiteral("bar"))}});

    LabelTempGas = g.Caption("LabelTempGas", QStringLiteral("Temp gas"));
    LabTempGas = g.Value("LabTempGas");
    g.AddColumn(LabelTempGas, {{LabTempGas, g.Unit("LabelUnitTempGas", QStringLiteral("°C"))}});
    LabelTempRid = g.Caption("LabelTempRid", QStringLiteral("Temp acqua"));
    LabTempRid = g.Value("LabTempRid");
    g.AddColumn(LabelTempRid, {{LabTempRid, g.Unit("LabelUnitTempRid", QStringLiteral("°C"))}});

    LabelCorrGas = g.Caption("LabelCorrGas", QStringLiteral("Adattatività"));
    LabCorrGas = g.Value("LabCorrGas");
    LabCorrGas->setText(QStringLiteral("0"));
    LabUnitCorrGas = g.Unit("LabUnitCorrGas", QStringLiteral("%"));
    g.AddColumn(LabelCorrGas, {{LabCorrGas, LabUnitCorrGas}});
    for (QLabel* hidden : {LabelCorrGas, LabCorrGas, LabUnitCorrGas})
        hidden->hide();

    LabelError = g.Caption("LabelError", QStringLiteral("Diagnosi"));
    QWidget* errorSpot = g.Spot(ProgramImage(QStringLiteral("ImageError")).width());
    ImageError = g.PictureButton("ImageError", errorSpot);
    ImageError->hide();
    connect(ImageError, &QToolButton::clicked, this, &TFormMain::ImageErrorClick);
    ImageNotError = g.Picture("ImageNotError", errorSpot);
    g.AddColumn(LabelError, {{errorSpot}});
}

// ---- Data tick

// One poll of the live frame and its display; every 20th tick also the error words and the ECU's
// identification. The timer stays off while the tick runs, so slow polls never overlap.
void TFormMain::TimerDatiTimer()
{
    if (StreamDati->TransferBusy)
        return;
    TimerDati->stop();
    StreamDati->TimerIOTimer();
    DecodeLiveFrame();
    ShowLiveValues();
    ShowLambdaProbes();
    LabCutoff->setVisible(LiveStatus & TLiveFrame::sfCutOff);
    ShowFuelAndLevel();
    if (DataTickCount % SlowCycleTicks == 0)
        RunSlowCycle();
    DataTickCount = DataTickCount < LastTick ? DataTickCount + 1 : 0;
    TimerDati->start();
}

void TFormMain::DecodeLiveFrame()
{
    const TLiveFrame frame = StreamDati->GetLiveFrame();
    LiveRpm = frame.Rpm;
    LiveLambda1 = TLiveFrame::Volts(frame.Lambda1);
    LiveGasTime1 = StreamDati->TimeFromRaw(frame.GasTime1);
    LivePetrolTime1 = StreamDati->TimeFromRaw(frame.PetrolTime1);
    LiveStatus = frame.StateFlags;
    LiveReducerTemp = frame.ReducerTemp;
    LiveLevel = frame.Level;
    LiveGasPressure = frame.GasPressure / 10;
    LiveGasTemp = frame.GasTemp;
    LiveManifoldPressure = frame.ManifoldPressure / 10;
    LiveGasCorrection = frame.GasCorrection;
    if (!frame.SecondBank)
        return;
    LiveLambda2 = TLiveFrame::Volts(frame.Lambda2);
    LiveGasTime2 = StreamDati->TimeFromRaw(frame.GasTime2);
    LivePetrolTime2 = StreamDati->TimeFromRaw(frame.PetrolTime2);
}

void TFormMain::ShowLiveValues()
{
    ShowText(LabGiri, QString::number(LiveRpm));
    ShowText(LabApMot, TNumberFormat::Fixed(LiveGasTime1, 4, 2));
    ShowText(LabApMotBenz, TNumberFormat::Fixed(LivePetrolTime1, 4, 2));
    const bool twoBanks = StreamDati->HasSecondBank();
    ShowText(LabApMot2, TNumberFormat::Fixed(twoBanks ? LiveGasTime2 : 0, 3, 2));
    ShowText(LabApMot2Benz, TNumberFormat::Fixed(twoBanks ? LivePetrolTime2 : 0, 3, 2));
    LabApMot2->setEnabled(twoBanks);
    LabApMot2Benz->setEnabled(twoBanks);

    // Without probe positions every probe counts as fitted, except on the ECU type that has none.
    const auto probeShown = [](int probe) {
        return StreamDati->LambdaProbesSupported ? StreamDati->IsLambdaProbeConnected(probe)
                                                 : StreamDati->EcuType != EcuTypeWithoutLambda;
    };
    ShowText(LabLambda, NotAvailableOr(probeShown(1), VoltsText(LiveLambda1), TextNotAvailable));
    ShowText(LabLambda2, NotAvailableOr(probeShown(2), VoltsText(LiveLambda2), TextNotAvailable));

    ShowText(LabPressione, PressureText(LiveGasPressure, TextNotAvailable));
    ShowText(LabPressioneColl, PressureText(LiveManifoldPressure, TextNotAvailable));
    ShowText(LabCorrGas, QString::number(LiveGasCorrection));
    ShowText(LabTempGas, TemperatureText(LiveGasTemp, GasTempFromRaw, TextNotAvailable));
    ShowText(LabTempRid, TemperatureText(LiveReducerTemp, ReducerTempFromRaw, TextNotAvailable));
}

// Each probe's caption: green on the lean side of the reference, red on the rich side (a rear
// probe: lean below 0.55 V), greyed while the ECU does not use the probe, white when the probe is
// not fitted.
void TFormMain::ShowLambdaProbes()
{
    const double reference = StreamDati->GetVariable(LambdaReferenceVariable);
    const bool inverted = StreamDati->IsLambdaInverted();
    const struct
    {
        int Probe;
        QLabel* Caption;
        double Volts;
        uint8_t InUse;
    } probes[] = {{1, LabelLambda, LiveLambda1, TLiveFrame::sfLambda1InUse},
                  {2, LabelLambda2, LiveLambda2, TLiveFrame::sfLambda2InUse}};
    for (const auto& p : probes) {
        const bool inUse = LiveStatus & p.InUse;
        if (StreamDati->LambdaProbesSupported && !StreamDati->IsLambdaProbeConnected(p.Probe)) {
            ShowLambdaCaption(p.Caption, LambdaUnused, true);
            continue;
        }
        const bool rear = StreamDati->LambdaProbesSupported && StreamDati->GetLambdaProbePosition(p.Probe) == RearProbe;
        const bool lean = rear ? p.Volts < RearProbeLeanVolts : LambdaLean(p.Volts, reference, inverted);
        ShowLambdaCaption(p.Caption, lean ? LambdaGreen : AlertRed, inUse);
    }
}

// On gas: the gas symbol. Changing over: petrol, with the gas symbol blinking. Otherwise petrol.
// The tank level shows only with a valid reading while on gas or changing over.
void TFormMain::ShowFuelAndLevel()
{
    const bool onGas = LiveStatus & TLiveFrame::sfOnGas;
    const bool changingOver = LiveStatus & TLiveFrame::sfChangeoverPending;
    ImagePetrolFuel->setVisible(!onGas);
    if (onGas)
        ImageGasFuel->show();
    else if (!changingOver)
        ImageGasFuel->hide();
    else if (DataTickCount % BlinkTicks == 0)
        ImageGasFuel->setVisible(ImageGasFuel->isHidden());

    QLabel* const quarters[LevelThresholds] = {ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti};
    const bool levelShown = (LiveStatus & TLiveFrame::sfLevelDisplay) && (onGas || changingOver);
    const bool inverted = StreamDati->IsLevelSensorInverted();
    for (int i = 0; i < LevelThresholds; ++i) {
        const unsigned threshold = StreamDati->GetLevelThreshold(i);
        quarters[i]->setVisible(levelShown && (inverted ? threshold >= LiveLevel : LiveLevel >= threshold));
    }
    ImageRiserva->setVisible(levelShown && ImageUnQuarto->isHidden());
}

void TFormMain::RunSlowCycle()
{
    Sleep(SlowCyclePauseMs);
    bool errors = false;
    for (int i = 0; i < ErrorWords && !errors; ++i)
        errors = StreamDati->GetDiagnosisWord(i, ErrorWordsKind) != 0;
    ImageError->setVisible(errors);
    LabelError->setEnabled(errors);
    ImageNotError->setVisible(!errors);
    Sleep(SlowCyclePauseMs);
    StreamDati->SetLiveRequest(TStreamDati::DefaultLiveRequest());
    StreamDati->TimerIOTimer();
    StreamDati->SetLiveRequest(LiveFrameRequest);
}

// ---- Indicator clicks

// Commands the fuel in use, then the other one, then hands the choice back to the ECU (option 4:
// the PC commands the fuel; option 5: the commanded fuel is gas).
void TFormMain::ImageSwitchClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImageSwitch->setEnabled(false);
    StreamDati->SetOptionFlag(CommandedGasOption, LiveStatus & TLiveFrame::sfOnGas);
    StreamDati->SetOptionFlag(PcCommandsFuelOption, true);
    Sleep(FuelSwitchPauseMs);
    StreamDati->SetOptionFlag(CommandedGasOption, !StreamDati->GetOptionFlag(CommandedGasOption));
    Sleep(FuelSwitchPauseMs);
    StreamDati->SetOptionFlag(PcCommandsFuelOption, false);
    Sleep(FuelSwitchPauseMs);
    ImageSwitch->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Opens the diagnosis window, which the program does not have yet.
void TFormMain::ImageErrorClick()
{
}

// Opens the service dialog, which the program does not have yet.
void TFormMain::ImageServiceClick()
{
}

// ---- Service indicators

void TFormMain::UpdateServiceIndicators()
{
    for (QToolButton* image :
         {ImageServiceOff, ImageServiceOn, ImageServiceOnAlrt, ImageServiceOnPswd, ImageServiceOnPswdAlrt})
        image->hide();
    if (IsEcuConnected()) {
        if (!StreamDati->ServiceDataSupported)
            return;
        if (StreamDati->GetServiceFlag(ServiceCountdownFlag)) {
            SetFirmwareUpdateAvailable(false);
            const bool hoursLeft = StreamDati->GetServiceInterval() > 0;
            const bool pin = StreamDati->GetServicePin() > 0;
            (hoursLeft ? (pin ? ImageServiceOnPswd : ImageServiceOn)
                       : (pin ? ImageServiceOnPswdAlrt : ImageServiceOnAlrt))
                ->show();
            return;
        }
        ImageServiceOff->show();
    }
    if (!ButtonRiprogramma->isEnabled())
        SetFirmwareUpdateAvailable(true);
}

// The firmware-update button runs its action only while available: its one link to the action
// is cut and made again.
void TFormMain::SetFirmwareUpdateAvailable(bool available)
{
    if (available)
        connect(ButtonRiprogramma, &QPushButton::clicked, ActionProgramma, &QAction::trigger, Qt::UniqueConnection);
    else
        disconnect(ButtonRiprogramma, &QPushButton::clicked, ActionProgramma, &QAction::trigger);
    ButtonRiprogramma->setEnabled(available);
    SetPaletteColor(LabelRiprogramma, QPalette::WindowText, available ? FirmwareCaptionOn : FirmwareCaptionOff);
}
