/*
 * Tests the main window's save and open actions against recorded file dialogs and message boxes:
 * saving renames the configuration after the chosen file, opening or closing with unsaved changes
 * first asks whether to save, and a file that fails to load sends no write to a connected ECU.
 * Each test queues file choices with Choose and box answers with Boxes.Answer before it triggers
 * an action. It then checks the recorded Dialogs and Boxes.Shown() in the order they ran. The
 * static name helpers are checked separately.
 */
#include "MainWindowFixture.h"

#include "CaptionPanel.h"
#include "FormAttesa.h"

#include <QLabel>

namespace {

// The variable the tests change to make the configuration modified; each change is first checked
// to return 1, so later IsModified checks rest on it.
constexpr int CylindersVariable = 52;

} // namespace

class MainWindowFiles : public TMainWindowFixture
{
protected:
    // For example, "Saved.vgc" gives DataFolder() + "/ConfigLPG/Saved.vgc".
    QString ConfigFile(const char* name) const { return DataFolder() + QStringLiteral("/ConfigLPG/") + name; }

    // Gives the kinds in run order, so a case compares the whole sequence at once, for example
    // {Save, Open}.
    std::vector<TFileDialog::TKind> DialogKinds() const
    {
        std::vector<TFileDialog::TKind> kinds;
        for (const TDialogRun& run : Dialogs)
            kinds.push_back(run.Kind);
        return kinds;
    }

    // The expected filter entry is Text(27), a space, the resource's text, " |*." and the
    // extension; the open dialog joins two such entries with '|'.
    QString Filter(int resource, const char* extension) const
    {
        return Text(27) + u' ' + Text(resource) + QStringLiteral(" |*.") + QLatin1String(extension);
    }
};

TEST_F(MainWindowFiles, SavesUnderTheChosenNameAndOpensTheFileAgainOffLine)
{
    Start();
    FormMain->show();
    const QString builtinName = QString::fromLatin1(StreamDati->GetConfigName());
    const double cylinders = StreamDati->GetVariable(CylindersVariable);
    // Queued before the action, because the save dialog takes the queued choice while it runs.
    Choose(ConfigFile("Golf 1.6.vgc"));

    FormMain->ActionSalva->trigger();

    // The save dialog proposes the built-in name in the LPG folder. Saving then renames the
    // configuration and the captions of both windows after the file's base name.
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Kind, TFileDialog::Save);
    EXPECT_EQ(Dialogs[0].FileName, builtinName);
    EXPECT_EQ(Dialogs[0].InitialDir, DataFolder() + QStringLiteral("/ConfigLPG"));
    EXPECT_EQ(Dialogs[0].Filter, Filter(285, "vgc"));
    EXPECT_EQ(Dialogs[0].DefaultExt, QStringLiteral("vgc"));
    EXPECT_FALSE(Dialogs[0].MayStartConnection);
    EXPECT_TRUE(FormMain->MayStartConnection());
    EXPECT_TRUE(QFileInfo(ConfigFile("Golf 1.6.vgc")).size() > 0);
    EXPECT_STREQ(StreamDati->GetConfigName(), "Golf 1.6");
    EXPECT_STREQ(StreamDati->DescrizAuto, "Golf 1.6");
    EXPECT_EQ(FormMain->PanelConfig->Caption(), Text(25) + QStringLiteral(": Golf 1.6"));
    EXPECT_EQ(FormConfig->PanelConfig->Caption(), FormMain->PanelConfig->Caption());
    EXPECT_TRUE(FormMain->TimerDati->isActive());
    EXPECT_EQ(FormAttesa, nullptr);

    // The change makes the open action ask first. With IDNO the change is given up, so reloading
    // the saved file brings back the earlier cylinder count and leaves nothing modified.
    ASSERT_EQ(StreamDati->SetVariable(CylindersVariable, cylinders + 2), 1);
    ASSERT_TRUE(StreamDati->IsModified());
    Boxes.Answer(IDNO);
    Choose(ConfigFile("Golf 1.6.vgc"), 2);

    FormMain->ActionApri->trigger();

    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, FormMain->StoredText(50));
    EXPECT_EQ(Boxes.Shown()[0].Flags, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(Boxes.Shown()[0].Caption, FormMain->windowTitle());
    ASSERT_EQ(Dialogs.size(), 2u);
    EXPECT_EQ(Dialogs[1].Kind, TFileDialog::Open);
    EXPECT_EQ(Dialogs[1].Filter, Filter(285, "vgc") + u'|' + Filter(286, "vmc"));
    EXPECT_EQ(Dialogs[1].FilterIndex, 1);
    EXPECT_EQ(Dialogs[1].FileName, QString());
    EXPECT_EQ(StreamDati->GetVariable(CylindersVariable), cylinders);
    EXPECT_FALSE(StreamDati->IsModified());
    EXPECT_EQ(StreamDati->EcuType, 56); // chosen under the second filter
    EXPECT_STREQ(StreamDati->GetConfigName(), "Golf 1.6");
}

// One answer to the save question: where it is asked, the answer, whether the save dialog gets a
// file, the dialog kinds expected and the outcome.
struct TQuestionCase
{
    const char* Name;
    bool Closing; // asked by closing the window, else by the open action
    int Answer;
    QString SaveAs; // empty: the save dialog is cancelled
    std::vector<TFileDialog::TKind> Dialogs;
    bool Saved;
    bool StillModified;
    bool WindowOpen;
};

class MainWindowQuestion : public MainWindowFiles, public testing::WithParamInterface<TQuestionCase>
{
};

TEST_P(MainWindowQuestion, GoesOnOnlyWhenTheChangesAreSavedOrGivenUp)
{
    const TQuestionCase& c = GetParam();
    Start();
    FormMain->show();
    ASSERT_EQ(StreamDati->SetVariable(CylindersVariable, StreamDati->GetVariable(CylindersVariable) + 1), 1);
    // Under Yes a choice is queued for the save dialog, empty when the save is cancelled. An empty
    // choice is also queued for an open dialog expected last, so every queued choice is used up,
    // as the final Choices check requires.
    Boxes.Answer(c.Answer);
    if (c.Answer == IDYES)
        Choose(c.SaveAs.isEmpty() ? QString() : ConfigFile("Saved.vgc"));
    if (!c.Dialogs.empty() && c.Dialogs.back() == TFileDialog::Open)
        Choose(QString()); // the open dialog is cancelled

    if (c.Closing)
        FormMain->close();
    else
        FormMain->ActionApri->trigger();

    EXPECT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(DialogKinds(), c.Dialogs);
    EXPECT_EQ(QFileInfo::exists(ConfigFile("Saved.vgc")), c.Saved);
    EXPECT_EQ(StreamDati->IsModified(), c.StillModified);
    EXPECT_EQ(FormMain->isVisible(), c.WindowOpen);
    EXPECT_TRUE(Choices.empty());
}

using K = TFileDialog::TKind;
// Each row's expectations follow the answer. Cancelling the question, or cancelling the save under
// Yes, stops everything: the changes stay and the window stays open. Closing with No closes
// without saving.
INSTANTIATE_TEST_SUITE_P(
    Answers, MainWindowQuestion,
    testing::Values(
        TQuestionCase{"OpenCancel", false, IDCANCEL, {}, {}, false, true, true},
        TQuestionCase{"OpenNo", false, IDNO, {}, {K::Open}, false, true, true},
        TQuestionCase{"OpenYesSaved", false, IDYES, "Saved", {K::Save, K::Open}, true, false, true},
        TQuestionCase{"OpenYesSaveCancelled", false, IDYES, {}, {K::Save}, false, true, true},
        TQuestionCase{"CloseNo", true, IDNO, {}, {}, false, true, false},
        TQuestionCase{"CloseCancel", true, IDCANCEL, {}, {}, false, true, true},
        TQuestionCase{"CloseYesSaved", true, IDYES, "Saved", {K::Save}, true, false, false},
        TQuestionCase{"CloseYesSaveCancelled", true, IDYES, {}, {K::Save}, false, true, true}),
    [](const testing::TestParamInfo<TQuestionCase>& info) { return info.param.Name; });

// After the configuration is switched to CNG and marked unchanged, neither action asks a question,
// and both dialogs start in the ConfigCNG folder.
TEST_F(MainWindowFiles, AnUnchangedConfigurationOpensTheDialogAtOnceInTheFolderOfItsFuel)
{
    Start();
    FormMain->show();
    StreamDati->SetOptionFlag(1, true); // CNG
    StreamDati->ClearModified();
    Choose(QString());
    Choose(QString());

    FormMain->ActionApri->trigger();
    FormMain->ActionSalva->trigger();

    EXPECT_TRUE(Boxes.Shown().empty());
    ASSERT_EQ(Dialogs.size(), 2u);
    for (const TDialogRun& run : Dialogs)
        EXPECT_EQ(run.InitialDir, DataFolder() + QStringLiteral("/ConfigCNG"));
    EXPECT_FALSE(StreamDati->IsModified());
}

// The file holds plain text, so loading it fails, and No refuses the retry. Afterwards the fake
// protocol must have recorded no SendCommand and no call whose name starts with Write.
TEST_F(MainWindowFiles, AFileThatFailedToLoadIsNotWrittenIntoTheConnectedEcu)
{
    Start("TestProtoFake.dll");
    FormMain->show();
    const QString broken = ConfigFile("Broken.vgc");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(broken).absolutePath()));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a configuration");
    file.close();
    Fake()->PortOpen = true;
    Fake()->Connected = true;
    Fake()->ClearCalls();
    Boxes.Answer(IDNO); // no retry of the failed load
    Choose(broken);

    FormMain->ActionApri->trigger();

    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Filter, Filter(285, "vgc")); // one entry while connected
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Flags & MB_TYPEMASK, unsigned(MB_YESNO));
    for (const TProtocolCall& call : Fake()->Calls()) {
        EXPECT_NE(call.Name, "SendCommand");
        EXPECT_EQ(call.Name.rfind("Write", 0), std::string::npos) << call.Name;
    }
    EXPECT_EQ(FormAttesa, nullptr);
}

// ConfigNameOfFile drops the folder and a trailing ".vgc", so "name.with.dots.vgc" gives
// "name.with.dots", and names without an extension stay as they are. PlainFileName turns slashes,
// backslashes and newlines into '_' and turns ".." into an empty name; for example,
// "../../etc/passwd" becomes ".._.._etc_passwd".
TEST(MainWindowFileNames, TheConfigurationNameIsTheFileNameAndTheDialogGetsAPlainName)
{
    const std::pair<const char*, const char*> names[] = {{"/data/Velminj/ConfigLPG/Golf 1.6.vgc", "Golf 1.6"},
                                                         {"/data/cfg/ab", "ab"},
                                                         {"/data/cfg/name.with.dots.vgc", "name.with.dots"},
                                                         {"/data/cfg/Polo", "Polo"}};
    for (const auto& [file, name] : names)
        EXPECT_EQ(TFormMain::ConfigNameOfFile(QString::fromUtf8(file)), QString::fromUtf8(name)) << file;

    const std::pair<const char*, const char*> plain[] = {{"Standard", "Standard"},
                                                         {"../../etc/passwd", ".._.._etc_passwd"},
                                                         {"a\\b/c", "a_b_c"},
                                                         {"..", ""},
                                                         {"x\ny", "x_y"}};
    for (const auto& [config, file] : plain)
        EXPECT_EQ(TFormMain::PlainFileName(QString::fromUtf8(config)), QString::fromUtf8(file)) << config;
}
