/*
 * Builds and runs the modal cell-change dialog, which has a text entry, three radio buttons with
 * group ids 0 to 2, and OK and Annulla. ExecuteInteger or ExecuteReal point the dialog at the
 * caller's variables, and Show fills the entry and blocks in exec(). Every close passes through
 * done(), which calls FormClose to parse the text and write the value and the mode back before the
 * result is set. The targets are cleared once exec() returns, so a close outside an Execute call
 * writes nothing. An event filter on the entry hands each typed character to TMapEdit::FilterKey,
 * which lets it through, blocks it or swaps it for another.
 */
#include "FormModificaMappa.h"

#include "MapEdit.h"
#include "NumberFormat.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int MaxEntryLength = 10;
const QColor Background(204, 204, 204);
} // namespace

TFormModificaMappa::TFormModificaMappa(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormModificaMappa"));
    setWindowTitle(QStringLiteral("Variazione cella"));
    setAutoFillBackground(true);
    setPalette(QPalette(Background));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    setFont(font);
    setFixedSize(288, 181);

    EditData = new QLineEdit(QStringLiteral("0"), this);
    EditData->setObjectName(QStringLiteral("EditData"));
    EditData->setMaxLength(MaxEntryLength);
    // Sends the entry's key presses through eventFilter before the entry handles them.
    EditData->installEventFilter(this);

    GroupModalita = new QGroupBox(QStringLiteral("Modalità"), this);
    GroupModalita->setObjectName(QStringLiteral("GroupModalita"));
    Items = new QButtonGroup(this);
    auto* items = new QVBoxLayout(GroupModalita);
    int id = 0;
    // Ids follow the loop order: 0 Assoluto, 1 Lineare, 2 Percentuale. ItemIndex and SetItemIndex
    // use these ids as the caller's mode.
    for (QRadioButton** item : {&ItemAssoluto, &ItemLineare, &ItemPercentuale}) {
        *item = new QRadioButton(GroupModalita);
        items->addWidget(*item);
        Items->addButton(*item, id++);
    }
    // This is the default mode. The group is exclusive, so once one item is checked, checkedId
    // never returns -1.
    ItemAssoluto->setChecked(true);

    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    // accept leads to done(), so OK stores the value through FormClose.
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    ButtonAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(EditData);
    left->addStretch();
    left->addWidget(ButtonOK);
    left->addWidget(ButtonAnnulla);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(GroupModalita);
    // Gives the radio buttons their first texts; until this call they have none.
    Translate(QStringLiteral("Variazione cella"), QStringLiteral("Modalità"), QStringLiteral("A&ssoluto"),
              QStringLiteral("&Lineare"), QStringLiteral("&Percentuale"), QStringLiteral("&OK"),
              QStringLiteral("&Annulla"));
}

void TFormModificaMappa::Translate(const QString& caption, const QString& group, const QString& absolute,
                                   const QString& linear, const QString& percent, const QString& ok,
                                   const QString& cancel)
{
    setWindowTitle(caption);
    GroupModalita->setTitle(group);
    ItemAssoluto->setText(absolute);
    ItemLineare->setText(linear);
    ItemPercentuale->setText(percent);
    if (ButtonOK)
        ButtonOK->setText(ok);
    if (ButtonAnnulla)
        ButtonAnnulla->setText(cancel);
}

int TFormModificaMappa::ItemIndex() const
{
    return Items->checkedId();
}

void TFormModificaMappa::SetItemIndex(int index)
{
    // An index with no button, such as -1 or 3, is ignored, and the previous choice stays checked.
    if (QAbstractButton* item = Items->button(index))
        item->setChecked(true);
}

void TFormModificaMappa::ExecuteInteger(int& value, int& mode)
{
    // Only one of the two value targets is set, and FormClose uses it to decide how to parse.
    // RealMode is also handed to FilterKey.
    RealMode = false;
    IntTarget = &value;
    RealTarget = nullptr;
    ModeTarget = &mode;
    Show(QString::number(value), mode);
}

void TFormModificaMappa::ExecuteReal(double& value, int& mode)
{
    RealMode = true;
    IntTarget = nullptr;
    RealTarget = &value;
    ModeTarget = &mode;
    Show(TNumberFormat::Fixed(value, 5, 3), mode);
}

void TFormModificaMappa::Show(const QString& text, int mode)
{
    EditData->setText(text);
    // Selected, so the first typed key replaces the whole value.
    EditData->selectAll();
    SetItemIndex(mode);
    exec();
    // Cleared after exec returns, so a later close writes through no pointer.
    IntTarget = nullptr;
    RealTarget = nullptr;
    ModeTarget = nullptr;
}

// OK, Annulla, Escape and the window's close all reach done, so FormClose runs before every
// result.
void TFormModificaMappa::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Every close stores what the dialog holds; a text that is no number gives 0.
void TFormModificaMappa::FormClose()
{
    if (RealTarget)
        *RealTarget = TMapEdit::ParseReal(EditData->text(), TNumberFormat::DecimalSeparator()).value_or(0.0);
    if (IntTarget)
        *IntTarget = TMapEdit::ParseInteger(EditData->text()).value_or(0);
    if (ModeTarget)
        *ModeTarget = ItemIndex();
    // Returns focus to the entry, ready for the next Show.
    EditData->setFocus();
}

// The key filter: each typed character before the entry sees it.
bool TFormModificaMappa::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != EditData || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Return, Enter and Escape reach the dialog unchanged, so the default OK button and cancel
    // keep working. Multi-character keys, and non-printing keys other than backspace, are not
    // filtered.
    if (text.size() != 1 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
        key->key() == Qt::Key_Escape || !(text.at(0).isPrint() || text.at(0) == u'\b'))
        return QDialog::eventFilter(watched, event);
    // Without a selection, the cursor position stands in for the selection start, and the selected
    // text is empty.
    const int selStart = EditData->hasSelectedText() ? EditData->selectionStart() : EditData->cursorPosition();
    const QChar passed =
        TMapEdit::FilterKey(text.at(0), RealMode, EditData->text(), selStart, EditData->selectedText(),
                            TNumberFormat::DecimalSeparator(), TNumberFormat::ThousandSeparator());
    // A null result swallows the key. The same character lets the entry handle it as usual. Any
    // other character is inserted in its place, and the original key is swallowed.
    if (passed.isNull())
        return true;
    if (passed == text.at(0))
        return false;
    EditData->insert(QString(passed));
    return true;
}
