// The main window's form data and its constructor.
#include "FormMain.h"

#include "ButtonImage.h"
#include "CaptionPanel.h"
#include "DeviceChange.h"
#include "FileDialog.h"
#include "FormAttesa.h"
#include "FormColors.h"
#include "FormSplash.h"
#include "ImageButton.h"
#include "MessageBox.h"
#include "ProgramImages.h"
#include "ResourceFunctions.h"
#include "ResourcePicture.h"
#include "StreamDati.h"
#include "WindowMessage.h"
#include "WindowZoom.h"
#include "WorkingWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Global pointer to the main window; the destructor clears it only when it still points at the
// window being destroyed.
TFormMain* FormMain = nullptr;

namespace {

constexpr int ButtonSize = 128;
// Left edges of the four button columns, 224 pixels apart; PictureButton and ButtonCaption index
// this with a column from 0 to 3.
constexpr int ColumnLeft[4] = {112, 336, 560, 784};
// Tops of the two button rows; a row index of 0 or 1 picks one.
constexpr int RowTop[2] = {36, 262};
constexpr int CaptionWidth = 220;
constexpr int CaptionGap = 4;
constexpr int CaptionHeight = 56;
constexpr int RealTimeHeight = 110;
constexpr int StatusBarHeight = 40;
// Interval of TimerDati in milliseconds, so at most 20 data ticks per second.
constexpr int DataTimerInterval = 50;
constexpr int FormFontPixels = 21;

const QColor StatusGrey(217, 217, 217);
const QColor CaptionColor(0x17, 0x33, 0x5c);


// Creates a square picture tool button at a fixed position, hidden; showing it is left to the code
// that decides which indicator applies.
QToolButton* ImageButton(QWidget* parent, const char* name, int x, int y, int size)
{
    QToolButton* image = NewImageButton(parent, name, QSize(size, size));
    image->setGeometry(x, y, size, size);
    image->hide();
    return image;
}

} // namespace

// The order matters here. The form's widgets have to exist before zoom, placement and the wireless
// icon act on them. The session is built after the data module knows this window, and the off-line
// configuration is loaded last.
TFormMain::TFormMain(QWidget* owner)
    : QMainWindow(owner)
{
    CreateForm();
    // The language stored under "Language" is set on the translator before anything translated is
    // shown.
    StreamDati->Translator->SetLanguage(StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Language")));
    StreamDati->MainWindow = this;
    EcuSession = std::make_unique<TEcuSession>(*StreamDati);
    EcuSession->SetProgramNumber(ProgramNumber());
    // The data module may have no protocol object, so the notify window is set only when one
    // exists.
    if (ComSerGas* protocol = StreamDati->Protocol())
        protocol->SetNotifyWindow(this);
    setWindowTitle(ResourceAppName());
    ResetFromPc = false;
    DataTickCount = 0;
    SetUpDataFolder();
    // StartCursorSet records that the busy cursor was pushed, so the destructor restores it if
    // nothing else has done so.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    StartCursorSet = true;
    ShowSplash();
    ApplyZoom();
    PlaceWindow();
    ShowWirelessIcon();
    new TDeviceChangeNotifier(this);
    LoadOfflineConfiguration();
    FindEcuThread = nullptr;
}

TFormMain::~TFormMain()
{
    // A search still running would post its result to a window that is gone.
    StopSearch();
    if (StartCursorSet)
        QApplication::restoreOverrideCursor();
    // Clears the data module's back pointer only if it still refers to this window, so another
    // window's registration is left alone.
    if (StreamDati && StreamDati->MainWindow == this)
        StreamDati->MainWindow = nullptr;
    // The protocol object may outlive the window: its status messages must not reach a window
    // that is gone.
    if (ComSerGas* protocol = StreamDati ? StreamDati->Protocol() : nullptr)
        protocol->SetNotifyWindow(nullptr);
    if (FormMain == this)
        FormMain = nullptr;
}

// ---- Form data

void TFormMain::CreateForm()
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Initializing..."));
    // The window is sized to its designed size first, because the bottom band, the badge and the
    // service buttons are placed from that width and height.
    resize(DesignedWindowSize);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(FormFontPixels);
    client->setFont(font);
    client->setAutoFillBackground(true);
    client->setPalette(QPalette(Qt::white));
    setCentralWidget(client);

    ImageSfondo = new QLabel(client);
    ImageSfondo->setObjectName(QStringLiteral("ImageSfondo"));
    ImageSfondo->setPixmap(ProgramImage(QStringLiteral("MainBackground")));
    ImageSfondo->setScaledContents(true);

    // Actions have to exist before the picture buttons and menus: PictureButton connects to them,
    // and MenuItemOf copies their text and enabled state at creation.
    CreateActions();
    CreatePictureButtons(client);
    CreateBottomPanel(client);
    CreateIndicators(client);
    CreateMenus();
    CreateDialogs();

    // The data timer is created and connected here but not started.
    TimerDati = new QTimer(this);
    TimerDati->setObjectName(QStringLiteral("TimerDati"));
    TimerDati->setInterval(DataTimerInterval);
    connect(TimerDati, &QTimer::timeout, this, &TFormMain::TimerDatiTimer);
    // Called last, once the background and the bottom band exist, since it positions both against
    // the client area.
    PlaceClientControls();
}

// Each action is owned by MainActionList and is also added to the window, so its shortcut works
// anywhere in the window. Its triggered signal calls the given member handler.
QAction* TFormMain::Action(const char* name, const QString& caption, void (TFormMain::*handler)())
{
    auto* action = new QAction(caption, MainActionList);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
}

void TFormMain::CreateActions()
{
    MainActionList = new QObject(this);
    MainActionList->setObjectName(QStringLiteral("MainActionList"));
    ActionStartPolling = Action("ActionStartPolling", QStringLiteral("Start polling"), &TFormMain::ActionStartPollingExecute);
    ActionStopPolling = Action("ActionStopPolling", QStringLiteral("Stop polling"), &TFormMain::ActionStopPollingExecute);
    ActionConnetti = Action("ActionConnetti", QStringLiteral("&Connetti"), &TFormMain::ActionConnettiExecute);
    ActionDisconnetti = Action("ActionDisconnetti", QStringLiteral("&Disconnetti"), &TFormMain::ActionDisconnettiExecute);
    // Disconnect starts disabled; MenuDisconnetti copies this state at creation.
    ActionDisconnetti->setEnabled(false);
    ActionProgramma = Action("ActionProgramma", QString(), &TFormMain::ActionProgrammaExecute);
    // The firmware update action starts hidden, and the off-line ehcf save below is hidden as
    // well.
    ActionProgramma->setVisible(false);
    ActionApri = Action("ActionApri", QStringLiteral("&Apri"), &TFormMain::ActionApriExecute);
    ActionSalva = Action("ActionSalva", QStringLiteral("&Salva"), &TFormMain::ActionSalvaExecute);
    ActionFileEhcf = Action("ActionFileEhcf", QStringLiteral("Salva config ehcf"), &TFormMain::ActionFileEhcfExecute);
    ActionFileEhcf->setVisible(false);
    ActionConf = Action("ActionConf", QString(), &TFormMain::ActionConfExecute);
    ActionDiagnosi = Action("ActionDiagnosi", QString(), &TFormMain::ActionDiagnosiExecute);
    ActionVisualizza = Action("ActionVisualizza", QString(), &TFormMain::ActionVisualizzaExecute);
    ActionTara = Action("ActionTara", QString(), &TFormMain::ActionTaraExecute);
    ActionResetDaPc = Action("ActionResetDaPc", QString(), &TFormMain::ActionResetDaPcExecute);
    ActionEsci = Action("ActionEsci", QStringLiteral("Esci"), &TFormMain::ActionEsciExecute);
}

TButtonImage* TFormMain::PictureButton(QWidget* client, const char* name, QAction* action, int column, int row)
{
    auto* button = new TButtonImage(client);
    const QString base = QLatin1String(name);
    button->setObjectName(base);
    button->SetPictureSelected(ProgramImage(base + QStringLiteral(".Selected")));
    button->SetPictureNotSelected(ProgramImage(base + QStringLiteral(".NotSelected")));
    button->SetPictureFocused(ProgramImage(base + QStringLiteral(".Focused")));
    button->SetTransparent(true);
    button->setGeometry(ColumnLeft[column], RowTop[row], ButtonSize, ButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    if (action)
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

// A menu item that runs an action and takes its caption and its enabled state when the action's
// change, while keeping an enabled state of its own: the connection menu enables its items apart
// from the actions behind them.
QAction* TFormMain::MenuItemOf(QMenu* menu, QAction* action, const char* name, const QKeySequence& shortcut)
{
    auto* item = menu->addAction(action->text());
    item->setObjectName(QLatin1String(name));
    item->setShortcut(shortcut);
    // The state is copied once at creation. A later setEnabled on the item, as done for
    // MenuStopPolling, holds only until the action's own enabled state changes.
    item->setEnabled(action->isEnabled());
    connect(item, &QAction::triggered, action, &QAction::trigger);
    // The changed signal carries text updates, and enabledChanged below carries the enabled state,
    // so the item follows translation and enabling of its action.
    connect(action, &QAction::changed, item, [item, action] { item->setText(action->text()); });
    connect(action, &QAction::enabledChanged, item, &QAction::setEnabled);
    return item;
}

// Centres a caption under its button. For column 1 and row 0 the centre is 336 + 64 = 400, so the
// 220-wide label starts at x 290 and y 36 + 128 + 4 = 168, and is 56 pixels high.
QLabel* TFormMain::ButtonCaption(QWidget* client, const char* name, const QString& text, int column, int row)
{
    auto* label = new QLabel(text, client);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    const int centre = ColumnLeft[column] + ButtonSize / 2;
    label->setGeometry(centre - CaptionWidth / 2, RowTop[row] + ButtonSize + CaptionGap, CaptionWidth, CaptionHeight);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, CaptionColor);
    label->setPalette(palette);
    return label;
}

void TFormMain::CreatePictureButtons(QWidget* client)
{
    ButtonTara = PictureButton(client, "ButtonTara", ActionTara, 0, 0);
    ButtonConfig = PictureButton(client, "ButtonConfig", ActionConf, 1, 0);
    ButtonDiagnosi = PictureButton(client, "ButtonDiagnosi", ActionDiagnosi, 2, 0);
    ButtonVisualizza = PictureButton(client, "ButtonVisualizza", ActionVisualizza, 3, 0);
    ButtonCarica = PictureButton(client, "ButtonCarica", ActionApri, 0, 1);
    ButtonSalva = PictureButton(client, "ButtonSalva", ActionSalva, 1, 1);
    ButtonRiprogramma = PictureButton(client, "ButtonRiprogramma", ActionProgramma, 2, 1);
    // The last button has no action; its click opens the manuals through MenuManualsClick, under
    // the caption "Istruzioni".
    ButtonTermina = PictureButton(client, "ButtonTermina", nullptr, 3, 1);
    connect(ButtonTermina, &QPushButton::clicked, this, &TFormMain::MenuManualsClick);

    LabelTara = ButtonCaption(client, "LabelTara", QStringLiteral("Autotaratura"), 0, 0);
    LabelConfig = ButtonCaption(client, "LabelConfig", QStringLiteral("Configurazione"), 1, 0);
    LabelDiagnosi = ButtonCaption(client, "LabelDiagnosi", QStringLiteral("Diagnosi"), 2, 0);
    LabelVisualizza = ButtonCaption(client, "LabelVisualizza", QStringLiteral("Grafici"), 3, 0);
    LabelCarica = ButtonCaption(client, "LabelCarica", QStringLiteral("Carica"), 0, 1);
    LabelSalva = ButtonCaption(client, "LabelSalva", QStringLiteral("Salva"), 1, 1);
    LabelRiprogramma = ButtonCaption(client, "LabelRiprogramma", QStringLiteral("Aggiornamento Firmware"), 2, 1);
    LabelIstruzioni = ButtonCaption(client, "LabelIstruzioni", QStringLiteral("Istruzioni"), 3, 1);
}

void TFormMain::CreateBottomPanel(QWidget* client)
{
    PanelBottom = new QWidget(client);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    // The band starts at y 0 with height 110 + 40; PlaceClientControls later moves it to the
    // bottom of the client area and widens it.
    PanelBottom->setGeometry(0, 0, DesignedWindowSize.width(), RealTimeHeight + StatusBarHeight);

    PanelRealTime = new QWidget(PanelBottom);
    PanelRealTime->setObjectName(QStringLiteral("PanelRealTime"));
    PanelRealTime->setFixedHeight(RealTimeHeight);
    // The gauges are built on PanelRealTime before the status bar, which the layout below places
    // under it.
    CreateLiveGauges();

    PanelStatusBar = new QWidget(PanelBottom);
    PanelStatusBar->setObjectName(QStringLiteral("PanelStatusBar"));
    PanelStatusBar->setFixedHeight(StatusBarHeight);
    auto panel = [this](const char* name, const QString& caption) {
        auto* p = new TCaptionPanel(PanelStatusBar, caption);
        p->setObjectName(QLatin1String(name));
        p->SetColor(StatusGrey);
        return p;
    };
    PanelEcu = panel("PanelEcu", QStringLiteral("  Centralina NON connessa"));
    PanelEcu->setFixedWidth(330);
    PanelConfig = panel("PanelConfig", QStringLiteral("  Config:"));
    PanelFirmware = panel("PanelFirmware", QStringLiteral("  Firmware:"));
    PanelFirmware->setFixedWidth(260);
    auto* statusLayout = new QHBoxLayout(PanelStatusBar);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(1);
    statusLayout->addWidget(PanelEcu);
    // Only the config panel has a stretch factor, so it takes whatever width the fixed 330 and 260
    // pixel panels leave.
    statusLayout->addWidget(PanelConfig, 1);
    statusLayout->addWidget(PanelFirmware);

    auto* bottomLayout = new QVBoxLayout(PanelBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    bottomLayout->addWidget(PanelRealTime);
    bottomLayout->addWidget(PanelStatusBar);
}

void TFormMain::CreateIndicators(QWidget* client)
{
    ImageVix = ImageButton(client, "ImageVix", 124, 478, 74);
    connect(ImageVix, &QToolButton::clicked, this, &TFormMain::ImageVixClick);

    ImageREG = new QLabel(client);
    ImageREG->setObjectName(QStringLiteral("ImageREG"));
    const QPixmap badge = ProgramImage(QStringLiteral("ImageREG"));
    ImageREG->setPixmap(badge);
    // The badge sits at the top edge, right-aligned 16 pixels in from the designed width.
    ImageREG->setGeometry(DesignedWindowSize.width() - badge.width() - 16, 0, badge.width(), badge.height());

    const int serviceLeft = DesignedWindowSize.width() - 64;
    // These two arrays run in step, the pointer at index i getting the name at index i, so they
    // must keep the same length and order. All five service buttons are stacked at one spot 64
    // pixels from the right, start hidden and share ImageServiceClick.
    QToolButton** services[] = {&ImageServiceOff, &ImageServiceOn, &ImageServiceOnAlrt, &ImageServiceOnPswdAlrt,
                                &ImageServiceOnPswd};
    const char* names[] = {"ImageServiceOff", "ImageServiceOn", "ImageServiceOnAlrt", "ImageServiceOnPswdAlrt",
                           "ImageServiceOnPswd"};
    for (size_t i = 0; i < std::size(services); ++i) {
        *services[i] = ImageButton(client, names[i], serviceLeft, 16, 48);
        connect(*services[i], &QToolButton::clicked, this, &TFormMain::ImageServiceClick);
    }

    LabelEsclusioneInjGas = new QLabel(QStringLiteral("Attenzione: uno o più iniettori gas esclusi"), client);
    LabelEsclusioneInjGas->setObjectName(QStringLiteral("LabelEsclusioneInjGas"));
    LabelEsclusioneInjGas->setAlignment(Qt::AlignCenter);
    LabelEsclusioneInjGas->setGeometry(212, 470, 600, 30);
    QPalette palette = LabelEsclusioneInjGas->palette();
    palette.setColor(QPalette::WindowText, AlertRed);
    LabelEsclusioneInjGas->setPalette(palette);
    // The excluded-injector warning starts hidden.
    LabelEsclusioneInjGas->hide();
}

void TFormMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    MenuFile = bar->addMenu(QStringLiteral("&File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    // The File menu holds the actions themselves, so MenuApri, MenuSalva, MenuSalvaEhcf and
    // MenuEsci are the same objects as the actions. The connection menu gets separate items from
    // MenuItemOf instead.
    MenuFile->addAction(MenuApri = ActionApri);
    MenuFile->addAction(MenuSalva = ActionSalva);
    MenuFile->addAction(MenuSalvaEhcf = ActionFileEhcf);
    MenuN1 = MenuFile->addSeparator();
    MenuFile->addAction(MenuEsci = ActionEsci);

    MenuCpu = bar->addMenu(QStringLiteral("&Connessione"));
    MenuCpu->setObjectName(QStringLiteral("MenuCpu"));
    MenuStartPolling = MenuItemOf(MenuCpu, ActionStartPolling, "MenuStartPolling", QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuStopPolling = MenuItemOf(MenuCpu, ActionStopPolling, "MenuStopPolling", QKeySequence(Qt::CTRL | Qt::Key_X));
    // Stop polling is disabled on the item alone, apart from ActionStopPolling, which stays
    // enabled.
    MenuStopPolling->setEnabled(false);
    MenuN2 = MenuCpu->addSeparator();
    MenuConnetti = MenuItemOf(MenuCpu, ActionConnetti, "MenuConnetti", QKeySequence(Qt::CTRL | Qt::Key_C));
    MenuDisconnetti = MenuItemOf(MenuCpu, ActionDisconnetti, "MenuDisconnetti", QKeySequence(Qt::CTRL | Qt::Key_D));

    MenuConfig = bar->addMenu(QStringLiteral("I&mpostazioni"));
    MenuConfig->setObjectName(QStringLiteral("MenuConfig"));
    MenuSelLingua = MenuConfig->addMenu(QStringLiteral("Lingua"));
    MenuSelLingua->setObjectName(QStringLiteral("MenuSelLingua"));
    MenuZoom = MenuConfig->addMenu(QStringLiteral("Zoom"));
    MenuZoom->setObjectName(QStringLiteral("MenuZoom"));
    MenuZoomDefault = MenuZoom->addAction(QStringLiteral("Default"), this, &TFormMain::MenuZoomDefaultClick);
    MenuZoomDefault->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    MenuZoomIn = MenuZoom->addAction(QStringLiteral("Zoom IN"), this, &TFormMain::MenuZoomInClick);
    MenuZoomIn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    MenuZoomOut = MenuZoom->addAction(QStringLiteral("Zoom OUT"), this, &TFormMain::MenuZoomOutClick);
    MenuZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    MenuTipoSoftware = MenuConfig->addMenu(QStringLiteral("Software"));
    MenuTipoSoftware->setObjectName(QStringLiteral("MenuTipoSoftware"));
    // The Software submenu is built but hidden.
    MenuTipoSoftware->menuAction()->setVisible(false);
    // The action group is exclusive, so checking one of Dask and Vorn unchecks the other. Both
    // share MenuSoftwareClick, and their data values 0 and 1 are what tell them apart.
    auto* software = new QActionGroup(MenuTipoSoftware);
    MenuDask = MenuTipoSoftware->addAction(QStringLiteral("Dask"), this, &TFormMain::MenuSoftwareClick);
    MenuVorn = MenuTipoSoftware->addAction(QStringLiteral("Vorn"), this, &TFormMain::MenuSoftwareClick);
    for (QAction* item : {MenuDask, MenuVorn}) {
        item->setCheckable(true);
        software->addAction(item);
    }
    MenuDask->setData(0);
    MenuVorn->setData(1);
    // Vorn is the item checked at start.
    MenuVorn->setChecked(true);

    MenuAiuto = bar->addMenu(QStringLiteral("&Aiuto"));
    MenuAiuto->setObjectName(QStringLiteral("MenuAiuto"));
    MenuAbout = MenuAiuto->addAction(QStringLiteral("About"), this, &TFormMain::MenuAboutClick);
    MenuAbout->setObjectName(QStringLiteral("MenuAbout"));

    FormPopupMenu = new QMenu(this);
    FormPopupMenu->setObjectName(QStringLiteral("FormPopupMenu"));
}

void TFormMain::CreateDialogs()
{
    // The dialogs are owned by the window through unique_ptr and are created once, then reused.
    SaveDialog = std::make_unique<TFileDialog>(this, TFileDialog::Save);
    SaveDialog->Title = QStringLiteral("Salva file di configurazione");
    OpenDialog = std::make_unique<TFileDialog>(this, TFileDialog::Open);
    OpenDialog->Title = QStringLiteral("Apri file di configurazione");
    OpenDialogFile = std::make_unique<TFileDialog>(this, TFileDialog::Open);
    OpenDialogPdf = std::make_unique<TFileDialog>(this, TFileDialog::Open);
    OpenDialogPdf->Title = QStringLiteral("Apri file pdf di istruzioni");
    // The pdf dialog gets pdf as its default extension, while OpenDialogFile keeps its defaults
    // here.
    OpenDialogPdf->DefaultExt = QStringLiteral("pdf");
}

// The background fills the client area and the bottom band keeps to its bottom edge.
void TFormMain::PlaceClientControls()
{
    // Example: with a client 700 pixels high and a 150-pixel band, the band is placed at y 550
    // across the full width. lower() keeps the background behind every other child.
    QWidget* client = centralWidget();
    ImageSfondo->setGeometry(client->rect());
    ImageSfondo->lower();
    PanelBottom->setGeometry(0, client->height() - PanelBottom->height(), client->width(), PanelBottom->height());
}

// ---- Constructor steps

void TFormMain::SetUpDataFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a writable documents location, the program folder serves as the data folder.
    if (documents.isEmpty()) {
        DataFolder = QString::fromStdString(ProgramFolder());
        return;
    }
    DataFolder = documents + QStringLiteral("/Velminj");
    QDir().mkpath(DataFolder); // a folder that cannot be made still names the data folder
}

void TFormMain::ShowSplash()
{
    Splash = new TFormSplash(this);
    Splash->SplashImage->setPixmap(ResourcePicture(12));
    Splash->adjustSize();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centres the splash on the primary screen: a 600 by 400 splash on a 1920 by 1080 screen goes
    // to 660, 340.
    Splash->move((screen.width() - Splash->width()) / 2, (screen.height() - Splash->height()) / 2);
    Splash->show();
    // repaint paints the splash at once, before the event loop gets to run.
    Splash->repaint();
}

void TFormMain::ApplyZoom()
{
    const int stored = StoredZoom();
    // A stored zoom outside the allowed range is clamped and written back, so the stored value is
    // corrected for the next start.
    const int zoom = ClampZoom(stored);
    if (zoom != stored)
        StoreZoom(zoom);
    // At the default zoom nothing is scaled.
    if (zoom == DefaultZoom)
        return;
    ScaleControls(centralWidget(), zoom);
    // The window scales by the percentage with integer division: a 1000-pixel width at zoom 125
    // becomes 1250.
    resize(width() * zoom / 100, height() * zoom / 100);
    PlaceClientControls();
}

void TFormMain::PlaceWindow()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // When CentredPlacement gives no position, the window is maximized instead of moved.
    if (const auto topLeft = CentredPlacement(screen->availableGeometry(), size()))
        move(*topLeft);
    else
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormMain::ShowWirelessIcon()
{
    // Only the height changes; x stays as CreateIndicators set it. The icon's bottom edge ends
    // PanelEcu->y() pixels above the top of the bottom band.
    ImageVix->move(ImageVix->x(), PanelBottom->y() - PanelEcu->y() - ImageVix->height());
    ComSerGas* protocol = StreamDati->Protocol();
    // The wireless icon is shown only when there is a protocol object and it has a wireless port.
    ImageVix->setVisible(protocol && protocol->HasWirelessPort());
    ImageVix->repaint();
}

// The customer variant's built-in configuration for the default off-line ECU fills the cache.
void TFormMain::LoadOfflineConfiguration()
{
    // The data module's I/O timer is stopped before the off-line defaults are loaded into the
    // session.
    StreamDati->TimerIO->stop();
    StreamDati->SetLiveRequest(1);
    EcuSession->LoadOfflineDefaults();
}

// ---- Events

bool TFormMain::event(QEvent* event)
{
    // Every window-message event is consumed here, including ids other than the two handled, and
    // never reaches the base class.
    if (TWindowMessageEvent* message = AsWindowMessage(event)) {
        if (message->Message == WM_ECU_STATUS)
            WMEcuStatus(message->WParam, message->LParam);
        else if (message->Message == WM_DEVICECHANGE)
            WMDeviceChange(message->WParam);
        return true;
    }
    return QMainWindow::event(event);
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then the background and band are re-placed against the new
    // client size before FormResize runs.
    QMainWindow::resizeEvent(event);
    PlaceClientControls();
    FormResize();
}

bool TFormMain::IsEcuConnected() const
{
    // With no protocol object the ECU counts as not connected.
    ComSerGas* protocol = StreamDati->Protocol();
    return protocol && protocol->IsConnected();
}

// A working window may be open: the connection runs under it. Anything else that waits for the
// installer or talks to the ECU further up the call stack holds it.
bool TFormMain::MayStartConnection() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    // Each condition has to hold: no nested modal run of this window, no wait window, no message
    // box or file dialog, and no data-module operation under way. A modal widget is allowed only
    // when it is a working window.
    return ModalDepth == 0 && !TFormAttesa::Active() && !MessageBoxOpen() && !TFileDialog::AnyOpen() &&
           !StreamDati->EcuOperationUnderWay() && (!modal || IsWorkingWindow(modal));
}
