// Recording from the live view against the simulated ECU: the rows of real ticks, the save over an
// old recording with a name that cannot be replaced first, cancelling, and a folder that takes no
// file.
#include "LiveViewFixture.h"

#include "ScriptedMessageBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Records from the live view into a temporary data folder, with file dialogs answered from a queue
// and message boxes scripted.
class LiveViewRecording : public TLiveViewFixture
{
protected:
    void SetUp() override
    {
        TLiveViewFixture::SetUp();
        Saved = QLocale();
        // The rows checked below still expect a decimal point, so with an Italian default locale,
        // which uses a comma, they show that recorded numbers do not follow the locale.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        // Each dialog records the name it was opened with, then takes the next queued name or
        // cancels when the queue is empty. The old runner is kept and put back in TearDown.
        Previous = TFileDialog::SetRunner([this](TFileDialog& dialog) {
            Proposed.push_back(dialog.FileName);
            if (Names.empty())
                return false;
            dialog.FileName = Names.front();
            Names.erase(Names.begin());
            return true;
        });
    }
    void TearDown() override
    {
        TFileDialog::SetRunner(Previous);
        // Runner and locale are restored before the base teardown, in the reverse order of SetUp.
        QLocale::setDefault(Saved);
        TLiveViewFixture::TearDown();
    }
    void OpenIn(const QString& dataFolder)
    {
        // The data folder given here is where recordings keep their temporary files, under
        // Acquisition.
        Form = std::make_unique<TFormVisualizza>(nullptr, TFormVisualizza::LiveView, dataFolder);
        Form->show();
    }
    QString Acquisitions() const { return Data.path() + "/Acquisition"; }
    QStringList TempFiles() const { return QDir(Acquisitions()).entryList({"__acqtmp*"}, QDir::Files); }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // A missing file reads as "<missing>", so it never compares equal to an expected empty
        // content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir Data;
    std::vector<QString> Names;    // the file dialogs' answers; empty: cancel
    std::vector<QString> Proposed; // the name each dialog started with
    TFileDialog::TRunner Previous;
    QLocale Saved;
    TScriptedMessageBox Boxes;
};

} // namespace

TEST_F(LiveViewRecording, RecordsEachTickAndSavesOverAnOldRecording)
{
    std::vector<uint8_t> obd(50, 0);
    obd[0] = 0x04; // bank 1: slow correction valid
    obd[5] = 132;
    Sim.SetBlock(8, obd);
    // 2345 at offset 0, two bytes, is stored low byte first as 0x29 then 0x09; the rows expect it
    // back as the rpm column.
    Sim.SetBlock(1, LiveFrameOf({{0, 2345, 2}, {6, 1953, 2}}));
    const QString old = Data.path() + "/drive.txt";
    // The empty file gives the save an existing recording to replace.
    QFile(old).open(QIODevice::WriteOnly);
    QDir().mkpath(Data.path() + "/folder.txt/inside");
    // The first answer names a non-empty folder, which cannot be replaced, so the save asks again
    // and takes the old file.
    Names = {Data.path() + "/folder.txt", old};
    OpenIn(Data.path());

    Form->MenuCominciaDrt->trigger();
    EXPECT_FALSE(Form->MenuCominciaDrt->isEnabled());
    EXPECT_TRUE(Form->MenuTerminaDrt->isEnabled());
    // Starting makes exactly one temporary file.
    ASSERT_EQ(TempFiles(), QStringList{"__acqtmp0.acq"});
    for (int tick = 0; tick < 3; ++tick) {
        // The fake clock moves 50 ms between polls, which sets the time column.
        Clock.Advance(50);
        Form->TimerDatiTimer();
    }
    Form->MenuTerminaDrt->trigger();

    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(187) + "\n" + Text(188));
    EXPECT_TRUE(TempFiles().isEmpty());
    EXPECT_TRUE(Form->MenuCominciaDrt->isEnabled());
    const QList<QByteArray> lines = Read(old).split('\n');
    // Header, column titles and three rows. There are five pieces, not six, because the last row
    // ends without a line break.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("Ver. 1 8 real time data ECU8302, "));
    EXPECT_TRUE(lines[1].startsWith("TEMPO\tGIRI\t"));
    EXPECT_TRUE(lines[1].endsWith("\tOX2\r"));
    int previous = 0;
    for (int row = 0; row < 3; ++row) {
        const QList<QByteArray> fields = lines[2 + row].trimmed().split('\t');
        ASSERT_EQ(fields.size(), 19);
        // The time since the start: 50 ms per tick, plus what the poll itself took.
        EXPECT_GE(fields[0].toInt(), previous + 50);
        EXPECT_LT(fields[0].toInt(), previous + 100);
        previous = fields[0].toInt();
        EXPECT_EQ(fields[1], "2345");
        EXPECT_EQ(fields[3], "4.999680");
        EXPECT_EQ(fields[10], "3.125000");
        EXPECT_EQ(fields[11], "0.000000");
    }
    EXPECT_FALSE(lines[4].endsWith('\r'));
}

TEST_F(LiveViewRecording, TheLastSavedRecordingIsProposedForTheChartAndNothingBefore)
{
    OpenIn(Data.path());
    Form->MenuGrafico->trigger(); // cancelled
    Form->MenuCominciaDrt->trigger();
    Names = {Data.path() + "/saved.txt"};
    Form->MenuTerminaDrt->trigger();
    Form->MenuGrafico->trigger(); // cancelled
    // The two chart dialogs and the save dialog are the three proposals. Both dialogs before the
    // save start empty; only the chart after it proposes the saved file.
    EXPECT_EQ(Proposed, (std::vector<QString>{"", "", Data.path() + "/saved.txt"}));
}

TEST_F(LiveViewRecording, TheSelfCalibrationRunHasNoRecordingMenu)
{
    // With a data folder given, the self-calibration mode still hides the menu, and calling the
    // start handler directly creates no temporary file.
    Form = std::make_unique<TFormVisualizza>(nullptr, TFormVisualizza::SelfCalibrationRun, Data.path());
    Form->show();
    EXPECT_FALSE(Form->MainMenu->isVisible());
    Form->MenuCominciaDrtClick();
    EXPECT_TRUE(TempFiles().isEmpty());
}

// While a recording runs the menu carries its red mark and keeps its place on the bar with its
// whole title, never in the bar's overflow button, in both languages and at small and large zooms.
TEST_F(LiveViewRecording, TheMenuStaysOnTheBarWithItsTitleAndMarkWhileRecording)
{
    const struct
    {
        int Language;
        int Zoom;
    } cases[] = {{0, 100}, {1, 100}, {0, 50}, {1, 75}, {0, 150}, {1, 200}};
    for (const auto& c : cases) {
        Dati->Translator->SetLanguage(c.Language);
        Dati->GasRegistryData->SetIntegerValue(QStringLiteral("Zoom"), c.Zoom);
        OpenIn(Data.path());
        const QString title = Text(96);
        ASSERT_EQ(Form->MenuAcquisizioni->title(), title);
        QAction* menu = Form->MenuAcquisizioni->menuAction();
        // The menu bar's overflow button may not exist at all, so absence counts as hidden below.
        const auto* overflow = Form->MainMenu->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        for (const bool recording : {false, true}) {
            if (recording)
                Form->MenuCominciaDrt->trigger();
            ASSERT_EQ(Form->Recording, recording);
            const std::string state = title.toStdString() + " at " + std::to_string(c.Zoom) +
                                      (recording ? "%, recording" : "%, not recording");
            const QRect place = Form->MainMenu->actionGeometry(menu);
            EXPECT_TRUE(Form->MainMenu->rect().contains(place)) << state;
            EXPECT_TRUE(!overflow || overflow->isHidden()) << state;
            // A width larger than the title's own advance means the title is shown whole, not
            // elided.
            EXPECT_GT(place.width(), Form->MainMenu->fontMetrics().horizontalAdvance(title)) << state;
            const QImage bar = Form->MainMenu->grab().toImage();
            int red = 0;
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x) {
                    const QColor pixel = bar.pixelColor(x, y);
                    // A pixel counts as the red mark when red is above 200 and green and blue are
                    // below 80.
                    red += pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80;
                }
            EXPECT_EQ(red > 0, recording) << state << ": the mark";
        }
        // No name is queued, so the dialog cancels and the recording is discarded. The form is
        // rebuilt so the next language and zoom apply.
        Form->MenuTerminaDrt->trigger(); // the name is not given: the recording goes
        Form.reset();
    }
}

TEST_F(LiveViewRecording, CancellingTheNameDeletesTheRecording)
{
    OpenIn(Data.path());
    Form->MenuCominciaDrt->trigger();
    Form->TimerDatiTimer();
    ASSERT_EQ(TempFiles().size(), 1);
    // No name is queued, so the dialog cancels: the temporary file is deleted and no message box
    // is shown.
    Form->reject(); // closing the window ends the recording
    EXPECT_TRUE(TempFiles().isEmpty());
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(LiveViewRecording, AFolderThatTakesNoFileIsReportedAndNoRecordingStarts)
{
    QFile(Data.path() + "/file").open(QIODevice::WriteOnly);
    // The data folder is a plain file, so no Acquisition folder can be made under it.
    OpenIn(Data.path() + "/file");
    Boxes.Answer(IDOK);
    Form->MenuCominciaDrt->trigger();
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(187));
    EXPECT_TRUE(Form->MenuCominciaDrt->isEnabled());
    EXPECT_FALSE(Form->MenuTerminaDrt->isEnabled());
}

namespace {

// A stand-in mail client first on PATH: it records its arguments, one per line, and ends with the
// exit code written beside it.
class LiveViewMail : public LiveViewRecording
{
protected:
    void SetUp() override
    {
        LiveViewRecording::SetUp();
        OldPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(Bin.path()) + ":" + OldPath);
    }
    void TearDown() override
    {
        qputenv("PATH", OldPath);
        LiveViewRecording::TearDown();
    }
    void InstallMailClient(int exitCode)
    {
        const QString script = Bin.path() + "/xdg-email";
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes each argument on its own line to args beside itself, then exits with
        // the given code.
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\nexit " +
                   QByteArray::number(exitCode) + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QByteArray Arguments() const { return Read(Bin.path() + "/args"); }

    QTemporaryDir Bin;
    QByteArray OldPath;
};

} // namespace

TEST_F(LiveViewMail, TheFileReachesTheMailClientWholeAndItsFailuresAreShown)
{
    // Shown null: no box; NoMailClient: our own text for it, in the chosen language.
    struct Case { const char* Name; int ExitCode; bool Installed; const char* Shown; bool NoMailClient = false; };
    const QString noMailClient = StreamDati->Translator->GetString(944);
    // A non-empty text keeps the check from passing against an empty box.
    ASSERT_FALSE(noMailClient.isEmpty());
    // The first two names carry quotes, semicolons, $() and backticks, which must arrive as one
    // unchanged argument. Exit codes 2, 5 and 4 each have their own message, while code 3 and a
    // missing client both show text 944.
    const Case cases[] = {
        {"run 1, \"quoted\", 'single'.txt", 0, true, nullptr},
        {"a;b $(x) `y`.txt", 0, true, nullptr},
        {"missing.txt", 2, true, "The specified attachment was not found. No message was sent."},
        {"unreadable.txt", 5, true, "The specified attachment could not be opened. No message was sent."},
        {"failed.txt", 4, true, "One or more unspecified errors occurred. No message was sent."},
        {"no tool.txt", 3, true, "", true},
        {"no client.txt", 0, false, "", true},
    };
    OpenIn(Data.path());
    for (const Case& c : cases) {
        // Removing the last case's script and argument file means each case sees only its own
        // call.
        QFile::remove(Bin.path() + "/xdg-email");
        QFile::remove(Bin.path() + "/args");
        if (c.Installed)
            InstallMailClient(c.ExitCode);
        // Without the stand-in nothing on PATH may answer, not even a real mail client.
        qputenv("PATH", c.Installed ? QFile::encodeName(Bin.path()) + ":" + OldPath : QFile::encodeName(Bin.path()));
        const QString path = Data.path() + "/" + QString::fromUtf8(c.Name);
        QFile(path).open(QIODevice::WriteOnly);
        Names = {path};
        const size_t boxes = Boxes.Shown().size();
        Boxes.Answer(IDOK);
        Form->MenuInviaEmail->trigger();
        Boxes.ClearAnswers();
        if (c.Installed) {
            // The client gets the file name as the subject and the full path as the attachment.
            EXPECT_EQ(Arguments(), "--subject\n" + QByteArray(c.Name) + "\n--attach\n" + QFile::encodeName(path) + "\n") << c.Name;
        }
        if (!c.Shown) {
            EXPECT_EQ(Boxes.Shown().size(), boxes) << c.Name;
            continue;
        }
        ASSERT_EQ(Boxes.Shown().size(), boxes + 1) << c.Name;
        EXPECT_EQ(Boxes.Shown().back().Text, c.NoMailClient ? noMailClient : QString::fromLatin1(c.Shown))
            << c.Name;
    }
}
