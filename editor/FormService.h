// TFormService: the service dialog. The installer turns the ECU's service countdown on or off,
// sets the hours of gas running left to the next service, a 20-character text that whoever opens
// the dialog reads, whether the changeover to gas is forbidden, and a four-digit PIN that must be
// typed before this dialog lets anyone change these data. The flags go to the ECU at once; the
// rest of the record is written when the dialog closes, however it closes, when something changed.
//
// The PIN locks this dialog only: the ECU keeps it in clear and never asks for it.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TButtonImage;
class TNumericEdit;
class TPanelImage;

class TFormService : public QDialog
{
    Q_OBJECT

public:
    explicit TFormService(QWidget* owner = nullptr);
    ~TFormService() override;

    TPanelImage* PanelPin = nullptr;
    QLabel* LabelInsPin = nullptr;
    QLineEdit* EditInsPin = nullptr; // after the unlock: the PIN the exit writes
    QPushButton* ButtonResetPin = nullptr;

    TPanelImage* PanelData = nullptr;
    QLabel* LabelData = nullptr;
    QLabel* LabelCurrData = nullptr;
    QLabel* LabelHours = nullptr;
    QLabel* LabelCurrHours = nullptr;
    QLabel* LabCurrHours = nullptr;
    QLabel* LabelCurrData2 = nullptr;

    TPanelImage* PanelService = nullptr;
    QCheckBox* CheckEnableService = nullptr;
    QLabel* LabelEditHours = nullptr;
    TNumericEdit* EditCurrHours = nullptr;
    QLabel* LabelMemoData = nullptr;
    QLineEdit* MemoData = nullptr;
    QCheckBox* CheckDisableGas = nullptr; // hidden; the opener shows it
    QCheckBox* CheckServicePin = nullptr;
    QPushButton* ButtonModifyPin = nullptr;

    TPanelImage* PanelNewPin = nullptr;
    QLabel* LabelPin = nullptr;
    QLineEdit* EditPin = nullptr;
    QLabel* LabelPin2 = nullptr;
    QLineEdit* EditPin2 = nullptr;
    QPushButton* ButtonNewPin = nullptr;
    QPushButton* ButtonOldPin = nullptr;

    TButtonImage* ButtonExit = nullptr;

    // Something changed that the exit must write.
    bool Modified = false;
    // Wrong PIN entries so far; the third closes the dialog.
    int Tries = 0;
    static constexpr int MaxTries = 3;

    // The PIN check: a match unlocks the service panel. Either way the service panel's controls
    // are enabled as the countdown box says.
    bool CheckPin(const QString& entered);
    bool Unlocked() const { return FUnlocked; }

public slots:
    void TranslateForm();

    void EditInsPinChange();
    void ButtonExitClick();
    void ButtonModifyPinClick();
    void ButtonNewPinClick();
    void ButtonOldPinClick();
    void ButtonResetPinClick();
    void CheckEnableServiceClick();
    void CheckDisableGasClick();
    void CheckServicePinClick();
    void EditDataChange();
    void EditPinChange();
    void EditPin2Change();

public:
    // Key handlers: a handler refuses a key by setting it to 0.
    void EditPinKeyPress(QObject* sender, QChar& key);
    void MemoDataKeyPress(QObject* sender, QChar& key);
    void FormKeyPress(QChar& key);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ShowNewPinPanel(const QString& proposal);
    void LeaveNewPinPanel();
    void EnableServiceControls();
    void SetPinProtection(bool on);
    // Writes the record when something changed, once, whatever closes the dialog.
    void Exit();

    bool FUnlocked = false;
    bool FExited = false;
    // The new-PIN panel was opened by turning the lock on: leaving it without a PIN turns it off.
    bool FNewPinTurnsLockOn = false;
    QString FMismatchText; // text 624
    QString FBadPinText;
};
