// The diagnosis window's frame: its controls and their places, zoom and placement, the texts,
// activation and showing, the page buttons, keys, minimising and closing.
#include "FormDiagnosi.h"

#include "ButtonImage.h"
#include "DiagnosisPictures.h"
#include "FormColors.h"
#include "ImageButton.h"
#include "MessageBox.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "ProgramImages.h"
#include "Shape.h"
#include "StreamDati.h"
#include "WindowZoom.h"
#include "WorkingWindow.h"

#include <QGuiApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>

namespace {

// Fixed client size before zoom; the page area below the 64-pixel strip of page buttons is 1024 by
// 636.
constexpr QSize FormSize(1024, 700);
// TimerDati fires every 3000 ms and calls TimerDatiTimer; TimerTempi fires every 50 ms, twenty
// times a second, and calls TimerTempiTimer.
constexpr int ErrorPollMs = 3000;
constexpr int TimesPollMs = 50;
// Tag values stored on the two page buttons and compared by ShowPage; any tag other than
// ActivePage shows the error page.
constexpr int ListPage = 0;
constexpr int ActivePage = 1;
// The range tip shown by EditEnter hides itself after two seconds.
constexpr int BalloonHideAfterMs = 2000;
const QColor FormColor(0xdd, 0xe7, 0xf0);
const QColor PanelColor(Qt::white);
const QColor ChosenFont(0, 0, 128); // navy
const QColor OtherFont(Qt::white);
const QColor TitleFont(0x17, 0x33, 0x5c);

// The label is owned by its parent, so Qt deletes it with the panel or page; the default alignment
// is left and vertically centred.
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, const QRect& place,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(alignment);
    return label;
}

// A bold label in TitleFont, used as the heading of each panel.
QLabel* NewTitle(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    QLabel* title = NewLabel(parent, name, text, place);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, TitleFont);
    title->setPalette(palette);
    return title;
}

// The picture is scaled once, here, to fit the place while keeping its aspect ratio, and is then
// centred, so a picture of another shape leaves empty bands instead of being stretched.
QLabel* NewPicture(QWidget* parent, const QString& name, const QPixmap& picture, const QRect& place)
{
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setGeometry(place);
    image->setPixmap(picture.scaled(place.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    image->setAlignment(Qt::AlignCenter);
    return image;
}

// A clickable picture: a flat button without frame or background, with the hand cursor; its tag
// travels as the property "Tag".
QToolButton* NewClickablePicture(QWidget* parent, const QString& name, const QPixmap& picture, const QRect& place,
                                 int tag)
{
    // The icon size is set to the whole place, so the picture fills the button.
    QToolButton* button = NewImageButton(parent, name, picture);
    button->setGeometry(place);
    button->setIconSize(place.size());
    button->setProperty("Tag", tag);
    return button;
}

// The focused picture is the not-selected one, so keyboard focus never makes a button look chosen.
// The caption's top is half the height minus 9: for the 44-pixel page buttons that is 22 - 9 = 13.
TButtonImage* NewPictureButton(QWidget* parent, const QString& name, const QString& caption, const QRect& place,
                               TDiagnosisPicture selected, TDiagnosisPicture notSelected)
{
    auto* button = new TButtonImage(parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->SetPictureSelected(DiagnosisPicture(selected));
    button->SetPictureNotSelected(DiagnosisPicture(notSelected));
    button->SetPictureFocused(DiagnosisPicture(notSelected));
    button->SetCaption(caption);
    button->SetCaptionCenter(true);
    button->SetCaptionTop(place.height() / 2 - 9);
    button->SetTransparent(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Both ButtonText and WindowText are set, so the same call colours buttons and labels.
void SetFontColor(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The eight frame pictures go to pieces 0 to 7 by a plain cast, so the order of FramePictures must
// match the order of TPanelImage::TPiece.
TPanelImage* NewPanel(QWidget* parent, const QString& name, const QRect& place)
{
    auto* panel = new TPanelImage(parent);
    panel->setObjectName(name);
    panel->setGeometry(place);
    const std::array<QPixmap, 8> frame = FramePictures();
    for (int piece = 0; piece < 8; ++piece)
        panel->SetPicture(static_cast<TPanelImage::TPiece>(piece), frame[static_cast<size_t>(piece)]);
    panel->SetColor(PanelColor);
    return panel;
}

// One character is appended to the prefix: for example "Image" with suffix '3' gives "Image3".
QString Name(const char* prefix, char suffix)
{
    return QLatin1String(prefix) + QLatin1Char(suffix);
}

// The left edge of a position in its panel: bank 1's five columns, a gap, then bank 2's.
int PositionLeft(int position, int columnWidth, int bankGap)
{
    // The column counts five per bank and takes the caption's distance from 'A'. For bank 2,
    // caption 'C', with width 42 and gap 14: column 5 + 2 = 7, left 16 + 7 * 42 + 14 = 324; bank
    // 1, caption 'A' gives 16.
    const TFormDiagnosi::TPosition& p = TFormDiagnosi::PositionTable[static_cast<size_t>(position)];
    const int column = (p.Bank - 1) * 5 + (p.Caption - 'A');
    return 16 + column * columnWidth + (p.Bank - 1) * bankGap;
}

} // namespace

// Order matters: PageControl must exist before the pages that are added to it, the logo needs
// TabListaErrori as its parent, and ApplyZoomAndPlace runs only after every control exists, so
// that all of them are scaled. The timers start here, before the window is shown.
TFormDiagnosi::TFormDiagnosi(QWidget* owner) : QDialog(owner), Session(*StreamDati)
{
    setObjectName(QStringLiteral("FormDiagnosi"));
    setModal(true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    MinimiseApplicationAlong(this);
    MarkWorkingWindow(this);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FormColor);
    setPalette(palette);
    resize(FormSize);

    PreviousErrorBytes.fill(255);
    CreatePageButtons();
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The stack starts at y 64, just below the page buttons, which run from y 12 to 56.
    PageControl->setGeometry(0, 64, FormSize.width(), FormSize.height() - 64);
    CreateErrorPage();
    CreateActivePage();
    // The logo starts on the error page; ShowPage moves it to whichever page is shown.
    ImageLogoReg = NewPicture(TabListaErrori, QStringLiteral("ImageLogoReg"), ProgramImage(QStringLiteral("ImageREG")),
                              QRect(884, 560, 120, 60));

    TimerDati = new QTimer(this);
    TimerDati->setObjectName(QStringLiteral("TimerDati"));
    TimerDati->setInterval(ErrorPollMs);
    connect(TimerDati, &QTimer::timeout, this, &TFormDiagnosi::TimerDatiTimer);
    TimerTempi = new QTimer(this);
    TimerTempi->setObjectName(QStringLiteral("TimerTempi"));
    TimerTempi->setInterval(TimesPollMs);
    connect(TimerTempi, &QTimer::timeout, this, &TFormDiagnosi::TimerTempiTimer);

    ApplyZoomAndPlace();
    PageControl->setCurrentWidget(TabListaErrori);
    TimerDati->start();
    TimerTempi->start();
}

// FormClose is guarded by Closed, so this call does nothing when reject has already closed the
// window.
TFormDiagnosi::~TFormDiagnosi()
{
    FormClose();
}

// The dialog lives on the stack: exec blocks until it closes, and its destructor then runs
// FormClose if reject has not.
void TFormDiagnosi::ShowModal(QWidget* owner, const QString& caption)
{
    TFormDiagnosi diagnosis(owner);
    diagnosis.setWindowTitle(caption);
    diagnosis.exec();
}

// ---- Construction

void TFormDiagnosi::CreatePageButtons()
{
    // Two page buttons, each 220 wide, at x 20 and x 250.
    ButtonListaErrori = NewPictureButton(this, QStringLiteral("ButtonListaErrori"), QStringLiteral("Lista errori"),
                                         QRect(20, 12, 220, 44), TDiagnosisPicture::TabSelected,
                                         TDiagnosisPicture::TabNotSelected);
    ButtonDiagnosiAttiva = NewPictureButton(this, QStringLiteral("ButtonDiagnosiAttiva"),
                                            QStringLiteral("Diagnosi attiva"), QRect(250, 12, 220, 44),
                                            TDiagnosisPicture::TabSelected, TDiagnosisPicture::TabNotSelected);
    // The Tag property is what ButtonListaErroriClick and ShowPage read to tell the two buttons
    // apart.
    ButtonListaErrori->setProperty("Tag", ListPage);
    ButtonDiagnosiAttiva->setProperty("Tag", ActivePage);
    // The starting look matches the error page, which the constructor makes current.
    ButtonListaErrori->SetSelected(true);
    SetFontColor(ButtonListaErrori, ChosenFont);
    SetFontColor(ButtonDiagnosiAttiva, OtherFont);
    // Both buttons share one slot, which picks the page from the sender's Tag.
    for (TButtonImage* button : {ButtonListaErrori, ButtonDiagnosiAttiva})
        connect(button, &QPushButton::clicked, this, &TFormDiagnosi::ButtonListaErroriClick);

    // Starts empty and hidden, right-aligned in bold red over the right half of the button strip.
    LabelLinkLost = NewLabel(this, QStringLiteral("LabelLinkLost"), QString(), QRect(500, 22, 500, 24),
                             Qt::AlignRight | Qt::AlignVCenter);
    QFont font = LabelLinkLost->font();
    font.setBold(true);
    LabelLinkLost->setFont(font);
    SetFontColor(LabelLinkLost, AlertRed);
    LabelLinkLost->hide();
}

void TFormDiagnosi::CreateErrorPage()
{
    // Added first, so this is the stack's first page; ShowPage selects pages by widget, not by
    // index.
    TabListaErrori = new QWidget(PageControl);
    TabListaErrori->setObjectName(QStringLiteral("TabListaErrori"));
    PageControl->addWidget(TabListaErrori);

    ListDiagnosi = new QTreeWidget(TabListaErrori);
    ListDiagnosi->setObjectName(QStringLiteral("ListDiagnosi"));
    ListDiagnosi->setGeometry(20, 10, 500, 330);
    // A flat, one-column, read-only list whose whole row is selected.
    ListDiagnosi->setColumnCount(1);
    ListDiagnosi->setHeaderLabels({QStringLiteral("Errori")});
    ListDiagnosi->setRootIsDecorated(false);
    ListDiagnosi->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListDiagnosi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListDiagnosi->setStyleSheet(QStringLiteral("QTreeWidget::item { border-bottom: 1px solid #c8d0d8; }"
                                               "QTreeWidget::item:selected { background: #3d6a9e; color: white; }"));

    // The frame encloses the two check boxes below it (y 356 to 424 around boxes at y 364 and y
    // 392) and stays hidden until FormActivate.
    ShapeAbilitaDiagnosi = new TShape(TabListaErrori);
    ShapeAbilitaDiagnosi->setObjectName(QStringLiteral("ShapeAbilitaDiagnosi"));
    ShapeAbilitaDiagnosi->setGeometry(20, 356, 360, 68);
    ShapeAbilitaDiagnosi->SetPenColor(QColor(0x3d, 0x6a, 0x9e));
    ShapeAbilitaDiagnosi->hide();
    CheckDiagnosi = new QCheckBox(QStringLiteral("Abilita diagnosi"), TabListaErrori);
    CheckDiagnosi->setObjectName(QStringLiteral("CheckDiagnosi"));
    CheckDiagnosi->setGeometry(34, 364, 330, 24);
    CheckDiagnosis = new QCheckBox(QStringLiteral("Abilita diagnosi allo start-up"), TabListaErrori);
    CheckDiagnosis->setObjectName(QStringLiteral("CheckDiagnosis"));
    CheckDiagnosis->setGeometry(34, 392, 330, 24);
    // The boxes stay hidden until FormActivate; the event filter lets Enter toggle them.
    for (QCheckBox* box : {CheckDiagnosi, CheckDiagnosis}) {
        box->hide();
        box->installEventFilter(this);
    }
    // Only clicked is connected, so a change made by SetChecked reaches no handler.
    connect(CheckDiagnosi, &QCheckBox::clicked, this, &TFormDiagnosi::CheckDiagnosiClick);
    connect(CheckDiagnosis, &QCheckBox::clicked, this, &TFormDiagnosi::CheckDiagnosisClick);

    ButtonAzzeraErrori = NewPictureButton(TabListaErrori, QStringLiteral("ButtonAzzeraErrori"), QStringLiteral("Azzera"),
                                          QRect(380, 352, 140, 36), TDiagnosisPicture::Button,
                                          TDiagnosisPicture::Button);
    SetFontColor(ButtonAzzeraErrori, OtherFont);
    connect(ButtonAzzeraErrori, &QPushButton::clicked, this, &TFormDiagnosi::ButtonAzzeraErroriClick);

    LabelPartenzeEmergenza = NewLabel(TabListaErrori, QStringLiteral("LabelPartenzeEmergenza"),
                                      QStringLiteral("Partenze di emergenza"), QRect(20, 446, 240, 24));
    // Accepts 0 to 255; the label and the edit stay hidden until FormActivate shows them.
    EditPartenzeEmergenza = new TNumericEdit(TabListaErrori);
    EditPartenzeEmergenza->setObjectName(QStringLiteral("EditPartenzeEmergenza"));
    EditPartenzeEmergenza->setGeometry(270, 445, 70, 26);
    EditPartenzeEmergenza->SetMinValue(0);
    EditPartenzeEmergenza->SetMaxValue(255);
    EditPartenzeEmergenza->SetPrecision(1);
    for (QWidget* hidden : std::initializer_list<QWidget*>{LabelPartenzeEmergenza, EditPartenzeEmergenza})
        hidden->hide();
    // Enter in the edit writes the value; entering and leaving the edit show and hide the range
    // tip.
    connect(EditPartenzeEmergenza, &TNumericEdit::OnKeyPress, this, &TFormDiagnosi::EditPartenzeEmergenzaKeyPress);
    connect(EditPartenzeEmergenza, &TNumericEdit::OnEnter, this, &TFormDiagnosi::EditEnter);
    connect(EditPartenzeEmergenza, &TNumericEdit::OnExit, this, &TFormDiagnosi::EditExit);

    CreateSignalPanel(TabListaErrori);
    CreateTimesPanel(TabListaErrori);
}

// Petrol-injector signals: per position a letter, the neutral, read and missing pictures on one
// spot, and the petrol injection time on its plate; bank 1 on the left, bank 2 on the right.
void TFormDiagnosi::CreateSignalPanel(QWidget* page)
{
    // With columns of 42 and a gap of 14, the last of ten columns ends at 16 + 9 * 42 + 14 + 42 =
    // 450, inside the panel's 464 width.
    PanelIniettori = NewPanel(page, QStringLiteral("PanelIniettori"), QRect(540, 10, 464, 176));
    LabelIniettori = NewTitle(PanelIniettori, QStringLiteral("LabelIniettori"), QStringLiteral("Iniettori benzina"),
                              QRect(16, 8, 430, 22));
    for (int x = 0; x < Positions; ++x) {
        const TPosition& p = PositionTable[static_cast<size_t>(x)];
        const int left = PositionLeft(x, 42, 14);
        TSignalPosition& s = SignalPositions[static_cast<size_t>(x)];
        s.LabelInj = NewLabel(PanelIniettori, Name("LabelInj", p.Suffix), QString(QLatin1Char(p.Caption)),
                              QRect(left, 36, 42, 16), Qt::AlignCenter);
        // The neutral, read and missing pictures share one spot; the read and missing ones are
        // hidden below, so the neutral picture shows first.
        const QRect spot(left + 8, 54, 26, 40);
        s.ImageWhite = NewPicture(PanelIniettori, Name("ImageWhite", p.Suffix),
                                  DiagnosisPicture(TDiagnosisPicture::Injector), spot);
        s.ImageOk = NewPicture(PanelIniettori, Name("ImageOk", p.Suffix), DiagnosisPicture(TDiagnosisPicture::InjectorOk),
                               spot);
        s.ImageKo = NewPicture(PanelIniettori, Name("ImageKo", p.Suffix), DiagnosisPicture(TDiagnosisPicture::InjectorKo),
                               spot);
        // The 40-wide plate sits one pixel in from the 42-wide column. The time label is created
        // after the plate on the same rectangle, so it is drawn on top of it.
        const QRect plate(left + 1, 100, 40, 18);
        s.ImageTimeInj = NewPicture(PanelIniettori, Name("ImageTimeInj", p.Suffix),
                                    DiagnosisPicture(TDiagnosisPicture::TimePlate), plate);
        s.LabelTimeInj = NewLabel(PanelIniettori, Name("LabelTimeInj", p.Suffix), QStringLiteral("0,00"), plate,
                                  Qt::AlignCenter);
        s.ImageOk->hide();
        s.ImageKo->hide();
    }
    // A legend under the columns for the read and missing pictures.
    ImageOK = NewPicture(PanelIniettori, QStringLiteral("ImageOK"), DiagnosisPicture(TDiagnosisPicture::InjectorOk),
                         QRect(16, 136, 13, 20));
    LabelOk = NewLabel(PanelIniettori, QStringLiteral("LabelOk"), QStringLiteral("Segnale presente"),
                       QRect(34, 137, 180, 18));
    ImageKO = NewPicture(PanelIniettori, QStringLiteral("ImageKO"), DiagnosisPicture(TDiagnosisPicture::InjectorKo),
                         QRect(230, 136, 13, 20));
    LabelErrore = NewLabel(PanelIniettori, QStringLiteral("LabelErrore"), QStringLiteral("Segnale assente"),
                           QRect(248, 137, 200, 18));
}

void TFormDiagnosi::CreateTimesPanel(QWidget* page)
{
    // Placed 10 pixels below the signal panel, which ends at y 186.
    PanelTempi = NewPanel(page, QStringLiteral("PanelTempi"), QRect(540, 196, 464, 144));
    LabelTempi = NewTitle(PanelTempi, QStringLiteral("LabelTempi"), QStringLiteral("Tempi di funzionamento"),
                          QRect(16, 8, 430, 22));
    ImageTGas = NewPicture(PanelTempi, QStringLiteral("ImageTGas"), ProgramImage(QStringLiteral("ImageGasFuel")),
                           QRect(16, 40, 32, 32));
    LabelTGas = NewLabel(PanelTempi, QStringLiteral("LabelTGas"), QStringLiteral("0:00"), QRect(56, 45, 110, 22));
    ImageTBenz = NewPicture(PanelTempi, QStringLiteral("ImageTBenz"), ProgramImage(QStringLiteral("ImagePetrolFuel")),
                            QRect(200, 40, 32, 32));
    LabelTBenz = NewLabel(PanelTempi, QStringLiteral("LabelTBenz"), QStringLiteral("0:00"), QRect(240, 45, 110, 22));
    // Both times are bold and 1.3 times the default size.
    for (QLabel* time : {LabelTGas, LabelTBenz}) {
        QFont font = time->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.3);
        time->setFont(font);
    }
    ButtonAzzeraTempi = NewPictureButton(PanelTempi, QStringLiteral("ButtonAzzeraTempi"), QStringLiteral("Azzera"),
                                         QRect(16, 92, 140, 36), TDiagnosisPicture::Button, TDiagnosisPicture::Button);
    SetFontColor(ButtonAzzeraTempi, OtherFont);
    // Stays hidden until FormActivate finds that the ECU keeps running times.
    ButtonAzzeraTempi->hide();
    connect(ButtonAzzeraTempi, &QPushButton::clicked, this, &TFormDiagnosi::ButtonAzzeraTempiClick);
}

void TFormDiagnosi::CreateActivePage()
{
    // Added second to the stack, after the error page.
    TabDiagnosiAttiva = new QWidget(PageControl);
    TabDiagnosiAttiva->setObjectName(QStringLiteral("TabDiagnosiAttiva"));
    PageControl->addWidget(TabDiagnosiAttiva);
    CreateExclusionPanel(TabDiagnosiAttiva);
    CreateTestPanel(TabDiagnosiAttiva);
}

// Gas-injector exclusion: per position a letter, the injector, its switch (at work or excluded,
// on one spot) and the gas injection time on its plate.
void TFormDiagnosi::CreateExclusionPanel(QWidget* page)
{
    PanelEsclusione = NewPanel(page, QStringLiteral("PanelEsclusione"), QRect(20, 10, 560, 200));
    LabelEsclusione = NewTitle(PanelEsclusione, QStringLiteral("LabelEsclusione"),
                               QStringLiteral("Esclusione iniettori gas"), QRect(16, 8, 520, 22));
    for (int x = 0; x < Positions; ++x) {
        const TPosition& p = PositionTable[static_cast<size_t>(x)];
        // This panel uses wider columns (50) and a wider bank gap (24) than the signal panel.
        const int left = PositionLeft(x, 50, 24);
        TExclusionPosition& e = ExclusionPositions[static_cast<size_t>(x)];
        e.Label = NewLabel(PanelEsclusione, Name("Label", p.Suffix), QString(QLatin1Char(p.Caption)),
                           QRect(left, 36, 50, 16), Qt::AlignCenter);
        e.Image = NewPicture(PanelEsclusione, Name("Image", p.Suffix), DiagnosisPicture(TDiagnosisPicture::Injector),
                             QRect(left + 12, 54, 26, 40));
        // The at-work and excluded switches share this spot, both start hidden, and each carries
        // the position's Bit as its Tag.
        const QRect spot(left + 11, 100, 28, 28);
        e.ImageOn = NewClickablePicture(PanelEsclusione, Name("ImageOn", p.Suffix),
                                        DiagnosisPicture(TDiagnosisPicture::InjectorOn), spot, p.Bit);
        e.ImageOff = NewClickablePicture(PanelEsclusione, Name("ImageOff", p.Suffix),
                                         DiagnosisPicture(TDiagnosisPicture::InjectorOff), spot, p.Bit);
        e.ImageOn->hide();
        e.ImageOff->hide();
        connect(e.ImageOn, &QToolButton::clicked, this, &TFormDiagnosi::ImageOnClick);
        connect(e.ImageOff, &QToolButton::clicked, this, &TFormDiagnosi::ImageOffClick);
        const QRect plate(left + 3, 136, 44, 18);
        e.ImageTime = NewPicture(PanelEsclusione, Name("ImageTime", p.Suffix),
                                 DiagnosisPicture(TDiagnosisPicture::TimePlate), plate);
        e.LabelTime = NewLabel(PanelEsclusione, Name("LabelTime", p.Suffix), QStringLiteral("0,00"), plate,
                               Qt::AlignCenter);
    }
}

// Component tests: per output its caption, the start picture and the stop picture.
void TFormDiagnosi::CreateTestPanel(QWidget* page)
{
    PanelTestValvole = NewPanel(page, QStringLiteral("PanelTestValvole"), QRect(600, 10, 404, 300));
    LabelTestValvole = NewTitle(PanelTestValvole, QStringLiteral("LabelTestValvole"), QStringLiteral("Test componenti"),
                                QRect(16, 8, 372, 22));
    LabelTestStart = NewLabel(PanelTestValvole, QStringLiteral("LabelTestStart"), QStringLiteral("Avvio"),
                              QRect(224, 34, 72, 18), Qt::AlignCenter);
    LabelTestStop = NewLabel(PanelTestValvole, QStringLiteral("LabelTestStop"), QStringLiteral("Arresto"),
                             QRect(304, 34, 72, 18), Qt::AlignCenter);
    // Each row holds the addresses of the member pointers to fill, so one loop creates the caption
    // and both buttons of every test.
    const struct
    {
        QLabel** Caption;
        const char* CaptionName;
        const char* Text;
        QToolButton** On;
        const char* OnName;
        QToolButton** Off;
        const char* OffName;
        int Tag;
    } rows[] = {
        {&LabelTestElettro1, "LabelTestElettro1", "Elettrovalvola 1", &ImageEV1ON, "ImageEV1ON", &ImageEV1OFF,
         "ImageEV1OFF", TDiagnosisSession::GasValve1},
        {&LabelTestElettro2, "LabelTestElettro2", "Elettrovalvola 2", &ImageEV2ON, "ImageEV2ON", &ImageEV2OFF,
         "ImageEV2OFF", TDiagnosisSession::GasValve2},
        {&LabelTestCommutatore, "LabelTestCommutatore", "Commutatore", &ImageSwitchON, "ImageSwitchON",
         &ImageSwitchOFF, "ImageSwitchOFF", TDiagnosisSession::ChangeoverSwitch},
    };
    // Rows are 56 apart from y 56 (56, 112, 168); each caption sits 12 below the top of its row,
    // level with the 44-pixel buttons.
    int top = 56;
    for (const auto& row : rows) {
        *row.Caption = NewLabel(PanelTestValvole, QLatin1String(row.CaptionName), QLatin1String(row.Text),
                                QRect(16, top + 12, 200, 20));
        *row.On = NewClickablePicture(PanelTestValvole, QLatin1String(row.OnName),
                                      DiagnosisPicture(TDiagnosisPicture::TestStart), QRect(238, top, 44, 44), row.Tag);
        *row.Off = NewClickablePicture(PanelTestValvole, QLatin1String(row.OffName),
                                       DiagnosisPicture(TDiagnosisPicture::TestStop), QRect(318, top, 44, 44), row.Tag);
        (*row.Off)->hide();
        // All three rows share the same two slots; the rows differ only by the Tag each button
        // carries.
        connect(*row.On, &QToolButton::clicked, this, &TFormDiagnosi::ImageEV1ONClick);
        connect(*row.Off, &QToolButton::clicked, this, &TFormDiagnosi::ImageEV1OFFClick);
        top += 56;
    }
    // Below the last row, which ends at y 212; it wraps the warning text in red.
    LabelAttention = NewLabel(PanelTestValvole, QStringLiteral("LabelAttention"), QString(), QRect(16, 230, 372, 56),
                              Qt::AlignLeft | Qt::AlignTop);
    LabelAttention->setWordWrap(true);
    SetFontColor(LabelAttention, AlertRed);
}

// The stored zoom scales the controls, fonts and size; the window is centred in a roomy work area
// and maximised otherwise.
void TFormDiagnosi::ApplyZoomAndPlace()
{
    ZoomAndPlace(this, StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Zoom")));
}

// ---- Texts

QString TFormDiagnosi::Text(int id) const
{
    // Every visible text comes from the translator by number.
    return StreamDati->Translator->GetString(id);
}

// MB_OK is always added to the given flags, and the window's title becomes the box's caption.
int TFormDiagnosi::Message(int textId, unsigned flags)
{
    return ShowMessageBox(this, Text(textId), windowTitle(), MB_OK | flags);
}

// Runs once, from FormActivate. Both reset buttons share text 202, and the list header is replaced
// by text 210.
void TFormDiagnosi::TranslateForm()
{
    const struct
    {
        QLabel* Label;
        int Id;
    } labels[] = {{LabelTempi, 203},        {LabelIniettori, 430},       {LabelEsclusione, 433},
                  {LabelOk, 431},           {LabelErrore, 432},          {LabelTestValvole, 478},
                  {LabelTestCommutatore, 479}, {LabelTestElettro1, 480}, {LabelTestElettro2, 481},
                  {LabelTestStart, 482},    {LabelTestStop, 483},        {LabelAttention, 570},
                  {LabelPartenzeEmergenza, 587}};
    for (const auto& l : labels)
        l.Label->setText(Text(l.Id));
    for (TButtonImage* clear : {ButtonAzzeraTempi, ButtonAzzeraErrori})
        clear->SetCaption(Text(202));
    ButtonListaErrori->SetCaption(Text(476));
    ButtonDiagnosiAttiva->SetCaption(Text(477));
    CheckDiagnosi->setText(Text(223));
    CheckDiagnosis->setText(Text(601));
    ListDiagnosi->setHeaderLabels({Text(210)});
}

// ---- Activation, showing and closing

void TFormDiagnosi::showEvent(QShowEvent* event)
{
    // The base class runs first; FormShow then runs on every showing, while FormActivate does its
    // work only the first time.
    QDialog::showEvent(event);
    FormShow();
    FormActivate();
}

// Once: the texts, the error texts, the positions and panels this ECU has, a first full refresh,
// and the data module's own poll stopped while the window polls by itself.
void TFormDiagnosi::FormActivate()
{
    // The Activated flag makes every later call return at once.
    if (Activated)
        return;
    Activated = true;
    // The single column gets 98 percent of the viewport width, measured at the first activation.
    ListDiagnosi->setColumnWidth(0, static_cast<int>(0.98 * ListDiagnosi->viewport()->width()));
    for (QWidget* shown : std::initializer_list<QWidget*>{CheckDiagnosi, CheckDiagnosis, ShapeAbilitaDiagnosi})
        shown->show();
    TranslateForm();

    ErrorTexts.clear();
    // Nine translated texts (211 to 219) followed by four fixed ones, giving thirteen entries in
    // this order.
    for (int id = 211; id <= 219; ++id)
        ErrorTexts << Text(id);
    ErrorTexts << QStringLiteral("P1012 - Level sensor") << QStringLiteral("P1013 - Not used")
               << QStringLiteral("P1014 - Gas temperature") << QStringLiteral("P1015 - Oxygen sensor");

    ShowPositions();
    constexpr unsigned AdvancedSequenceOption = 27;
    constexpr uint8_t EcuTypeWithoutTests = 93;
    // The exclusion panel needs ECU level 2 or more and option 27 clear; a level-1 ECU hides it.
    PanelEsclusione->setVisible(StreamDati->GetEcuLevel() >= 2 && !StreamDati->GetOptionFlag(AdvancedSequenceOption));
    // This check comes after the one above and overrides it: ECU type 93 shows the exclusion panel
    // even when that rule hid it, and hides the test panel.
    if (StreamDati->EcuType == EcuTypeWithoutTests) {
        PanelTestValvole->hide();
        PanelEsclusione->show();
    }
    constexpr int PetrolRunningVariable = 60;
    constexpr uint32_t NoRunningTimesBit = 0x8000;
    // The times panel and its reset button appear only when bit 0x8000 of variable 60 is clear;
    // for example 0x8001 keeps them hidden.
    if (!(static_cast<uint32_t>(StreamDati->GetVariable(PetrolRunningVariable)) & NoRunningTimesBit)) {
        PanelTempi->show();
        ButtonAzzeraTempi->show();
    }
    constexpr int EmergencyStartsVariable = 213;
    LabelPartenzeEmergenza->show();
    EditPartenzeEmergenza->show();
    // The edit is always shown but is enabled only when HasFallbackStarts is true; it starts with
    // the value of variable 213.
    EditPartenzeEmergenza->setEnabled(StreamDati->HasFallbackStarts());
    EditPartenzeEmergenza->SetIntValue(static_cast<int>(StreamDati->GetVariable(EmergencyStartsVariable)));

    update();
    // ForceRefresh is set just before the call so that this first RefreshDiagnosis is a full one.
    ForceRefresh = true;
    RefreshDiagnosis();
    // The first row is selected when there is one; an empty list keeps no selection.
    if (ListDiagnosi->topLevelItemCount() > 0)
        ListDiagnosi->setCurrentItem(ListDiagnosi->topLevelItem(0));
    // The data module's own timer is stopped while the window polls with its own timers; FormClose
    // restarts it.
    StreamDati->SetLiveRequest(TStreamDati::DefaultLiveRequest());
    StreamDati->TimerIO->stop();
}

// The boxes show the ECU's options; setting them writes nothing.
void TFormDiagnosi::FormShow()
{
    // Runs on every showing, so the boxes follow the ECU's options each time.
    constexpr unsigned DiagnosisOption = 11;
    constexpr unsigned DiagnosisAtStartUpOption2 = 13;
    SetChecked(CheckDiagnosi, StreamDati->GetOptionFlag(DiagnosisOption));
    SetChecked(CheckDiagnosis, StreamDati->GetOptionFlag2(DiagnosisAtStartUpOption2));
}

void TFormDiagnosi::SetChecked(QCheckBox* box, bool on)
{
    // The blocker silences the box's signals until the method returns.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

// Escape and the window's close both come here, so FormClose runs before the dialog ends.
void TFormDiagnosi::reject()
{
    FormClose();
    QDialog::reject();
}

// Once: a running test is stopped first, so that no output stays energised; then the data
// module polls again on its own.
void TFormDiagnosi::FormClose()
{
    // Both reject and the destructor call this; the Closed flag lets only the first call do the
    // work.
    if (Closed)
        return;
    Closed = true;
    // The timers are stopped first, so no poll runs while the test is stopped and the data module
    // takes over.
    TimerDati->stop();
    TimerTempi->stop();
    // The stop is tried only while a test runs; if it fails, message 474 is shown with the stop
    // icon.
    if (Session.RunningTest() != TDiagnosisSession::NoTest && !Session.StopComponentTest())
        Message(474, MB_ICONSTOP);
    ErrorTexts.clear();
    StreamDati->SetLiveRequest(TStreamDati::DefaultLiveRequest());
    // One immediate TimerIOTimer call refreshes the data before the module's timer resumes its own
    // interval.
    StreamDati->TimerIOTimer();
    StreamDati->TimerIO->start();
}

// ---- Pages, keys and the window

void TFormDiagnosi::ButtonListaErroriClick()
{
    // With no sender, as in a direct call, the error page is chosen.
    const int tag = sender() ? sender()->property("Tag").toInt() : ListPage;
    ShowPage(tag);
}

void TFormDiagnosi::ShowPage(int tag)
{
    for (TButtonImage* button : {ButtonListaErrori, ButtonDiagnosiAttiva}) {
        const bool chosen = button->property("Tag").toInt() == tag;
        button->SetSelected(chosen);
        SetFontColor(button, chosen ? ChosenFont : OtherFont);
    }
    // Any tag other than ActivePage shows the error page.
    QWidget* page = tag == ActivePage ? TabDiagnosiAttiva : TabListaErrori;
    PageControl->setCurrentWidget(page);
    // Changing the parent hides a widget in Qt, so show must follow for the logo to appear on the
    // new page.
    ImageLogoReg->setParent(page);
    ImageLogoReg->show();
    // The panels are repainted after the page changes.
    for (QWidget* panel : std::initializer_list<QWidget*>{PanelIniettori, PanelTempi, PanelEsclusione, PanelTestValvole})
        panel->update();
    // Message 571 appears each time the active page is chosen, even when it is already shown.
    if (tag == ActivePage)
        Message(571, MB_ICONEXCLAMATION);
}

// Enter toggles a check box as a click does.
bool TFormDiagnosi::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the two check boxes are handled; every other event goes to the base
    // class.
    if (event->type() == QEvent::KeyPress && (watched == CheckDiagnosi || watched == CheckDiagnosis)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() toggles the box and emits clicked, so the same handler runs as for a mouse
            // click; returning true consumes the key.
            static_cast<QCheckBox*>(watched)->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Emergency starts

void TFormDiagnosi::EditEnter()
{
    // For example, the tip reads "[0 - 255]" with the limits set at creation.
    const QString limits = QStringLiteral("[%1 - %2]")
                               .arg(QString::number(EditPartenzeEmergenza->MinValue()),
                                    QString::number(EditPartenzeEmergenza->MaxValue()));
    const QRect area(EditPartenzeEmergenza->mapToGlobal(QPoint(0, 0)), EditPartenzeEmergenza->size());
    // The tip appears under the edit's bottom-left corner.
    QToolTip::showText(area.bottomLeft(), limits, EditPartenzeEmergenza, QRect(), BalloonHideAfterMs);
}

void TFormDiagnosi::EditExit()
{
    QToolTip::hideText();
}

// Enter writes the number and shows what the ECU took.
void TFormDiagnosi::EditPartenzeEmergenzaKeyPress(QObject*, QChar& key)
{
    constexpr int EmergencyStartsVariable = 213;
    // Only a carriage return (character 13) writes the value; any other key passes through
    // unchanged.
    if (key != QChar(13))
        return;
    StreamDati->SetVariable(EmergencyStartsVariable, EditPartenzeEmergenza->IntValue());
    // The value is read back from variable 213, replacing the typed number with what the ECU
    // holds.
    EditPartenzeEmergenza->SetIntValue(static_cast<int>(StreamDati->GetVariable(EmergencyStartsVariable)));
}
