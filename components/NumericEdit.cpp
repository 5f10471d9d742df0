/*
 * A numeric line edit whose typed keys, pasted text and focus changes all pass the same character
 * rules. Keys run through TKeyOrder's stages, with Admits filtering characters and Enter
 * committing. The shortcut, middle-button and menu pastes all go through PasteChecked. FLastValue
 * holds the last committed value: Esc and validation restore it, and unreadable text falls back on
 * it.
 */
#include "NumericEdit.h"

#include "NumberFormat.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>
#include <limits>

namespace {

bool IsDigit(QChar c)
{
    return c >= QChar('0') && c <= QChar('9');
}

// The desktop's editing shortcuts, which type control characters the key rules would refuse.
bool IsEditingShortcut(const QKeyEvent* event)
{
    for (QKeySequence::StandardKey key : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                          QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (event->matches(key))
            return true;
    return false;
}

} // namespace

TNumericEdit::TNumericEdit(QWidget* Owner)
    : QLineEdit(Owner)
    , FChain(new TFocusChain(this))
    , FDecoration(new TEntryDecoration(this, Qt::AlignTop))
{
    setText(QStringLiteral("0"));
    // A dropped text would skip the key rules.
    setAcceptDrops(false);
}

TNumericEdit::~TNumericEdit()
{
    delete FDecoration;
}

double TNumericEdit::Snap(double Value, double Step)
{
    // A zero step means no grid, and a non-finite value comes back as it is.
    if (Step == 0 || !std::isfinite(Value))
        return Value;
    const double q = Value / Step;
    double below = std::floor(q);
    const double fraction = q - below;
    // The quotient of two decimals carries rounding noise: within a few units of the last
    // place, a value on a step stays there and one halfway between two goes up, as typed.
    const double noise = 64 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(q));
    double steps;
    // Example: 0.3 with step 0.1 gives q = 2.9999999999999996, a fraction within the noise of 1,
    // so 3 steps. 0.25 gives 2.5 and goes up to 3 steps. Halfway below zero also goes up: -0.25
    // gives -2 steps.
    if (fraction < noise)
        steps = below;
    else if (fraction > 1 - noise)
        steps = below + 1;
    else if (std::fabs(fraction - 0.5) < noise)
        steps = below + 1;
    else
        steps = fraction < 0.5 ? below : below + 1;
    if (!std::isfinite(steps * Step))
        return Value;
    // The double nearest to the decimal that is shown, and never a negative zero.
    double result = 0;
    // The 15-digit text drops the product's noise: 3 * 0.1 is 0.30000000000000004, shown as "0,3"
    // in a comma locale and read back as 0.3.
    TNumberFormat::TryParse(TNumberFormat::General(steps * Step), result);
    return result + 0.0;
}

double TNumericEdit::GetValue() const
{
    double number = 0;
    if (!TNumberFormat::TryParse(text(), number))
        return FLastValue;
    return Snap(number, FPrecision);
}

void TNumericEdit::SetValue(double Value)
{
    const double snapped = Snap(Value, FPrecision);
    setText(TNumberFormat::General(snapped));
    FLastValue = snapped;
}

int TNumericEdit::GetIntValue() const
{
    bool ok = false;
    // Only a plain base-10 integer is read. "2,5" or an out-of-range number falls back on
    // FLastValue, truncated toward zero and clamped to the int range, so 7.9 gives 7 and -7.9
    // gives -7.
    const int number = text().trimmed().toInt(&ok, 10);
    if (ok)
        return number;
    const double last = std::trunc(FLastValue);
    if (last >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (last <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(last);
}

void TNumericEdit::SetIntValue(int Value)
{
    setText(QString::number(Value));
    FLastValue = Value;
}

double TNumericEdit::GetLimitValue(int Index) const
{
    return Index == 1 ? FMaxValue : FMinValue;
}

void TNumericEdit::SetLimitValue(int Index, double Value)
{
    // A limit that would cross the other is ignored: with minimum 10, SetLimitValue(1, 5) keeps
    // the old maximum. Indexes other than 1 and 2 change nothing.
    if (Index == 1) {
        if (Value >= FMinValue)
            FMaxValue = Value;
    } else if (Index == 2) {
        if (Value <= FMaxValue)
            FMinValue = Value;
    }
}

bool TNumericEdit::LimitsActive() const
{
    return !FDisableLimit && !(FMinValue == 0 && FMaxValue == 0);
}

bool TNumericEdit::FractionsAllowed() const
{
    const QString step = TNumberFormat::General(FPrecision);
    // Fractions are admitted when the step's general text has a decimal separator or a negative
    // exponent: 0.5 and 1E-5 allow them, 5 does not, and a zero step allows them too.
    return FPrecision == 0 || step.contains(TNumberFormat::DecimalSeparator())
        || step.toUpper().contains(QStringLiteral("E-"));
}

bool TNumericEdit::NegativesAllowed() const
{
    return FDisableLimit || FMinValue < 0 || (FMinValue == 0 && FMaxValue == 0);
}

int TNumericEdit::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TNumericEdit::setVisible(bool visible)
{
    QLineEdit::setVisible(visible);
    FDecoration->SetVisible(visible);
}

void TNumericEdit::keyPressEvent(QKeyEvent* event)
{
    if (!IsEditingShortcut(event)) {
        TKeyOrder::Deliver(event, *this);
        return;
    }
    // The window's key-down handler sees the shortcut first and may cancel it.
    int key = event->key();
    KeyDown(key, event->modifiers());
    event->accept();
    if (key == 0)
        return;
    // Once the window has let the shortcut through, paste is replayed through the character rules,
    // and the other shortcuts edit as QLineEdit does.
    if (event->matches(QKeySequence::Paste))
        PasteChecked(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
    else
        QLineEdit::keyPressEvent(event);
}

void TNumericEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the desktop's selection, through the rules too.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        deselect();
        PasteChecked(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TNumericEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu, its paste item going through the rules: the item is known by its text
    // before the shortcut, translated as the line edit translates it.
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != pasteText)
            continue;
        // Disconnecting everything the action had wired to this edit leaves the checked paste
        // below as its only handler.
        action->disconnect(this);
        connect(action, &QAction::triggered, this,
                [this] { PasteChecked(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
    }
    menu->popup(event->globalPos());
}

void TNumericEdit::DefaultKey(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
}

void TNumericEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    switch (Key) {
    case Qt::Key_Escape:
        // Esc puts back the last committed value and selects it. The key is kept, so after the
        // character stage the event still goes on to the window.
        SetValue(FLastValue);
        selectAll();
        break;
    case Qt::Key_Up:
        TFocusChain::FocusTo(PrevFocusTarget());
        Key = 0;
        break;
    case Qt::Key_Down:
        TFocusChain::FocusTo(NextFocusTarget());
        Key = 0;
        break;
    default:
        break;
    }
    emit OnKeyDown(this, Key, Shift);
}

void TNumericEdit::KeyPress(QChar& Key)
{
    if (Key == TKeyOrder::Backspace) {
        emit OnKeyPress(this, Key);
        return;
    }
    // A typed thousands separator becomes the decimal one; Deliver then passes the replaced
    // character to QLineEdit in a rebuilt event.
    if (Key == TNumberFormat::ThousandSeparator())
        Key = TNumberFormat::DecimalSeparator();
    if (Admits(Key, text(), SelStart(), selectedText().size())) {
        emit OnKeyPress(this, Key);
        return;
    }
    // Enter commits: the value is clamped and written, the window sees Enter, and then the focus
    // moves on. With nowhere to go, the text is selected for the next entry.
    if (Key == TKeyOrder::Enter) {
        AcceptEnter();
        emit OnKeyPress(this, Key);
        if (!TFocusChain::FocusTo(NextFocusTarget()))
            selectAll();
    }
    // Refused characters, and Enter once the window has seen it, type nothing.
    Key = QChar();
}

bool TNumericEdit::Admits(QChar Key, const QString& Text, qsizetype From, qsizetype Length) const
{
    if (IsDigit(Key))
        return true;
    const QString selected = Text.mid(From, Length);
    if (Key == TNumberFormat::DecimalSeparator())
        return FractionsAllowed() && (!Text.contains(Key) || selected.contains(Key));
    if (Key == QChar('-'))
        return From == 0 && NegativesAllowed() && (!Text.contains(Key) || selected.contains(Key));
    return false;
}

void TNumericEdit::PasteChecked(const QString& Pasted)
{
    QString typed = Pasted.trimmed();
    typed.replace(TNumberFormat::ThousandSeparator(), TNumberFormat::DecimalSeparator());
    QString after = text();
    qsizetype at = SelStart();
    qsizetype length = selectedText().size();
    // Each character is checked against the text as it would be after the previous ones. "-1,5"
    // into an empty field passes, while "1-2" stops at the minus (position 1) and nothing at all
    // is inserted.
    for (QChar c : typed) {
        if (!Admits(c, after, at, length))
            return;
        after.replace(at, length, c);
        ++at;
        length = 0;
    }
    if (!typed.isEmpty())
        insert(typed);
}

void TNumericEdit::AcceptEnter()
{
    // Limits apply after snapping, so a limit off the step grid is kept as it is.
    double value = GetValue();
    if (LimitsActive()) {
        if (value < FMinValue)
            value = FMinValue;
        else if (value > FMaxValue)
            value = FMaxValue;
    }
    setText(TNumberFormat::General(value));
    FLastValue = value;
}

void TNumericEdit::focusInEvent(QFocusEvent* event)
{
    if (TFocusChain::IsEntryChange(event)) {
        double number = 0;
        if (TNumberFormat::TryParse(text(), number))
            FLastValue = number;
        SetValue(FLastValue);
    }
    QLineEdit::focusInEvent(event);
    if (TFocusChain::IsEntryChange(event)) {
        // A click keeps its cursor position; other ways in select the whole value for overtyping.
        if (event->reason() != Qt::MouseFocusReason)
            selectAll();
        emit OnEnter(this);
    }
}

void TNumericEdit::focusOutEvent(QFocusEvent* event)
{
    if (TFocusChain::IsEntryChange(event)) {
        // Leaving never clamps to the limits. With validation the edit is dropped in favour of
        // FLastValue; otherwise the snapped text becomes the new committed value.
        if (FValidation) {
            SetValue(FLastValue);
        } else {
            FLastValue = GetValue();
            setText(TNumberFormat::General(FLastValue));
        }
    }
    QLineEdit::focusOutEvent(event);
    if (TFocusChain::IsEntryChange(event))
        emit OnExit(this);
}
