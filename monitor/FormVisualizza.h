// TFormVisualizza: the live view. Dials for the rpm and the injection times of both banks,
// temperature columns, gas and manifold pressure, lambda bars, the petrol ECU's trims and
// post-catalyst lambda, the OBD and open-loop state, fuel, level, cut-off and error marks, the
// fuel switch and the nozzle-size indicator computed from the K map. It polls the live frame
// itself every 50 ms while it is open. Opened in self-calibration mode it also runs the ECU's
// self-calibration through the session steps of TSelfCalibration.
#pragma once

#include "AcquisitionRecorder.h"
#include "EcuSession.h"
#include "FileDialog.h"
#include "LiveDisplay.h"
#include "LiveValues.h"
#include "ObdStatusBlock.h"
#include "SelfCalibration.h"

#include <QDialog>
#include <QPixmap>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QTimer;
class QToolButton;
class TButtonImage;
class TPanelImage;
class TShape;

class TFormVisualizza : public QDialog
{
    Q_OBJECT

public:
    enum TMode { LiveView = 0, SelfCalibrationRun = 1 };

    // dataFolder: the program's data folder; recordings go to its "Acquisition" folder.
    TFormVisualizza(QWidget* owner, int mode, const QString& dataFolder = QString());
    ~TFormVisualizza() override;

    // Creates the window with that owner, caption and mode, shows it modally and frees it.
    static void ShowModal(QWidget* owner, const QString& caption, int mode, const QString& dataFolder = QString());

    static QPoint PolarToPoint(int radius, double angle);
    void DrawRpmNeedle(int rpm, bool show);
    void DrawTimeNeedle(bool show, QLabel* picture, double ms);

    // ---- Components
    TPanelImage* PanelGiri = nullptr;
    QLabel* ImageGiri = nullptr;
    QLabel* LabelGiri = nullptr;
    QLabel* LabelScalaGiri = nullptr;

    TPanelImage* PanelTempi = nullptr;
    QLabel* ImageTinjGas = nullptr;
    QLabel* ImageTinjGas2 = nullptr;
    QLabel* ImageTinjBenz = nullptr;
    QLabel* ImageTinjBenz2 = nullptr;
    QLabel* LabTIniez = nullptr;
    QLabel* LabTIniez2 = nullptr;
    QLabel* LabTIniezBenz = nullptr;
    QLabel* LabTIniezBenz2 = nullptr;
    QLabel* ImageInjGas = nullptr;
    QLabel* ImageInjGas2 = nullptr;
    QLabel* ImageInjBenz = nullptr;
    QLabel* ImageInjBenz2 = nullptr;
    QLabel* LabelTIniez = nullptr;
    QLabel* LabelTIniezBenz = nullptr;
    QLabel* LabelUnitaTIniez = nullptr;
    QLabel* LabelUnitaTIniezBenz = nullptr;

    TPanelImage* PanelTemp = nullptr;
    QLabel* ImageTRid = nullptr;
    TShape* ShapeTRid = nullptr;
    QLabel* LabTRid = nullptr;
    QLabel* LabelTRid = nullptr;
    QLabel* ImageTGas = nullptr;
    TShape* ShapeTGas = nullptr;
    QLabel* LabTGas = nullptr;
    QLabel* LabelTGas = nullptr;

    TPanelImage* PanelData = nullptr;
    QLabel* LabPressione = nullptr;
    QLabel* LabelPressione = nullptr;
    QLabel* LabelUnitaPressione = nullptr;
    QLabel* ImagePressGas = nullptr;
    QLabel* LabMap = nullptr;
    QLabel* LabelMap = nullptr;
    QLabel* LabelUnitaMap = nullptr;
    QLabel* ImageMap = nullptr;

    TPanelImage* PanelFuel = nullptr;
    QToolButton* ImageSwitch = nullptr;
    QLabel* ImageGasFuel = nullptr;
    QLabel* ImagePetrolFuel = nullptr;
    QLabel* ImageRiserva = nullptr;
    QLabel* ImageUnQuarto = nullptr;
    QLabel* ImageDueQuarti = nullptr;
    QLabel* ImageTreQuarti = nullptr;
    QLabel* ImageQuattroQuarti = nullptr;
    QLabel* LabelCutoff = nullptr;
    QToolButton* ImageError = nullptr;
    QLabel* ImageErrorOff = nullptr;
    QToolButton* LabelDiagnosi = nullptr;

    TPanelImage* PanelLambda = nullptr;
    QLabel* ImageLambda = nullptr;
    QLabel* ImageLambda2 = nullptr;
    TShape* ShapeLambda = nullptr;
    TShape* ShapeLambda2 = nullptr;
    QLabel* LabLambda = nullptr;
    QLabel* LabLambda2 = nullptr;
    QLabel* LabelLambda = nullptr;
    QLabel* LabelLambda2 = nullptr;
    QLabel* LabelLambdaMin = nullptr;
    QLabel* LabelLambdaMax = nullptr;
    QLabel* LabelLambda2Min = nullptr;
    QLabel* LabelLambda2Max = nullptr;

    TPanelImage* PanelCorrettori = nullptr;
    QLabel* LabCorrSlow0 = nullptr;
    QLabel* LabCorrFast0 = nullptr;
    QLabel* LabOxigen0 = nullptr;
    QLabel* LabCorrSlow1 = nullptr;
    QLabel* LabCorrFast1 = nullptr;
    QLabel* LabOxigen1 = nullptr;
    QLabel* LabelCorrSlow = nullptr;
    QLabel* LabelCorrFast = nullptr;
    QLabel* LabelOxigen = nullptr;
    QLabel* LabelOpenLoop = nullptr;
    QLabel* LabelStatusObd = nullptr;
    QLabel* ImageObdOk = nullptr;
    QLabel* ImageObdKo = nullptr;
    QLabel* ImageObdInfo = nullptr;
    QLabel* ImageObdError = nullptr;

    TPanelImage* PanelDimUgelli = nullptr;
    QLabel* ImageBarUgelli = nullptr;
    TShape* ShapePosUgelli = nullptr;
    QLabel* LabelDimensionamento = nullptr;
    QLabel* LabelGrandi = nullptr;
    QLabel* LabelCorretti = nullptr;
    QLabel* LabelPiccoli = nullptr;

    TPanelImage* PanelMessage = nullptr;
    QLabel* LabelOperazione = nullptr;
    QLabel* LabelNota = nullptr;
    QProgressBar* ProgressBar = nullptr;
    TButtonImage* ButtonAvvia = nullptr;
    TShape* ShapeAvvia = nullptr;

    QTimer* TimerDati = nullptr;

    QMenuBar* MainMenu = nullptr;
    QMenu* MenuAcquisizioni = nullptr;
    QAction* MenuCominciaDrt = nullptr;
    QAction* MenuTerminaDrt = nullptr;
    QAction* MenuGrafico = nullptr;
    QAction* MenuInviaEmail = nullptr;
    TFileDialog SaveDialogDrt{this, TFileDialog::Save};
    TFileDialog OpenDialogDrt{this, TFileDialog::Open};

    // ---- State
    int Mode = LiveView;
    int Rpm = 0, PreviousRpm = 0;
    double Lambda1 = 0, Lambda2 = 0;
    double GasTime = 0, PetrolTime = 0, GasTime2 = 0, PetrolTime2 = 0;
    double PreviousGasTime = 0, PreviousPetrolTime = 0, PreviousGasTime2 = 0, PreviousPetrolTime2 = 0;
    std::array<int, 10> PressureRing{};
    int RingIndex = 0;
    int Pressure = 0;
    double ManifoldRaw = 0;
    double ReducerTemp = 0, GasTemp = 0;
    int StatusByte = 0;
    int Level = 0;
    TObdStatusBlock Obd;
    unsigned TickCounter = 0;
    bool Repaint = true;
    TLiveDisplay::TLambdaScale LambdaScale{0, 1};
    int LambdaFullWidth = 0;
    bool LambdaInverted = false;
    double LambdaReference = 0;
    int ColumnFullHeight = 0, ReducerColumnBottom = 0, GasColumnBottom = 0;
    QString StepTwoText; // the rpm-range text of step 2, fixed at creation
    TLiveValues Live;
    TEcuSession Session;
    TSelfCalibration Calibration;
    bool Recording = false;
    TAcquisitionRecorder Recorder;

    // The calibration state as the window shows it: 0 idle, 1 running, 2 ended.
    int CalibrationState() const { return static_cast<int>(Calibration.State()); }
    // The texts of the error flags of a status reply, in the order the installer reads them.
    QString FlagTexts(int flags) const;
    // The text of a calibration step; empty for a step that keeps the text shown.
    QString StepText(int step);

public slots:
    void FormShow();
    void FormPaint();
    void TimerDatiTimer();
    void ButtonSwitchClick();
    void ImageErrorClick();
    void ButtonAvviaClick();
    void reject() override;
    void MenuCominciaDrtClick();
    void MenuTerminaDrtClick();
    void MenuGraficoClick();
    void MenuSendClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Construction, by panel.
    void CreateRpmPanel();
    void CreateTimesPanel();
    void CreateTemperaturePanel();
    void CreateDataPanel();
    void CreateLambdaPanel();
    void CreateCorrectionsPanel();
    void CreateFuelPanel();
    void CreateNozzlePanel();
    void CreateCalibrationControls();
    void CreateRecordingMenu(const QString& dataFolder);
    void FitMenuBar();
    void TranslateRecordingMenu();
    void WriteRecordingRow();
    void ShowRecordingState(bool recording);
    bool ChooseRecording();
    void ApplyZoomAndPlace();
    void TranslateForm();
    void SetUpFromEcu();
    QString Text(int id) const;

    // The tick, by part.
    void DecodeLiveFrame();
    void ShowNeedlesAndTimes();
    void ShowPressures();
    void ShowTemperatures();
    void ShowFuelAndLevel();
    void ShowLambda();
    void ShowObd();
    void PollErrorWords();
    void CalibrationStep();

    // Self-calibration.
    void ShowRunning();
    void ShowStopped();
    void FinishRun();
    void PlaceNozzleMarker();
    void StopOnErrorWords();
    void FormClose();

    QPixmap RpmPicture;
    std::array<QPixmap, 4> TimePictures;
    bool Closed = false;
};
