// The wireless manager: a modal dialog in which the installer inspects and sets the stick, the
// remote module, the radio link and the PIN of the pair, scans the network and the spectrum and
// updates both devices' firmware. It works on the protocol object's stick transport (and never
// frees it) or on one of its own. Its captions and messages are the message table's entries
// 10 to 85.
#pragma once

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TGasVix;
class TVixSpectrumChart;

class TGasVixFormLight : public QDialog
{
    Q_OBJECT

public:
    // With a transport, the dialog works on it and `transportFlags` is its ErrorFlags word; without
    // one it makes its own. sessionActive: the protocol object has an ECU session open, so the
    // module is neither connected, disconnected nor searched for.
    TGasVixFormLight(QWidget* owner, const std::vector<std::wstring>& texts, bool sessionActive,
                     TGasVix* transport, uint32_t* transportFlags = nullptr);
    ~TGasVixFormLight() override;

    TGasVix* GetTransport() const { return Transport; }
    bool IsRestricted() const { return Restricted; }
    bool IsBusy() const { return Busy; }

    // Device pages
    QTabWidget* PageControl;
    QWidget* TabDevices;
    QWidget* TabScansione;
    QWidget* TabTest;
    QTabWidget* PageDongle;
    QTabWidget* PageLink;
    QTabWidget* PagePin;
    QTabWidget* PageRemote;
    QWidget* TabSettingsDongle;
    QWidget* TabLink;
    QWidget* TabPin;
    QWidget* TabSettingsMcu;
    QGroupBox* GroupPropertyDongle;
    QGroupBox* GroupPropertyMcu;
    QLabel* LabelVersionDongle;
    QLabel* LabelVersionMcu;
    QLabel* LabVersionDongle;
    QLabel* LabVersionMcu;
    QLabel* LabelNomeDongle;
    QLabel* LabelNomeMcu;
    QLineEdit* EditNomeDongle;
    QLineEdit* EditNomeMcu;
    QLabel* LabelIndirizzoDongle;
    QLabel* LabelIndirizzoMcu;
    QLineEdit* EditIndirizzoDongle;
    QLineEdit* EditIndirizzoMcu;
    QLabel* LabelPotenzaDongle;
    QLabel* LabelPotenzaMcu;
    QComboBox* ComboPotenzaDongle;
    QComboBox* ComboPotenzaMcu;
    QLabel* ImageConnected;
    QLabel* ImageNotConnected;
    QProgressBar* ProgressBarLink;
    QLabel* LabelLink;
    QProgressBar* ProgressBarEnergy;
    QLabel* LabelEnergy;
    QLabel* LabelCanale;
    QComboBox* ComboCanale;
    QPushButton* ButtonRemovePin;
    QPushButton* ButtonChangePin;
    QLabel* LabelPinCorrente;
    QLineEdit* EditPinCorrente; // the PIN the installer knows, checked against the stick's
    QLabel* LabelPin;
    QLineEdit* EditPin;
    QPushButton* ButtonReadPin;

    // Firmware groups of the two device pages
    QGroupBox* GroupProgramDongle;
    QGroupBox* GroupProgramMcu;
    QLabel* LabelFileDongle;
    QLabel* LabelFileMcu;
    QLineEdit* EditFileNameDongle;
    QLineEdit* EditFileNameMcu;
    QPushButton* ButtonSfogliaDongle;
    QPushButton* ButtonSfogliaMcu;
    QPushButton* ButtonProgramDongle;
    QPushButton* ButtonProgramMcu;
    QProgressBar* ProgressBarDongle;
    QProgressBar* ProgressBarMcu;

    // Network page
    QGroupBox* GroupDevice;
    QTreeWidget* ListDevice;
    QPushButton* ButtonConnectMcu;
    QPushButton* ButtonDisconnectMcu;
    QGroupBox* GroupScan;
    QPushButton* ButtonScan;
    QLabel* LabelStartCh;
    QLineEdit* EditStartCh;
    QLabel* LabelEndCh;
    QLineEdit* EditEndCh;
    QLabel* LabelCanali;
    QProgressBar* BarraCanali;
    QLabel* LabelScan;
    QProgressBar* BarraScansione;
    QPushButton* ButtonAbort;

    // Spectrum page
    QPushButton* ButtonScanEnergy;
    QPushButton* ButtonStopEnergy;
    QLabel* LabelScanTime;
    TVixSpectrumChart* ChartScan;

    QTimer* TimerUpdate;

    static constexpr int MaxLevel = 50;        // the link and energy bars
    static constexpr int PinMismatchCode = 6;  // the PIN typed is not the stick's
    static constexpr int SharedTimerMs = 500;
    static constexpr int OwnTimerMs = 100;

public slots:
    bool FormCloseQuery();
    void FormClose();
    void FormKeyPress(int key);
    void TimerUpdateTimer();
    void DongleExit();
    bool EditNomeDongleKeyPress(int key);
    bool EditIndirizzoDongleKeyPress(int key);
    void ComboPotenzaDongleChange();
    void McuExit();
    bool EditNomeMcuKeyPress(int key);
    bool EditIndirizzoMcuKeyPress(int key);
    void ComboPotenzaMcuChange();
    void ComboCanaleChange();
    void ButtonRemovePinClick();
    void ButtonChangePinClick();
    void ButtonReadPinClick();
    bool EditPinKeyPress(int key);

    void TabScansioneShow();
    void ButtonScanClick();
    void ButtonAbortClick();
    void ListDeviceDblClick();
    void ButtonConnectMcuClick();
    void ButtonDisconnectMcuClick();
    void ButtonScanEnergyClick();
    void ButtonSfogliaDongleClick();
    void ButtonSfogliaMcuClick();
    void ButtonProgramDongleClick();
    void ButtonProgramMcuClick();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class TTimerPause;
    friend class TTimerPause;

    void BuildForm();
    QWidget* BuildDevicesPage();
    QWidget* BuildDongleTab();
    QWidget* BuildLinkTab();
    QWidget* BuildPinTab();
    QWidget* BuildMcuTab();
    QWidget* BuildNetworkPage();
    QWidget* BuildSpectrumPage();
    QGroupBox* BuildProgramGroup(QLabel*& label, QLineEdit*& edit, QPushButton*& browse, QPushButton*& program,
                                 QProgressBar*& bar);
    void SetCaptions();
    void WatchKeys(QWidget* widget);
    void WatchExit(QWidget* widget);

    QString Text(int entry) const;
    void Message(const QString& text, bool error);
    void Message(int entry, bool error);
    void MessageWithValue(int entry, long long value);

    void RefreshDongle();
    void RefreshMcu();
    void SetDongleEnabled(bool on);
    void ClearDongle();
    void SetMcuEnabled(bool on);
    void ClearMcu();
    void ShowLinkPicture(bool connected);
    bool ModuleConnected() const;
    bool ModuleLinked() const;
    void FillList();

    void BeginScan();
    void EndScan();
    bool ScanRequestDone(int index);
    bool ScanChannelDone(int channelIndex, int found);
    void ChooseFile(QLineEdit* edit);
    void ProgramDevice(int target);
    void ReportProgramResult(int result);

    static int PowerItemOf(int powerIndex);
    static int AddressOf(const QString& text);
    static QString VersionText(int h, int f, int m, int p);

    TGasVix* Transport = nullptr;
    uint32_t OwnErrorFlags = 0;
    uint32_t ProgErrorFlags = 0;
    bool AbortRequested = false;
    bool Busy = false;
    bool OwnsTransport = false;
    bool OpenedTransport = false;
    int SeenChannelChanges = 0;
    bool Restricted = false;
    QStringList Texts;

    uint32_t* TransportFlags = nullptr; // the ErrorFlags word of the transport worked on
    bool Closed = false;
    int PauseDepth = 0;
    int ScanFirst = 0;
    std::vector<std::pair<QWidget*, bool>> ScanDisabled;
};
