/*
 * Builds the service-interval dialog at fixed geometry and runs its PIN-gated workflow. PanelPin
 * and PanelData first show the stored hours and installer text read-only. Once the entered PIN
 * matches, CheckPin loads the stored values into PanelService, which covers both panels.
 * PanelNewPin takes PanelService's place while a PIN is being set or changed. An event filter on
 * every child sends each key through FormKeyPress and the per-entry filters, which swallow a key
 * by clearing it. Every way out calls Exit, which writes the record at most once, and only after
 * an unlock and a change.
 */
#include "FormService.h"

#include "ButtonImage.h"
#include "MessageBox.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "ServiceEdit.h"
#include "StreamDati.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QColor FormGrey(0xCC, 0xCC, 0xCC);     // 13421772
const QColor EntryWindow(Qt::white);          // the window colour of an enabled entry
const QColor EntryDisabled(0xE3, 0xE3, 0xE3); // the 3-D light colour of a disabled one

// Flag indices passed to GetServiceFlag and SetServiceFlag.
constexpr int CountdownFlag = 0;
constexpr int GasInhibitFlag = 1;
// Upper bound of the hours entry, which also accepts at most five characters.
constexpr int MaxHours = 20000;
// Text ids looked up once in TranslateForm and kept for the message boxes that ButtonNewPinClick
// shows.
constexpr int MismatchText = 624;
constexpr int BadPinText = 627;

// KeyOf maps keys to these characters, so the handlers compare plain characters; Return stands for
// both Return and Enter.
constexpr char16_t Escape = 0x1b;
constexpr char16_t Return = '\r';
constexpr char16_t Backspace = '\b';

// Returns the widget with its own type, so creating, naming and placing it fit in one expression.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* NewLabel(QWidget* owner, const char* name, const QString& text, int left, int top, int width, int height = 20)
{
    return Place(new QLabel(text, owner), name, left, top, width, height);
}

QLineEdit* NewPinEntry(QWidget* owner, const char* name, int left, int top)
{
    // Masked and limited to PinLength characters. EditInsPinChange and the focus-advance handlers
    // rely on reaching exactly that length.
    auto* entry = Place(new QLineEdit(owner), name, left, top, 80, 26);
    entry->setMaxLength(TServiceEdit::PinLength);
    entry->setEchoMode(QLineEdit::Password);
    entry->setAlignment(Qt::AlignCenter);
    return entry;
}

QPushButton* NewButton(QWidget* owner, const char* name, const QString& text, int left, int top, int width)
{
    auto* button = Place(new QPushButton(text, owner), name, left, top, width, 28);
    // Keeps Enter from pressing whichever button has focus; FormKeyPress gives Return its meaning
    // instead.
    button->setAutoDefault(false);
    return button;
}

TPanelImage* NewPanel(QWidget* owner, const char* name, int left, int top, int width, int height)
{
    auto* panel = Place(new TPanelImage(owner), name, left, top, width, height);
    panel->SetColor(FormGrey);
    return panel;
}

// Sets the Base colour as well, so a disabled entry's background shows EntryDisabled.
void SetEntryEnabled(QWidget* entry, bool on)
{
    entry->setEnabled(on);
    QPalette palette = entry->palette();
    palette.setColor(QPalette::Base, on ? EntryWindow : EntryDisabled);
    entry->setPalette(palette);
}

// The key an event stands for in the key handlers: its character, Escape, Enter or Backspace.
QChar KeyOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: return QChar(Escape);
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(Return);
    case Qt::Key_Backspace: return QChar(Backspace);
    default: return event->text().isEmpty() ? QChar() : event->text().front();
    }
}

} // namespace

TFormService::TFormService(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormService"));
    setWindowTitle(QStringLiteral("Gestione tagliandi"));
    setFixedSize(404, 414);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, FormGrey);
    setPalette(palette);
    setAutoFillBackground(true);
    CreateControls();

    // The locked view shows the stored values before any PIN is entered.
    LabelCurrHours->setText(QString::number(StreamDati->GetServiceInterval()));
    LabelCurrData->setText(TServiceEdit::ShownText(StreamDati->GetServiceText()));
    TranslateForm();

    // Connected before the first CheckPin, so a match there disconnects it again.
    connect(EditInsPin, &QLineEdit::textChanged, this, &TFormService::EditInsPinChange);
    CheckPin(EditInsPin->text()); // an ECU without PIN opens straight onto the service panel
    EditInsPin->selectAll();
    // The opening check counts neither as a change nor as a failed try.
    Modified = false;
    Tries = 0;

    // The window sees every key before its controls do.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TFormService::~TFormService() = default;

void TFormService::CreateControls()
{
    PanelPin = NewPanel(this, "PanelPin", 10, 10, 384, 110);
    LabelInsPin = NewLabel(PanelPin, "LabelInsPin", QStringLiteral("Inserisci PIN"), 20, 20, 344);
    LabelInsPin->setAlignment(Qt::AlignCenter);
    EditInsPin = NewPinEntry(PanelPin, "EditInsPin", 152, 52);
    EditInsPin->setText(QStringLiteral("0000"));
    ButtonResetPin = NewButton(PanelPin, "ButtonResetPin", QStringLiteral("Reset"), 260, 51, 80);
    ButtonResetPin->hide();
    connect(ButtonResetPin, &QPushButton::clicked, this, &TFormService::ButtonResetPinClick);

    PanelData = NewPanel(this, "PanelData", 10, 130, 384, 220);
    LabelData = NewLabel(PanelData, "LabelData", QStringLiteral("Dati installatore"), 20, 18, 344);
    LabelCurrData = NewLabel(PanelData, "LabelCurrData", {}, 20, 42, 344, 26);
    LabelCurrData->setFrameShape(QFrame::Panel);
    LabelCurrData->setFrameShadow(QFrame::Sunken);
    LabelHours = NewLabel(PanelData, "LabelHours", QStringLiteral("Ore a gas rimanenti al tagliando"), 20, 88, 344);
    LabelCurrHours = NewLabel(PanelData, "LabelCurrHours", {}, 20, 112, 90, 26);
    LabelCurrHours->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelCurrHours->setFrameShape(QFrame::Panel);
    LabelCurrHours->setFrameShadow(QFrame::Sunken);
    LabCurrHours = NewLabel(PanelData, "LabCurrHours", QStringLiteral("h"), 116, 115, 30);
    LabelCurrData2 = NewLabel(PanelData, "LabelCurrData2", {}, 20, 156, 344);

    // CheckPin moves it to PanelPin's position, and its height covers PanelData as well.
    PanelService = NewPanel(this, "PanelService", 10, 10, 384, 340);
    PanelService->hide();
    CheckEnableService = Place(new QCheckBox(QStringLiteral("Abilita gestione tagliandi"), PanelService),
                               "CheckEnableService", 20, 18, 344, 24);
    LabelEditHours =
        NewLabel(PanelService, "LabelEditHours", QStringLiteral("Ore a gas rimanenti al tagliando"), 20, 54, 344);
    EditCurrHours = Place(new TNumericEdit(PanelService), "EditCurrHours", 20, 78, 80, 26);
    EditCurrHours->SetMinValue(0);
    EditCurrHours->SetMaxValue(MaxHours);
    EditCurrHours->SetPrecision(1);
    EditCurrHours->setMaxLength(5);
    EditCurrHours->SetUseUnitLabel(true);
    LabelMemoData = NewLabel(PanelService, "LabelMemoData", QStringLiteral("Dati installatore"), 20, 118, 344);
    MemoData = Place(new QLineEdit(PanelService), "MemoData", 20, 142, 344, 26);
    MemoData->setMaxLength(TServiceEdit::TextLength);
    CheckDisableGas = Place(new QCheckBox(QStringLiteral("Inibisci passaggio a gas"), PanelService), "CheckDisableGas",
                            20, 186, 344, 24);
    CheckDisableGas->hide();
    CheckServicePin = Place(new QCheckBox(QStringLiteral("Blocca questa finestra con un PIN"), PanelService),
                            "CheckServicePin", 20, 218, 344, 24);
    ButtonModifyPin = NewButton(PanelService, "ButtonModifyPin", QStringLiteral("Modifica PIN"), 20, 256, 150);
    // Stays disabled until the lock is on and the countdown is enabled.
    ButtonModifyPin->setEnabled(false);

    PanelNewPin = NewPanel(this, "PanelNewPin", 10, 130, 384, 220);
    PanelNewPin->hide();
    LabelPin = NewLabel(PanelNewPin, "LabelPin", QStringLiteral("Inserisci PIN"), 30, 34, 180);
    EditPin = NewPinEntry(PanelNewPin, "EditPin", 240, 30);
    LabelPin2 = NewLabel(PanelNewPin, "LabelPin2", QStringLiteral("Conferma PIN"), 30, 78, 180);
    EditPin2 = NewPinEntry(PanelNewPin, "EditPin2", 240, 74);
    ButtonNewPin = NewButton(PanelNewPin, "ButtonNewPin", QStringLiteral("OK"), 60, 150, 110);
    ButtonOldPin = NewButton(PanelNewPin, "ButtonOldPin", QStringLiteral("Cancella"), 214, 150, 110);
    connect(ButtonNewPin, &QPushButton::clicked, this, &TFormService::ButtonNewPinClick);
    connect(ButtonOldPin, &QPushButton::clicked, this, &TFormService::ButtonOldPinClick);

    ButtonExit = Place(new TButtonImage(this), "ButtonExit", 142, 366, 120, 36);
    ButtonExit->setAutoDefault(false);
    ButtonExit->SetCaption(QStringLiteral("Esci"));
    ButtonExit->SetCaptionLeft(18);
    ButtonExit->SetCaptionTop(9);
    connect(ButtonExit, &QPushButton::clicked, this, &TFormService::ButtonExitClick);
}

void TFormService::TranslateForm()
{
    TTranslator* t = StreamDati->Translator;
    setWindowTitle(t->GetString(610));
    LabelInsPin->setText(t->GetString(611));
    LabelHours->setText(t->GetString(612));
    LabelEditHours->setText(t->GetString(612));
    LabCurrHours->setText(t->GetString(613));
    // The same unit text goes to the read-only label and the entry's own unit label; adjustSize
    // fits the label to the translated word.
    EditCurrHours->UnitLabel()->setText(t->GetString(613));
    EditCurrHours->UnitLabel()->adjustSize();
    LabelData->setText(t->GetString(614));
    LabelMemoData->setText(t->GetString(614));
    ButtonExit->SetCaption(t->GetString(615));
    CheckEnableService->setText(t->GetString(616));
    CheckDisableGas->setText(t->GetString(617));
    CheckServicePin->setText(t->GetString(618));
    ButtonModifyPin->setText(t->GetString(619));
    LabelPin->setText(t->GetString(620));
    LabelPin2->setText(t->GetString(621));
    ButtonNewPin->setText(t->GetString(622));
    ButtonOldPin->setText(t->GetString(623));
    FMismatchText = t->GetString(MismatchText);
    FBadPinText = t->GetString(BadPinText);
}

// ---- The PIN check

bool TFormService::CheckPin(const QString& entered)
{
    // Returns whether the entry matches the stored PIN. On a mismatch, nothing changes except that
    // EnableServiceControls runs again.
    const bool match = TServiceEdit::PinMatches(entered, StreamDati->GetServicePin());
    if (match) {
        PanelPin->hide();
        PanelData->hide();
        CheckEnableService->setChecked(StreamDati->GetServiceFlag(CountdownFlag));
        CheckDisableGas->setChecked(StreamDati->GetServiceFlag(GasInhibitFlag));
        EditCurrHours->SetIntValue(StreamDati->GetServiceInterval());
        MemoData->setText(TServiceEdit::ShownText(StreamDati->GetServiceText()));
        // A PIN value above zero means the window is locked, so the lock box shows ticked.
        // EnableServiceControls below may still disable the change button if the countdown is off.
        if (TServiceEdit::PinValue(entered) > 0) {
            CheckServicePin->setChecked(true);
            ButtonModifyPin->setEnabled(true);
        }
        PanelService->move(PanelPin->pos());
        PanelService->show();
        PanelService->raise();
        // Loading is done: from here on the controls' handlers write.
        connect(CheckEnableService, &QCheckBox::clicked, this, &TFormService::CheckEnableServiceClick);
        connect(CheckDisableGas, &QCheckBox::clicked, this, &TFormService::CheckDisableGasClick);
        connect(CheckServicePin, &QCheckBox::clicked, this, &TFormService::CheckServicePinClick);
        connect(ButtonModifyPin, &QPushButton::clicked, this, &TFormService::ButtonModifyPinClick);
        connect(EditCurrHours, &QLineEdit::textChanged, this, &TFormService::EditDataChange);
        connect(MemoData, &QLineEdit::textChanged, this, &TFormService::EditDataChange);
        // CheckPin runs only while the window is locked, so these connections are made once. From
        // here on, the PIN entry is no longer checked.
        disconnect(EditInsPin, &QLineEdit::textChanged, this, &TFormService::EditInsPinChange);
        FUnlocked = true;
    }
    EnableServiceControls();
    return match;
}

void TFormService::EditInsPinChange()
{
    const QString entered = EditInsPin->text();
    // The check waits until exactly PinLength characters are in.
    if (FUnlocked || entered.size() != TServiceEdit::PinLength)
        return;
    if (CheckPin(entered))
        return;
    EditInsPin->selectAll();
    // After MaxTries wrong PINs the window closes. close() reaches Exit, which writes nothing
    // while the window is locked.
    if (++Tries >= MaxTries)
        close();
}

void TFormService::EnableServiceControls()
{
    // Every control below the countdown box follows it. The change button also needs the lock box
    // to be enabled and ticked.
    const bool on = CheckEnableService->isChecked();
    SetEntryEnabled(EditCurrHours, on);
    SetEntryEnabled(MemoData, on);
    CheckDisableGas->setEnabled(on);
    CheckServicePin->setEnabled(on);
    ButtonModifyPin->setEnabled(on && CheckServicePin->isEnabled() && CheckServicePin->isChecked());
}

// ---- The service panel

void TFormService::CheckEnableServiceClick()
{
    const bool on = CheckEnableService->isChecked();
    StreamDati->SetServiceFlag(CountdownFlag, on);
    // setChecked does not emit clicked, so the dependent handlers are called by hand. This writes
    // the inhibit flag off and resets the PIN to 0000.
    if (!on) {
        if (CheckDisableGas->isChecked()) {
            CheckDisableGas->setChecked(false);
            CheckDisableGasClick();
        }
        if (CheckServicePin->isChecked()) {
            CheckServicePin->setChecked(false);
            CheckServicePinClick();
        }
    }
    EnableServiceControls();
    Modified = true;
}

void TFormService::CheckDisableGasClick()
{
    StreamDati->SetServiceFlag(GasInhibitFlag, CheckDisableGas->isChecked());
}

// Turning the lock on asks for the PIN first; turning it off forgets the PIN.
void TFormService::CheckServicePinClick()
{
    // The tick is provisional: ButtonNewPinClick confirms it, and ButtonOldPinClick takes it back.
    if (CheckServicePin->isChecked()) {
        FNewPinTurnsLockOn = true;
        ShowNewPinPanel(TServiceEdit::DefaultPin(*StreamDati->GasRegistryData));
        return;
    }
    SetPinProtection(false);
}

void TFormService::SetPinProtection(bool on)
{
    CheckServicePin->setChecked(on);
    ButtonModifyPin->setEnabled(on && CheckServicePin->isEnabled());
    // Exit saves EditInsPin's text as the PIN, so turning the lock off stores 0000. Turning it on
    // keeps the PIN that ButtonNewPinClick placed there.
    if (!on)
        EditInsPin->setText(QStringLiteral("0000"));
    Modified = true;
}

void TFormService::EditDataChange()
{
    Modified = true;
}

// ---- The new PIN

void TFormService::ButtonModifyPinClick()
{
    // Changing an existing PIN: the current PIN is proposed, and cancelling leaves the lock on.
    FNewPinTurnsLockOn = false;
    ShowNewPinPanel(EditInsPin->text());
}

void TFormService::ShowNewPinPanel(const QString& proposal)
{
    EditPin->setText(proposal);
    EditPin2->setText(proposal);
    // Connected only while the panel is shown. LeaveNewPinPanel disconnects these handlers before
    // clearing the entries, so clear() does not move focus.
    connect(EditPin, &QLineEdit::textChanged, this, &TFormService::EditPinChange);
    connect(EditPin2, &QLineEdit::textChanged, this, &TFormService::EditPin2Change);
    PanelService->hide();
    ButtonExit->hide();
    PanelNewPin->move(PanelNewPin->x(), PanelData->y());
    PanelNewPin->show();
    PanelNewPin->raise();
    EditPin->setFocus();
    EditPin->selectAll();
}

void TFormService::LeaveNewPinPanel()
{
    disconnect(EditPin, &QLineEdit::textChanged, this, &TFormService::EditPinChange);
    disconnect(EditPin2, &QLineEdit::textChanged, this, &TFormService::EditPin2Change);
    EditPin->clear();
    EditPin2->clear();
    PanelNewPin->hide();
    PanelService->show();
    ButtonExit->show();
}

void TFormService::EditPinChange()
{
    // Moves focus on once a full PIN is typed.
    if (EditPin->text().size() == TServiceEdit::PinLength)
        EditPin2->setFocus();
}

void TFormService::EditPin2Change()
{
    if (EditPin2->text().size() == TServiceEdit::PinLength)
        ButtonNewPin->setFocus();
}

void TFormService::ButtonNewPinClick()
{
    switch (TServiceEdit::CheckNewPin(EditPin->text(), EditPin2->text())) {
    case TServiceEdit::TNewPin::Accepted: {
        // Read before LeaveNewPinPanel clears both entries.
        const QString pin = EditPin->text();
        LeaveNewPinPanel();
        EditInsPin->setText(pin);
        FNewPinTurnsLockOn = false;
        SetPinProtection(true);
        return;
    }
    case TServiceEdit::TNewPin::Mismatch:
        ShowMessageBox(this, FMismatchText, windowTitle(), MB_OK | MB_ICONSTOP);
        break;
    case TServiceEdit::TNewPin::NotFourDigits:
    case TServiceEdit::TNewPin::Zero:
        ShowMessageBox(this, FBadPinText, windowTitle(), MB_OK | MB_ICONSTOP);
        break;
    }
    // After an error the panel stays open with the first entry selected, ready to retype.
    EditPin->setFocus();
    EditPin->selectAll();
}

void TFormService::ButtonOldPinClick()
{
    LeaveNewPinPanel();
    // Only a panel opened by ticking the lock takes the tick back. Modified is left untouched,
    // because SetPinProtection is not called.
    if (FNewPinTurnsLockOn) {
        CheckServicePin->setChecked(false);
        ButtonModifyPin->setEnabled(false);
    }
    FNewPinTurnsLockOn = false;
}

void TFormService::ButtonResetPinClick()
{
}

// ---- Keys

void TFormService::EditPinKeyPress(QObject* sender, QChar& key)
{
    // Digits and backspace always pass. Setting the key to null makes eventFilter swallow it.
    if (key == QChar(Backspace) || (key >= u'0' && key <= u'9'))
        return;
    // A stored PIN with hexadecimal letters can only be matched by typing them.
    const bool letters = sender == EditInsPin && TServiceEdit::PinHasLetters(StreamDati->GetServicePin());
    // Compared in upper case, so both a and A pass when letters are allowed; the entry still
    // receives the original character.
    const char16_t c = key.toUpper().unicode();
    if (letters && c >= 'A' && c <= 'F')
        return;
    key = QChar();
}

void TFormService::MemoDataKeyPress(QObject*, QChar& key)
{
    if (key == QChar(Backspace))
        return;
    // The entry is full at the length limit when nothing is selected to overwrite. A character
    // that RecordText turns into nothing is refused as well.
    const bool full = MemoData->text().size() >= TServiceEdit::TextLength && !MemoData->hasSelectedText();
    if (full || TServiceEdit::RecordText(QString(key)).isEmpty() || !key.isPrint())
        key = QChar();
}

void TFormService::FormKeyPress(QChar& key)
{
    // On the new-PIN panel, Escape cancels and Return confirms. Elsewhere only Escape acts,
    // leaving through ButtonExitClick, so the dialog is accepted rather than rejected.
    if (!PanelNewPin->isHidden()) {
        if (key == QChar(Escape)) {
            key = QChar();
            ButtonOldPinClick();
        } else if (key == QChar(Return)) {
            key = QChar();
            ButtonNewPinClick();
        }
    } else if (key == QChar(Escape)) {
        key = QChar();
        ButtonExitClick();
    }
}

bool TFormService::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    QChar key = KeyOf(keyEvent);
    // Keys with no character go on to the widget unfiltered.
    if (key.isNull())
        return false;
    FormKeyPress(key);
    if (key.isNull())
        return true;
    // Only printable characters and backspace reach the per-entry filters.
    const bool typed = key == QChar(Backspace) || key.isPrint();
    if (typed && (watched == EditInsPin || watched == EditPin || watched == EditPin2))
        EditPinKeyPress(watched, key);
    else if (typed && watched == MemoData)
        MemoDataKeyPress(watched, key);
    // Returns true, swallowing the key, only when a handler cleared it; otherwise the watched
    // widget gets the event as usual.
    return key.isNull();
}

void TFormService::keyPressEvent(QKeyEvent* event)
{
    QChar key = KeyOf(event);
    if (!key.isNull())
        FormKeyPress(key);
    // The second KeyOf separates a key that FormKeyPress consumed from one that had no character.
    // Only a consumed key skips QDialog's own handling, which would reject on Escape.
    if (key.isNull() && !KeyOf(event).isNull())
        return;
    QDialog::keyPressEvent(event);
}

// ---- Leaving

void TFormService::ButtonExitClick()
{
    // Writes before accept. accept does not pass through reject, so this is the only Exit call on
    // this path.
    Exit();
    accept();
}

void TFormService::reject()
{
    Exit();
    QDialog::reject();
}

// A close can run both closeEvent and reject; FExited keeps the record from being written twice.
void TFormService::closeEvent(QCloseEvent* event)
{
    Exit();
    QDialog::closeEvent(event);
}

void TFormService::Exit()
{
    if (FExited)
        return;
    FExited = true;
    // Writes the hours, the PIN held in EditInsPin and the memo text together. Nothing is written
    // while the window is locked or when nothing has changed.
    if (FUnlocked && Modified)
        TServiceEdit::WriteRecord(*StreamDati, EditCurrHours->IntValue(), EditInsPin->text(), MemoData->text());
}
