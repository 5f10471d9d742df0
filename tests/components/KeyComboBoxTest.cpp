/*
 * Tests TKeyComboBox's keyboard and wheel handling inside a shown window fixture. Keys are real
 * key events, sent to whichever widget has the keyboard. The fixture's OnKeyPress handler stands
 * in for a page: it records every key and counts a commit only for Enter arriving with the list
 * closed. OnChange counts selection changes. Tests check that Enter opens the list and commits the
 * selection, that Esc restores the earlier item, and that arrows wrap in the open list. With the
 * list closed, arrows move focus along the prev/next chain, while the wheel and stray keys change
 * nothing.
 */
#include "KeyComboBox.h"
#include "KeyInput.h"
#include "NumericEdit.h"

#include <QAbstractItemView>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace keyinput;

// A window whose key-press handler commits on Enter with the list closed, as the pages do.
class KeyComboBoxTest : public TWindowFixture
{
protected:
    void SetUp() override
    {
        TWindowFixture::SetUp();
        Combo = new TKeyComboBox(&Window);
        Combo->setGeometry(20, 20, 150, 24);
        Combo->addItems({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma"),
                         QStringLiteral("Delta")});
        // Each test starts on index 1, "Beta", among four items.
        Combo->setCurrentIndex(1);
        Combo->show();
        // Typed holds every key the handler saw; Commits holds the index at each Enter that
        // arrived with the list closed.
        QObject::connect(Combo, &TKeyComboBox::OnKeyPress, [this](QObject*, QChar& key) {
            Typed.push_back(key);
            if (key == TKeyOrder::Enter && !Combo->DroppedDown())
                Commits.push_back(Combo->currentIndex());
        });
        QObject::connect(Combo, &TKeyComboBox::OnChange, [this](QObject*) { ++Changes; });
    }

    void TearDown() override
    {
        // Closes any open list so no popup outlives the window.
        Combo->hidePopup();
        TWindowFixture::TearDown();
    }

    int EntersSeen() const { return int(std::count(Typed.begin(), Typed.end(), TKeyOrder::Enter)); }

    TKeyComboBox* Combo = nullptr;
    std::vector<QChar> Typed;
    std::vector<int> Commits;
    int Changes = 0;
};

TEST_F(KeyComboBoxTest, EnterOpensAndEnterCommitsTheMovedSelection)
{
    Focus(Combo);
    // Starting from index 1, two Downs in the open list reach 3.
    Enter();
    ASSERT_TRUE(Combo->DroppedDown());
    EXPECT_TRUE(Commits.empty()) << "opening is no commit";
    Down();
    Down();
    EXPECT_EQ(Combo->currentIndex(), 3);
    EXPECT_TRUE(Combo->DroppedDown());
    Enter();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(EntersSeen(), 2);
    // Both Enters reach the handler, but only the one that closes the list commits, and index 3
    // becomes the saved index.
    EXPECT_EQ(Commits, std::vector<int>{3});
    EXPECT_EQ(Combo->SavedIndex(), 3);
    EXPECT_EQ(Changes, 2) << "moves in the open list are changes, not commits";
}

// Esc in the open list only closes it; with the list closed it goes on to the window.
TEST_F(KeyComboBoxTest, EscapeClosesAndBringsBackTheItemBefore)
{
    // Counts the Esc presses the combo passes on to the window.
    TKeyPresses atWindow(&Window, Qt::Key_Escape);
    Focus(Combo);
    Enter();
    Down();
    Escape();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_FALSE(Combo->ListOpen());
    EXPECT_EQ(Combo->currentIndex(), 1);
    EXPECT_EQ(EntersSeen(), 1);
    // The first Esc closes the list and restores index 1, and none of it reaches the window. The
    // second Esc, with the list closed, does.
    EXPECT_EQ(atWindow.Count(), 0);
    Escape();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->currentIndex(), 1);
    EXPECT_EQ(atWindow.Count(), 1);
    EXPECT_TRUE(Commits.empty());
}

TEST_F(KeyComboBoxTest, ArrowsWrapInsideTheOpenList)
{
    struct TCase
    {
        int start;
        Qt::Key key;
        int expected;
    };
    // Each case shows wrapping at the ends: Down from 3 gives 0 and Up from 0 gives 3. Esc closes
    // the list between cases without committing.
    const TCase cases[] = {{3, Qt::Key_Down, 0}, {0, Qt::Key_Up, 3}, {1, Qt::Key_Down, 2}, {1, Qt::Key_Up, 0}};
    Focus(Combo);
    for (const auto& c : cases) {
        Combo->setCurrentIndex(c.start);
        Enter();
        ASSERT_TRUE(Combo->DroppedDown());
        Press(c.key);
        EXPECT_EQ(Combo->currentIndex(), c.expected) << c.start << " " << c.key;
        EXPECT_TRUE(Combo->DroppedDown());
        Escape();
    }
    EXPECT_TRUE(Commits.empty());
}

TEST_F(KeyComboBoxTest, ClosedListIgnoresSidewaysAndPageKeys)
{
    Focus(Combo);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown}) {
        Press(key);
        EXPECT_EQ(Combo->currentIndex(), 1) << key;
        EXPECT_FALSE(Combo->DroppedDown()) << key;
    }
    EXPECT_TRUE(Commits.empty());
    EXPECT_EQ(Changes, 0);
}

TEST_F(KeyComboBoxTest, ClosedChangeByKeyCommitsOnceThroughEnter)
{
    Focus(Combo);
    // End with the list closed jumps to index 3. Commits holds 3 exactly once, so the combo passed
    // one Enter to OnKeyPress for the change.
    Press(Qt::Key_End);
    EXPECT_EQ(Combo->currentIndex(), 3);
    EXPECT_EQ(Commits, std::vector<int>{3});
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Combo->ListOpen());
    EXPECT_EQ(Combo->SavedIndex(), 3);
}

TEST_F(KeyComboBoxTest, StrayLetterWithTheListClosedChangesAndCommitsNothing)
{
    Focus(Combo);
    // With the list closed, 'g' reaches OnKeyPress but does not select "Gamma".
    Type(QStringLiteral("g"));
    ASSERT_EQ(Typed.size(), 1u);
    EXPECT_EQ(Typed[0], QChar('g')) << "the window still sees the letter";
    EXPECT_EQ(Combo->currentIndex(), 1);
    EXPECT_EQ(Combo->currentText(), QStringLiteral("Beta"));
    EXPECT_TRUE(Commits.empty());
}

TEST_F(KeyComboBoxTest, LetterInTheOpenListSearchesAndEnterCommits)
{
    Focus(Combo);
    Enter();
    // In the open list, 'g' selects "Gamma" at index 2, and the later Enter commits it.
    Type(QStringLiteral("g"));
    EXPECT_EQ(Combo->currentIndex(), 2);
    EXPECT_TRUE(Combo->DroppedDown());
    EXPECT_TRUE(Commits.empty());
    Enter();
    EXPECT_EQ(Commits, std::vector<int>{2});
}

TEST_F(KeyComboBoxTest, WheelOverTheClosedListChangesNothing)
{
    Focus(Combo);
    // A delta of -120 is one notch of the wheel. Over the closed combo it must not move the
    // selection.
    QWheelEvent wheel(QPointF(10, 10), Combo->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Combo, &wheel);
    EXPECT_EQ(Combo->currentIndex(), 1);
    EXPECT_TRUE(Commits.empty());
}

// Changes made in code fire neither OnKeyPress nor OnChange.
TEST_F(KeyComboBoxTest, ProgrammaticChangesNeverCommit)
{
    Combo->setCurrentIndex(3);
    Combo->setCurrentIndex(0);
    EXPECT_TRUE(Typed.empty());
    EXPECT_EQ(Changes, 0);
}

TEST_F(KeyComboBoxTest, ClosedArrowsMoveAlongTheChainAndLeaveTheSelection)
{
    auto* before = new TNumericEdit(&Window);
    auto* after = new TNumericEdit(&Window);
    before->show();
    after->show();
    Combo->SetPrevControl(before);
    Combo->SetNextControl(after);
    Focus(Combo);
    // With the list closed, Down gives focus to the next control and Up to the previous one, and
    // neither moves the selection.
    Down();
    EXPECT_TRUE(after->hasFocus());
    Focus(Combo);
    Up();
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(Combo->currentIndex(), 1);

    // Without a next control, Down keeps focus on the combo and leaves index 1.
    Combo->SetNextControl(nullptr);
    Focus(Combo);
    Down();
    EXPECT_TRUE(Combo->hasFocus());
    EXPECT_EQ(Combo->currentIndex(), 1);
    EXPECT_TRUE(Commits.empty());
}

TEST_F(KeyComboBoxTest, UnitLabelCentresItsText)
{
    Combo->SetUseUnitLabel(true);
    ASSERT_NE(Combo->UnitLabel(), nullptr);
    EXPECT_TRUE(Combo->UnitLabel()->alignment() & Qt::AlignVCenter);
    // The label sits 10 pixels to the right of the combo's right edge: 20 + 150 + 10 = 180.
    EXPECT_EQ(Combo->UnitLabel()->x(), 20 + 150 + 10);
}

} // namespace
