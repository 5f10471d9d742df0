// TFormMain: the application's main window. It loads the off-line configuration while it is
// created, shows the splash on its first show, offers the picture buttons, menus and status bar,
// keeps the translated texts that its actions show, and opens and saves configuration files.
#pragma once

#include "EcuSession.h"
#include "LiveIndicators.h"
#include "LiveValues.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QKeySequence;
class QMenu;
class QTimer;
class QToolButton;
class TButtonImage;
class TCaptionPanel;
class TFileDialog;
class TFindEcuThread;
class TFormAttesa;
class TFormSplash;
class TStartingCursor;

class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormMain(QWidget* owner = nullptr);
    ~TFormMain() override;

    // False while a box, a file dialog or a modal window other than a working window waits for
    // the installer, while a wait window exists, and while this window or the data module is in
    // the middle of an operation: a queued "ECU found" must then not start the connection.
    bool MayStartConnection() const;

    // A further stored text of the actions, by its text id (empty until the first translation).
    QString StoredText(int id) const;

    // The folder of the configuration files: by the fuel of the configuration in memory.
    QString ConfigFolder() const;

    // Refreshes the configuration, firmware and fuel texts of both windows.
    void RefreshConfigStatus();

    // The session with the ECU that the windows run their on-line steps through.
    TEcuSession& Session() const { return *EcuSession; }
    // The running program's version as the ECU compares it: major << 8 | minor.
    static int ProgramNumber();

    // The text id of the protocol library's message entry (10 to 85) for the wireless manager.
    static int WirelessMessageTextId(int entry);

    // The configuration name that a saved file gives: its file name without folder and extension.
    static QString ConfigNameOfFile(const QString& fileName);
    // A configuration name as a plain file name: no folder parts.
    static QString PlainFileName(const QString& configName);

    // ---- Components
    QLabel* ImageSfondo = nullptr;
    TButtonImage* ButtonTara = nullptr;
    TButtonImage* ButtonConfig = nullptr;
    TButtonImage* ButtonDiagnosi = nullptr;
    TButtonImage* ButtonVisualizza = nullptr;
    TButtonImage* ButtonCarica = nullptr;
    TButtonImage* ButtonSalva = nullptr;
    TButtonImage* ButtonRiprogramma = nullptr;
    TButtonImage* ButtonTermina = nullptr;
    QLabel* LabelTara = nullptr;
    QLabel* LabelConfig = nullptr;
    QLabel* LabelDiagnosi = nullptr;
    QLabel* LabelVisualizza = nullptr;
    QLabel* LabelCarica = nullptr;
    QLabel* LabelSalva = nullptr;
    QLabel* LabelRiprogramma = nullptr;
    QLabel* LabelIstruzioni = nullptr;
    QWidget* PanelBottom = nullptr;
    QWidget* PanelRealTime = nullptr;
    QWidget* PanelStatusBar = nullptr;
    TCaptionPanel* PanelEcu = nullptr;
    TCaptionPanel* PanelConfig = nullptr;
    TCaptionPanel* PanelFirmware = nullptr;
    QToolButton* ImageVix = nullptr;
    QLabel* ImageREG = nullptr;
    QToolButton* ImageServiceOff = nullptr;
    QToolButton* ImageServiceOn = nullptr;
    QToolButton* ImageServiceOnAlrt = nullptr;
    QToolButton* ImageServiceOnPswdAlrt = nullptr;
    QToolButton* ImageServiceOnPswd = nullptr;
    QLabel* LabelEsclusioneInjGas = nullptr;
    // Captions of the live gauges on PanelRealTime.
    QLabel* LabelLambda = nullptr;
    QLabel* LabelLambda2 = nullptr;
    QLabel* LabelGiri = nullptr;
    QLabel* LabelInj = nullptr;
    QLabel* LabelInjBenz = nullptr;
    QLabel* LabelCorrGas = nullptr;
    QLabel* LabCorrGas = nullptr;
    QLabel* LabUnitCorrGas = nullptr;
    QLabel* LabelTempRid = nullptr;
    QLabel* LabelTempGas = nullptr;
    QLabel* LabelPress = nullptr;
    QLabel* LabelPressColl = nullptr;
    QLabel* LabCutoff = nullptr;
    QLabel* LabelError = nullptr;
    QLabel* LabelGplCng = nullptr;

    // ---- Live gauges
    // Values on PanelRealTime, each under its caption with its unit beside it.
    QLabel* LabGiri = nullptr;
    QLabel* LabApMot = nullptr;
    QLabel* LabApMotBenz = nullptr;
    QLabel* LabApMot2 = nullptr;
    QLabel* LabApMot2Benz = nullptr;
    QLabel* LabLambda = nullptr;
    QLabel* LabLambda2 = nullptr;
    QLabel* LabelUnitLambda2 = nullptr;
    QLabel* LabPressione = nullptr;
    QLabel* LabPressioneColl = nullptr;
    QLabel* LabTempGas = nullptr;
    QLabel* LabTempRid = nullptr;
    // Indicators: fuel in use, the fuel switch, tank level (reserve and quarters), ECU errors.
    QLabel* ImageGasFuel = nullptr;
    QLabel* ImagePetrolFuel = nullptr;
    QToolButton* ImageSwitch = nullptr;
    QLabel* ImageRiserva = nullptr;
    QLabel* ImageUnQuarto = nullptr;
    QLabel* ImageDueQuarti = nullptr;
    QLabel* ImageTreQuarti = nullptr;
    QLabel* ImageQuattroQuarti = nullptr;
    QToolButton* ImageError = nullptr;
    QLabel* ImageNotError = nullptr;
    // The live frame as the last tick decoded it; bank 2 keeps its values through a frame
    // without it.
    TLiveValues Live;

    QMenu* MenuFile = nullptr;
    QAction* MenuApri = nullptr;
    QAction* MenuSalva = nullptr;
    QAction* MenuSalvaEhcf = nullptr;
    QAction* MenuN1 = nullptr;
    QAction* MenuEsci = nullptr;
    QMenu* MenuCpu = nullptr;
    QAction* MenuStartPolling = nullptr;
    QAction* MenuStopPolling = nullptr;
    QAction* MenuN2 = nullptr;
    QAction* MenuConnetti = nullptr;
    QAction* MenuDisconnetti = nullptr;
    QMenu* MenuConfig = nullptr;
    QMenu* MenuSelLingua = nullptr;
    QMenu* MenuZoom = nullptr;
    QAction* MenuZoomDefault = nullptr;
    QAction* MenuZoomIn = nullptr;
    QAction* MenuZoomOut = nullptr;
    QMenu* MenuTipoSoftware = nullptr;
    QAction* MenuDask = nullptr;
    QAction* MenuVorn = nullptr;
    QMenu* MenuAiuto = nullptr;
    QAction* MenuAbout = nullptr;
    QMenu* FormPopupMenu = nullptr;

    QObject* MainActionList = nullptr; // owns the actions
    QAction* ActionStartPolling = nullptr;
    QAction* ActionStopPolling = nullptr;
    QAction* ActionConnetti = nullptr;
    QAction* ActionDisconnetti = nullptr;
    QAction* ActionProgramma = nullptr;
    QAction* ActionApri = nullptr;
    QAction* ActionSalva = nullptr;
    QAction* ActionFileEhcf = nullptr;
    QAction* ActionConf = nullptr;
    QAction* ActionDiagnosi = nullptr;
    QAction* ActionVisualizza = nullptr;
    QAction* ActionTara = nullptr;
    QAction* ActionResetDaPc = nullptr;
    QAction* ActionEsci = nullptr;

    std::unique_ptr<TFileDialog> SaveDialog;
    std::unique_ptr<TFileDialog> OpenDialog;
    std::unique_ptr<TFileDialog> OpenDialogFile;
    std::unique_ptr<TFileDialog> OpenDialogPdf;
    QTimer* TimerDati = nullptr;

    // ---- State
    QString DataFolder;
    TFormSplash* Splash = nullptr;
    TFindEcuThread* FindEcuThread = nullptr;
    bool ResetFromPc = false;
    unsigned DataTickCount = 0;

    // ---- Translated texts the actions show
    QString TextConfig;
    QString TextFirmware;
    QString TextConfigFiles;
    QString TextEcuConnected;
    QString TextEcuNotConnected;
    QString TextCng;
    QString TextLpg;
    QString TextVersion;
    QString TextNotAvailable;

public slots:
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void FormResize();
    void MenuZoomDefaultClick();
    void MenuZoomInClick();
    void MenuZoomOutClick();
    void MenuSoftwareClick();
    void MenuAboutClick();
    void MenuManualsClick();
    void ActionEsciExecute();
    void MainIdle();
    void PrepareSaveDialog();

    // Languages and texts.
    void MenuLinguaClick(QAction* item);
    void TranslateForm();

    // Configuration files.
    void ActionApriExecute();
    void ActionSalvaExecute();
    void ActionFileEhcfExecute();
    int AskSaveChanges();

    // Handlers whose work arrives with the ECU search, the connection, the status messages, the
    // live gauges, the firmware update and the window actions.
    void ActionStartPollingExecute();
    void ActionStopPollingExecute();
    void ImageVixClick();
    void ActionConnettiExecute();
    void ActionDisconnettiExecute();
    void WMEcuStatus(uintptr_t wParam, intptr_t lParam);
    void WMDeviceChange(uintptr_t wParam);
    void TimerDatiTimer();
    void ImageServiceClick();
    void ActionProgrammaExecute();
    void ActionConfExecute();
    void ActionDiagnosiExecute();
    void ActionVisualizzaExecute();
    void ActionTaraExecute();
    void ActionResetDaPcExecute();

    // ---- Live gauges
    void ImageSwitchClick();
    void ImageErrorClick();

public:
    // Shows the service image that the ECU's service record calls for and makes the firmware
    // update available only while the service countdown is off.
    void UpdateServiceIndicators();

private:
    void CreateLiveGauges();
    void ShowLiveFrame();
    void DecodeLiveFrame();
    void ShowLiveValues();
    void ShowLambdaProbes();
    void ShowErrorVerdict(TLiveIndicators::TErrorVerdict verdict);
    void ShowFuelAndLevel();
    void RunSlowCycle();
    void SetFirmwareUpdateAvailable(bool available);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Form data.
    void CreateForm();
    void CreatePictureButtons(QWidget* client);
    void CreateBottomPanel(QWidget* client);
    void CreateIndicators(QWidget* client);
    void CreateActions();
    void CreateMenus();
    void CreateDialogs();
    TButtonImage* PictureButton(QWidget* client, const char* name, QAction* action, int column, int row);
    QAction* MenuItemOf(QMenu* menu, QAction* action, const char* name, const QKeySequence& shortcut);
    QLabel* ButtonCaption(QWidget* client, const char* name, const QString& text, int column, int row);
    QAction* Action(const char* name, const QString& caption, void (TFormMain::*handler)());
    void PlaceClientControls();

    // Constructor steps.
    void SetUpDataFolder();
    void ShowSplash();
    void ApplyZoom();
    void PlaceWindow();
    void ShowWirelessIcon();
    void LoadOfflineConfiguration();

    // First show.
    void BuildLanguageMenus();
    void AddLanguageItems(QMenu* menu, QActionGroup* group, const QString& namePrefix);
    void ApplyStoredLanguage();
    void FadeSplash();
    void SetSplashAlpha(int alpha);

    // Texts.
    void TranslateControls();
    void FetchStoredTexts();
    void HandWirelessTextsToProtocol();
    void ShowEcuStatus(TCaptionPanel* panel, bool connected) const;
    // "Config: <name>" and the word for the fuel of the configuration in memory.
    QString ConfigCaption() const;
    // "Firmware: <major>.<minor>" of the connected ECU; empty without one.
    QString FirmwareCaption(bool connected) const;
    QString FuelCaption() const;
    void ShowConfigStatus(TCaptionPanel* config, TCaptionPanel* firmware, QLabel* gplCng) const;

    // Files.
    bool SaveConfiguration();
    QString DialogConfigFolder() const;
    QString ConfigFilterEntry(bool secondGroup, int ecuType) const;
    void ShowWaitWindow(const QString& text);
    void CloseWaitWindow();

    // On line.
    void StopSearch();
    void StartSearch();
    void ShowConnectionStage(TEcuSession::TStage stage, std::unique_ptr<TFormAttesa>& wait);
    void ConnectionFailed(TStartingCursor& cursor, TEcuSession::TOutcome outcome);
    void ShowConnectionError(TEcuSession::TOutcome outcome);
    void ShowSession(bool connected);
    void ShowConfigName();
    void ShowFuel();
    void EcuFound();
    void RetryEcuFound();

    // Windows opened from here, and the reset.
    void RunWindow(const std::function<void()>& show);
    QString WindowCaption() const;
    // Starts the data timer again, unless a window opened from here is open: that window polls
    // the ECU by itself, and its opener starts the timer once it has closed.
    void ResumeDataTimer();
    void ResetEcu();
    void ResetOffline();

    // Firmware update.
    class TFirmwareView;
    friend class TFirmwareView;
    void PrepareFirmwareDialog();
    void ShowFirmwareError(int textId, const QString& code);

    bool IsEcuConnected() const;
    int StoredZoom() const;
    void StoreZoom(int zoom);
    void ResizeForZoom(int zoom);

    std::unique_ptr<TEcuSession> EcuSession;
    std::map<int, QString> StoredTexts;
    int ModalDepth = 0;
    // Windows opened from here that are open now (each polls the ECU by itself).
    int WindowDepth = 0;
    bool Shown = false;
    bool StartCursorSet = false;
    bool EcuFoundPending = false;
};

// The main window, created at start-up right after the data module.
extern TFormMain* FormMain;
