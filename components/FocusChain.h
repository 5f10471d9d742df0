// The previous and next controls of an entry control, and the walk that finds where Up, Down and
// Enter send the focus: a linked control that can take the focus, else, through a linked entry
// control that cannot, that control's own link in the same direction.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QFocusEvent;

class TFocusChain : public QObject
{
    Q_OBJECT
public:
    // Lives as a child of its control; links vanish by themselves when the linked control is freed.
    explicit TFocusChain(QWidget* control);

    QWidget* NextControl() const { return FNext; }
    void SetNextControl(QWidget* control) { FNext = control; }
    QWidget* PrevControl() const { return FPrev; }
    void SetPrevControl(QWidget* control) { FPrev = control; }

    QWidget* NextFocusTarget() const { return Walk(true); }
    QWidget* PrevFocusTarget() const { return Walk(false); }

    // Visible and enabled up to its window.
    static bool CanFocus(const QWidget* control);
    // Gives the focus to the target; false when there is none.
    static bool FocusTo(QWidget* target);
    // False for focus that only goes to a popup or another window and comes back.
    static bool IsEntryChange(const QFocusEvent* event);

private:
    QWidget* Walk(bool forward) const;

    QPointer<QWidget> FNext;
    QPointer<QWidget> FPrev;
};
