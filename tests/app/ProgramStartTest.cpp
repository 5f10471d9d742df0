/*
 * Starts the program in two ways. One runs a copy of the built binary as a separate process, to
 * see how it refuses to start with no resource library or with one lacking a required export. The
 * other runs in-process through TProgramStart, to see start-up and Finish with a library that
 * lacks an optional export. The separate process runs with its own settings folder and no display.
 * The in-process test uses the fake clock and scripted boxes held by its fixture.
 */
#include "MainWindowFixture.h"
#include "ProgramStart.h"

#include <QProcess>

namespace {

// The refusal text that the process must write to standard error exactly once.
const QString FilesMissing = QStringLiteral(
    "It is not possible to start the program,\n      very important files missing.\nReinstall the program and tray again.");

// The built program and the platform library it needs, copied into a folder of their own.
class TProgramCopy
{
public:
    // Copies the program and the platform library into a temporary folder, so each test chooses
    // which other files sit beside them.
    TProgramCopy()
    {
        const QFileInfo program(QStringLiteral(VORNC_PROGRAM));
        Copy(program.absoluteFilePath(), QStringLiteral("VornC"));
        Copy(program.dir().filePath(QStringLiteral("libVornPlatform.so")), QStringLiteral("libVornPlatform.so"));
    }

    // Puts a built resource library beside the copy as the program's Resources library.
    void AddResources(const QString& library)
    {
        const QDir built = QFileInfo(QStringLiteral(VORNC_PROGRAM)).dir();
        // Whatever its built name, the chosen library is copied under the fixed names
        // libResources.so and Resources.ini.
        Copy(built.filePath(QStringLiteral("lib") + library + QStringLiteral(".so")), QStringLiteral("libResources.so"));
        Copy(built.filePath(library + QStringLiteral(".ini")), QStringLiteral("Resources.ini"));
    }

    // Runs the copy under the offscreen platform; false when it did not end by itself.
    bool Run(const QString& settingsHome)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // XDG_CONFIG_HOME points the settings at the test's own folder.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsHome);
        Process.setProcessEnvironment(environment);
        Process.start(Folder.filePath(QStringLiteral("VornC")), {});
        // Waits up to 60 seconds. A process still running after that is killed and waited for, and
        // Run returns false.
        if (Process.waitForFinished(60000))
            return true;
        Process.kill();
        Process.waitForFinished();
        return false;
    }

    QProcess Process;

private:
    void Copy(const QString& from, const QString& to)
    {
        const QString target = Folder.filePath(to);
        ASSERT_TRUE(QFile::copy(from, target)) << from.toStdString();
        // Carries over the source's permissions, so the copied program keeps its execute bit.
        QFile::setPermissions(target, QFile::permissions(from));
    }

    QTemporaryDir Folder;
};

} // namespace

class ProgramRefusal : public testing::TestWithParam<const char*>
{
};

TEST_P(ProgramRefusal, ShowsOnlyTheMissingFilesMessageAndEndsWithCodeZero)
{
    TSettingsHome settings;
    TProgramCopy program;
    // An empty parameter leaves the folder with no resource library at all.
    if (*GetParam())
        program.AddResources(QString::fromLatin1(GetParam()));

    ASSERT_TRUE(program.Run(settings.Path(QString())));

    EXPECT_EQ(program.Process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Process.exitCode(), 0);
    EXPECT_TRUE(program.Process.readAllStandardOutput().isEmpty());
    const QString errors = QString::fromUtf8(program.Process.readAllStandardError());
    EXPECT_TRUE(errors.contains(FilesMissing + u'\n')) << errors.toStdString();
    // The message must appear only once.
    EXPECT_EQ(errors.count(QStringLiteral("It is not possible")), 1);
}

INSTANTIATE_TEST_SUITE_P(Libraries, ProgramRefusal, testing::Values("", "TestResourcesNoCalibratingId"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return *info.param ? std::string("RequiredExportMissing") : std::string("NoResourceLibrary");
                         });

class ProgramStart : public testing::Test
{
protected:
    TSettingsHome Settings;
    TFakeClock Clock;
    TScriptedMessageBox Boxes;
};

TEST_F(ProgramStart, StartsWithoutTheOptionalSubCodeExportWhichThenAnswersZero)
{
    TProgramStart program;

    // The library has no sub-code export, yet start-up succeeds without showing any box.
    ASSERT_TRUE(program.Start("TestResourcesNoSubCode.dll"));

    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(ResourceFunctionTable.GetSubCliCode(), 0);
    ASSERT_NE(StreamDati, nullptr);
    ASSERT_NE(FormMain, nullptr);
    ASSERT_NE(FormConfig, nullptr);
    EXPECT_EQ(StreamDati->CustomerSubCode, 0);
    EXPECT_EQ(StreamDati->EcuType, 55);
    EXPECT_EQ(FormMain->windowTitle(), QStringLiteral("VornC Demo"));
    EXPECT_FALSE(FormMain->isVisible()); // shown by the message loop only

    // Finish unloads the resource module and resets the three shared objects to null.
    program.Finish();
    EXPECT_EQ(ResourceFunctionTable.Module, nullptr);
    EXPECT_EQ(FormMain, nullptr);
    EXPECT_EQ(FormConfig, nullptr);
    EXPECT_EQ(StreamDati, nullptr);
}
