// The file dialog as the windows run it: the runner's choice, and the default extension added to
// a chosen name that has none.
#include "FileDialog.h"

#include <gtest/gtest.h>

namespace {

struct TChoiceCase
{
    const char* Name;
    const char* DefaultExt;
    bool Chosen;        // what the runner answers
    const char* Picked; // the name the runner leaves
    bool Result;
    const char* FileName;
};

const TChoiceCase ChoiceCases[] = {
    {"ExtensionAdded", "cfg", true, "/data/golf", true, "/data/golf.cfg"},
    {"ExtensionKept", "cfg", true, "/data/golf.txt", true, "/data/golf.txt"},
    {"DotInTheFolderOnly", "cfg", true, "/data/v1.2/golf", true, "/data/v1.2/golf.cfg"},
    {"NoDefaultExtension", "", true, "/data/golf", true, "/data/golf"},
    {"ChosenWithoutName", "cfg", true, "", false, ""},
    {"Cancelled", "cfg", false, "/data/golf", false, "/data/golf"},
};

} // namespace

class FileDialogChoice : public testing::TestWithParam<TChoiceCase>
{
};

TEST_P(FileDialogChoice, GivesTheChosenFileWithItsDefaultExtension)
{
    const TChoiceCase& c = GetParam();
    int runs = 0;
    const TFileDialog::TRunner previous = TFileDialog::SetRunner([&](TFileDialog& dialog) {
        ++runs;
        dialog.FileName = QString::fromUtf8(c.Picked);
        return c.Chosen;
    });
    TFileDialog dialog(nullptr, TFileDialog::Save);
    dialog.DefaultExt = QString::fromUtf8(c.DefaultExt);

    EXPECT_EQ(dialog.Execute(), c.Result);
    EXPECT_EQ(dialog.FileName.toStdString(), c.FileName);
    EXPECT_EQ(runs, 1);
    TFileDialog::SetRunner(previous);
}

INSTANTIATE_TEST_SUITE_P(Choices, FileDialogChoice, testing::ValuesIn(ChoiceCases),
                         [](const testing::TestParamInfo<TChoiceCase>& info) { return info.param.Name; });
