// The main window's live gauges: the 50 ms data tick that polls the live frame and shows it, the
// slower error and identification poll, the fuel switch, and the service indicators that also
// decide whether the firmware update is offered.
#include "FormMain.h"

#include "ButtonImage.h"
#include "ClickableLabel.h"
#include "Clock.h"
#include "FormService.h"
#include "ImageButton.h"
#include "LiveDisplay.h"
#include "LiveIndicators.h"
#include "ModalScope.h"
#include "PanelImage.h"
#include "ProgramImages.h"
#include "ResourcePicture.h"
#include "StreamDati.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <initializer_list>

namespace {

constexpr int GaugeFontPixels = 15;
const QColor RealTimeColor(0xe8, 0xf1, 0xfa);

constexpr int LiveFrameRequest = 1;
constexpr unsigned LastTick = 100;
constexpr unsigned SlowCycleTicks = 20;
constexpr uint32_t SlowCyclePauseMs = 2;
constexpr uint32_t FuelSwitchPauseMs = 500;
constexpr int PcCommandsFuelOption = 4;
constexpr int CommandedGasOption = 5;
constexpr int ServiceCountdownFlag = 0;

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

    template <typename LabelType = QLabel>
    LabelType* Label(const char* name, const QString& text, Qt::Alignment alignment, QWidget* parent = nullptr) const
    {
        auto* label = new LabelType(text, parent ? parent : Panel);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(alignment);
        return label;
    }

    template <typename LabelType = QLabel>
    LabelType* Caption(const char* name, const QString& text) const
    {
        auto* caption = Label<LabelType>(name, text, Qt::AlignHCenter | Qt::AlignBottom);
        caption->setMargin(1);
        return caption;
    }

    // A value: bold, right-aligned, of a fixed size that holds "88,88", so that changing digits
    // move nothing and a new value repaints the label alone, with no new layout of the panel.
    QLabel* Value(const char* name) const
    {
        QLabel* value = Label(name, TLiveDisplay::DesignNotAvailable(), Qt::AlignRight | Qt::AlignVCenter);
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

// The service dialog's panels all take the frame of resource pictures 20 to 27, its exit button
// pictures 122 and 123.
void DressServiceDialog(TFormService& dialog)
{
    constexpr int FirstFramePicture = 20;
    constexpr TPanelImage::TPiece Pieces[] = {TPanelImage::BottomLeft,  TPanelImage::BottomCenter,
                                              TPanelImage::BottomRight, TPanelImage::CenterLeft,
                                              TPanelImage::CenterRight, TPanelImage::TopLeft,
                                              TPanelImage::TopCenter,   TPanelImage::TopRight};
    for (size_t i = 0; i < std::size(Pieces); ++i) {
        const QPixmap picture = ResourcePicture(FirstFramePicture + int(i));
        for (TPanelImage* panel : {dialog.PanelPin, dialog.PanelData, dialog.PanelService, dialog.PanelNewPin})
            panel->SetPicture(Pieces[i], picture);
    }
    dialog.ButtonExit->SetPictureNotSelected(ResourcePicture(122));
    const QPixmap selected = ResourcePicture(123);
    dialog.ButtonExit->SetPictureSelected(selected);
    dialog.ButtonExit->SetPictureFocused(selected);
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

    auto* errorCaption = g.Caption<TClickableLabel>("LabelError", QStringLiteral("Diagnosi"));
    connect(errorCaption, &TClickableLabel::clicked, this, &TFormMain::ImageErrorClick);
    LabelError = errorCaption;
    QWidget* errorSpot = g.Spot(ProgramImage(QStringLiteral("ImageError")).width());
    ImageError = g.PictureButton("ImageError", errorSpot);
    connect(ImageError, &QToolButton::clicked, this, &TFormMain::ImageErrorClick);
    ImageNotError = g.Picture("ImageNotError", errorSpot);
    g.AddColumn(LabelError, {{errorSpot}});
    ShowErrorVerdict(TLiveIndicators::TErrorVerdict::Unknown);
}

// ---- Data tick

// One poll of the live frame and its display; every 20th tick also the error words and the ECU's
// identification. The timer stays off while the tick runs, so slow polls never overlap.
void TFormMain::TimerDatiTimer()
{
    if (StreamDati->EcuOperationUnderWay())
        return;
    TimerDati->stop();
    StreamDati->TimerIOTimer();
    ShowLiveFrame();
    if (DataTickCount % SlowCycleTicks == 0)
        RunSlowCycle();
    DataTickCount = DataTickCount < LastTick ? DataTickCount + 1 : 0;
    ResumeDataTimer(); // a tick run directly under another window leaves the poll to that window
}

// The gauges, probes, cut-off, fuel and level of the frame the data module holds.
void TFormMain::ShowLiveFrame()
{
    DecodeLiveFrame();
    ShowLiveValues();
    ShowLambdaProbes();
    LabCutoff->setVisible(Live.StateFlags & TLiveFrame::sfCutOff);
    ShowFuelAndLevel();
}

void TFormMain::DecodeLiveFrame()
{
    Live.Decode(StreamDati->GetLiveFrame(), *StreamDati);
}

void TFormMain::ShowLiveValues()
{
    TLiveIndicators::ShowValues({LabGiri, LabApMot, LabApMotBenz, LabApMot2, LabApMot2Benz, LabLambda, LabLambda2,
                                 LabPressione, LabPressioneColl, LabCorrGas, LabTempGas, LabTempRid},
                                Live, *StreamDati, TextNotAvailable);
}

void TFormMain::ShowLambdaProbes()
{
    const bool connected = IsEcuConnected();
    TLiveIndicators::ShowProbeCaption(LabelLambda, Live.ProbeCaption(*StreamDati, 1, connected));
    TLiveIndicators::ShowProbeCaption(LabelLambda2, Live.ProbeCaption(*StreamDati, 2, connected));
}

void TFormMain::ShowErrorVerdict(TLiveIndicators::TErrorVerdict verdict)
{
    TLiveIndicators::ShowErrorVerdict(ImageError, ImageNotError, LabelError, verdict);
}

// On gas: the gas symbol. Changing over: petrol, with the gas symbol blinking. Otherwise petrol.
// The tank level shows only with a valid reading while on gas or changing over.
void TFormMain::ShowFuelAndLevel()
{
    TLiveIndicators::ShowFuel(ImagePetrolFuel, ImageGasFuel, TLiveDisplay::FuelSymbols(Live.StateFlags, DataTickCount));
    TLiveIndicators::ShowLevel({ImageUnQuarto, ImageDueQuarti, ImageTreQuarti, ImageQuattroQuarti}, ImageRiserva,
                               Live.LevelLamps(*StreamDati));
}

void TFormMain::RunSlowCycle()
{
    Sleep(SlowCyclePauseMs);
    ShowErrorVerdict(TLiveIndicators::ReadErrorVerdict(*StreamDati, IsEcuConnected()));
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
    StreamDati->SetOptionFlag(CommandedGasOption, Live.StateFlags & TLiveFrame::sfOnGas);
    StreamDati->SetOptionFlag(PcCommandsFuelOption, true);
    Sleep(FuelSwitchPauseMs);
    StreamDati->SetOptionFlag(CommandedGasOption, !StreamDati->GetOptionFlag(CommandedGasOption));
    Sleep(FuelSwitchPauseMs);
    StreamDati->SetOptionFlag(PcCommandsFuelOption, false);
    Sleep(FuelSwitchPauseMs);
    ImageSwitch->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Opens the diagnosis window modally; afterwards the main window polls the live frame again.
void TFormMain::ImageErrorClick()
{
    ActionDiagnosiExecute();
}

// Opens the service dialog, dressed with the resource library's pictures; the indicators then
// show what it left in the ECU.
void TFormMain::ImageServiceClick()
{
    const bool polling = TimerDati->isActive();
    TimerDati->stop();
    {
        TFormService dialog(this);
        DressServiceDialog(dialog);
        dialog.CheckDisableGas->show();
        TModalScope modal(ModalDepth);
        dialog.exec();
    }
    UpdateServiceIndicators();
    if (polling)
        TimerDati->start();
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
