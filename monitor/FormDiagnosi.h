// TFormDiagnosi: the diagnosis window. Its first page lists the ECU's errors (refreshed every 3 s)
// with the switches of the ECU's diagnosis, the emergency starts, the petrol-injector signals and
// the running times; its second page excludes single gas injectors and runs the component tests.
// Both pages show the petrol and gas injection time of every injector, read every 50 ms. Its ECU
// steps go through the diagnosis session; a lost link shows, and a running component test is
// stopped when the link is lost and when the window closes.
#pragma once

#include "DiagnosisSession.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TButtonImage;
class TNumericEdit;
class TPanelImage;
class TShape;

class TFormDiagnosi : public QDialog
{
    Q_OBJECT

public:
    explicit TFormDiagnosi(QWidget* owner);
    ~TFormDiagnosi() override;

    // Creates the window with that owner and caption, shows it modally and frees it.
    static void ShowModal(QWidget* owner, const QString& caption);

    static constexpr int Positions = TDiagnosisSession::InjectorPositions;
    static constexpr int ErrorByteCount = TDiagnosisSession::ErrorByteCount;

    // An injector position: its suffix letter, its bit in the exclusion and petrol-signal words,
    // its bank and the caption it has there, and the cylinder counts that show it (from
    // MinCylinders on, and AlsoAt).
    struct TPosition
    {
        char Suffix;
        int Bit;
        int Bank;
        char Caption;
        int MinCylinders;
        int AlsoAt;
    };
    static const std::array<TPosition, Positions> PositionTable;
    static bool PositionVisible(int position, int cylinders);

    // An injector word in injector-number order for a cylinder count: numbers 1 to 5 over bank 1,
    // 6 to 10 over bank 2; 0 for a count without an order.
    static int InjectorNumberBits(int word, int cylinders);
    int InjectorNumberBits(int word);
    // "1, 3, 6": the numbers j + 1 of the set bits j of an injector-number word.
    static QString InjectorNumbers(int bits);
    // "h:mm".
    static QString RunningTimeText(unsigned minutes);

    // ---- Components
    QStackedWidget* PageControl = nullptr;
    QWidget* TabListaErrori = nullptr;
    QWidget* TabDiagnosiAttiva = nullptr;
    TButtonImage* ButtonListaErrori = nullptr;
    TButtonImage* ButtonDiagnosiAttiva = nullptr;
    QLabel* LabelLinkLost = nullptr;
    QLabel* ImageLogoReg = nullptr;

    QTreeWidget* ListDiagnosi = nullptr;
    TShape* ShapeAbilitaDiagnosi = nullptr;
    QCheckBox* CheckDiagnosi = nullptr;
    QCheckBox* CheckDiagnosis = nullptr;
    TButtonImage* ButtonAzzeraErrori = nullptr;
    QLabel* LabelPartenzeEmergenza = nullptr;
    TNumericEdit* EditPartenzeEmergenza = nullptr;

    TPanelImage* PanelIniettori = nullptr;
    QLabel* LabelIniettori = nullptr;
    QLabel* ImageOK = nullptr;
    QLabel* LabelOk = nullptr;
    QLabel* ImageKO = nullptr;
    QLabel* LabelErrore = nullptr;
    struct TSignalPosition
    {
        QLabel* LabelInj;
        QLabel* ImageWhite;
        QLabel* ImageOk;
        QLabel* ImageKo;
        QLabel* ImageTimeInj;
        QLabel* LabelTimeInj;
    };
    std::array<TSignalPosition, Positions> SignalPositions{};

    TPanelImage* PanelTempi = nullptr;
    QLabel* LabelTempi = nullptr;
    QLabel* ImageTGas = nullptr;
    QLabel* LabelTGas = nullptr;
    QLabel* ImageTBenz = nullptr;
    QLabel* LabelTBenz = nullptr;
    TButtonImage* ButtonAzzeraTempi = nullptr;

    TPanelImage* PanelEsclusione = nullptr;
    QLabel* LabelEsclusione = nullptr;
    struct TExclusionPosition
    {
        QLabel* Label;
        QLabel* Image;
        QToolButton* ImageOn;
        QToolButton* ImageOff;
        QLabel* ImageTime;
        QLabel* LabelTime;
    };
    std::array<TExclusionPosition, Positions> ExclusionPositions{};

    TPanelImage* PanelTestValvole = nullptr;
    QLabel* LabelTestValvole = nullptr;
    QLabel* LabelTestElettro1 = nullptr;
    QLabel* LabelTestElettro2 = nullptr;
    QLabel* LabelTestCommutatore = nullptr;
    QLabel* LabelTestStart = nullptr;
    QLabel* LabelTestStop = nullptr;
    QLabel* LabelAttention = nullptr;
    QToolButton* ImageEV1ON = nullptr;
    QToolButton* ImageEV1OFF = nullptr;
    QToolButton* ImageEV2ON = nullptr;
    QToolButton* ImageEV2OFF = nullptr;
    QToolButton* ImageSwitchON = nullptr;
    QToolButton* ImageSwitchOFF = nullptr;

    QTimer* TimerDati = nullptr;
    QTimer* TimerTempi = nullptr;

    // ---- State
    QStringList ErrorTexts;
    std::array<int, ErrorByteCount> ErrorBytes{};
    std::array<int, ErrorByteCount> PreviousErrorBytes{};
    bool ForceRefresh = false;
    TDiagnosisSession Session;

    int RunningTest() const { return Session.RunningTest(); }
    // The list item of an error entry; null when the list does not show it.
    QTreeWidgetItem* ErrorItem(int entry) const;

public slots:
    void FormActivate();
    void FormShow();
    void TimerDatiTimer();
    void TimerTempiTimer();
    void RefreshDiagnosis();
    void ButtonAzzeraErroriClick();
    void ButtonAzzeraTempiClick();
    void ButtonListaErroriClick();
    void CheckDiagnosiClick();
    void CheckDiagnosisClick();
    void ImageOnClick();
    void ImageOffClick();
    void ImageEV1ONClick();
    void ImageEV1OFFClick();
    void EditEnter();
    void EditExit();
    void EditPartenzeEmergenzaKeyPress(QObject* sender, QChar& key);
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Construction, by area.
    void CreatePageButtons();
    void CreateErrorPage();
    void CreateSignalPanel(QWidget* page);
    void CreateTimesPanel(QWidget* page);
    void CreateActivePage();
    void CreateExclusionPanel(QWidget* page);
    void CreateTestPanel(QWidget* page);
    void ApplyZoomAndPlace();
    void TranslateForm();
    void ShowPositions();
    void ShowPage(int tag);

    // Error list.
    QString ErrorCaption(int entry) const;
    void ExamineErrorByte(int i);
    void ShowInjectorStates();
    void HideInjectorStates();
    void ShowRunningTimes();
    void ShowLinkState();
    void SetChecked(QCheckBox* box, bool on);
    void ReportRefusal();

    // Component tests and times.
    void ShowTestState();
    void StopTestAfterLinkLoss();
    void ExclusionClick(int bit, bool excluded);
    void ShowTimes(int block, const TDiagnosisSession::TInjectorTimes& times, bool connected);
    void FormClose();
    QString Text(int id) const;
    int Message(int textId, unsigned flags);

    bool Activated = false;
    bool Closed = false;
    // A test that a lost link cut off could not be stopped yet (said once): it is stopped as soon
    // as the ECU answers, also when the main window connected it again between two polls.
    bool TestCutOff = false;
};
