#include "MessageBox.h"
#include "ScriptedMessageBox.h"

#include <gtest/gtest.h>

struct TDefaultCase
{
    unsigned Flags;
    int Expected;
};

class DefaultButton : public testing::TestWithParam<TDefaultCase>
{
};

TEST_P(DefaultButton, IsTheNthButtonOfTheSet)
{
    EXPECT_EQ(DefaultMessageBoxResult(GetParam().Flags), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, DefaultButton,
    testing::Values(TDefaultCase{MB_OK | MB_ICONSTOP, IDOK}, TDefaultCase{MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                    TDefaultCase{MB_YESNO | MB_ICONQUESTION, IDYES}, TDefaultCase{MB_YESNO | MB_DEFBUTTON2, IDNO},
                    TDefaultCase{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                    TDefaultCase{MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
                    TDefaultCase{MB_RETRYCANCEL, IDRETRY},
                    // A default button beyond the set falls back to the first.
                    TDefaultCase{MB_OK | MB_DEFBUTTON3, IDOK}));

TEST(MessageBoxService, ConsoleHostAnswersTheDefaultButtonWithoutShowingAnything)
{
    // This test program has a QCoreApplication only, as a console host would.
    MessageBoxHandler guard = SetMessageBoxHandler(nullptr);
    EXPECT_EQ(ShowMessageBox(nullptr, "text", "caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
    SetMessageBoxHandler(guard);
}

TEST(MessageBoxService, ScriptedStandInRecordsAndAnswersThenRestoresThePreviousHandler)
{
    {
        TScriptedMessageBox boxes;
        boxes.Answer(IDNO);
        EXPECT_EQ(ShowMessageBox(nullptr, "Provare a riconnettersi?", "Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
        EXPECT_EQ(ShowMessageBox(nullptr, "second", "Caption", MB_OK), IDOK);
        ASSERT_EQ(boxes.Shown().size(), 2u);
        EXPECT_EQ(boxes.Shown()[0].Text, "Provare a riconnettersi?");
        EXPECT_EQ(boxes.Shown()[0].Caption, "Caption");
        EXPECT_EQ(boxes.Shown()[0].Flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    }
    // The guard of the test entry point is back: a box now would fail the test, so only check
    // that the stand-in no longer records.
    TScriptedMessageBox outer;
    {
        TScriptedMessageBox inner;
        ShowMessageBox(nullptr, "inner", "", MB_OK);
        EXPECT_EQ(inner.Shown().size(), 1u);
    }
    ShowMessageBox(nullptr, "outer", "", MB_OK);
    ASSERT_EQ(outer.Shown().size(), 1u);
    EXPECT_EQ(outer.Shown()[0].Text, "outer");
}
