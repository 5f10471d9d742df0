// The firmware update from the main window against the simulated ECU and its boot loader: the file
// dialog offered for the ECU, a good file updating the ECU with the progress on the wait window,
// the search kept stopped throughout, and every failure ending with its message.
#include "ConnectionFixture.h"

#include "ButtonImage.h"
#include "CaptionPanel.h"
#include "EcuParamShapes.h"
#include "EcuReply.h"
#include "FirmwareImage.h"
#include "FormAttesa.h"
#include "ResourceFunctions.h"
#include "SerialBackend.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>

#include <mutex>
#include <thread>

namespace {

// The boot loader's identity in SetUp starts with this code, and the success test expects the
// ECU's parameter 64 to hold it once the update is over.
constexpr uint8_t CustomerCode = 0x12;
// Parameters 59 and 60 get GasTime and PetrolTime before Start, and the success test expects both
// values back after the update. The CountersNotTaken case redefines parameter 59 in the new
// firmware and expects message P14 instead.
constexpr int GasTimeParam = 59;
constexpr int PetrolTimeParam = 60;
constexpr int CustomerCodeParam = 64;
constexpr int GasTime = 1500;
constexpr int PetrolTime = 700;

// Every failure message ends with this line; for example, Suffix("P02") gives "\n(ERR.CODE: P02)"
// after the joined texts.
QString Suffix(const QString& code)
{
    return QStringLiteral("\n(ERR.CODE: ") + code + u')';
}

// Every message box with whether a wait window was open while it showed.
class TBoxRecorder
{
public:
    // A comparable record, so that EXPECT_EQ on the whole vector checks text, flags and
    // wait-window state box by box and in order. PrintTo makes a mismatch readable in the test
    // output.
    struct TBox
    {
        QString Text;
        unsigned Flags;
        bool WaitWindowOpen;
        bool operator==(const TBox&) const = default;
        friend void PrintTo(const TBox& b, std::ostream* os)
        {
            *os << b.Text.toStdString() << " / " << b.Flags << (b.WaitWindowOpen ? " / waiting" : "");
        }
    };

    // The handler records each box and then forwards it to the previous handler, so answers
    // scripted through Boxes still decide what the box returns. The lambda reads Previous when it
    // is called, so Previous is already set by the time any box shows. The destructor puts the
    // previous handler back.
    TBoxRecorder()
    {
        Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
            // Reading TFormAttesa::Active() while the box is showing tells whether the wait window
            // was still open behind it.
            Boxes.push_back({request.Text, request.Flags, TFormAttesa::Active()});
            return Previous(request);
        });
    }
    ~TBoxRecorder() { SetMessageBoxHandler(Previous); }

    std::vector<TBox> Boxes;

private:
    MessageBoxHandler Previous;
};

// Every opening of a serial line, with the thread that opened it.
class TOpenRecorder : public TSerialBackend
{
public:
    // Inner is the backend in force when the recorder is built. Open records the calling thread
    // and then forwards to Inner, so lines still open as before. The destructor reinstalls the
    // previous backend.
    TOpenRecorder() : Inner(SerialBackend()) { Previous = SetSerialBackend(this); }
    ~TOpenRecorder() override { SetSerialBackend(Previous); }

    // The lock is needed because the search thread can call Open while the test thread reads or
    // clears the list.
    std::unique_ptr<TSerialLine> Open(const std::string& path) override
    {
        {
            std::lock_guard lock(Mutex);
            Threads.push_back(std::this_thread::get_id());
        }
        return Inner.Open(path);
    }

    // Returns a copy taken under the lock, so the caller can iterate over it while the search
    // thread keeps appending.
    std::vector<std::thread::id> Openers() const
    {
        std::lock_guard lock(Mutex);
        return Threads;
    }
    void Clear()
    {
        std::lock_guard lock(Mutex);
        Threads.clear();
    }

private:
    TSerialBackend& Inner;
    TSerialBackend* Previous = nullptr;
    mutable std::mutex Mutex;
    std::vector<std::thread::id> Threads;
};

// The percentages the wait windows received.
class TProgressRecorder : public QObject
{
public:
    // An application-wide filter sees the events delivered to every object, wait windows included.
    // eventFilter returns false, so delivery goes on unchanged.
    TProgressRecorder() { qApp->installEventFilter(this); }
    ~TProgressRecorder() override { qApp->removeEventFilter(this); }

    std::vector<int> Percentages;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        // Only WM_ECU_PROGRESS messages whose target is a TFormAttesa count, and their WParam is
        // recorded as the percentage.
        if (const TWindowMessageEvent* m = AsWindowMessage(event);
            m && m->Message == WM_ECU_PROGRESS && qobject_cast<TFormAttesa*>(target))
            Percentages.push_back(static_cast<int>(m->WParam));
        return false;
    }
};

} // namespace

class MainWindowFirmware : public TConnectionFixture
{
protected:
    void SetUp() override
    {
        TConnectionFixture::SetUp();
        // The firmware files are written into Dir, so an invalid temporary folder would break
        // every test.
        ASSERT_TRUE(Dir.isValid());
        // A boot loader without the faster speed: every clean-up it gets is heard at once.
        Sim.Edit([](TEcuModel& ecu) {
            // Set on the simulator before Start, so the session that the windows open finds this
            // boot loader.
            ecu.BootLoader.Identity = {CustomerCode, EcuTypeBootLoader, 0x03, 0x04, EcuType, 0x00};
        });
        Sim.SetParam(GasTimeParam, 0, GasTime);
        Sim.SetParam(PetrolTimeParam, 0, PetrolTime);
        Start();
        FormMain->TranslateForm();
        // Taken after the windows exist. Every test compares the cursor against it at the end to
        // check that the update left no busy cursor behind.
        CursorBefore = CursorShape();
    }

    // Builds the image from spec, wraps it in the container and writes it under Dir with the given
    // name. The name's extension matters: the WrongExtension case passes "update.bin". EXPECT is
    // used rather than ASSERT because ASSERT_* cannot be used in a function that returns a value.
    QString FirmwareFile(TFirmwareImageSpec spec = {.Header = TFirmwareHeaderFields::For(EcuType)},
                         const char* name = "update.vfw")
    {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuildFirmwareContainer(BuildFirmwareImage(spec).Text));
        return path;
    }

    // The update with this file, as the installer starts it from the button.
    void UpdateWith(const QString& file)
    {
        // Choose queues the file for the next file dialog, so the click finds its answer waiting;
        // an empty name cancels the dialog.
        Choose(file);
        FormMain->ButtonRiprogramma->click();
        HandlePosted();
    }

    // A frame counts as a write when its first byte is 'S' or 0x93, or when its upper five bits
    // give the write-parameter or write-array group. at(0) checks that an empty frame is not read
    // past its end before f[0] is used.
    bool NothingWritten() const
    {
        const auto frames = Sim.Trace();
        return std::none_of(frames.begin(), frames.end(), [](const std::vector<uint8_t>& f) {
            const int group = f.at(0) >> 3;
            return f[0] == 'S' || f[0] == 0x93 || group == fgWriteParam || group == fgWriteArray;
        });
    }

    // The cursor the application shows now (the starting cursor of a window never shown in a test).
    static int CursorShape()
    {
        // Without an override cursor the result is -1, so a start without a busy cursor compares
        // equal to an end without one.
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor ? cursor->shape() : -1;
    }

    QTemporaryDir Dir;
    int CursorBefore = -1;
};

TEST_F(MainWindowFirmware, UpdatesTheEcuWithItsProgressShownAndItsDataBack)
{
    // CursorBefore is read again after FormShow, so that the cursor check compares against the
    // shown window.
    FormMain->FormShow(); // the dialogs' folders
    CursorBefore = CursorShape();
    ConnectNow();
    ASSERT_TRUE(Connected());
    // The recorder starts after the connection, so only the wait windows of the update add
    // percentages.
    TProgressRecorder progress;
    UpdateWith(FirmwareFile());

    EXPECT_TRUE(BoxTexts().empty());
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_EQ(Dialogs[0].Filter, Text(282) + QStringLiteral("|*.vfw"));
    EXPECT_EQ(Dialogs[0].FilterIndex, 1);
    EXPECT_EQ(Dialogs[0].DefaultExt, QString());
    // The fixture records MayStartConnection while the dialog is open; false means nothing could
    // start a connection behind the dialog.
    EXPECT_FALSE(Dialogs[0].MayStartConnection);
    EXPECT_EQ(FormMain->OpenDialogFile->Title, Text(284));
    EXPECT_TRUE(QDir(FormMain->OpenDialogFile->InitialDir).exists());
    ASSERT_FALSE(progress.Percentages.empty());
    // The last percentage that reaches a wait window must be 100, whatever steps came before it.
    EXPECT_EQ(progress.Percentages.back(), 100);

    EXPECT_FALSE(Sim.InBootLoader());
    EXPECT_EQ(Sim.Param(CustomerCodeParam), CustomerCode);
    EXPECT_EQ(Sim.Param(GasTimeParam), GasTime);
    EXPECT_EQ(Sim.Param(PetrolTimeParam), PetrolTime);
    EXPECT_TRUE(Connected());
    // Text 28 is the caption that the failure tests also expect when the ECU is still connected,
    // and 29 is the one they expect when it is not.
    EXPECT_EQ(FormMain->PanelEcu->Caption(), Text(28));
    EXPECT_TRUE(FormMain->TimerDati->isActive());
    EXPECT_FALSE(TFormAttesa::Active());
    EXPECT_EQ(CursorShape(), CursorBefore);
}

TEST_F(MainWindowFirmware, TheSearchStaysStoppedForTheWholeUpdate)
{
    ConnectNow();
    // Built after ConnectNow, so the connection's own openings are not counted.
    TOpenRecorder opens;
    // The session holds the port, so the search keeps looking and keeps trying to open it.
    FormMain->ActionStartPollingExecute();
    // An opening from any thread other than the test's own proves that the search thread is
    // running before the update starts.
    ASSERT_TRUE(WaitFor([&opens] {
        const auto openers = opens.Openers();
        return std::any_of(openers.begin(), openers.end(),
                           [](std::thread::id id) { return id != std::this_thread::get_id(); });
    }));

    bool searchStoppedAtTheDialog = false;
    // Setting an empty runner hands back the fixture's scripting runner. The wrapper below calls
    // it, so the scripted choice still answers the dialog.
    const TFileDialog::TRunner scripted = TFileDialog::SetRunner({});
    TFileDialog::SetRunner([&](TFileDialog& dialog) {
        // At the moment of the dialog the search thread must already be gone. Clearing the
        // openings here leaves only those made afterwards, during the update itself.
        searchStoppedAtTheDialog = FormMain->FindEcuThread == nullptr;
        opens.Clear();
        return scripted(dialog);
    });
    UpdateWith(FirmwareFile());
    // Restores the fixture's runner, so that its own TearDown finds the runner it installed.
    TFileDialog::SetRunner(scripted);

    EXPECT_TRUE(searchStoppedAtTheDialog);
    const auto openers = opens.Openers();
    EXPECT_FALSE(openers.empty());
    // Every opening after the dialog came from the test thread, so the search made none while the
    // update ran.
    EXPECT_TRUE(std::all_of(openers.begin(), openers.end(),
                            [](std::thread::id id) { return id == std::this_thread::get_id(); }));
    EXPECT_TRUE(BoxTexts().empty());
    // On line with the updated ECU, as after a connection: no search.
    EXPECT_TRUE(Connected());
    EXPECT_EQ(FormMain->FindEcuThread, nullptr);
}

TEST_F(MainWindowFirmware, ServiceManagementOnEndsBeforeTheDialog)
{
    ConnectNow();
    // A supported service record whose first byte is 1; this is the countdown-on state that the
    // service tests use to withhold the update.
    StreamDati->ServiceDataSupported = 1;
    StreamDati->ServiceRecord[0] = 1;
    Sim.ClearTrace();
    // The action is called directly rather than through the button, and the update must stop
    // before any dialog, box or frame, leaving the data timer running.
    FormMain->ActionProgrammaExecute();
    EXPECT_TRUE(Dialogs.empty());
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_TRUE(FormMain->TimerDati->isActive());
}

TEST_F(MainWindowFirmware, ACancelledDialogTouchesNothing)
{
    ConnectNow();
    Sim.ClearTrace();
    // An empty name makes the scripted dialog return false, as a cancel does, and no frame may
    // reach the ECU.
    UpdateWith(QString());
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(FormMain->TimerDati->isActive());
}

// ---- The file dialog

struct TFirmwareDialogCase
{
    const char* Name;
    bool Connected;
    uint8_t EcuType;
    // Placeholders #282 and #283 are replaced by their translated texts. The extensions come from
    // the stubbed GetProgExt, which turns code 55 into "e55".
    const char* Filter; // text ids as #282/#283, extensions by code
    // The filter index that the dialog is expected to preselect.
    int FilterIndex;
    friend void PrintTo(const TFirmwareDialogCase& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareDialog : public MainWindowFirmware, public testing::WithParamInterface<TFirmwareDialogCase>
{
};

TEST_P(FirmwareDialog, OffersTheFilesOfTheEcuType)
{
    const TFirmwareDialogCase& c = GetParam();
    // The stub returns a pointer into one static string, so each call overwrites the text of the
    // previous call. The caller has to copy it before asking again.
    const auto previous = ResourceFunctionTable.GetProgExt;
    ResourceFunctionTable.GetProgExt = [](int code) -> const char* {
        static std::string extension;
        extension = 'e' + std::to_string(code);
        return extension.c_str();
    };
    // Connected cases use a session on the simulator; offline cases only set an identity, with no
    // line opened.
    if (c.Connected)
        ConnectNow();
    else
        StreamDati->SetOfflineIdentity(c.EcuType);
    // Set after the connection, so the case's type overrides whatever the connection read from the
    // simulator.
    StreamDati->EcuType = c.EcuType;
    UpdateWith(QString());
    // Restored before the assertions, because a failing ASSERT_EQ returns at once and would leave
    // the stub in place for later tests.
    ResourceFunctionTable.GetProgExt = previous;

    ASSERT_EQ(Dialogs.size(), 1u);
    QString expected = QLatin1String(c.Filter);
    expected.replace(QStringLiteral("#282"), Text(282)).replace(QStringLiteral("#283"), Text(283));
    EXPECT_EQ(Dialogs[0].Filter, expected);
    EXPECT_EQ(Dialogs[0].FilterIndex, c.FilterIndex);
}

// Connected cases expect one filter, with the extension code taken from the type: 50 and 37 give
// e30, 88 gives e79. Offline cases all expect the same two filters, and only the preselected index
// changes: 55 gives 1, 53 gives 2, 37 gives 3 and 38 gives 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareDialog,
    testing::Values(
        TFirmwareDialogCase{"Connected55", true, 55, "#282|*.e55", 1},
        TFirmwareDialogCase{"Connected31", true, 31, "#283|*.e31", 1},
        TFirmwareDialogCase{"Connected50", true, 50, "#282|*.e30", 1},
        TFirmwareDialogCase{"Connected88", true, 88, "#282|*.e79", 1},
        TFirmwareDialogCase{"Connected56", true, 56, "#283|*.e56", 1},
        TFirmwareDialogCase{"ConnectedOther", true, 37, "#282|*.e30", 1},
        TFirmwareDialogCase{"Offline55", false, 55, "#282|*.e30;*.e54;*.e79;*.e55|#283|*.e31;*.e53;*.e56", 1},
        TFirmwareDialogCase{"Offline53", false, 53, "#282|*.e30;*.e54;*.e79;*.e55|#283|*.e31;*.e53;*.e56", 2},
        TFirmwareDialogCase{"Offline37", false, 37, "#282|*.e30;*.e54;*.e79;*.e55|#283|*.e31;*.e53;*.e56", 3},
        TFirmwareDialogCase{"Offline38", false, 38, "#282|*.e30;*.e54;*.e79;*.e55|#283|*.e31;*.e53;*.e56",
                            4}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Failures and their messages

struct TFirmwareBox
{
    // Text ids whose translations are joined with '\n'; Suffix then appends Code.
    std::vector<int> Texts; // joined by line breaks
    const char* Code;
    unsigned Flags;
    bool WaitWindowOpen;
};

// Needed before the case type, because the case's File function takes a FirmwareFailure&, while
// FirmwareFailure itself needs the case type for WithParamInterface.
class FirmwareFailure;

struct TFirmwareFailureCase
{
    const char* Name;
    // Runs after the connection, so it changes the simulator that the update will talk to.
    std::function<void(TEcuSimulator&)> Arrange;
    std::function<QString(FirmwareFailure&)> File;
    // Answers queued in order for the boxes that ask a question.
    std::vector<int> Answers;
    std::vector<TFirmwareBox> Boxes;
    bool ConnectedAfter;
    bool TimerAfter;
    friend void PrintTo(const TFirmwareFailureCase& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareFailure : public MainWindowFirmware, public testing::WithParamInterface<TFirmwareFailureCase>
{
public:
    // FirmwareFile is protected, so the case lambdas, which are not members, reach it through this
    // public wrapper.
    QString File(TFirmwareImageSpec spec, const char* name = "update.vfw")
    {
        return FirmwareFile(spec, name);
    }
    // The image itself, in no container.
    QString PlainFile()
    {
        const QString path = Dir.filePath(QStringLiteral("plain.vfw"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(BuildFirmwareImage({.Header = TFirmwareHeaderFields::For(EcuType)}).Text);
        return path;
    }
};

TEST_P(FirmwareFailure, EndsWithItsMessage)
{
    const TFirmwareFailureCase& c = GetParam();
    ConnectNow();
    // Arrange runs after ConnectNow, so the session is open before the simulator is changed.
    c.Arrange(Sim);
    for (int answer : c.Answers)
        Boxes.Answer(answer);
    // Created after the answers are queued; it forwards each box to the scripted handler, which
    // returns those answers.
    TBoxRecorder boxes;
    UpdateWith(c.File(*this));

    std::vector<TBoxRecorder::TBox> expected;
    for (const TFirmwareBox& box : c.Boxes) {
        QStringList lines;
        for (int id : box.Texts)
            lines << Text(id);
        // Each expected box is its translated lines joined by line breaks, followed by the code
        // suffix.
        expected.push_back(
            {lines.join(u'\n') + Suffix(QLatin1String(box.Code)), box.Flags, box.WaitWindowOpen});
    }
    EXPECT_EQ(boxes.Boxes, expected);
    EXPECT_EQ(Connected(), c.ConnectedAfter);
    EXPECT_EQ(FormMain->TimerDati->isActive(), c.TimerAfter);
    EXPECT_FALSE(TFormAttesa::Active());
    EXPECT_EQ(CursorShape(), CursorBefore);
    // A failure that drops the connection must also leave the not-connected caption.
    EXPECT_EQ(FormMain->PanelEcu->Caption(), Text(c.ConnectedAfter ? 28 : 29));
}

// A plain stop box and a yes/no stop box; these are the only flags that the cases expect.
constexpr unsigned Stop = MB_OK | MB_ICONSTOP;
constexpr unsigned Question = MB_YESNO | MB_ICONSTOP;
const auto Unchanged = [](TEcuSimulator&) {};
// A good file whose header is built for ECU type 55.
const auto GoodFile = [](FirmwareFailure& f) { return f.File({.Header = TFirmwareHeaderFields::For(55)}); };

std::vector<uint8_t> Refused(const TEcuRequest& r)
{
    // An error reply with the request's own id, which the cases give to a command so that it is
    // refused.
    return TEcuReply::Error(r.Id, 0);
}

void NewFirmware(TEcuSimulator& sim, std::function<void(TEcuModel&)> change)
{
    // The cases that use this expect their failure after the file has been accepted (C01, C02,
    // P14), not one of the file errors.
    sim.Edit([&change](TEcuModel& ecu) { ecu.NewFirmware = std::move(change); });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareFailure,
    testing::Values(TFirmwareFailureCase{"WrongExtension",
                                         Unchanged,
                                         [](FirmwareFailure& f) {
                                             // Only the extension is wrong, and P02 shows before
                                             // any wait window opens.
                                             return f.File({.Header = TFirmwareHeaderFields::For(55)},
                                                           "update.bin");
                                         },
                                         {},
                                         {{{57}, "P02", Stop, false}},
                                         true,
                                         true},
                    TFirmwareFailureCase{"NotAContainer",
                                         Unchanged,
                                         [](FirmwareFailure& f) { return f.PlainFile(); },
                                         {},
                                         {{{57}, "P04", Stop, false}},
                                         true,
                                         true},
                    TFirmwareFailureCase{"LevelNotAllowed",
                                         [](TEcuSimulator& sim) { sim.SetParam(21, 0, 3); },
                                         [](FirmwareFailure& f) {
                                             TFirmwareHeaderFields header = TFirmwareHeaderFields::For(55);
                                             // The ECU's parameter 21 is 3 and the header's
                                             // LevelMask is 0x01; the expected code P13/3 carries
                                             // that same 3.
                                             header.LevelMask = 0x01;
                                             return f.File({.Header = header});
                                         },
                                         {},
                                         {{{373}, "P13/3", Stop, false}},
                                         true,
                                         true},
                    TFirmwareFailureCase{"ServiceLocked",
                                         [](TEcuSimulator& sim) { sim.SetParam(227, 0, 0x02); },
                                         GoodFile,
                                         {},
                                         {{{57}, "P17", Stop, false}},
                                         false,
                                         true},
                    TFirmwareFailureCase{"BootLoaderNotReady",
                                         [](TEcuSimulator& sim) {
                                             // P05 is expected four times with the wait window
                                             // open and a fifth time, with text 57, after it has
                                             // closed.
                                             sim.Edit([](TEcuModel& ecu) { ecu.BootLoader.Status = 1; });
                                         },
                                         GoodFile,
                                         {},
                                         {{{66}, "P05", Stop, true},
                                          {{66}, "P05", Stop, true},
                                          {{66}, "P05", Stop, true},
                                          {{66}, "P05", Stop, true},
                                          {{57}, "P05", Stop, false}},
                                         false,
                                         true},
                    TFirmwareFailureCase{"RecordRefused",
                                         [](TEcuSimulator& sim) {
                                             // The same pattern as the boot loader case: four
                                             // boxes with texts 60 and 61 while waiting, then text
                                             // 57.
                                             sim.Edit(
                                                 [](TEcuModel& ecu) { ecu.BootLoader.RefuseRecord(1, -1); });
                                         },
                                         GoodFile,
                                         {},
                                         {{{60, 61}, "P1004", Stop, true},
                                          {{60, 61}, "P1004", Stop, true},
                                          {{60, 61}, "P1004", Stop, true},
                                          {{60, 61}, "P1004", Stop, true},
                                          {{57}, "P1004", Stop, false}},
                                         false,
                                         true},
                    TFirmwareFailureCase{"NotBackAndTheInstallerGivesUp",
                                         [](TEcuSimulator& sim) {
                                             NewFirmware(sim, [](TEcuModel& ecu) {
                                                 // The answers IDYES and then IDNO match exactly two
                                                 // question boxes, so after NO no further box
                                                 // follows.
                                                 ecu.SetCommand(EcuCmdConnect, Refused, false);
                                             });
                                         },
                                         GoodFile,
                                         {IDYES, IDNO},
                                         {{{281}, "C01", Question, true}, {{281}, "C01", Question, true}},
                                         false,
                                         true},
                    TFirmwareFailureCase{"NotIdentified",
                                         [](TEcuSimulator& sim) {
                                             NewFirmware(sim, [](TEcuModel& ecu) {
                                                 // A single C02 box while the wait window is still
                                                 // open.
                                                 ecu.SetCommand(EcuCmdIdentify, Refused, false);
                                             });
                                         },
                                         GoodFile,
                                         {},
                                         {{{31}, "C02", Stop, true}},
                                         false,
                                         true},
                    TFirmwareFailureCase{"CountersNotTaken",
                                         [](TEcuSimulator& sim) {
                                             NewFirmware(sim, [](TEcuModel& ecu) {
                                                 // The update ends with P14 after the wait window has
                                                 // closed, and the ECU is left disconnected.
                                                 ecu.Params.Define(EcuParamShapes::Byte(GasTimeParam));
                                             });
                                         },
                                         GoodFile,
                                         {},
                                         {{{57}, "P14", Stop, false}},
                                         false,
                                         true}),
    [](const auto& info) { return std::string(info.param.Name); });
