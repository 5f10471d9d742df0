/*
 * Drives TNumericEdit through real key events, pastes and focus changes in a test window and
 * checks what its handlers see and what text and value it keeps. The fixture creates one entry,
 * forces the C locale, and records every character passed to OnKeyPress, the text at each Enter
 * and every key code passed to OnKeyDown. The tests cover Enter's clamping and snapping, which
 * typed or pasted characters get in, clipboard shortcuts handled ahead of the window's own
 * actions, Escape, leaving with or without validation, focus chains over controls that cannot take
 * focus, and the unit label and background shape that follow the entry's geometry.
 */
#include "KeyComboBox.h"
#include "KeyInput.h"
#include "NumericEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace keyinput;

// A window that records what the entry hands to its handlers.
class NumericEditTest : public TWindowFixture
{
protected:
    void SetUp() override
    {
        Original = QLocale();
        QLocale::setDefault(QLocale::c());
        // The locale is set before the window and entry exist, so the entry never runs under the
        // process's own locale.
        TWindowFixture::SetUp();
        Edit = new TNumericEdit(&Window);
        Edit->setGeometry(20, 20, 100, 24);
        Edit->show();
        // Recording the text here shows what a window handler reads at Enter, after the entry has
        // already clamped and snapped it.
        QObject::connect(Edit, &TNumericEdit::OnKeyPress, [this](QObject* sender, QChar& key) {
            Seen.push_back(key);
            if (key == TKeyOrder::Enter)
                TextAtEnter.push_back(Edit->text());
        });
        QObject::connect(Edit, &TNumericEdit::OnKeyDown,
                         [this](QObject*, int& key, Qt::KeyboardModifiers) { KeysDown.push_back(key); });
    }
    void TearDown() override
    {
        QLocale::setDefault(Original);
        TWindowFixture::TearDown();
    }

    QLocale Original;

    // Replaces the whole text by typing, as the installer does after entering the field.
    void TypeOver(const QString& text)
    {
        // Selecting first makes the typed text replace the old number rather than be inserted into
        // it.
        Edit->selectAll();
        Type(text);
    }

    // Step, limits, text and selection (length 0: the cursor at From) before a key or a paste.
    void Prepare(double precision, double min, double max, const char* text, int from, int length)
    {
        Edit->SetPrecision(precision);
        // The limits refuse an inverted range, so the minimum is dropped far down before the
        // maximum is set; otherwise a new maximum of 10 after a previous minimum of 400 would be
        // ignored. Only then is the wanted minimum set.
        Edit->SetMinValue(-1e9);
        Edit->SetMaxValue(max);
        Edit->SetMinValue(min);
        Edit->setText(QString::fromLatin1(text));
        if (length > 0)
            Edit->setSelection(from, length);
        else
            Edit->setCursorPosition(from);
    }

    TNumericEdit* Edit = nullptr;
    // Only characters that got into the entry appear here; refused keys are not passed on.
    std::vector<QChar> Seen;
    std::vector<QString> TextAtEnter;
    std::vector<int> KeysDown;
};

struct TEnterCase
{
    double precision, min, max;
    const char* typed;
    const char* shown;
    double value;
};

TEST_F(NumericEditTest, EnterClampsAndSnapsBeforeTheWindowSeesIt)
{
    // Trace: with step 50, 1625/50 = 32.5 rounds up to 33, giving 1650, and 1624/50 = 32.48 gives
    // 32, so 1600; 3100 clamps to 3000 and 300 to 400. Step 0 skips snapping, so 5 is only clamped
    // to 4.8, and -0.25/0.5 = -0.5 rounds towards plus infinity to 0.
    const TEnterCase cases[] = {
        {50, 400, 3000, "3100", "3000", 3000},
        {50, 400, 3000, "1625", "1650", 1650}, // halfway goes up
        {50, 400, 3000, "1624", "1600", 1600},
        {50, 400, 3000, "300", "400", 400},
        {0.5, 0, 0, "1.25", "1.5", 1.5},
        {0.5, 0, 0, "1.2", "1", 1},
        {0.5, 0, 0, "-0.25", "0", 0},          // towards plus infinity, and no "-0"
        {0.1, 0, 0, "0.15", "0.2", 0.2},       // a decimal tie goes up despite binary noise
        {0.01, 0, 30, "2.675", "2.68", 2.68},
        {0.005, 0, 0, "0.3", "0.3", 0.3},      // a value on a step stays there
        {0, 0, 4.8, "5", "4.8", 4.8},
        {1, 0, 0, "-70000", "-70000", -70000}, // both limits 0: no clamping
    };
    Focus(Edit);
    for (const auto& c : cases) {
        Edit->SetPrecision(c.precision);
        // Same limit order as Prepare, so each case's limits take effect whatever the previous
        // case left.
        Edit->SetMinValue(-1e9);
        Edit->SetMaxValue(c.max);
        Edit->SetMinValue(c.min);
        TextAtEnter.clear();
        TypeOver(QString::fromLatin1(c.typed));
        Enter();
        ASSERT_EQ(TextAtEnter.size(), 1u) << c.typed;
        EXPECT_EQ(TextAtEnter[0].toStdString(), c.shown) << c.typed;
        EXPECT_EQ(Edit->text().toStdString(), c.shown) << c.typed;
        // After Enter the accepted value and the value read from the text must agree.
        EXPECT_DOUBLE_EQ(Edit->LastValue(), c.value) << c.typed;
        EXPECT_DOUBLE_EQ(Edit->Value(), c.value) << c.typed;
    }
}

struct TRefusedCase
{
    const char* name;
    double precision, min, max;
    const char* text;
    int selectFrom, selectLength; // selection before the key; length 0: cursor at selectFrom
    QChar key;
    const char* after;
};

TEST_F(NumericEditTest, OnlyNumberCharactersGetIn)
{
    // A character that cannot continue a number under the current step and limits is dropped: the
    // separator is allowed only when the step has a fraction or is 0, the minus only at the start
    // and only when a negative value is reachable.
    const TRefusedCase cases[] = {
        {"letter", 0, 0, 0, "12", 2, 0, 'a', "12"},
        {"space", 0, 0, 0, "12", 2, 0, ' ', "12"},
        {"digit", 0, 0, 0, "12", 2, 0, '3', "123"},
        {"separator with whole steps", 1, 0, 0, "12", 2, 0, '.', "12"},
        {"separator with step 0.02", 0.02, 0, 0, "12", 2, 0, '.', "12."},
        {"separator with step in exponent form", 0.00001, 0, 0, "12", 2, 0, '.', "12."},
        {"separator without step", 0, 0, 0, "12", 2, 0, '.', "12."},
        {"second separator", 0.1, 0, 0, "1.5", 3, 0, '.', "1.5"},
        {"separator over the first", 0.1, 0, 0, "1.5", 1, 1, '.', "1.5"},
        {"thousands becomes decimal", 0.1, 0, 0, "12", 2, 0, ',', "12."},
        {"minus with positive limits", 0, 0, 4.8, "5", 0, 0, '-', "5"},
        {"minus with both limits 0", 0, 0, 0, "5", 0, 0, '-', "-5"},
        {"minus with a negative minimum", 0, -40, 100, "5", 0, 0, '-', "-5"},
        {"minus not at the start", 0, 0, 0, "5", 1, 0, '-', "5"},
        {"second minus", 0, 0, 0, "-5", 0, 0, '-', "-5"},
    };
    Focus(Edit);
    for (const auto& c : cases) {
        Prepare(c.precision, c.min, c.max, c.text, c.selectFrom, c.selectLength);
        Seen.clear();
        Type(QString(c.key));
        EXPECT_EQ(Edit->text().toStdString(), c.after) << c.name;
        // A key over a selection counts as typed even when the text ends the same, as when '.'
        // replaces the selected '.' in "1.5".
        const bool typed = Edit->text() != QString::fromLatin1(c.text) || c.selectLength > 0;
        EXPECT_EQ(Seen.size(), typed ? 1u : 0u) << c.name << ": the window sees only what gets in";
    }
}

TEST_F(NumericEditTest, PasteAndLettersNeverReachTheValue)
{
    Edit->SetValue(42);
    Focus(Edit);
    Edit->selectAll();
    Type(QStringLiteral("x1y"));
    QGuiApplication::clipboard()->setText(QStringLiteral("y2"));
    // Only the "1" of "x1y" got in; the paste of "y2" is refused whole because it holds a letter.
    Press(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier); // Ctrl+V types a control character
    EXPECT_EQ(Edit->text(), QStringLiteral("1"));
    Enter();
    EXPECT_DOUBLE_EQ(Edit->LastValue(), 1);
}

// The desktop's editing shortcuts, sent as the desktop sends them: Ctrl and a letter type its
// control character, and the window's own shortcuts (a map's copy and paste) are tried first.
class NumericEditShortcutTest : public NumericEditTest
{
protected:
    void SetUp() override
    {
        NumericEditTest::SetUp();
        // Each action counts in WindowShortcuts when triggered; the tests expect 0, showing the
        // entry handles these shortcuts before the window's actions.
        for (QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut,
                                              QKeySequence::SelectAll}) {
            auto* action = new QAction(&Window);
            action->setShortcut(key);
            Window.addAction(action);
            QObject::connect(action, &QAction::triggered, [this] { ++WindowShortcuts; });
        }
        // Whole steps, limits 400 to 3000 and a starting value of 1600, which the shortcut tests
        // select, copy, cut and replace.
        Edit->SetPrecision(1);
        Edit->SetMinValue(400);
        Edit->SetMaxValue(3000);
        Edit->SetValue(1600);
    }

    // Ctrl and a letter, through the shortcut routing.
    void Control(char letter)
    {
        // Ctrl with a letter types character letter - 'A' + 1: 'A' gives 1 and 'V' gives 22, the
        // "\x16" sent for Ctrl+V above.
        const QChar control(letter - 'A' + 1);
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(Qt::Key_A + (letter - 'A')),
                            QString(control), Qt::ControlModifier);
    }

    // Clicks into the entry as the installer does: the text is not selected.
    void ClickIn()
    {
        // Focus with the mouse reason and the cursor at the end leaves nothing selected, so any
        // later selection comes from the shortcut under test.
        ReactivateTestWindow();
        Edit->setFocus(Qt::MouseFocusReason);
        Edit->setCursorPosition(int(Edit->text().size()));
        QCoreApplication::processEvents();
        ASSERT_TRUE(Edit->hasFocus());
        ASSERT_FALSE(Edit->hasSelectedText());
    }

    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    int WindowShortcuts = 0;
};

TEST_F(NumericEditShortcutTest, SelectAllThenTypingReplacesTheNumber)
{
    ASSERT_NO_FATAL_FAILURE(ClickIn());
    Control('A');
    EXPECT_EQ(Edit->selectedText(), QStringLiteral("1600"));
    Type(QStringLiteral("1800"));
    EXPECT_EQ(Edit->text(), QStringLiteral("1800")) << "not appended to the old number";
    Enter();
    EXPECT_EQ(TextAtEnter, std::vector<QString>{QStringLiteral("1800")});
    EXPECT_DOUBLE_EQ(Edit->LastValue(), 1800);
    EXPECT_EQ(WindowShortcuts, 0);
    // Ctrl+A still reaches OnKeyDown as Key_A although the entry handles it.
    EXPECT_NE(std::find(KeysDown.begin(), KeysDown.end(), int(Qt::Key_A)), KeysDown.end())
        << "the window's key-down handler saw the shortcut";
}

TEST_F(NumericEditShortcutTest, CopyAndCutPutTheTextOnTheClipboard)
{
    QGuiApplication::clipboard()->clear();
    ASSERT_NO_FATAL_FAILURE(ClickIn());
    Control('A');
    Control('C');
    EXPECT_EQ(Clipboard(), QStringLiteral("1600"));
    EXPECT_EQ(Edit->text(), QStringLiteral("1600"));

    // Two characters from index 1 of "1600" are "60", so cutting them leaves "10".
    Edit->setSelection(1, 2);
    Control('X');
    EXPECT_EQ(Clipboard(), QStringLiteral("60"));
    EXPECT_EQ(Edit->text(), QStringLiteral("10"));
    EXPECT_EQ(WindowShortcuts, 0);
    EXPECT_TRUE(Seen.empty()) << "the shortcuts type no character the window would see";
}

TEST_F(NumericEditShortcutTest, DeleteRemovesTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(ClickIn());
    Edit->setSelection(0, 2);
    // Removing the first two characters of "1600" leaves "00".
    Press(Qt::Key_Delete, QStringLiteral("\x7f")); // the desktop's text for Delete
    EXPECT_EQ(Edit->text(), QStringLiteral("00"));
}

struct TPasteCase
{
    const char* name;
    double precision, min, max;
    const char* text;
    int selectFrom, selectLength; // selection before the paste; length 0: cursor at selectFrom
    const char* pasted;
    const char* after;
};

TEST_F(NumericEditShortcutTest, PasteFollowsTheKeyRulesWhole)
{
    // A paste is checked as a whole against the key rules at the selection or cursor: one refused
    // character refuses all of it. Surrounding spaces and line ends are trimmed, a comma becomes
    // the decimal separator, and "-1" at the start of "5" gives "-15" because the minimum is
    // negative.
    const TPasteCase cases[] = {
        {"number over the selection", 1, 400, 3000, "1600", 0, 4, "1800", "1800"},
        {"digits at the cursor", 1, 400, 3000, "16", 2, 0, "00", "1600"},
        {"letter inside", 1, 400, 3000, "1600", 0, 4, "12a", "1600"},
        {"letter first", 1, 400, 3000, "1600", 0, 4, "a12", "1600"},
        {"spaces and line end around", 0.1, 0, 10, "5", 0, 1, " 2.5\n", "2.5"},
        {"space inside", 1, 400, 3000, "1600", 0, 4, "1 800", "1600"},
        {"fraction with whole steps", 1, 400, 3000, "1600", 0, 4, "1.5", "1600"},
        {"second separator", 0.1, 0, 10, "2.5", 3, 0, ".5", "2.5"},
        {"separator over the first", 0.1, 0, 10, "2.5", 1, 2, ".7", "2.7"},
        {"thousands becomes decimal", 0.1, 0, 10, "5", 0, 1, "1,5", "1.5"},
        {"minus with positive limits", 1, 400, 3000, "1600", 0, 4, "-1", "1600"},
        {"minus with a negative minimum", 1, -40, 100, "5", 0, 0, "-1", "-15"},
        {"minus not at the start", 1, -40, 100, "5", 1, 0, "-1", "5"},
        {"two minus signs", 1, -40, 100, "5", 0, 1, "--1", "5"},
        {"nothing", 1, 400, 3000, "1600", 0, 4, "", "1600"},
    };
    Focus(Edit);
    for (const auto& c : cases) {
        Prepare(c.precision, c.min, c.max, c.text, c.selectFrom, c.selectLength);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        Control('V');
        EXPECT_EQ(Edit->text().toStdString(), c.after) << c.name;
    }
    EXPECT_EQ(WindowShortcuts, 0);
}

TEST_F(NumericEditShortcutTest, PastedNumberIsAcceptedByEnterLikeATypedOne)
{
    ASSERT_NO_FATAL_FAILURE(ClickIn());
    Control('A');
    QGuiApplication::clipboard()->setText(QStringLiteral("5000"));
    Control('V');
    EXPECT_EQ(Edit->text(), QStringLiteral("5000"));
    Enter();
    // 5000 is above the maximum 3000, so Enter clamps it.
    EXPECT_EQ(TextAtEnter, std::vector<QString>{QStringLiteral("3000")}) << "clamped as typed numbers are";
    // After Enter nothing has been typed, so undo leaves the accepted text.
    Control('Z');
    EXPECT_EQ(Edit->text(), QStringLiteral("3000")) << "nothing typed since Enter to undo";
}

TEST_F(NumericEditShortcutTest, ContextMenuPasteFollowsTheKeyRules)
{
    ASSERT_NO_FATAL_FAILURE(ClickIn());
    Edit->selectAll();
    const auto pasteFromMenu = [this](const char* pasted) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
        // The entry is expected to open its menu as the active popup; its paste action is found by
        // QLineEdit's own translated text.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), Edit->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(Edit, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
            return action->text().startsWith(QLineEdit::tr("&Paste"));
        });
        ASSERT_NE(paste, actions.end());
        (*paste)->trigger();
        menu->close();
    };
    // "12a" holds a letter, so the menu's paste is refused like a typed one and 1600 stays.
    ASSERT_NO_FATAL_FAILURE(pasteFromMenu("12a"));
    EXPECT_EQ(Edit->text(), QStringLiteral("1600"));
    Edit->selectAll();
    ASSERT_NO_FATAL_FAILURE(pasteFromMenu("900"));
    EXPECT_EQ(Edit->text(), QStringLiteral("900"));
}

TEST_F(NumericEditTest, ItalianLocaleTypesTheDecimalComma)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Edit->SetPrecision(0.1);
    Focus(Edit);
    TypeOver(QStringLiteral("4.85")); // the thousands key of the locale gives its decimal comma
    EXPECT_EQ(Edit->text(), QStringLiteral("4,85"));
    // Enter snaps 4.85 to the step 0.1; the decimal tie goes up to 4.9, written with the locale's
    // comma.
    Enter();
    EXPECT_EQ(Edit->text(), QStringLiteral("4,9"));
    EXPECT_DOUBLE_EQ(Edit->LastValue(), 4.9);
}

// The window's key-down handler sees Esc, its key-press handler no character, and the key then
// goes on to the window: a dialog's cancel.
TEST_F(NumericEditTest, EscapeBringsBackTheLastAcceptedValueAndGoesOnToTheWindow)
{
    // Counts Escape presses that reach the window after the entry has handled them.
    TKeyPresses atWindow(&Window, Qt::Key_Escape);
    Edit->SetPrecision(1);
    Edit->SetValue(100);
    Focus(Edit);
    TypeOver(QStringLiteral("555"));
    Escape();
    EXPECT_EQ(Edit->text(), QStringLiteral("100"));
    EXPECT_EQ(Edit->selectedText(), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(Edit->LastValue(), 100);
    EXPECT_EQ(KeysDown.back(), Qt::Key_Escape);
    // Only the three typed digits reached OnKeyPress; Escape passed no character.
    EXPECT_EQ(Seen, std::vector<QChar>(3, QChar('5')));
    EXPECT_EQ(atWindow.Count(), 1);
}

TEST_F(NumericEditTest, EnterIsSignalledOnceAndTheWindowsReadBackIsKept)
{
    Edit->SetPrecision(50);
    Edit->SetMaxValue(3000);
    Edit->SetMinValue(400);
    // A window that commits, as the configuration pages do: the ECU accepts at most 2000.
    int commits = 0;
    // This handler reads the value the entry has clamped and snapped and writes back its own; the
    // entry must keep that read-back. 2600 passes the limits and step 50 unchanged, then the
    // handler lowers it to 2000.
    QObject::connect(Edit, &TNumericEdit::OnKeyPress, [&](QObject* sender, QChar& key) {
        if (key != TKeyOrder::Enter)
            return;
        ++commits;
        auto* edit = qobject_cast<TNumericEdit*>(sender);
        edit->SetValue(std::min(edit->Value(), 2000.0));
    });
    Focus(Edit);
    TypeOver(QStringLiteral("2600"));
    Enter();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(Edit->text(), QStringLiteral("2000"));
    EXPECT_EQ(Edit->selectedText(), QStringLiteral("2000")) << "no next control: the text is selected";
    EXPECT_TRUE(Edit->hasFocus());
}

TEST_F(NumericEditTest, LeavingDependsOnValidation)
{
    auto* other = new QLineEdit(&Window);
    other->show();
    Edit->SetPrecision(0.5);
    Edit->SetMaxValue(10);
    Edit->SetValue(2);

    Focus(Edit);
    // 20.2 is above the maximum 10; with validation on, leaving without Enter brings back the last
    // accepted 2.
    TypeOver(QStringLiteral("20.2"));
    Focus(other);
    EXPECT_EQ(Edit->text(), QStringLiteral("2")) << "typed text without Enter is discarded";

    // With validation off, leaving keeps the typed number on the step: 20.2/0.5 = 40.4 snaps to 40
    // steps, which is 20.
    Edit->SetValidation(false);
    Focus(Edit);
    TypeOver(QStringLiteral("20.2"));
    Focus(other);
    EXPECT_EQ(Edit->text(), QStringLiteral("20")) << "kept, snapped, not clamped";
    EXPECT_DOUBLE_EQ(Edit->LastValue(), 20);
}

TEST_F(NumericEditTest, EnteringTakesTheShownNumberUnsnapped)
{
    Edit->SetPrecision(10);
    Edit->setText(QStringLiteral("17"));
    Focus(Edit);
    // Taking focus rewrites the shown text on the step and selects it: 17/10 = 1.7 rounds to 2
    // steps, 20, which also becomes the last accepted value.
    EXPECT_EQ(Edit->text(), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(Edit->LastValue(), 20);
    EXPECT_EQ(Edit->selectedText(), QStringLiteral("20"));
}

TEST_F(NumericEditTest, WholeNumberFallsBackOnTheTruncatedLastValue)
{
    Edit->SetValue(5.9);
    Edit->setText(QStringLiteral("12.7"));
    // 12.7 is not a whole number, so IntValue falls back on the last accepted 5.9 truncated to 5;
    // a whole "-3" is read directly.
    EXPECT_EQ(Edit->IntValue(), 5);
    Edit->setText(QStringLiteral("-3"));
    EXPECT_EQ(Edit->IntValue(), -3);
    Edit->SetIntValue(7);
    EXPECT_EQ(Edit->text(), QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(Edit->LastValue(), 7);
    Edit->setText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(Edit->Value(), 7) << "no number: the last accepted value, unsnapped";
}

TEST_F(NumericEditTest, LimitsRefuseAnInvertedRange)
{
    Edit->SetMaxValue(-10);
    EXPECT_EQ(Edit->MaxValue(), 0) << "maximum below the minimum 0 is ignored";
    // Lowering the minimum first lets the negative maximum through, the order Prepare relies on.
    Edit->SetMinValue(-50);
    Edit->SetMaxValue(-10);
    EXPECT_EQ(Edit->MinValue(), -50);
    EXPECT_EQ(Edit->MaxValue(), -10);
    Edit->SetMinValue(-5);
    EXPECT_EQ(Edit->MinValue(), -50) << "minimum above the maximum is ignored";
}

// Three entries and a combo in a row: first -> hidden -> combo, combo -> last.
class FocusChainTest : public NumericEditTest
{
protected:
    void SetUp() override
    {
        NumericEditTest::SetUp();
        Hidden = new TNumericEdit(&Window);
        Hidden->hide();
        Combo = new TKeyComboBox(&Window);
        Combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        Combo->show();
        Last = new TNumericEdit(&Window);
        Last->show();
        // Hidden cannot take focus, so a walk from Edit must pass it to reach Combo; Combo and
        // Last also link backwards for Up.
        Edit->SetNextControl(Hidden);
        Hidden->SetNextControl(Combo);
        Combo->SetPrevControl(Edit);
        Combo->SetNextControl(Last);
        Last->SetPrevControl(Combo);
    }

    TNumericEdit* Hidden = nullptr;
    TKeyComboBox* Combo = nullptr;
    TNumericEdit* Last = nullptr;
};

TEST_F(FocusChainTest, EnterAndArrowsWalkPastControlsThatCannotTakeFocus)
{
    Focus(Edit);
    Enter();
    EXPECT_TRUE(Combo->hasFocus()) << "Enter skips the hidden entry";
    Down();
    EXPECT_TRUE(Last->hasFocus());
    // Up follows the previous links: from Last to Combo, then from Combo to Edit.
    Up();
    EXPECT_TRUE(Combo->hasFocus());
    Up();
    EXPECT_TRUE(Edit->hasFocus());
    Down();
    EXPECT_TRUE(Combo->hasFocus());
}

TEST_F(FocusChainTest, UpWithoutPreviousControlStaysAndCancelsTheKey)
{
    Focus(Edit);
    Edit->setCursorPosition(1);
    // Edit has no previous control, so Up leaves focus where it is.
    Up();
    EXPECT_TRUE(Edit->hasFocus());
    ASSERT_FALSE(KeysDown.empty());
    EXPECT_EQ(KeysDown.back(), 0) << "the window sees the cancelled key as 0";
}

TEST_F(FocusChainTest, LoopsOfUnfocusableControlsEndTheWalk)
{
    // Last is disabled and Hidden hidden, and each links to the other; the walk must notice the
    // repeat and give nullptr rather than go round.
    Last->setEnabled(false);
    Last->SetNextControl(Hidden);
    Hidden->SetNextControl(Last);
    Edit->SetNextControl(Last);
    EXPECT_EQ(Edit->NextFocusTarget(), nullptr);
}

TEST_F(FocusChainTest, LinksClearWhenTheLinkedControlGoes)
{
    // Deleting the linked control clears Edit's NextControl, and with no link there is no focus
    // target either.
    delete Hidden;
    Hidden = nullptr;
    EXPECT_EQ(Edit->NextControl(), nullptr);
    EXPECT_EQ(Edit->NextFocusTarget(), nullptr);
}

TEST_F(NumericEditTest, UnitLabelSitsWhiteBesideTheEntryAndShapeBehindBoth)
{
    // The label is placed 10 pixels right of the entry and centred on its height.
    Edit->SetUseUnitLabel(true);
    QLabel* label = Edit->UnitLabel();
    ASSERT_NE(label, nullptr);
    label->setText(QStringLiteral("bar"));
    label->adjustSize();
    Edit->setGeometry(20, 20, 100, 24); // re-placed with its new size
    EXPECT_EQ(label->objectName(), QStringLiteral("UnitLabel"));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Trace: an entry at x 20 with width 100 puts the label at 130; y is 20 plus half the height
    // difference.
    EXPECT_EQ(label->x(), 20 + 100 + 10);
    EXPECT_EQ(label->y(), 20 + (24 - label->height()) / 2);
    EXPECT_TRUE(label->isVisible());

    Edit->SetSkinStyle(asShape);
    TShape* shape = Edit->BackShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(Edit->BackImage(), nullptr);
    // The shape reaches 2 pixels beyond the entry's left, top and bottom edges (18, 18, height 24
    // + 4 = 28) and spans the entry, the label and a further 24 pixels.
    EXPECT_EQ(shape->geometry(), QRect(18, 18, 100 + label->width() + 24, 28));
    EXPECT_EQ(shape->BrushColor(), QColor(225, 31, 38));

    Edit->setGeometry(50, 40, 120, 24);
    // Widening the entry by 20 widens the shape by 20 and moves it with the entry's corner.
    EXPECT_EQ(shape->geometry(), QRect(48, 38, 100 + label->width() + 24 + 20, 28)) << "grows with the entry";
    EXPECT_EQ(label->pos(), QPoint(50 + 120 + 10, 40 + (24 - label->height()) / 2));

    Edit->SetVisible(false);
    EXPECT_FALSE(shape->isVisible());
    EXPECT_FALSE(label->isVisible());

    // Switching the skin style to asImage removes the shape and creates the image in its place.
    Edit->SetSkinStyle(asImage);
    EXPECT_EQ(Edit->BackShape(), nullptr);
    ASSERT_NE(Edit->BackImage(), nullptr);
    EXPECT_EQ(Edit->BackImage()->objectName(), QStringLiteral("BackImage"));
    EXPECT_FALSE(Edit->BackImage()->isVisible()) << "created hidden like its entry";
}

TEST_F(NumericEditTest, FixedShapeStaysWhenTheEntryMoves)
{
    Edit->SetSkinStyle(asShape);
    // With a fixed shape, moving and resizing the entry leave the shape's geometry as it was.
    Edit->SetFixedShape(true);
    const QRect before = Edit->BackShape()->geometry();
    Edit->setGeometry(60, 60, 150, 30);
    EXPECT_EQ(Edit->BackShape()->geometry(), before);
}

} // namespace
