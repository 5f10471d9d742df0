// The main window's frame: first show, closing, resizing, zoom, the About box and the manuals.
#include "FormMain.h"

#include "AboutBox.h"
#include "ButtonImage.h"
#include "CaptionPanel.h"
#include "Clock.h"
#include "FileDialog.h"
#include "FormSplash.h"
#include "MessageBox.h"
#include "ModalScope.h"
#include "ResourcePicture.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"
#include "SystemVersion.h"
#include "WindowZoom.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// 127 steps of 2 raise the splash's alpha from 0 to 254, one step every 10 ms, so the fade lasts
// about 1.27 s before FadeSplash sets the final 255.
constexpr int FadeSteps = 127;
constexpr int FadeStep = 2;
constexpr uint32_t FadeStepMs = 10;
// The splash stays fully opaque this long before it is closed, so FadeSplash keeps the window busy
// for about 3.3 s in all.
constexpr uint32_t SplashHoldMs = 2000;
// Option flag that decides, in FormShow, whether the three adaptivity labels are visible.
constexpr int AdaptivityOption = 25;

// Shown after the default zoom is restored, because the controls take a new zoom only at the next
// start.
const QString ZoomRestartText = QStringLiteral(
    "Per rendere effettivo il ripristino effettuato è necessario \nchiudere e riavviare il programma.");


} // namespace

// ---- First show

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Shown makes FormShow run on the first show only, so later shows, such as a restore after
    // minimising, do not rebuild the language menus or fade the splash again.
    if (Shown)
        return;
    Shown = true;
    FormShow();
}

void TFormMain::FormShow()
{
    SaveDialog->InitialDir = DataFolder;
    OpenDialog->InitialDir = DataFolder;
    OpenDialogFile->InitialDir = DataFolder + QStringLiteral("/Firmware");
    OpenDialogPdf->InitialDir = DataFolder + QStringLiteral("/Documents");

    // CreateLiveGauges creates these labels hidden, and only this flag reveals them.
    const bool adaptivity = StreamDati->GetOptionFlag(AdaptivityOption);
    for (QLabel* label : {LabelCorrGas, LabCorrGas, LabUnitCorrGas})
        label->setVisible(adaptivity);

    // The menus must exist before ApplyStoredLanguage, which chooses a language by triggering one
    // of the popup's items.
    BuildLanguageMenus();
    ApplyStoredLanguage();

    setWindowTitle(ResourceAppName());
    repaint();
    FadeSplash();
    // The flag is cleared so the start-up override cursor is restored only once, since each
    // restore pops one cursor from Qt's stack.
    if (StartCursorSet) {
        QApplication::restoreOverrideCursor();
        StartCursorSet = false;
    }
    // A zero-delay single shot runs MainIdle once the event loop regains control, after this first
    // show has finished.
    QTimer::singleShot(0, this, &TFormMain::MainIdle);
}

void TFormMain::BuildLanguageMenus()
{
    StreamDati->Translator->SetLanguage(0);
    // Each menu gets its own action group, which is exclusive by default in Qt, so checking one
    // language unchecks the others in that menu only.
    AddLanguageItems(FormPopupMenu, new QActionGroup(FormPopupMenu), QStringLiteral("MenuPopup"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click anywhere on the window opens the language popup at the cursor, converted to
    // screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { FormPopupMenu->popup(mapToGlobal(at)); });
    AddLanguageItems(MenuSelLingua, new QActionGroup(MenuSelLingua), QStringLiteral("MenuLingua"));
}

void TFormMain::AddLanguageItems(QMenu* menu, QActionGroup* group, const QString& namePrefix)
{
    TTranslator* translator = StreamDati->Translator;
    // The translator is switched to each language in turn, so after the loop it is left on the
    // last language listed.
    for (int i = 0; i < translator->MaxLanguages; ++i) {
        translator->SetLanguage(i);
        QAction* item = menu->addAction(translator->GetLanguageName(i));
        item->setObjectName(namePrefix + QString::number(i));
        item->setCheckable(true);
        // The index stored here is what MenuLinguaClick reads back to choose the language.
        item->setData(i);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { MenuLinguaClick(item); });
    }
}

// The stored language when it is one of the list, otherwise the translator's current one.
void TFormMain::ApplyStoredLanguage()
{
    const QList<QAction*> items = FormPopupMenu->actions();
    const int stored = StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Language"));
    // For example, a stored 2 with four items selects item 2, while a stored -1 or 7 falls back to
    // the translator's current language.
    const int index = stored >= 0 && stored < items.size() ? stored : StreamDati->Translator->Language;
    if (index >= 0 && index < items.size())
        items[index]->trigger();
}

// Platforms without window opacity (offscreen) would only warn at every step.
void TFormMain::SetSplashAlpha(int alpha)
{
    // The static is evaluated once, on the first call, and the platform does not change while the
    // program runs.
    static const bool hasOpacity = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (hasOpacity)
        Splash->setWindowOpacity(alpha / 255.0);
    // The fade runs without returning to the event loop, so the splash must be repainted
    // explicitly at every step.
    Splash->repaint();
}

void TFormMain::FadeSplash()
{
    if (!Splash)
        return;
    Splash->setFocus();
    int alpha = 0;
    for (int step = 0; step < FadeSteps; ++step) {
        alpha += FadeStep;
        SetSplashAlpha(alpha);
        Sleep(FadeStepMs);
    }
    SetSplashAlpha(255);
    Sleep(SplashHoldMs);
    Splash->close();
    // Setting the pointer to null after deleting makes any later call return at the null check.
    delete Splash;
    Splash = nullptr;
}

void TFormMain::MainIdle()
{
    repaint();
    ActionStartPollingExecute();
    repaint();
}

// ---- Closing

void TFormMain::closeEvent(QCloseEvent* event)
{
    // Closing is refused only when the save question is cancelled; otherwise the cleanup in
    // FormClose runs first.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TFormMain::FormCloseQuery()
{
    return AskSaveChanges() != IDCANCEL;
}

void TFormMain::FormClose()
{
    // The data timer is stopped first so that no tick polls the ECU while the connection is being
    // shut down.
    TimerDati->stop();
    ComSerGas* protocol = StreamDati->Protocol();
    if (protocol)
        protocol->SetNotifyWindow(nullptr);
    if (protocol && protocol->IsConnected())
        ActionDisconnetti->trigger();
    if (FindEcuThread) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        StopSearch();
        QApplication::restoreOverrideCursor();
    }
}

void TFormMain::ActionEsciExecute()
{
    // close() goes through closeEvent, so leaving from the menu still asks whether to save
    // changes.
    close();
}

// ---- Resizing and zoom

void TFormMain::FormResize()
{
    // Both images rest on a line half the ECU panel's height above PanelBottom; for example, with
    // PanelBottom at y 500 and a panel 40 high, that line is at 480.
    const int bottom = PanelBottom->y() - PanelEcu->height() / 2;
    ImageVix->move(ImageVix->x(), bottom - ImageVix->height());
    ImageREG->move(ImageREG->x(), bottom - ImageREG->height());
    for (TButtonImage* button : {ButtonTara, ButtonConfig, ButtonDiagnosi, ButtonVisualizza, ButtonCarica, ButtonSalva,
                                 ButtonRiprogramma, ButtonTermina})
        button->update();
}

int TFormMain::StoredZoom() const
{
    return StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("Zoom"));
}

void TFormMain::StoreZoom(int zoom)
{
    StreamDati->GasRegistryData->SetIntegerValue(QStringLiteral("Zoom"), zoom);
}

// The new size shows at once; the controls follow at the next start.
void TFormMain::ResizeForZoom(int zoom)
{
    const int clamped = ClampZoom(zoom);
    // Zoom is a percentage of the designed size; for example, 110 applied to 800×600 gives
    // 880×660, and the integer division drops any fraction.
    resize(clamped * DesignedWindowSize.width() / 100, clamped * DesignedWindowSize.height() / 100);
    StoreZoom(clamped);
}

void TFormMain::MenuZoomDefaultClick()
{
    resize(DesignedWindowSize);
    StoreZoom(DefaultZoom);
    TModalScope modal(ModalDepth);
    ShowMessageBox(this, ZoomRestartText, windowTitle(), MB_OK);
}

void TFormMain::MenuZoomInClick()
{
    // The stored value is clamped before the step, so a stored value outside the range starts from
    // its nearest end, and each click changes the zoom by one percent.
    ResizeForZoom(ClampZoom(StoredZoom()) + 1);
}

void TFormMain::MenuZoomOutClick()
{
    ResizeForZoom(ClampZoom(StoredZoom()) - 1);
}

void TFormMain::MenuSoftwareClick()
{
}

// ---- About box and manuals

void TFormMain::MenuAboutClick()
{
    TAboutBox box(this);
    box.setWindowTitle(windowTitle());
    box.ProductName->setText(windowTitle());
    box.AboutImage->setPixmap(ResourcePicture(11));
    // The buffer is zero-filled, so if nothing is written the text is empty and the box shows "not
    // available".
    wchar_t version[ExeFileVersionSize] = {};
    GetExeFileVersion(version, ExeFileVersionSize);
    const QString versionText = QString::fromWCharArray(version);
    box.Version->setText(TextVersion + u' ' + (versionText.isEmpty() ? QStringLiteral("not available") : versionText));
    TModalScope modal(ModalDepth);
    box.exec();
}

void TFormMain::MenuManualsClick()
{
    TModalScope modal(ModalDepth);
    if (OpenDialogPdf->Execute())
        QDesktopServices::openUrl(QUrl::fromLocalFile(OpenDialogPdf->FileName));
}
