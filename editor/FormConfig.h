// TFormConfig: the configuration window, in which the installer edits the ECU configuration held by
// the data module while the engine runs. It is created once at start-up and shown modally by the
// main window. Its seven pages sit on a page stack chosen by picture buttons; its live panel and
// the operating-point cursors follow the ECU's live frame on a 50 ms timer; the numeric entries
// bound to a variable of the data module commit through one shared path with a read-back.
#pragma once

#include "CursorAxis.h"
#include "EcuSession.h"
#include "LiveValues.h"
#include "MapGridRules.h"
#include "ObdStatusBlock.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPainter;
class QStackedWidget;
class QTimer;
class QToolButton;
class TBalloonHint;
class TButtonImage;
class TCaptionPanel;
class TConfigPage;
class TDrawGrid;
class TFormModificaMappa;
class TNumericEdit;
class TTabAutoTar;
class TTabBenzina;
class TTabCambio;
class TTabCorrezioni;
class TTabKCoefficienti;
class TTabLambda;
class TTabSensore;

class TFormConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TFormConfig(QWidget* owner = nullptr);
    ~TFormConfig() override;

    // The main window's actions that the menu commands run, and the window whose caption heads
    // this one's; the main window hands them over once.
    void LinkMainWindow(QWidget* mainWindow, QAction* open, QAction* save, QAction* reset);
    // Shows the diagnosis window modally, owned by this window and under its caption; the main
    // window sets it.
    std::function<void(QWidget* owner, const QString& caption)> OpenDiagnosis;

    // Runs the show handler of the page in front, so that it shows the values now in memory.
    void ShowActivePage();
    void ShowPage(TConfigPage* page);

    // ---- Pages and page buttons
    QStackedWidget* PageControl = nullptr;
    TTabCambio* TabCambio = nullptr;
    TTabLambda* TabLambda = nullptr;
    TTabSensore* TabSensore = nullptr;
    TTabKCoefficienti* TabKCoefficienti = nullptr;
    TTabBenzina* TabBenzina = nullptr;
    TTabAutoTar* TabAutoTar = nullptr;
    TTabCorrezioni* TabCorrezioni = nullptr;
    TButtonImage* ButtonCambio = nullptr;
    TButtonImage* ButtonLambda = nullptr;
    TButtonImage* ButtonSensori = nullptr;
    TButtonImage* ButtonMappa = nullptr;
    TButtonImage* ButtonBenzina = nullptr;
    TButtonImage* ButtonModifica = nullptr;
    TButtonImage* ButtonCorrezioni = nullptr;
    QLabel* ImageLogoReg = nullptr;
    // The page of a page button's tag (0..6), null for any other tag.
    TConfigPage* PageOfTag(int tag) const;

    // ---- Menus
    QMenuBar* MainMenuConfig = nullptr;
    QMenu* MenuFile = nullptr;
    QAction* MenuCarica = nullptr;
    QAction* MenuSalva = nullptr;
    QAction* MenuEsci = nullptr;
    QMenu* MenuModifica = nullptr;
    QAction* MenuCopiaValue = nullptr;
    QAction* MenuIncollaValue = nullptr;
    QAction* MenuUndoValue = nullptr;
    QAction* MenuAzzeraCentralina = nullptr;
    QAction* MenuAzzeraMappa = nullptr;

    // ---- Bottom panel: status bar and live panel
    QWidget* PanelBottom = nullptr;
    QWidget* PanelStatusBar = nullptr;
    TCaptionPanel* PanelEcu = nullptr;
    TCaptionPanel* PanelConfig = nullptr;
    TCaptionPanel* PanelFirmware = nullptr;
    QWidget* PanelRealTime = nullptr;
    QLabel* LabelGplCng = nullptr;
    QLabel* LabelGiri = nullptr;
    QLabel* LabelLambda = nullptr;
    QLabel* LabelLambda2 = nullptr;
    QLabel* LabelInj = nullptr;
    QLabel* LabelInjBenz = nullptr;
    QLabel* LabelPress = nullptr;
    QLabel* LabelPressColl = nullptr;
    QLabel* LabelTempGas = nullptr;
    QLabel* LabelTempRid = nullptr;
    QLabel* LabelCorrGas = nullptr;
    QLabel* LabelError = nullptr;
    QLabel* LabGiri = nullptr;
    QLabel* LabApMot = nullptr;
    QLabel* LabApMotBenz = nullptr;
    QLabel* LabApMot2 = nullptr;
    QLabel* LabApMot2Benz = nullptr;
    QLabel* LabLambda = nullptr;
    QLabel* LabLambda2 = nullptr;
    QLabel* LabPressione = nullptr;
    QLabel* LabPressioneColl = nullptr;
    QLabel* LabTempGas = nullptr;
    QLabel* LabTempRid = nullptr;
    QLabel* LabCorrGas = nullptr;
    QLabel* LabUnitCorrGas = nullptr;
    QLabel* LabCutoff = nullptr;
    QLabel* ImagePetrolFuel = nullptr;
    QLabel* ImageGasFuel = nullptr;
    QToolButton* ImageSwitch = nullptr;
    QLabel* ImageRiserva = nullptr;
    QLabel* ImageUnQuarto = nullptr;
    QLabel* ImageDueQuarti = nullptr;
    QLabel* ImageTreQuarti = nullptr;
    QLabel* ImageQuattroQuarti = nullptr;
    QToolButton* ImageError = nullptr;
    QLabel* ImageNotError = nullptr;

    QTimer* TimerDati = nullptr;
    TBalloonHint* BalloonHint = nullptr;

    // ---- State shared with the pages
    // Set while the window writes controls from the data module, so that their handlers write
    // nothing to the ECU.
    bool LoadingControls = false;
    // The K-map undo history, newest first: each block the 144 cells before a change.
    std::vector<std::vector<int32_t>> UndoSnapshots;
    // A lambda-type change waits for the next tick to write its defaults.
    bool LambdaDefaultsPending = false;

    // ---- Map grids
    // The one cell dialog of every grid, created with the window.
    TFormModificaMappa* FormModificaMappa = nullptr;
    std::unique_ptr<TKMapRules> KMapRules;
    std::unique_ptr<TEmissionRules> EmissionRules;
    std::unique_ptr<TTempCorrectionRules> GasTempRules;
    std::unique_ptr<TTempCorrectionRules> ReducerTempRules;
    std::unique_ptr<TSplitFuelRules> SplitFuelRules;
    // The K map's colour range.
    int KMapMin() const;
    int KMapMax() const;

    // ---- Live values of the last decoded frame
    TLiveValues Live; // bank 2 keeps its values through a frame without it
    // Counts the ticks 0..100: blinking and OBD reads off their pages every 6th, errors every 20th.
    unsigned TickCount = 0;
    // The petrol ECU's OBD status block of the last read.
    TObdStatusBlock Obd;

    // ---- Operating-point cursors
    // The ball's centre in client pixels of the K-map or emission grid, whichever is in front.
    int CursorX = 0;
    int CursorY = 0;
    static constexpr int KMapRedrawTicks = 50;
    unsigned KMapCursorRpm = 0;
    double KMapCursorTime = 0;
    int KMapRedrawCount = KMapRedrawTicks;
    unsigned EmissionCursorRpm = 0;
    int EmissionCursorPressure = 0;
    double EmissionCursorTime = 0;
    int GasTempColumn = 0;
    int ReducerTempColumn = 0;
    int SplitFuelColumn = 0;
    uint8_t GasTempColumnRaw = 0;
    uint8_t ReducerTempColumnRaw = 0;
    int SplitFuelGasPressure = 0;
    int SplitFuelMapPressure = 0;
    // Cell bounds of the maps in force (recomputed when their axes or size change).
    TCursorAxis KMapRpmAxis;
    TCursorAxis KMapTimeAxis;
    TCursorAxis EmissionRpmAxis;
    TCursorAxis EmissionPressureAxis;
    std::vector<double> SplitFuelBounds;

    // ---- Texts kept by the translation
    QString TextUnitVolt;
    QString TextUnitDegrees;
    QString TextUnitSeconds;
    QString TextUnitBar;
    QString TextUnitRpm;
    QString TextUnitMs;
    QString TextNotAvailable;
    // A kept prompt or message by its text id; empty until the first translation.
    QString StoredText(int id) const;

public slots:
    void TranslateForm();
    void FormShow();
    void FormClose();
    void FormResize();
    void ButtonCambioClick();
    void SelectPage(int tag);
    void EditRifLambdaKeyPress(QObject* sender, QChar& key);
    void EditGiriCambioEnter(QObject* sender);
    void EditGiriCambioExit(QObject* sender);
    void CheckTpsBlocKeyPress(QCheckBox* check);
    void ImageSwitchClick();
    void ImageErrorClick();
    void MenuCaricaClick();
    void MenuSalvaClick();
    void MenuEsciClick();
    void ButtonResetClick();
    void TimerDatiTimer();
    // Map grids and map commands.
    void EditKMapCells();
    void EditEmissionThresholds();
    void EditGasTempCorrections();
    void EditReducerTempCorrections();
    void EditSplitFuelCells();
    void UpdateKMapColourRange();
    void MenuCopiaTaraturaClick();
    void MenuIncollaTaraturaClick();
    void MenuUndoValueClick();
    void ButtonAzzeraMappaClick();
    void CheckSplitFuelClick();

public:
    void ApplyVisibilityRules();
    void ComputeKMapBounds();
    void ComputeEmissionBounds();
    void ComputeSplitFuelBounds();
    void UpdateKMapCursor();
    void UpdateEmissionCursor();
    void UpdateGasTempColumn();
    void UpdateReducerTempColumn();
    void UpdateSplitFuelColumn();

    // Grid events: a double-click at a client point, a key before the grid moves its cell.
    void DrawGridKDblClick(const QPoint& point);
    void DrawGridEmissioniDblClick(const QPoint& point);
    void DrawGridKKeyDown(TDrawGrid* grid, int key, Qt::KeyboardModifiers modifiers);
    // Replaces the ECU's calibration with the variant's built-in one under the wait window (the
    // caller asked and wrote its setting); the wait window is gone on every path.
    TEcuSession::TReloadResult ReloadDefaultCalibration(const TEcuSession::TReloadVariant& variant,
                                                        const std::function<void()>& before = {},
                                                        const std::function<void()>& after = {});

    // ---- Page loaders and handlers, each page in its own file (FormConfig<Page>.cpp)
    void SetUpPageHandlers();
    // Changeover page (FormConfigCambio.cpp, FormConfigCambioCalibration.cpp).
    void SetUpTabCambio();
    void TabCambioShow();
    // Shows the changeover rpm and, with visibility, which changeover controls the mode leaves.
    void RefreshChangeoverControls(bool visibility);
    void ComboCarburanteKeyPress(QObject* sender, QChar& key);
    void ComboTipoIniettoreKeyPress(QObject* sender, QChar& key);
    void ComboCambioKeyPress(QObject* sender, QChar& key);
    void ComboCilindriKeyPress(QObject* sender, QChar& key);
    void ComboFullGroupKeyPress(QObject* sender, QChar& key);
    void ComboSegnaleGiriKeyPress(QObject* sender, QChar& key);
    void ComboAccensioneKeyPress(QObject* sender, QChar& key);
    void ComboRiduttoreKeyPress(QObject* sender, QChar& key);
    void EditRitMinKeyPress(QObject* sender, QChar& key);
    void EditTempGasBassaKeyPress(QObject* sender, QChar& key);
    void EditBassaPressioneKeyPress(QObject* sender, QChar& key);
    void EditIstantaneoValueKeyPress(QObject* sender, QChar& key);
    // A typed note character: kept (upper case), dropped (null) or Enter, which commits.
    void EditNoteConfigKeyPress(QChar& key);
    void EditNoteConfigExit();
    void CheckSegnaleGiriClick();
    void CheckRitornoBenzinaClick();
    void CheckElettrovalvoleClick();
    void CheckPosterioreClick();
    void CheckTempGasBassaClick();
    void CheckPartenzaGasCaldoClick();
    void CheckValvetronikClick();
    void CheckStartAndStopClick();
    void CheckMultiAirClick();
    uint8_t PrevFuelIndex = 0;         // 1 when the fuel list showed CNG at the last load
    int CurrentInjectorCode = 0;       // the ECU's injector code at the last load or change
    int PrevReducerIndex = -1;         // the reducer item at the last load or change; -1 none
    int PrevGroupModeIndex = 0;        // the group-mode item at the last load
    int SavedPetrolReturnDelay = -1;   // the return delay kept while the return to petrol is off
    // Lambda page (FormConfigLambda.cpp).
    void SetUpTabLambda();
    void TabLambdaShow();
    void ComboTipoLambdaKeyPress(QObject* sender, QChar& key);
    // Both probe-position lists.
    void ComboSonda1KeyPress(QObject* sender, QChar& key);
    // Both emulation choices; acts on the one that became checked.
    void RadioEmulClick(bool checked);
    // Both entries of the cut-off pair.
    void EditGiriCutoffKeyPress(QObject* sender, QChar& key);
    // Sensors page (FormConfigSensore.cpp).
    void SetUpTabSensore();
    void TabSensoreShow();
    void ComboSensoreKeyPress(QObject* sender, QChar& key);
    void ComboSensorePressioneKeyPress(QObject* sender, QChar& key);
    void ComboTempRiduttoreKeyPress(QObject* sender, QChar& key);
    void ComboTempMotoreKeyPress(QObject* sender, QChar& key);
    // Checks the order of the four thresholds and writes them; true when the ECU took all four.
    bool ButtonAccettaClick();
    void ButtonMinLevelClick();
    void ButtonMaxLevelClick();
    void ButtonFindLevelClick();
    void CheckRiscaldamentoIniettoriClick();
    // Sensors page steps.
    void ShowLevelThresholds();
    void ShowRecordedLevels();
    void ShowTempSensorItems();
    void RecordLevelReading(bool full);
    void LevelSensorMessage(int textId);
    // K-map page (FormConfigKMap.cpp).
    void SetUpTabKCoefficienti();
    void TabKCoefficientiShow();
    void ComboNumeroSondeKeyPress(QObject* sender, QChar& key);
    void EditCorrBancata2KeyPress(QObject* sender, QChar& key);
    // The pages' refresh of the second-bank controls.
    void UpdateSecondBankControls();
    // Petrol page (FormConfigBenzina.cpp).
    void SetUpTabBenzina();
    void TabBenzinaShow();
    // The choices run for the radio button that became checked; with LoadingControls set they
    // only show the panel.
    void RadioGasClick(QObject* sender);
    void RadioGasAltiGiriClick(QObject* sender);
    void EditGiriPerBenzinaKeyPress(QObject* sender, QChar& key);
    void EditTempoBenzina0KeyPress(QObject* sender, QChar& key);
    void CheckParzializzaClick();
    // Whether the ECU's injection sequence may be advanced now: connected, idling on petrol and a
    // valid injector order read from the ECU; shows its own refusal.
    bool CanAnticipateSequence();
    // The controls of both pages that the sequence advance, the ECU level and the partialisation
    // free or lock: the petrol strategies and the sequential changeover.
    void UpdateAdvanceDependentControls();
    // The split-fuel switch, its enabling, and its table shown or hidden.
    void UpdateSplitFuelControls();
    void ShowIdleChoice();
    void ShowHighRpmChoice();
    // Calibration page (FormConfigAutoTar.cpp).
    void SetUpTabAutoTar();
    void TabAutoTarShow();
    void ButtonMinusClick();
    void ButtonPlusClick();
    void ButtonMinusExtraInjClick();
    void ButtonPlusExtraInjClick();
    void CheckExtraInjClick();
    void CheckTagliaExtraIniettateClick();
    void ShowExtraInjectionControls();
    // Runs whenever CheckModificaSequenza2 changes state, also when other code sets it.
    void CheckModificaSequenza2Click();
    void CheckIstantaneoClick();
    void CheckAdattativitaClick();
    void ComboTipoObdKeyPress(QObject* sender, QChar& key);
    void RadioAdattaDirittiClick(QObject* sender);
    void CheckAzzeraErroriObdClick();
    void CheckAzzeraBlackListObdClick();
    // The two directions of the sequence advance; false when the advance was refused and undone.
    bool AdvanceInjectionSequence();
    void RestoreInjectionSequence();
    // Corrections page (FormConfigCorrezioni.cpp).
    void SetUpTabCorrezioni();
    void TabCorrezioniShow();
    // Writes the reducer pressure table from a start pressure to the nominal one; refuses, with a
    // message and nothing written, pressures that give no table. False when refused.
    bool WriteComputedReducerTable(double startBar, double nominalBar);

    // The session steps of the window beyond its bound values (the OBD block, the fuel switch).
    TEcuSession Session;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Form data.
    void CreatePageButtons(QWidget* client);
    void MarkPageButton(int tag);
    void CreatePages();
    void CreateMenus();
    void CreateBottomPanel(QWidget* client);
    void CreateLivePanel();
    QLabel* LiveLabel(const char* name, const QString& text);
    void BindEntries();

    // Texts.
    void TranslateLists();
    void FillCylinderList();
    void FillLambdaTypeList();
    void FillInjectorList();
    void ShowUnitLabels();

    // Live panel steps of one tick.
    void DecodeLiveFrame();
    void ShowLiveValues();
    void ShowLambdaLabels();
    void ShowFuelAndLevel();
    void ServeLambdaDefaults();
    void UpdateFrontPage();
    void ReadObdBlock();
    void PollErrors();
    void DrawGridCell(TDrawGrid* grid, QPainter& painter, int col, int row, const QRect& rect);
    void SetUpMapGrids();
    TMapGridRules* RulesOf(const TDrawGrid* grid) const;
    // The frame of every grid edit: the dialog, then the writes with the timer stopped.
    void EditGrid(TDrawGrid* grid, TMapGridRules& rules);
    void PushUndoSnapshot();
    void DrawBall(TDrawGrid* grid, QPainter& painter);
    void MoveBall(TDrawGrid* grid, const TCursorAxis& columns, double x, const TCursorAxis& rows, double y);

    // Menu steps.
    void EmptyUndoSnapshots() { UndoSnapshots.clear(); }
    void FitKMapGrid();
    int FittingWidth() const;
    // Load: a new configuration, its map sized anew and the undo history gone. KeepUndo: saving.
    // Reset: as a load, with the visibility rules and the caption of the configuration now in memory.
    enum class TMenuStep { Load, KeepUndo, Reset };
    void RunMainAction(QAction* action, TMenuStep step);
    void SetOptionCheck(QCheckBox* check, bool on);
    void SetKeyPreview(bool on);

    std::map<int, QString> StoredTexts;
    QPointer<QWidget> MainWindow;
    QPointer<QAction> ActionApri;
    QPointer<QAction> ActionSalva;
    QPointer<QAction> ActionResetDaPc;
    // The note entry's key and focus filter; it calls back into the window, so the destructor
    // removes it before the base class hides the window (and the entry loses the focus).
    QObject* NoteKeys = nullptr;
    bool Open = false;
};

// The configuration window, created at start-up after the main window.
extern TFormConfig* FormConfig;
