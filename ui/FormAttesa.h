// The wait window: a borderless progress window shown while a long operation runs on the GUI
// thread (transfers, firmware download). While one exists every other window of the application is
// disabled; its destructor enables them all again, so a wait window freed on any path (also while
// an exception unwinds) gives the windows back.
//
// WM_ECU_PROGRESS delivered to it moves the bar and then runs the pending events of the
// application. Code that may be reached from that event pumping (timers, queued status messages
// such as a stale "ECU found") asks TFormAttesa::Active() and starts no work while it is true.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class TPanelImage;
class TWindowMessageEvent;

class TFormAttesa : public QWidget
{
    Q_OBJECT

public:
    explicit TFormAttesa(QWidget* owner);
    ~TFormAttesa() override;

    TPanelImage* PanelAttesa;
    QLabel* Label;
    QProgressBar* ProgressBar;
    QLabel* LabelCompleted;

    int RangeStart = 0;   // bar position that stands for 0 percent
    int RangeEnd = 100;   // bar position that stands for 100 percent
    QString SuffixText;   // appended to the percent label ("42% " + SuffixText)

    // Absolute: value is a percentage of the range; otherwise it is added to the bar position.
    // Refreshes the percent label and repaints it at once; runs no events.
    void SetProgress(unsigned char value, bool absolute);
    // WM_ECU_PROGRESS: wParam the value, lParam non-zero = relative. Moves the bar, refreshes the
    // percent label, then processes the application's pending events.
    void WMEcuProgress(TWindowMessageEvent& message);

    // True while a wait window exists (whoever holds it: FormAttesa or a local variable).
    static bool Active();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void MoveBar(long long position);
    void EnableOtherWindows(bool enable);

    static int Instances;
};

// The wait window of the configuration pages and the file actions; null while they show none.
extern TFormAttesa* FormAttesa;
