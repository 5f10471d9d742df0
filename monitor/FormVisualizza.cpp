// The live view's frame: its controls and their places, zoom and placement, the texts, what the
// connected ECU shows and hides, keys and closing.
#include "FormVisualizza.h"

#include "ButtonImage.h"
#include "DiagnosisPictures.h"
#include "FormDiagnosi.h"
#include "LiveDials.h"
#include "LiveIndicators.h"
#include "NumberFormat.h"
#include "PanelImage.h"
#include "ProgramImages.h"
#include "Shape.h"
#include "StreamDati.h"
#include "WindowZoom.h"
#include "WorkingWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

// Interval of TimerDati, which polls in place of the data module's own timer while the window is
// open: 50 ms gives twenty ticks a second.
constexpr int TickMs = 50;
const QColor TitleColour(0x17, 0x33, 0x5c);
const QColor MercuryColour(225, 31, 38);
const QColor GreyBrush(0xcc, 0xcc, 0xcc); // colour value 13421772
// Variable number passed to GetVariable in SetUpFromEcu; its value picks the lambda scale whose
// ends label both tracks.
constexpr int LambdaTypeVariable = 4;
// Variable number whose value SetUpFromEcu keeps in LambdaReference once the window opens.
constexpr int LambdaReferenceVariable = 5;
// Option flag checked in SetUpFromEcu; when it is off, the MAP caption, value, icon and unit are
// hidden.
constexpr unsigned ManifoldShownOption = 13;
// For this ECU type SetUpFromEcu hides both the corrections panel and the lambda panel.
constexpr uint8_t EcuTypeWithoutCorrections = 93;

// True for four ECU types, for which the second lambda probe's controls are hidden whether or not
// the ECU has a second bank.
bool WithoutSecondProbe(int ecuType)
{
    return ecuType == 50 || ecuType == 79 || ecuType == 88 || ecuType == 93;
}

// The controls of one panel, made in place.
class TPanelParts
{
public:
    // Every control made through this helper has the panel as its Qt parent, so it is deleted with
    // the panel and placed in the panel's coordinates.
    explicit TPanelParts(QWidget* panel) : Panel(panel) {}

    // The object name is set on each control so it can be looked up by name; alignment defaults to
    // left and vertically centred.
    QLabel* Label(const char* name, const QString& text, const QRect& place,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) const
    {
        auto* label = new QLabel(text, Panel);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(place);
        label->setAlignment(alignment);
        return label;
    }

    // A bold label in TitleColour, set through the palette's WindowText role so a stylesheet is
    // not needed.
    QLabel* Title(const char* name, const QString& text, const QRect& place) const
    {
        QLabel* label = Label(name, text, place);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, TitleColour);
        label->setPalette(palette);
        return label;
    }

    // A value in a large bold font.
    QLabel* Value(const char* name, const QRect& place, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
                  qreal scale = 1.6) const
    {
        // Starts with the not-available text until live data arrives. The size is the inherited
        // font scaled: with the form's 9-point Tahoma the default 1.6 gives 14.4 points, before
        // any zoom is applied.
        QLabel* label = Label(name, TLiveDisplay::DesignNotAvailable(), place, alignment);
        QFont font = label->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * scale);
        label->setFont(font);
        return label;
    }

    QLabel* Picture(const char* name, const QPixmap& picture, const QRect& place) const
    {
        auto* image = new QLabel(Panel);
        image->setObjectName(QLatin1String(name));
        image->setGeometry(place);
        // A picture already the size of its place is used as it is; any other is scaled to fit
        // while keeping its aspect ratio, so it may fall short in one direction and is then
        // centred by the AlignCenter below.
        image->setPixmap(picture.size() == place.size()
                             ? picture
                             : picture.scaled(place.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        image->setAlignment(Qt::AlignCenter);
        return image;
    }

    // A borderless, transparent tool button with a hand cursor, so only its icon or text shows and
    // it reads as a clickable picture.
    QToolButton* Clickable(const char* name, const QRect& place) const
    {
        auto* button = new QToolButton(Panel);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(place);
        button->setAutoRaise(true);
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        button->setCursor(Qt::PointingHandCursor);
        return button;
    }

    // Pen and brush get the same colour so the outline does not show; a caller that wants a frame
    // sets the pen again afterwards, as ShapeAvvia does.
    TShape* Shape(const char* name, const QRect& place, const QColor& brush) const
    {
        auto* shape = new TShape(Panel);
        shape->setObjectName(QLatin1String(name));
        shape->setGeometry(place);
        shape->SetBrushColor(brush);
        shape->SetPenColor(brush);
        return shape;
    }

private:
    QWidget* Panel;
};

// A white panel framed by the eight pieces from FramePictures, where the piece index is used
// directly as the TPiece value.
TPanelImage* NewFramedPanel(QWidget* parent, const char* name, const QRect& place)
{
    auto* panel = new TPanelImage(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(place);
    const std::array<QPixmap, 8> frame = FramePictures();
    for (int piece = 0; piece < 8; ++piece)
        panel->SetPicture(static_cast<TPanelImage::TPiece>(piece), frame[static_cast<size_t>(piece)]);
    panel->SetColor(Qt::white);
    return panel;
}

// A light grey strip with a one-pixel TitleColour outline. The rectangle is drawn one pixel short
// so its right and bottom edges fall inside the pixmap: for 340×20 the outline runs from 0,0 to
// 339,19.
QPixmap LambdaTrack(const QSize& size)
{
    QPixmap track(size);
    track.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter p(&track);
    p.setPen(TitleColour);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return track;
}

} // namespace

// Any mode other than SelfCalibrationRun becomes LiveView. Panels are built first, then zoom
// rescales them, and only after that does SetUpFromEcu measure the thermometer and lambda track
// sizes, so those measurements are the zoomed ones.
TFormVisualizza::TFormVisualizza(QWidget* owner, int mode, const QString& dataFolder)
    : QDialog(owner), Mode(mode == SelfCalibrationRun ? SelfCalibrationRun : LiveView), Session(*StreamDati), Calibration(*StreamDati)
{
    setObjectName(QStringLiteral("FormVisualizza"));
    setModal(true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    MinimiseApplicationAlong(this);
    MarkWorkingWindow(this);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    setFont(font);
    // The designed size is set before the panels are made; ApplyZoomAndPlace later scales it
    // together with the controls.
    resize(DesignedWindowSize);

    CreateRpmPanel();
    CreateTimesPanel();
    CreateTemperaturePanel();
    CreateDataPanel();
    CreateLambdaPanel();
    CreateCorrectionsPanel();
    CreateFuelPanel();
    CreateNozzlePanel();
    CreateCalibrationControls();
    CreateRecordingMenu(dataFolder);

    TimerDati = new QTimer(this);
    TimerDati->setObjectName(QStringLiteral("TimerDati"));
    TimerDati->setInterval(TickMs);
    connect(TimerDati, &QTimer::timeout, this, &TFormVisualizza::TimerDatiTimer);

    // The order matters: TranslateForm replaces the design texts, and SetUpFromEcu needs the
    // zoomed geometry and then the texts for StepTwoText.
    ApplyZoomAndPlace();
    TranslateForm();
    SetUpFromEcu();
    // The window takes over polling: the live request is raised and the module's TimerIO stopped
    // while TimerDati runs. FormClose hands both back.
    StreamDati->SetLiveRequest(1);
    StreamDati->TimerIO->stop();
    TimerDati->start();
}

// Safe to reach after reject, because FormClose acts only once.
TFormVisualizza::~TFormVisualizza()
{
    FormClose();
}

// The dialog lives on the stack: exec blocks until it closes, and leaving the scope runs the
// destructor and so FormClose.
void TFormVisualizza::ShowModal(QWidget* owner, const QString& caption, int mode, const QString& dataFolder)
{
    TFormVisualizza view(owner, mode, dataFolder);
    view.setWindowTitle(caption);
    view.exec();
}

// ---- Construction

void TFormVisualizza::CreateRpmPanel()
{
    PanelGiri = NewFramedPanel(this, "PanelGiri", QRect(8, 8, 346, 342));
    const TPanelParts parts(PanelGiri);
    RpmPicture = RpmDialFace();
    ImageGiri = parts.Picture("ImageGiri", RpmPicture, QRect(QPoint(8, 8), RpmDialSize));
    // Scale 2 gives 18 points on the 9-point form font, and the text is set to 0 in place of the
    // not-available design text.
    LabelGiri = parts.Value("LabelGiri", QRect(113, 216, 120, 32), Qt::AlignCenter, 2);
    LabelGiri->setText(QStringLiteral("0"));
    LabelScalaGiri = parts.Label("LabelScalaGiri", QStringLiteral("rpm x 100"), QRect(113, 250, 120, 18), Qt::AlignCenter);
}

// Gas above petrol, bank 1 left of bank 2; each dial with its fuel's picture and its value in ms.
void TFormVisualizza::CreateTimesPanel()
{
    // Four cells from one table: gas on row 0, petrol on row 1, bank 1 in column 0 and bank 2 in
    // column 1. The dial faces are stored in TimePictures in the same order as the table.
    PanelTempi = NewFramedPanel(this, "PanelTempi", QRect(362, 8, 420, 342));
    const TPanelParts parts(PanelTempi);
    const QPixmap gas = ProgramImage(QStringLiteral("ImageGasFuel"));
    const QPixmap petrol = ProgramImage(QStringLiteral("ImagePetrolFuel"));
    const struct
    {
        QLabel** Icon;
        const char* IconName;
        QLabel** Dial;
        const char* DialName;
        QLabel** Value;
        const char* ValueName;
        const QPixmap& Fuel;
        int Column;
        int Row;
    } cells[] = {
        {&ImageInjGas, "ImageInjGas", &ImageTinjGas, "ImageTinjGas", &LabTIniez, "LabTIniez", gas, 0, 0},
        {&ImageInjGas2, "ImageInjGas2", &ImageTinjGas2, "ImageTinjGas2", &LabTIniez2, "LabTIniez2", gas, 1, 0},
        {&ImageInjBenz, "ImageInjBenz", &ImageTinjBenz, "ImageTinjBenz", &LabTIniezBenz, "LabTIniezBenz", petrol, 0, 1},
        {&ImageInjBenz2, "ImageInjBenz2", &ImageTinjBenz2, "ImageTinjBenz2", &LabTIniezBenz2, "LabTIniezBenz2", petrol,
         1, 1},
    };
    for (size_t i = 0; i < std::size(cells); ++i) {
        const auto& c = cells[i];
        // Cells are 204 pixels apart across and 164 down; for example the petrol bank-2 cell has
        // column 1 and row 1, giving left 218 and top 174.
        const int left = 14 + c.Column * 204, top = 10 + c.Row * 164;
        *c.Icon = parts.Picture(c.IconName, c.Fuel, QRect(left, top, 24, 24));
        TimePictures[i] = TimeDialFace();
        *c.Dial = parts.Picture(c.DialName, TimePictures[i], QRect(QPoint(left + 16, top + 28), TimeDialSize));
        *c.Value = parts.Value(c.ValueName, QRect(left + 16, top + 122, 110, 28), Qt::AlignRight | Qt::AlignVCenter);
    }
    LabelTIniez = parts.Title("LabelTIniez", QStringLiteral("T.inj. gas"), QRect(42, 10, 160, 24));
    LabelTIniezBenz = parts.Title("LabelTIniezBenz", QStringLiteral("T.inj. benz."), QRect(42, 174, 160, 24));
    LabelUnitaTIniez = parts.Label("LabelUnitaTIniez", QStringLiteral("ms"), QRect(144, 128, 40, 20));
    LabelUnitaTIniezBenz = parts.Label("LabelUnitaTIniezBenz", QStringLiteral("ms"), QRect(144, 292, 40, 20));
    // Bank-two controls start hidden; SetUpFromEcu shows them when the ECU has a second bank.
    for (QWidget* bankTwo : std::initializer_list<QWidget*>{ImageInjGas2, ImageTinjGas2, LabTIniez2, ImageInjBenz2,
                                                             ImageTinjBenz2, LabTIniezBenz2})
        bankTwo->hide();
}

// Two thermometers whose mercury (a shape) rises from a fixed bottom edge.
void TFormVisualizza::CreateTemperaturePanel()
{
    PanelTemp = NewFramedPanel(this, "PanelTemp", QRect(790, 8, 226, 342));
    const TPanelParts parts(PanelTemp);
    const QSize thermometer(60, 220);
    const QPixmap picture = ThermometerPicture(thermometer);
    // The fixed bottom edge of the mercury, 85% of the way down the thermometer: 36 + 220 × 85 /
    // 100 = 223.
    const int bottom = 36 + thermometer.height() * 85 / 100;
    const struct
    {
        QLabel** Caption;
        const char* CaptionName;
        const char* Design;
        QLabel** Image;
        const char* ImageName;
        TShape** Mercury;
        const char* MercuryName;
        QLabel** Value;
        const char* ValueName;
        int Left;
    } columns[] = {
        {&LabelTRid, "LabelTRid", "T.rid.", &ImageTRid, "ImageTRid", &ShapeTRid, "ShapeTRid", &LabTRid, "LabTRid", 14},
        {&LabelTGas, "LabelTGas", "T.gas", &ImageTGas, "ImageTGas", &ShapeTGas, "ShapeTGas", &LabTGas, "LabTGas", 116},
    };
    for (const auto& c : columns) {
        *c.Caption = parts.Title(c.CaptionName, QLatin1String(c.Design), QRect(c.Left, 10, 96, 22));
        (*c.Caption)->setAlignment(Qt::AlignCenter);
        *c.Image = parts.Picture(c.ImageName, picture, QRect(QPoint(c.Left + 18, 36), thermometer));
        *c.Mercury = parts.Shape(c.MercuryName, QRect(c.Left + 18 + 22, bottom - 1, 16, 1), MercuryColour);
        *c.Value = parts.Value(c.ValueName, QRect(c.Left, 270, 96, 30), Qt::AlignCenter, 1.4);
    }
}

void TFormVisualizza::CreateDataPanel()
{
    PanelData = NewFramedPanel(this, "PanelData", QRect(8, 358, 300, 150));
    const TPanelParts parts(PanelData);
    LabelPressione = parts.Title("LabelPressione", QStringLiteral("Press. gas"), QRect(16, 10, 200, 20));
    ImagePressGas = parts.Picture("ImagePressGas", GaugeIcon(), QRect(16, 34, 32, 32));
    LabPressione = parts.Value("LabPressione", QRect(56, 34, 120, 32), Qt::AlignRight | Qt::AlignVCenter);
    LabelUnitaPressione = parts.Label("LabelUnitaPressione", QStringLiteral("bar"), QRect(182, 40, 50, 20));
    LabelMap = parts.Title("LabelMap", QStringLiteral("MAP"), QRect(16, 78, 200, 20));
    ImageMap = parts.Picture("ImageMap", GaugeIcon(), QRect(16, 102, 32, 32));
    LabMap = parts.Value("LabMap", QRect(56, 102, 120, 32), Qt::AlignRight | Qt::AlignVCenter);
    LabelUnitaMap = parts.Label("LabelUnitaMap", QStringLiteral("bar"), QRect(182, 108, 50, 20));
}

// Per probe its caption and value, the track with the bar over it and the ends of the scale.
void TFormVisualizza::CreateLambdaPanel()
{
    PanelLambda = NewFramedPanel(this, "PanelLambda", QRect(316, 358, 380, 150));
    const TPanelParts parts(PanelLambda);
    const QSize track(340, 20);
    const struct
    {
        QLabel** Caption;
        const char* CaptionName;
        const char* Design;
        QLabel** Value;
        const char* ValueName;
        QLabel** Track;
        const char* TrackName;
        TShape** Bar;
        const char* BarName;
        QLabel** Min;
        const char* MinName;
        QLabel** Max;
        const char* MaxName;
    } probes[] = {
        {&LabelLambda, "LabelLambda", "Lambda", &LabLambda, "LabLambda", &ImageLambda, "ImageLambda", &ShapeLambda,
         "ShapeLambda", &LabelLambdaMin, "LabelLambdaMin", &LabelLambdaMax, "LabelLambdaMax"},
        {&LabelLambda2, "LabelLambda2", "Lambda 2", &LabLambda2, "LabLambda2", &ImageLambda2, "ImageLambda2",
         &ShapeLambda2, "ShapeLambda2", &LabelLambda2Min, "LabelLambda2Min", &LabelLambda2Max, "LabelLambda2Max"},
    };
    // The two probes sit 70 pixels apart, at tops 8 and 78.
    int top = 8;
    for (const auto& p : probes) {
        *p.Caption = parts.Title(p.CaptionName, QLatin1String(p.Design), QRect(16, top, 160, 20));
        *p.Value = parts.Value(p.ValueName, QRect(196, top - 2, 160, 24), Qt::AlignRight | Qt::AlignVCenter, 1.2);
        *p.Track = parts.Picture(p.TrackName, LambdaTrack(track), QRect(QPoint(16, top + 24), track));
        *p.Bar = parts.Shape(p.BarName, QRect(17, top + 25, 0, track.height() - 2), GreyBrush);
        *p.Min = parts.Label(p.MinName, QString(), QRect(16, top + 46, 60, 16));
        *p.Max = parts.Label(p.MaxName, QString(), QRect(296, top + 46, 60, 16), Qt::AlignRight | Qt::AlignVCenter);
        (*p.Min)->hide();
        (*p.Max)->hide();
        top += 70;
    }
}

// The petrol ECU's trims and post-catalyst lambda of both banks, the open-loop mark and the OBD
// state pictures on one spot.
void TFormVisualizza::CreateCorrectionsPanel()
{
    PanelCorrettori = NewFramedPanel(this, "PanelCorrettori", QRect(704, 358, 312, 150));
    const TPanelParts parts(PanelCorrettori);
    LabelStatusObd = parts.Title("LabelStatusObd", QStringLiteral("Stato OBD"), QRect(16, 10, 180, 22));
    ImageObdOk = parts.Picture("ImageObdOk", ObdPicture(TObdPicture::Ok), QRect(262, 6, 32, 32));
    ImageObdKo = parts.Picture("ImageObdKo", ObdPicture(TObdPicture::Ko), QRect(262, 6, 32, 32));
    ImageObdInfo = parts.Picture("ImageObdInfo", ObdPicture(TObdPicture::Info), QRect(262, 6, 32, 32));
    ImageObdError = parts.Picture("ImageObdError", ObdPicture(TObdPicture::Error), QRect(262, 6, 32, 32));
    // All four OBD state pictures share one spot, and all start hidden.
    for (QLabel* obd : {ImageObdOk, ImageObdKo, ImageObdInfo, ImageObdError})
        obd->hide();
    const struct
    {
        QLabel** Caption;
        const char* CaptionName;
        const char* Design;
        QLabel** Bank1;
        const char* Bank1Name;
        QLabel** Bank2;
        const char* Bank2Name;
        const char* Unit;
        const char* UnitName;
    } rows[] = {
        {&LabelCorrSlow, "LabelCorrSlow", "Corr. lento", &LabCorrSlow0, "LabCorrSlow0", &LabCorrSlow1, "LabCorrSlow1",
         "%", "LabelUnitaCorrSlow"},
        {&LabelCorrFast, "LabelCorrFast", "Corr. veloce", &LabCorrFast0, "LabCorrFast0", &LabCorrFast1, "LabCorrFast1",
         "%", "LabelUnitaCorrFast"},
        {&LabelOxigen, "LabelOxigen", "Lambda post.", &LabOxigen0, "LabOxigen0", &LabOxigen1, "LabOxigen1", "V",
         "LabelUnitaOxigen"},
    };
    // The three rows sit at tops 40, 64 and 88; the open-loop mark at 116 falls below the last
    // row.
    int top = 40;
    for (const auto& r : rows) {
        *r.Caption = parts.Label(r.CaptionName, QLatin1String(r.Design), QRect(16, top, 110, 22));
        *r.Bank1 = parts.Value(r.Bank1Name, QRect(126, top, 68, 22), Qt::AlignRight | Qt::AlignVCenter, 1.1);
        *r.Bank2 = parts.Value(r.Bank2Name, QRect(198, top, 68, 22), Qt::AlignRight | Qt::AlignVCenter, 1.1);
        (*r.Bank2)->setEnabled(false);
        // Unit labels are not stored in members; the texts they get here are final.
        parts.Label(r.UnitName, QLatin1String(r.Unit), QRect(272, top, 24, 22));
        top += 24;
    }
    LabelOpenLoop = parts.Title("LabelOpenLoop", QStringLiteral("OPEN LOOP"), QRect(16, 116, 200, 22));
    LabelOpenLoop->hide();
}

// The fuel switch, the fuel in use, the tank level, the cut-off mark and the error mark.
void TFormVisualizza::CreateFuelPanel()
{
    PanelFuel = NewFramedPanel(this, "PanelFuel", QRect(8, 516, 420, 110));
    const TPanelParts parts(PanelFuel);
    ImageSwitch = parts.Clickable("ImageSwitch", QRect(16, 14, 48, 48));
    ImageSwitch->setIcon(ProgramImage(QStringLiteral("ImageSwitch")));
    ImageSwitch->setIconSize(QSize(44, 44));
    connect(ImageSwitch, &QToolButton::clicked, this, &TFormVisualizza::ButtonSwitchClick);
    ImagePetrolFuel = parts.Picture("ImagePetrolFuel", ProgramImage(QStringLiteral("ImagePetrolFuel")),
                                    QRect(80, 22, 32, 32));
    ImageGasFuel = parts.Picture("ImageGasFuel", ProgramImage(QStringLiteral("ImageGasFuel")), QRect(120, 22, 32, 32));
    ImageGasFuel->hide();
    const struct
    {
        QLabel** Lamp;
        const char* Name;
    } lamps[] = {{&ImageRiserva, "ImageRiserva"},
                 {&ImageUnQuarto, "ImageUnQuarto"},
                 {&ImageDueQuarti, "ImageDueQuarti"},
                 {&ImageTreQuarti, "ImageTreQuarti"},
                 {&ImageQuattroQuarti, "ImageQuattroQuarti"}};
    // Five hidden lamps, 18 pixels apart from left 176 to 248, each with the program image that
    // has its own object name.
    int left = 176;
    for (const auto& l : lamps) {
        *l.Lamp = parts.Picture(l.Name, ProgramImage(QLatin1String(l.Name)), QRect(left, 24, 14, 28));
        (*l.Lamp)->hide();
        left += 18;
    }
    LabelCutoff = parts.Title("LabelCutoff", QStringLiteral("CUTOFF"), QRect(80, 70, 120, 24));
    QPalette palette = LabelCutoff->palette();
    palette.setColor(QPalette::WindowText, MercuryColour);
    LabelCutoff->setPalette(palette);
    // CUTOFF uses the mercury red in place of the title colour and starts hidden.
    LabelCutoff->hide();
    ImageErrorOff = parts.Picture("ImageErrorOff", ProgramImage(QStringLiteral("ImageNotError")), QRect(290, 22, 32, 32));
    ImageError = parts.Clickable("ImageError", QRect(290, 22, 32, 32));
    ImageError->setIcon(ProgramImage(QStringLiteral("ImageError")));
    ImageError->setIconSize(QSize(32, 32));
    LabelDiagnosi = parts.Clickable("LabelDiagnosi", QRect(330, 26, 80, 24));
    LabelDiagnosi->setText(QStringLiteral("Diagnosi"));
    // The error button and the no-error picture share one spot; the Unknown verdict sets which of
    // them and the diagnosis link show at the start.
    TLiveIndicators::ShowErrorVerdict(ImageError, ImageErrorOff, LabelDiagnosi, TLiveIndicators::TErrorVerdict::Unknown);
    connect(ImageError, &QToolButton::clicked, this, &TFormVisualizza::ImageErrorClick);
    connect(LabelDiagnosi, &QToolButton::clicked, this, &TFormVisualizza::ImageErrorClick);
}

void TFormVisualizza::CreateNozzlePanel()
{
    PanelDimUgelli = NewFramedPanel(this, "PanelDimUgelli", QRect(436, 516, 580, 110));
    const TPanelParts parts(PanelDimUgelli);
    LabelDimensionamento = parts.Title("LabelDimensionamento", QStringLiteral("Dimensionamento ugelli"),
                                       QRect(16, 8, 400, 22));
    ImageBarUgelli = parts.Picture("ImageBarUgelli", NozzleBarPicture(QSize(500, 22)), QRect(40, 42, 500, 22));
    // The marker is 10×38, reaching 8 pixels above and below the 22-pixel bar; PlaceNozzleMarker
    // positions it whenever the window is shown.
    ShapePosUgelli = parts.Shape("ShapePosUgelli", QRect(40, 34, 10, 38), TitleColour);
    LabelGrandi = parts.Label("LabelGrandi", QStringLiteral("troppo grandi"), QRect(40, 76, 160, 20));
    LabelCorretti = parts.Label("LabelCorretti", QStringLiteral("corretti"), QRect(210, 76, 160, 20), Qt::AlignCenter);
    LabelPiccoli = parts.Label("LabelPiccoli", QStringLiteral("troppo piccoli"), QRect(380, 76, 160, 20),
                               Qt::AlignRight | Qt::AlignVCenter);
}

// The message panel with its progress bar, and the start button in its frame where the nozzle
// indicator shows once a run has completed.
void TFormVisualizza::CreateCalibrationControls()
{
    PanelMessage = NewFramedPanel(this, "PanelMessage", QRect(8, 634, 1008, 104));
    const TPanelParts parts(PanelMessage);
    LabelOperazione = parts.Title("LabelOperazione", QString(), QRect(16, 8, 976, 44));
    LabelOperazione->setWordWrap(true);
    ProgressBar = new QProgressBar(PanelMessage);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(16, 58, 976, 22);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    LabelNota = parts.Label("LabelNota", QStringLiteral("NB: La centralina si comporta come se avessimo connesso ora la batteria."),
                            QRect(16, 52, 976, 44), Qt::AlignLeft | Qt::AlignTop);
    LabelNota->setWordWrap(true);
    PanelMessage->hide();

    const TPanelParts form(this);
    // This white frame covers exactly the nozzle panel's rectangle, and its pen is reset to
    // TitleColour so it shows an outline.
    ShapeAvvia = form.Shape("ShapeAvvia", QRect(436, 516, 580, 110), Qt::white);
    ShapeAvvia->SetPenColor(TitleColour);
    ButtonAvvia = new TButtonImage(this);
    ButtonAvvia->setObjectName(QStringLiteral("ButtonAvvia"));
    // Centred in that frame: 436 + (580 − 220) / 2 = 616 and 516 + (110 − 60) / 2 = 541.
    ButtonAvvia->setGeometry(616, 541, 220, 60);
    const QPixmap face = DiagnosisPicture(TDiagnosisPicture::Button);
    // The same picture is used for the normal, focused and pressed states, so the button does not
    // change look.
    ButtonAvvia->SetPictureNotSelected(face);
    ButtonAvvia->SetPictureFocused(face);
    ButtonAvvia->SetPictureSelected(face);
    ButtonAvvia->SetCaption(QStringLiteral("Avvia calibrazione"));
    ButtonAvvia->SetCaptionCenter(true);
    // The caption top is 60 / 2 − 9 = 21 within the 60-pixel height.
    ButtonAvvia->SetCaptionTop(60 / 2 - 9);
    ButtonAvvia->SetTransparent(true);
    QPalette white = ButtonAvvia->palette();
    white.setColor(QPalette::ButtonText, Qt::white);
    white.setColor(QPalette::WindowText, Qt::white);
    ButtonAvvia->setPalette(white);
    ButtonAvvia->setCursor(Qt::PointingHandCursor);
    connect(ButtonAvvia, &QPushButton::clicked, this, &TFormVisualizza::ButtonAvviaClick);
    // Both are hidden here; in self-calibration mode SetUpFromEcu shows them and hides the nozzle
    // panel beneath.
    ShapeAvvia->hide();
    ButtonAvvia->hide();
}

// The stored zoom scales the controls, fonts and size; the window is centred in a roomy work area
// and maximised otherwise.
void TFormVisualizza::ApplyZoomAndPlace()
{
    ZoomAndPlace(this, StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Zoom")));
    FitMenuBar();
}

// ---- Texts

QString TFormVisualizza::Text(int id) const
{
    // Looks up a text by its number in the data module's translator.
    return StreamDati->Translator->GetString(id);
}

void TFormVisualizza::TranslateForm()
{
    // Each label is paired with its text number; the two bar units share one number, as do the two
    // ms units.
    setWindowTitle(Text(197));
    const struct
    {
        QLabel* Label;
        int Id;
    } labels[] = {{LabelLambda, 168},          {LabelLambda2, 198},       {LabelMap, 169},
                  {LabelPressione, 173},       {LabelUnitaMap, 109},      {LabelUnitaPressione, 109},
                  {LabelTIniez, 172},          {LabelTIniezBenz, 175},    {LabelUnitaTIniez, 111},
                  {LabelUnitaTIniezBenz, 111}, {LabelTRid, 377},          {LabelTGas, 378},
                  {LabelStatusObd, 458},       {LabelDimensionamento, 371}, {LabelGrandi, 385},
                  {LabelCorretti, 386},        {LabelPiccoli, 387},       {LabelNota, 318},
                  {LabelCorrSlow, 443},        {LabelCorrFast, 444},      {LabelOxigen, 445}};
    for (const auto& l : labels)
        l.Label->setText(Text(l.Id));
    // These two are buttons rather than labels, so they are set outside the table; the start
    // button's caption replaces the one given at construction.
    LabelDiagnosi->setText(Text(475));
    ButtonAvvia->SetCaption(Text(456));
    TranslateRecordingMenu();
}

// What the ECU in memory shows: the manifold pressure, the second bank and probe, the petrol
// ECU's trims, the lambda scale; in self-calibration mode the start button instead of the
// nozzle indicator.
void TFormVisualizza::SetUpFromEcu()
{
    // The scale ends of both probes are shown first, so that the second probe's visibility below
    // can hide its own again.
    for (QLabel* end : {LabelLambdaMin, LabelLambdaMax, LabelLambda2Min, LabelLambda2Max})
        end->show();
    if (!StreamDati->GetOptionFlag(ManifoldShownOption))
        for (QWidget* map : std::initializer_list<QWidget*>{LabelMap, LabMap, ImageMap, LabelUnitaMap})
            map->hide();
    // The lambda orientation and reference are read once, when the window opens.
    LambdaInverted = StreamDati->IsLambdaInverted();
    LambdaReference = StreamDati->GetVariable(LambdaReferenceVariable);
    PreviousRpm = Rpm;
    if (Mode == SelfCalibrationRun) {
        ButtonAvvia->show();
        ShapeAvvia->show();
        PanelDimUgelli->hide();
    }
    // A full column is 70% of the thermometer image's zoomed height: 154 pixels at the designed
    // 220. The bottoms come from the 1-pixel mercury shapes, which gives 223 at design size.
    ColumnFullHeight = ImageTRid->height() * 70 / 100;
    ReducerColumnBottom = ShapeTRid->geometry().bottom() + 1;
    GasColumnBottom = ShapeTGas->geometry().bottom() + 1;

    LambdaScale = TLiveDisplay::LambdaScale(static_cast<int>(StreamDati->GetVariable(LambdaTypeVariable)));
    for (QLabel* minimum : {LabelLambdaMin, LabelLambda2Min})
        minimum->setText(TNumberFormat::General(LambdaScale.Minimum));
    for (QLabel* maximum : {LabelLambdaMax, LabelLambda2Max})
        maximum->setText(TNumberFormat::General(LambdaScale.Maximum));
    // A full lambda bar is 85% of the track's zoomed width: 289 pixels at the designed 340.
    LambdaFullWidth = ImageLambda->width() * 85 / 100;

    const int ecuType = StreamDati->EcuType;
    const bool twoBanks = StreamDati->HasSecondBank();
    for (QWidget* bankTwo : std::initializer_list<QWidget*>{LabTIniez2, ImageInjGas2, ImageTinjGas2, LabTIniezBenz2,
                                                             ImageInjBenz2, ImageTinjBenz2})
        bankTwo->setVisible(twoBanks);
    // With two banks only the ECU type decides; with one bank the data module must also support
    // more than one probe. For example, ECU type 79 hides the second probe either way.
    const bool secondProbe = twoBanks ? !WithoutSecondProbe(ecuType)
                                      : StreamDati->LambdaProbesSupported && !WithoutSecondProbe(ecuType);
    for (QWidget* probe : std::initializer_list<QWidget*>{ImageLambda2, LabelLambda2, LabLambda2, ShapeLambda2,
                                                          LabelLambda2Min, LabelLambda2Max})
        probe->setVisible(secondProbe);
    if (ecuType == EcuTypeWithoutCorrections) {
        PanelCorrettori->hide();
        PanelLambda->hide();
    }

    // The rpm range of step 2 is fixed when the window opens.
    const int calibrationRpm = static_cast<int>(StreamDati->GetVariable(TSelfCalibration::RpmVariable));
    // The range spans 300 rpm either side of the stored calibration speed: 2000 gives 1700-2300
    // between texts 304 and 305.
    StepTwoText = Text(304) + QLatin1Char(' ') + QString::number(calibrationRpm - 300) + QLatin1Char('-') +
                  QString::number(calibrationRpm + 300) + QLatin1Char(' ') + Text(305);
}

// ---- Showing, painting, keys and closing

void TFormVisualizza::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The base class handles the event first; the nozzle marker is then placed on every show.
    FormShow();
}

void TFormVisualizza::FormShow()
{
    PlaceNozzleMarker();
}

void TFormVisualizza::paintEvent(QPaintEvent* event)
{
    // Only raises Repaint; the drawing itself is left to the base class.
    FormPaint();
    QDialog::paintEvent(event);
}

void TFormVisualizza::FormPaint()
{
    Repaint = true;
}

// Esc closes; Space switches the fuel in the live view only.
void TFormVisualizza::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // QDialog turns close into reject, which runs FormClose.
        close();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        if (Mode == LiveView)
            ButtonSwitchClick();
        // Space is consumed in self-calibration mode too, though it switches nothing there.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormVisualizza::reject()
{
    // Polling is handed back before the base class ends the dialog.
    FormClose();
    QDialog::reject();
}

// Once: a running self-calibration is stopped; then the data module polls on its own again.
void TFormVisualizza::FormClose()
{
    // Reject and the destructor both call this, so the flag stops the second call from stopping
    // the timers or calibration again.
    if (Closed)
        return;
    Closed = true;
    // The own timer is stopped first, so no tick polls after TimerIO takes over again.
    TimerDati->stop();
    // A recording still running is ended through the same path as its menu item.
    if (Recording)
        MenuTerminaDrtClick();
    // A running calibration is stopped only when it is not busy, and behind a wait cursor because
    // Stop holds the caller until it returns.
    if (Calibration.State() == TSelfCalibration::TState::Running && !Calibration.Busy()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Calibration.Stop();
        QApplication::restoreOverrideCursor();
    }
    // The reverse of the constructor: the default live request and the module's own timer come
    // back.
    StreamDati->SetLiveRequest(TStreamDati::DefaultLiveRequest());
    StreamDati->TimerIO->start();
}

// ---- The error mark opens the diagnosis window

void TFormVisualizza::ImageErrorClick()
{
    // Polling pauses while the diagnosis window is open, then the constructor's live request and
    // timer state are applied again, whatever the diagnosis window left behind.
    TimerDati->stop();
    TFormDiagnosi::ShowModal(this, windowTitle());
    StreamDati->SetLiveRequest(1);
    StreamDati->TimerIO->stop();
    TimerDati->start();
}
