// A small hint balloon with a title, shown over a control's rectangle on the screen and hidden
// again after a while or when the control is left.
#pragma once

#include <QLabel>

class QTimer;

class TBalloonHint : public QLabel
{
    Q_OBJECT
public:
    explicit TBalloonHint(QWidget* owner);

    static constexpr int HideAfterMs = 2000;

    QString Title() const { return text(); }
    void SetTitle(const QString& title) { setText(title); }
    // Shows the balloon just below a rectangle in global coordinates.
    void ShowHint(const QRect& globalRect);

private:
    QTimer* HideTimer;
};
