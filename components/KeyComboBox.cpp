#include "KeyComboBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

TKeyComboBox::TKeyComboBox(QWidget* Owner)
    : QComboBox(Owner)
    , FChain(new TFocusChain(this))
    , FDecoration(new TEntryDecoration(this, Qt::AlignVCenter))
{
    connect(this, &QComboBox::activated, this, &TKeyComboBox::PopupChoice);
}

TKeyComboBox::~TKeyComboBox()
{
    delete FDecoration;
}

bool TKeyComboBox::DroppedDown() const
{
    return view()->isVisible();
}

void TKeyComboBox::showPopup()
{
    FListOpen = true;
    FIndexAtRelease = -2;
    QComboBox::showPopup();
    // Keys typed while the list is open go to the list; they are handled here all the same. The
    // filters go in (again) after the list's own, so that they see every key first.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    if (view()->parentWidget())
        view()->parentWidget()->installEventFilter(this);
}

void TKeyComboBox::setVisible(bool visible)
{
    QComboBox::setVisible(visible);
    FDecoration->SetVisible(visible);
}

bool TKeyComboBox::eventFilter(QObject* watched, QEvent* event)
{
    const bool list = watched == view() || watched == view()->parentWidget();
    if (list && event->type() == QEvent::ShortcutOverride) {
        // Every key of the open list is a key press for this control, never the list's own
        // shortcut (which would close and choose on its own).
        event->accept();
        return true;
    }
    if (list && event->type() == QEvent::KeyPress) {
        TKeyOrder::Deliver(static_cast<QKeyEvent*>(event), *this);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == view()->viewport())
        FIndexAtRelease = currentIndex();
    return QComboBox::eventFilter(watched, event);
}

void TKeyComboBox::keyPressEvent(QKeyEvent* event)
{
    TKeyOrder::Deliver(event, *this);
}

void TKeyComboBox::wheelEvent(QWheelEvent* event)
{
    // A wheel turned over the closed list scrolls the page, not the ECU setting.
    if (!DroppedDown()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TKeyComboBox::SelectInList(int index)
{
    setCurrentIndex(index);
    view()->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()));
}

void TKeyComboBox::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const bool open = DroppedDown();
    switch (Key) {
    case Qt::Key_Escape:
        if (open) {
            hidePopup();
            FListOpen = false;
            SelectInList(FSavedIndex);
            Key = 0;
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!open)
            Key = 0;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        Key = 0;
        break;
    case Qt::Key_Up:
        if (!open) {
            TFocusChain::FocusTo(PrevFocusTarget());
            Key = 0;
        } else if (currentIndex() == 0) {
            SelectInList(count() - 1);
            Key = 0;
        }
        break;
    case Qt::Key_Down:
        if (!open) {
            TFocusChain::FocusTo(NextFocusTarget());
            Key = 0;
        } else if (currentIndex() == count() - 1) {
            SelectInList(0);
            Key = 0;
        }
        break;
    default:
        break;
    }
    emit OnKeyDown(this, Key, Shift);
}

void TKeyComboBox::KeyPress(QChar& Key)
{
    if (Key == TKeyOrder::Enter) {
        if (!FListOpen)
            showPopup();
        else
            hidePopup();
        if (FListOpen)
            FSavedIndex = currentIndex();
    }
    emit OnKeyPress(this, Key);
    // Type-ahead only inside the open list: with the list closed a stray letter would change the
    // item and so commit a write nobody asked for.
    if (Key != TKeyOrder::Enter && Key.isPrint() && DroppedDown()) {
        view()->keyboardSearch(QString(Key));
        const int row = view()->currentIndex().row();
        if (row >= 0 && row != currentIndex()) {
            setCurrentIndex(row);
            Change();
        }
    }
    FListOpen = DroppedDown();
    Key = QChar();
}

void TKeyComboBox::DefaultKey(QKeyEvent* event)
{
    FIndexAtRelease = -2;
    if (DroppedDown()) {
        MoveInOpenList(event->key());
        event->accept();
        return;
    }
    const int before = currentIndex();
    QComboBox::keyPressEvent(event);
    if (currentIndex() != before)
        Change();
}

void TKeyComboBox::MoveInOpenList(int key)
{
    const int last = count() - 1;
    const int page = std::max(1, maxVisibleItems() - 1);
    int index = currentIndex();
    switch (key) {
    case Qt::Key_Up:
        index = std::max(index - 1, 0);
        break;
    case Qt::Key_Down:
        index = std::min(index + 1, last);
        break;
    case Qt::Key_PageUp:
        index = std::max(index - page, 0);
        break;
    case Qt::Key_PageDown:
        index = std::min(index + page, last);
        break;
    case Qt::Key_Home:
        index = 0;
        break;
    case Qt::Key_End:
        index = last;
        break;
    default:
        return;
    }
    if (index >= 0 && index != currentIndex()) {
        SelectInList(index);
        Change();
    }
}

void TKeyComboBox::PopupChoice(int index)
{
    // A click in the open list closes it first, so the choice commits like any closed change.
    const int before = FIndexAtRelease;
    FIndexAtRelease = -2;
    if (before != -2 && index != before)
        Change();
}

void TKeyComboBox::Change()
{
    emit OnChange(this);
    if (!DroppedDown()) {
        FListOpen = true;
        QChar enter = TKeyOrder::Enter;
        KeyPress(enter);
    }
}

void TKeyComboBox::focusInEvent(QFocusEvent* event)
{
    const bool entering = TFocusChain::IsEntryChange(event) && !FFocusInList;
    FFocusInList = false;
    if (entering) {
        FListOpen = false;
        FSavedIndex = currentIndex();
    }
    QComboBox::focusInEvent(event);
    if (entering)
        emit OnEnter(this);
}

void TKeyComboBox::focusOutEvent(QFocusEvent* event)
{
    // The open list takes the focus into its popup; the control is not left.
    if (DroppedDown()) {
        FFocusInList = true;
        QComboBox::focusOutEvent(event);
        return;
    }
    const bool leaving = TFocusChain::IsEntryChange(event);
    if (leaving)
        hidePopup();
    QComboBox::focusOutEvent(event);
    if (leaving)
        emit OnExit(this);
}
