// The configuration window's frame: its form data, construction, showing and closing, the page
// buttons, the keyboard, resizing, the menu commands and the window's own visibility rules.
#include "FormConfig.h"

#include "BalloonHint.h"
#include "ButtonImage.h"
#include "CaptionPanel.h"
#include "CodePage.h"
#include "ConfigBindings.h"
#include "ConfigTexts.h"
#include "ConfigVisibility.h"
#include "DrawGrid.h"
#include "FontColour.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "ProgramImages.h"
#include "StreamDati.h"
#include "TabAutoTar.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "TabCorrezioni.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"
#include "TabSensore.h"
#include "WindowZoom.h"
#include "WorkingWindow.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// The destructor sets this back to null when it still points at the window being destroyed.
TFormConfig* FormConfig = nullptr;

namespace {

// Period of TimerDati: FormShow starts it, while FormClose and RunMainAction stop it.
constexpr int TimerDatiMs = 50;
// The constructor gives the K-map grid 13 rows and 13 columns. FitKMapGrid later sizes it from the
// data module's map instead.
constexpr int KMapCells = 13;
// The emission grid starts with 13 columns and 2 rows. FormResize sets 5 rows before each fit.
constexpr int EmissionColumns = 13;
constexpr int EmissionRows = 2;
constexpr int EmissionRowsFitted = 5;
// Fractions of FittingWidth. With a 1000 px page stack the width is 952, so the K map is fitted to
// int(952 * 0.97) = 923 px and the emission grid to int(952 * 0.87) = 828 px.
constexpr double KMapWidthFactor = 0.97;
constexpr double EmissionWidthFactor = 0.87;
// Live request sent to the data module while the window is open. FormClose puts back
// TStreamDati::DefaultLiveRequest().
constexpr int LiveFrameRequest = 1;
// Index given to GetOptionFlag for the adaptivity check and for the visibility of the three
// gas-correction labels.
constexpr int AdaptivityOption = 25;
// Index given to GetOptionFlag whose result becomes the Cng input of the visibility rules.
constexpr int FuelOption = 1;
// Index given to GetOptionFlag whose result becomes the Monofuel input of the visibility rules.
constexpr int MonofuelOption = 0;
// Fixed height in pixels of each of the three status panels.
constexpr int StatusHeight = 32;
constexpr int PageMargin = 24; // the page's margin and the panel's frame on each side

const QColor StatusGrey(217, 217, 217);
// Caption colour of every page button except the one in front; MarkPageButton applies both
// colours.
const QColor ButtonCaptionNormal(Qt::white);
const QColor ButtonCaptionSelected(0, 0, 128);

// The page buttons by tag.
struct TPageButton
{
    // Becomes the button's object name.
    const char* Name;
    // Button text, read as UTF-8 because some captions carry accented letters.
    const char* Caption;
};
// The array index is the button's tag. It must match the order of the members in
// CreatePageButtons, the pages in PageOfTag and the buttons in MarkPageButton, or a button would
// show the wrong page.
constexpr TPageButton PageButtons[] = {{"ButtonCambio", "Parametri"},   {"ButtonLambda", "Lambda"},
                                       {"ButtonSensori", "Sensori"},     {"ButtonMappa", "Mappa"},
                                       {"ButtonBenzina", "Benzina/Gas"}, {"ButtonModifica", "Guidabilità"},
                                       {"ButtonCorrezioni", "Correzioni"}};

// Builds one grey status panel of fixed height, named so that it can be found by object name.
TCaptionPanel* StatusPanel(QWidget* owner, const char* name, const QString& caption)
{
    auto* panel = new TCaptionPanel(owner, caption);
    panel->setObjectName(QLatin1String(name));
    panel->SetColor(StatusGrey);
    panel->setFixedHeight(StatusHeight);
    return panel;
}

// Text entries take the space bar as a character; everywhere else it is the fuel switch.
bool IsTextEntry(const QWidget* widget)
{
    // Spin boxes count as text entries, so a space typed into them stays a character.
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

// ---- Form data

TFormConfig::TFormConfig(QWidget* owner) : QDialog(owner), Session(*StreamDati)
{
    setObjectName(QStringLiteral("FormConfig"));
    setWindowTitle(QStringLiteral("Configurazione veicolo"));
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    // The window starts at its designed size; ZoomAndPlace below may change that.
    resize(DesignedWindowSize);
    MinimiseApplicationAlong(this);
    MarkWorkingWindow(this);

    // A zero-margin, zero-spacing column: the menu bar, the page-button row, the page stack with
    // all the spare height, then the bottom panel.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateMenus();
    // Set as the layout's menu bar, so it sits above every row rather than in one.
    layout->setMenuBar(MainMenuConfig);
    auto* buttons = new QWidget(this);
    CreatePageButtons(buttons);
    layout->addWidget(buttons);
    CreatePages();
    layout->addWidget(PageControl, 1);
    PanelBottom = new QWidget(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    CreateBottomPanel(PanelBottom);
    layout->addWidget(PanelBottom);

    // The timer is created stopped; it runs only between FormShow and FormClose.
    TimerDati = new QTimer(this);
    TimerDati->setObjectName(QStringLiteral("TimerDati"));
    TimerDati->setInterval(TimerDatiMs);
    connect(TimerDati, &QTimer::timeout, this, &TFormConfig::TimerDatiTimer);
    BalloonHint = new TBalloonHint(this);

    ZoomAndPlace(this, StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Zoom")));
    // These first grid sizes last only until FormResize and FitKMapGrid size the grids again.
    TabKCoefficienti->DrawGridK->SetRowCount(KMapCells);
    TabKCoefficienti->DrawGridK->SetColCount(KMapCells);
    TabLambda->DrawGridEmissioni->SetColCount(EmissionColumns);
    TabLambda->DrawGridEmissioni->SetRowCount(EmissionRows);
    // Runs after every page and grid exists.
    BindEntries();
    // The first page, tag 0, starts in front, with its button marked.
    PageControl->setCurrentWidget(TabCambio);
    MarkPageButton(0);
}

TFormConfig::~TFormConfig()
{
    delete NoteKeys;
    // Removes the application-wide key filter, in case the window is destroyed while still open.
    SetKeyPreview(false);
    if (FormConfig == this)
        FormConfig = nullptr;
}

// The actions are held in QPointer, so one deleted elsewhere reads as null and RunMainAction skips
// its trigger.
void TFormConfig::LinkMainWindow(QWidget* mainWindow, QAction* open, QAction* save, QAction* reset)
{
    MainWindow = mainWindow;
    ActionApri = open;
    ActionSalva = save;
    ActionResetDaPc = reset;
}

void TFormConfig::CreateMenus()
{
    MainMenuConfig = new QMenuBar(this);
    MainMenuConfig->setObjectName(QStringLiteral("MainMenuConfig"));
    // Adds one action with an object name, an optional shortcut (empty means none) and an optional
    // handler. A null handler leaves the action unconnected.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TFormConfig::*handler)(),
                             const QKeySequence& shortcut = {}) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        // Every call below passes a handler, so each menu item is connected.
        if (handler)
            connect(action, &QAction::triggered, this, handler);
        return action;
    };
    MenuFile = MainMenuConfig->addMenu(QStringLiteral("File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    MenuCarica = item(MenuFile, "MenuCarica", QStringLiteral("Carica"), &TFormConfig::MenuCaricaClick);
    MenuSalva = item(MenuFile, "MenuSalva", QStringLiteral("Salva"), &TFormConfig::MenuSalvaClick);
    MenuFile->addSeparator();
    MenuEsci = item(MenuFile, "MenuEsci", QStringLiteral("Esci"), &TFormConfig::MenuEsciClick);
    MenuModifica = MainMenuConfig->addMenu(QStringLiteral("Modifica"));
    MenuModifica->setObjectName(QStringLiteral("MenuModifica"));
    MenuCopiaValue = item(MenuModifica, "MenuCopiaValue", QStringLiteral("Copia mappa"),
                          &TFormConfig::MenuCopiaTaraturaClick, QKeySequence::Copy);
    MenuIncollaValue = item(MenuModifica, "MenuIncollaValue", QStringLiteral("Incolla mappa"),
                            &TFormConfig::MenuIncollaTaraturaClick, QKeySequence::Paste);
    MenuUndoValue = item(MenuModifica, "MenuUndoValue", QStringLiteral("Undo mappa"), &TFormConfig::MenuUndoValueClick,
                         QKeySequence::Undo);
    MenuModifica->addSeparator();
    // Runs the same reset step as ButtonResetClick, through the main window's reset action.
    MenuAzzeraCentralina =
        item(MenuModifica, "MenuAzzeraCentralina", QStringLiteral("Azzera centralina"), &TFormConfig::ButtonResetClick);
    MenuAzzeraMappa = item(MenuModifica, "MenuAzzeraMappa", QStringLiteral("Azzera mappa"),
                           &TFormConfig::ButtonAzzeraMappaClick, QKeySequence(Qt::CTRL | Qt::Key_M));
}

// Builds the seven picture buttons in tag order and stores each in its member.
void TFormConfig::CreatePageButtons(QWidget* client)
{
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(8, 6, 8, 2);
    row->setSpacing(4);
    TButtonImage** const members[] = {&ButtonCambio, &ButtonLambda, &ButtonSensori, &ButtonMappa,
                                      &ButtonBenzina, &ButtonModifica, &ButtonCorrezioni};
    for (int tag = 0; tag < int(std::size(PageButtons)); ++tag) {
        auto* button = new TButtonImage(client);
        button->setObjectName(QLatin1String(PageButtons[tag].Name));
        // Every button calls the same slot; ButtonCambioClick reads this property from sender() to
        // learn which page to show.
        button->setProperty("Tag", tag);
        button->SetPictureSelected(ProgramImage(QStringLiteral("PageButton.Selected")));
        button->SetPictureNotSelected(ProgramImage(QStringLiteral("PageButton.NotSelected")));
        button->SetPictureFocused(ProgramImage(QStringLiteral("PageButton.Focused")));
        button->SetTransparent(true);
        button->SetCaptionCenter(true);
        button->SetCaptionTop(8);
        button->SetCaption(QString::fromUtf8(PageButtons[tag].Caption));
        // Fixed to the unselected picture's size, so the layout never stretches the artwork.
        button->setFixedSize(button->PictureNotSelected().size());
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, ButtonCaptionNormal);
        button->setPalette(palette);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, &TFormConfig::ButtonCambioClick);
        row->addWidget(button);
        *members[tag] = button;
    }
    // The stretch keeps the buttons packed to the left.
    row->addStretch();
    // Hidden in the form data; the visibility rules show it.
    ButtonCorrezioni->hide();
}

// Creates the seven pages, then the logo, the map grids and the page handlers. The latter two need
// the pages to exist.
void TFormConfig::CreatePages()
{
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabCambio = new TTabCambio(PageControl);
    TabLambda = new TTabLambda(PageControl);
    TabSensore = new TTabSensore(PageControl);
    TabKCoefficienti = new TTabKCoefficienti(PageControl);
    TabBenzina = new TTabBenzina(PageControl);
    TabAutoTar = new TTabAutoTar(PageControl);
    TabCorrezioni = new TTabCorrezioni(PageControl);
    // Pages are added in tag order, so the stack index equals the tag.
    for (int tag = 0; tag < int(std::size(PageButtons)); ++tag)
        PageControl->addWidget(PageOfTag(tag));
    // Parented to the first page for now; FormResize moves the logo onto whichever page is in
    // front.
    ImageLogoReg = new QLabel(TabCambio);
    ImageLogoReg->setObjectName(QStringLiteral("ImageLogoReg"));
    ImageLogoReg->setPixmap(ProgramImage(QStringLiteral("ImageREG")));
    ImageLogoReg->setFixedSize(ImageLogoReg->pixmap().size());
    SetUpMapGrids();
    SetUpPageHandlers();
}

// Each page's loader and handlers are set up by the page's own file.
void TFormConfig::SetUpPageHandlers()
{
    SetUpTabCambio();
    SetUpTabLambda();
    SetUpTabSensore();
    SetUpTabKCoefficienti();
    SetUpTabBenzina();
    SetUpTabAutoTar();
    SetUpTabCorrezioni();
}

// The live panel sits above the status bar.
void TFormConfig::CreateBottomPanel(QWidget* client)
{
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    PanelRealTime = new QWidget(client);
    PanelRealTime->setObjectName(QStringLiteral("PanelRealTime"));
    CreateLivePanel();
    column->addWidget(PanelRealTime);

    PanelStatusBar = new QWidget(client);
    PanelStatusBar->setObjectName(QStringLiteral("PanelStatusBar"));
    PanelEcu = StatusPanel(PanelStatusBar, "PanelEcu", QStringLiteral("  Centralina NON connessa"));
    PanelConfig = StatusPanel(PanelStatusBar, "PanelConfig", QStringLiteral("  Config:"));
    PanelFirmware = StatusPanel(PanelStatusBar, "PanelFirmware", QStringLiteral("  Firmware:"));
    auto* statusBar = new QHBoxLayout(PanelStatusBar);
    statusBar->setContentsMargins(0, 0, 0, 0);
    statusBar->setSpacing(0);
    statusBar->addWidget(PanelEcu, 1);
    // Stretch factors of 1:2:1 give the configuration panel half of the bar's width.
    statusBar->addWidget(PanelConfig, 2);
    statusBar->addWidget(PanelFirmware, 1);
    column->addWidget(PanelStatusBar);
}

// Built from the members on each call, so it returns null for every tag until CreatePages has run.
TConfigPage* TFormConfig::PageOfTag(int tag) const
{
    TConfigPage* const pages[] = {TabCambio, TabLambda, TabSensore, TabKCoefficienti,
                                  TabBenzina, TabAutoTar, TabCorrezioni};
    // Example: tag 3 gives TabKCoefficienti; tag 7 or -1 gives null.
    return tag >= 0 && tag < int(std::size(pages)) ? pages[tag] : nullptr;
}

// ---- Showing and closing

void TFormConfig::showEvent(QShowEvent* event)
{
    // The Open flag runs FormShow once per opening, not on every further show event while the
    // window is open.
    QDialog::showEvent(event);
    if (!Open) {
        Open = true;
        FormShow();
    }
}

// Fills the lists and loads the option checks. It then computes the map bounds, applies the
// visibility rules, shows the page in front and hands the live traffic from the data module's IO
// timer to TimerDati.
void TFormConfig::FormShow()
{
    FillCylinderList();
    FillLambdaTypeList();
    // Set so that the check boxes' click handlers, fired by setChecked, write nothing to the ECU.
    LoadingControls = true;
    // Each pair is a check box and its index into GetOptionFlag2.
    const std::pair<QCheckBox*, int> secondSet[] = {
        {TabAutoTar->CheckAzzeraErroriObd, 4}, {TabAutoTar->CheckAzzeraBlackListObd, 7},
        {TabAutoTar->CheckTagliaExtraIniettate, 0}, {TabCambio->CheckPartenzaGasCaldo, 1},
        {TabCambio->CheckValvetronik, 2}, {TabCambio->CheckStartAndStop, 12}, {TabCambio->CheckMultiAir, 3}};
    for (const auto& [check, option] : secondSet)
        check->setChecked(StreamDati->GetOptionFlag2(option));
    TabAutoTar->CheckAdattativita->setChecked(StreamDati->GetOptionFlag(AdaptivityOption));
    LoadingControls = false;
    // The bounds are computed before the visibility rules and the page loader, which may draw the
    // grids.
    UpdateSecondBankControls();
    ComputeKMapBounds();
    ComputeEmissionBounds();
    ComputeSplitFuelBounds();
    ApplyVisibilityRules();
    // Restarts the tick counter, so the periodic blinking and reads begin from zero at each
    // opening.
    TickCount = 0;
    const bool adaptivity = StreamDati->GetOptionFlag(AdaptivityOption);
    // The gas-correction labels are shown only when the adaptivity option is on.
    for (QLabel* label : {LabelCorrGas, LabCorrGas, LabUnitCorrGas})
        label->setVisible(adaptivity);
    ShowActivePage();
    // The live request changes and the data module's IO timer stops before this window's own timer
    // starts. FormClose undoes all three.
    StreamDati->SetLiveRequest(LiveFrameRequest);
    StreamDati->TimerIO->stop();
    TimerDati->start();
    SetKeyPreview(true);
    // Undoes one level of override cursor if one is active.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// QDialog routes accept, reject and close() through done, so FormClose runs once per opening
// whichever way the window ends.
void TFormConfig::done(int result)
{
    if (Open) {
        Open = false;
        FormClose();
    }
    QDialog::done(result);
}

// Reverses FormShow: stops the tick, removes the key filter, hides the hint and hands live traffic
// back to the data module's timer.
void TFormConfig::FormClose()
{
    TimerDati->stop();
    SetKeyPreview(false);
    BalloonHint->hide();
    // The K-map undo history does not outlive the opening it was made in.
    EmptyUndoSnapshots();
    StreamDati->SetLiveRequest(TStreamDati::DefaultLiveRequest());
    StreamDati->TimerIO->start();
}

// Does nothing when the widget in front is not a TConfigPage.
void TFormConfig::ShowActivePage()
{
    if (auto* page = qobject_cast<TConfigPage*>(PageControl->currentWidget()))
        ShowPage(page);
}

// A page comes to front: its bound entries show their variables, then its own loader runs.
void TFormConfig::ShowPage(TConfigPage* page)
{
    // Only bindings with SharedCommit whose control is found on this page are loaded. A negative
    // DataIndex selects the plain variable, any other value the indexed one.
    LoadingControls = true;
    for (const TConfigBinding& binding : ConfigBindings()) {
        auto* entry = page->findChild<TNumericEdit*>(QLatin1String(binding.Control));
        if (!entry || !binding.SharedCommit)
            continue;
        entry->SetValue(binding.DataIndex < 0 ? StreamDati->GetVariable(binding.DataCode)
                                              : StreamDati->GetVariableIndexed(binding.DataCode, binding.DataIndex));
    }
    LoadingControls = false;
    // The page's own loader runs last, after the bound entries have been filled.
    page->PageShow();
}

// ---- Pages

void TFormConfig::ButtonCambioClick()
{
    // With no sender, as in a direct call, it falls back to tag 0.
    SelectPage(sender() ? sender()->property("Tag").toInt() : 0);
}

// An unknown tag leaves the page in front unchanged, yet MarkPageButton still runs. For example,
// tag 9 leaves all seven buttons unselected.
void TFormConfig::SelectPage(int tag)
{
    if (TConfigPage* page = PageOfTag(tag)) {
        PageControl->setCurrentWidget(page);
        ShowPage(page);
    }
    // Marking and refitting follow the page change, so the grids fit the page now in front.
    MarkPageButton(tag);
    FormResize();
}

// The page button of the page in front stands out: selected, with a navy caption.
void TFormConfig::MarkPageButton(int tag)
{
    // Exactly one button is selected when the tag is 0..6; any other tag selects none.
    TButtonImage* const buttons[] = {ButtonCambio, ButtonLambda, ButtonSensori, ButtonMappa,
                                     ButtonBenzina, ButtonModifica, ButtonCorrezioni};
    for (int i = 0; i < int(std::size(buttons)); ++i) {
        buttons[i]->SetSelected(i == tag);
        QPalette palette = buttons[i]->palette();
        palette.setColor(QPalette::ButtonText, i == tag ? ButtonCaptionSelected : ButtonCaptionNormal);
        buttons[i]->setPalette(palette);
    }
}

// ---- Keyboard

void TFormConfig::SetKeyPreview(bool on)
{
    // Installed on the application, so key events bound for any child widget reach eventFilter
    // first.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TFormConfig::eventFilter(QObject* watched, QEvent* event)
{
    // Every event other than key presses and releases goes on unchanged.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // The filter is application-wide, so keys for other windows, including dialogs opened over
    // this one, are left alone. So are keys arriving while this window is hidden.
    if (!widget || widget->window() != this || !isVisible())
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Example: holding the space bar on a combo box toggles the fuel once. Auto-repeat presses and
    // the release are swallowed without switching.
    if (key->key() == Qt::Key_Space && !IsTextEntry(widget)) {
        // The switch runs on the press; the release must not reach the focused control either.
        if (type == QEvent::KeyPress && !key->isAutoRepeat())
            ImageSwitchClick();
        return true;
    }
    // Other key releases pass through untouched.
    if (type != QEvent::KeyPress)
        return false;
    // Escape closes the window, which leads through done to FormClose.
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    // Return or Enter on any check box goes to CheckTpsBlocKeyPress and is consumed.
    auto* check = qobject_cast<QCheckBox*>(widget);
    if (check && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        CheckTpsBlocKeyPress(check);
        return true;
    }
    return false;
}

// ---- Resizing

void TFormConfig::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFormConfig::FormResize()
{
    // Returns early when called before the page stack exists.
    if (!PageControl)
        return;
    if (QWidget* page = PageControl->currentWidget()) {
        // Example: on a 900×600 page a 100×40 logo moves to (788, 552), keeping it 12 px from the
        // right and 8 px from the bottom of the page in front.
        ImageLogoReg->setParent(page);
        ImageLogoReg->move(page->width() - ImageLogoReg->width() - 12, page->height() - ImageLogoReg->height() - 8);
        ImageLogoReg->show();
        ImageLogoReg->raise();
    }
    TDrawGrid* emissions = TabLambda->DrawGridEmissioni;
    // The emission grid is set to 13 columns and 5 rows on every resize, before it is fitted.
    emissions->SetColCount(EmissionColumns);
    emissions->SetRowCount(EmissionRowsFitted);
    emissions->Fit(static_cast<int>(FittingWidth() * EmissionWidthFactor));
    FitKMapGrid();
    // These grids fit with no width given.
    for (TDrawGrid* grid : {TabCorrezioni->DrawGridTempRid, TabCorrezioni->DrawGridTempGas, TabBenzina->DrawGridSplitFuel})
        grid->Fit();
}

// The width the wide grids are fitted to: a page's full-width panel, as laid out on the page in
// front (the pages behind it are laid out only once shown).
int TFormConfig::FittingWidth() const
{
    // Example: a 1000 px page stack gives 1000 − 2·24 = 952 px.
    return PageControl->width() - 2 * PageMargin;
}

void TFormConfig::FitKMapGrid()
{
    TDrawGrid* grid = TabKCoefficienti->DrawGridK;
    // One more row and column than the data module's map. For example, a 12×12 map gives a 13×13
    // grid.
    grid->SetRowCount(StreamDati->GetKMapRows() + 1);
    grid->SetColCount(StreamDati->GetKMapColumns() + 1);
    grid->Fit(static_cast<int>(FittingWidth() * KMapWidthFactor));
}

// ---- Menu commands

// The menu commands run a main window's action with the timer stopped: the action may run a long
// transfer that pumps messages. Afterwards the window takes the axes the action may have changed
// and shows the page in front again.
void TFormConfig::RunMainAction(QAction* action, TMenuStep step)
{
    // The timer stays stopped for the whole step and restarts at its end.
    TimerDati->stop();
    // Load and Reset empty the undo history before the action runs. Save keeps it.
    if (step != TMenuStep::KeepUndo)
        EmptyUndoSnapshots();
    if (action)
        action->trigger();
    // Only Reset re-applies the visibility rules and rebuilds the caption: the main window's
    // title, " - ", the translated configuration text, ": ", then the configuration name converted
    // from Windows-1252.
    if (step == TMenuStep::Reset) {
        ApplyVisibilityRules();
        setWindowTitle((MainWindow ? MainWindow->windowTitle() : QString()) + QStringLiteral(" - ") +
                       StreamDati->Translator->GetString(TConfigTexts::Config) + QStringLiteral(": ") +
                       FromWindows1252(StreamDati->GetConfigName()));
    }
    // The bounds are recomputed on every path, since the action may have changed the axes.
    ComputeKMapBounds();
    ComputeEmissionBounds();
    ComputeSplitFuelBounds();
    // Save leaves the K-map grid's size as it is; Load and Reset size it again from the map now in
    // memory.
    if (step != TMenuStep::KeepUndo)
        FitKMapGrid();
    ShowActivePage();
    // Brings this window back to the front after the action.
    raise();
    activateWindow();
    TimerDati->start();
}

void TFormConfig::MenuCaricaClick()
{
    RunMainAction(ActionApri, TMenuStep::Load);
}

// Saving keeps the undo history.
void TFormConfig::MenuSalvaClick()
{
    RunMainAction(ActionSalva, TMenuStep::KeepUndo);
}

void TFormConfig::ButtonResetClick()
{
    RunMainAction(ActionResetDaPc, TMenuStep::Reset);
}

void TFormConfig::MenuEsciClick()
{
    close();
}

// ---- Visibility rules

void TFormConfig::ApplyVisibilityRules()
{
    // The inputs come from the data module, plus the return-to-petrol check box's current state.
    // TConfigVisibility::Of turns them into the flags used below.
    TConfigVisibility::TInputs in;
    in.EcuType = StreamDati->EcuType;
    in.Monofuel = StreamDati->GetOptionFlag(MonofuelOption);
    in.Cng = StreamDati->GetOptionFlag(FuelOption);
    in.ChangeoverMode = StreamDati->GetChangeoverMode();
    in.ReturnToPetrolChecked = TabCambio->CheckRitornoBenzina->isChecked();
    const TConfigVisibility v = TConfigVisibility::Of(in);

    TabLambda->PanelEmissioni->setVisible(v.Emissions);
    TabLambda->DrawGridEmissioni->setVisible(v.Emissions);
    TabLambda->PanelObdLambda->setVisible(v.Emissions);
    // Shown unconditionally here, undoing the hide done at creation.
    ButtonCorrezioni->show();
    ButtonBenzina->setEnabled(v.PetrolPageEnabled);
    ButtonLambda->setEnabled(true);
    QWidget* front = PageControl->currentWidget();
    // When the rules leave the Lambda and petrol pages and one of them is in front, the first page
    // takes its place.
    if (v.LeaveLambdaAndPetrolPages && (front == TabBenzina || front == TabLambda))
        SelectPage(0);

    TTabCambio* c = TabCambio;
    const auto show = [](bool visible, std::initializer_list<QWidget*> controls) {
        for (QWidget* control : controls)
            control->setVisible(visible);
    };
    show(v.Reducer, {c->LabelRiduttore, c->ComboRiduttore});
    show(true, {c->LabelCambio, c->ComboCambio});
    show(v.ChangeoverRpm, {c->LabelGiriCambio, c->EditGiriCambio});
    show(v.ChangeoverTemperature, {c->LabelTempRiduttore, c->EditTempRiduttore});
    show(v.MinimumDelay, {c->LabelRitardoCambio, c->EditRitMin});
    show(v.Priming, {c->LabelCicchetto, c->EditCicchetto});
    show(true, {c->EditNoteConfig});
    show(true, {c->CheckTempGasBassa});
    show(true, {c->LabelRitardoAttivazioneIniettori, c->EditRitardoAttivazioneIniettori});
    show(v.LambdaType, {TabLambda->LabelTipoLambda, TabLambda->ComboTipoLambda});
    show(true, {TabLambda->PanelRientroCutoff});
    show(v.ReturnToPetrolCheck, {c->CheckRitornoBenzina});
    show(v.ReturnToPetrolDelay, {c->LabelRitornoBenzina, c->EditRitornoBenzina});
    show(v.Banks, {TabKCoefficienti->PanelBancata1, TabKCoefficienti->PanelBancata2});
    show(true, {TabBenzina->PanelSplitFuel});
    show(v.Obd, {TabAutoTar->PanelObd});
    show(true, {TabAutoTar->CheckAzzeraErroriObd, TabAutoTar->CheckAzzeraBlackListObd});
    show(true, {TabAutoTar->PanelSmagrimento});
    // The reducer-temperature entry gets the −40..120 range each time the rules run.
    c->EditTempRiduttore->SetMinValue(-40);
    c->EditTempRiduttore->SetMaxValue(120);

    TTabAutoTar* a = TabAutoTar;
    a->PanelSmagrimento->setEnabled(v.LeaningEnabled);
    // The leaning label and entry are drawn black when enabled and FontGrey otherwise. The
    // enrichment label below follows the same rule.
    for (QWidget* font : {static_cast<QWidget*>(a->LabelSmagrimento), static_cast<QWidget*>(a->EditSmagrimento)})
        SetFontColour(font, v.LeaningEnabled ? Qt::black : FontGrey);
    a->PanelArricchimentoAcc->setEnabled(v.EnrichmentEnabled);
    SetFontColour(a->LabelArricchimento, v.EnrichmentEnabled ? Qt::black : FontGrey);
    // Refits the grids to the pages as they are now shown.
    FormResize();
}
