// TFormModificaMappa: the small dialog through which the installer changes the selected cells of a
// map grid. It asks for one number (an integer or a real in the locale's notation) and one of three
// ways of applying it, and hands both back to the grid, which does the arithmetic and the writes.
// The configuration window creates it once and reuses it for every edit.
#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormModificaMappa : public QDialog
{
    Q_OBJECT

public:
    explicit TFormModificaMappa(QWidget* owner);

    QLineEdit* EditData = nullptr;
    QGroupBox* GroupModalita = nullptr;
    QRadioButton* ItemAssoluto = nullptr;
    QRadioButton* ItemLineare = nullptr;
    QRadioButton* ItemPercentuale = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnulla = nullptr;
    bool RealMode = false;

    // Shows the value with the mode preselected, modally; on every close the typed value (0 when
    // the text is no number) and the chosen mode are stored back. The caller applies them only
    // when result() is Accepted.
    void ExecuteInteger(int& value, int& mode);
    void ExecuteReal(double& value, int& mode);

    int ItemIndex() const;
    void SetItemIndex(int index);

    // Sets the captions: the dialog, the group, the items (Absolute, Linear, Percent) and buttons.
    void Translate(const QString& caption, const QString& group, const QString& absolute, const QString& linear,
                   const QString& percent, const QString& ok, const QString& cancel);

public slots:
    void FormClose();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(const QString& text, int mode);

    QButtonGroup* Items = nullptr;
    // Where the closing stores the value and the mode; set only while the dialog is shown.
    int* IntTarget = nullptr;
    double* RealTarget = nullptr;
    int* ModeTarget = nullptr;
};
