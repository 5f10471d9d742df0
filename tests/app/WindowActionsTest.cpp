// The main window's window actions against the simulated ECU: each window it opens polls alone
// while it is open and leaves the main window polling the live frame when it closes; the reset to
// the defaults, on line through the connection's reset path and off line from the built-in
// configuration; one poller at a time also when the configuration window resets the ECU; an ECU
// found again connected under the configuration window or the live view, but not while anything
// on top of them waits or an operation with the ECU runs; and every menu item and picture button
// opening what it names.
#include "ConnectionFixture.h"

#include "AboutBox.h"
#include "ButtonImage.h"
#include "CaptionPanel.h"
#include "EcuOperation.h"
#include "EcuReply.h"
#include "FormAttesa.h"
#include "FormCentriCelleK.h"
#include "FormConfig.h"
#include "FormDiagnosi.h"
#include "FormService.h"
#include "FormVisualizza.h"
#include "LiveEngine.h"
#include "NumericEdit.h"
#include "TabCambio.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>

#include <set>

namespace {

constexpr uint8_t LiveBlock = 1;
constexpr uint8_t FlagsParam = 1;
constexpr int OtherFlags = 0x94;
constexpr int CylindersParam = 52;
constexpr int ChangeoverRpmVariable = 16;
constexpr double EcuChangeoverRpm = 2950;
constexpr unsigned FuelOption = 1;
constexpr unsigned GroupOption = 18;

class WindowActions : public TConnectionFixture
{
protected:
    void SetUp() override
    {
        TConnectionFixture::SetUp();
        Sim.SetBlock(LiveBlock, TLiveEngine::FrameAt(2500));
        Start();
        FormMain->TranslateForm();
    }

    size_t LiveFrameReads() const
    {
        size_t reads = 0;
        for (const std::vector<uint8_t>& frame : Sim.Trace())
            reads += frame.size() > 1 && frame[0] >> 3 == fgReadBlock && frame[1] == LiveBlock;
        return reads;
    }

    // The values written to the ECU's flags, in order.
    std::vector<int> FlagWrites() const
    {
        std::vector<int> values;
        for (const std::vector<uint8_t>& frame : Sim.Trace())
            if (frame.size() > 3 && frame[0] >> 3 == fgWriteParam && frame[1] == FlagsParam)
                values.push_back(frame[frame.size() - 2]);
        return values;
    }

    // Runs inside once the modal loop that open starts is running; inside closes the window.
    static void WhileOpen(const std::function<void()>& inside, const std::function<void()>& open)
    {
        QTimer::singleShot(0, inside);
        open();
    }

    void AnswerResetQuestion(int answer)
    {
        Boxes.Answer(answer);
    }

    QString ResetFailedMessage() const { return Text(69) + u'\n' + Text(32); }
};

// ---- Opening and closing each window

struct TWindowCase
{
    const char* Name;
    void (TFormMain::*Action)();
    const char* WindowClass;
    int LiveViewMode; // -1: not the live view

    friend void PrintTo(const TWindowCase& c, std::ostream* os) { *os << c.Name; }
};

const TWindowCase WindowCases[] = {
    {"Configuration", &TFormMain::ActionConfExecute, "TFormConfig", -1},
    {"Diagnosis", &TFormMain::ActionDiagnosiExecute, "TFormDiagnosi", -1},
    {"LiveView", &TFormMain::ActionVisualizzaExecute, "TFormVisualizza", TFormVisualizza::LiveView},
    {"SelfCalibration", &TFormMain::ActionTaraExecute, "TFormVisualizza", TFormVisualizza::SelfCalibrationRun},
};

class WindowOpening : public WindowActions, public testing::WithParamInterface<TWindowCase>
{
};

// The window is modal under the main window's caption and the main window does not poll beside
// it; once it has closed (whatever request it left in the data module) the main window's next
// tick reads the live frame again.
TEST_P(WindowOpening, ShowsModallyAndLeavesTheMainWindowPollingTheLiveFrame)
{
    const TWindowCase& c = GetParam();
    ConnectNow();
    ASSERT_TRUE(Connected());
    QString windowClass, caption;
    int mode = -1;
    bool mainPolling = true;
    WhileOpen(
        [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            windowClass = QLatin1String(window->metaObject()->className());
            caption = window->windowTitle();
            if (auto* view = qobject_cast<TFormVisualizza*>(window))
                mode = view->Mode;
            mainPolling = FormMain->TimerDati->isActive();
            StreamDati->SetLiveRequest(TStreamDati::DefaultLiveRequest()); // left on another request
            window->reject();
        },
        [&] { (FormMain->*c.Action)(); });

    EXPECT_EQ(windowClass, QLatin1String(c.WindowClass));
    EXPECT_EQ(mode, c.LiveViewMode);
    EXPECT_EQ(caption, FormMain->windowTitle() + QStringLiteral(" - ") + Text(25) + QStringLiteral(": ") +
                           QString::fromLatin1(StreamDati->GetConfigName()));
    EXPECT_FALSE(mainPolling);
    EXPECT_TRUE(FormMain->TimerDati->isActive());
    EXPECT_FALSE(StreamDati->TimerIO->isActive());
    Sim.ClearTrace();
    FormMain->TimerDatiTimer();
    ASSERT_FALSE(Sim.Trace().empty());
    EXPECT_EQ(Sim.Trace().front()[0] >> 3, fgReadBlock);
    EXPECT_EQ(LiveFrameReads(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowOpening, testing::ValuesIn(WindowCases),
                         [](const testing::TestParamInfo<TWindowCase>& info) { return std::string(info.param.Name); });

// ---- Reset from the PC

// The ECU's flags get the reset bit beside the bits they had; the connection that follows finds
// the ECU reset, writes the variant's defaults into it and clears the bit again.
TEST_F(WindowActions, ResetFromThePcSetsTheResetBitReconnectsAndWritesTheDefaults)
{
    Sim.SetParam(FlagsParam, 0, OtherFlags);
    ConnectNow();
    ASSERT_TRUE(Connected());
    Sim.SetParam(CylindersParam, 0, 9);
    StreamDati->SetModified();
    Sim.ClearTrace();
    AnswerResetQuestion(IDYES);

    FormMain->ActionResetDaPc->trigger();
    HandlePosted();

    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(68));
    EXPECT_EQ(Boxes.Shown()[0].Flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(Boxes.Shown()[0].Caption, FormMain->windowTitle());
    EXPECT_EQ(FlagWrites(), (std::vector<int>{OtherFlags | 1, OtherFlags}));
    EXPECT_EQ(Sim.Param(FlagsParam), OtherFlags);
    // The reset path of the connection ran: the four cylinders of the ECU's type went in.
    EXPECT_NE(Sim.Param(CylindersParam), 9);
    EXPECT_EQ(StreamDati->GetVariable(CylindersParam), 4);
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(FormMain->TimerDati->isActive());
    EXPECT_FALSE(FormMain->ResetFromPc);
    EXPECT_FALSE(StreamDati->IsModified());
    EXPECT_EQ(FormMain->PanelEcu->Caption(), Text(28));
    EXPECT_FALSE(FormMain->ActionConnetti->isEnabled());
    EXPECT_TRUE(FormMain->ActionDisconnetti->isEnabled());
}

struct TResetFaultCase
{
    const char* Name;
    int FramesBefore; // frames answered before the ECU refuses one: 0 the read, 1 the write
    bool WriteSent;

    friend void PrintTo(const TResetFaultCase& c, std::ostream* os) { *os << c.Name; }
};

class ResetFault : public WindowActions, public testing::WithParamInterface<TResetFaultCase>
{
};

// A read or a write of the flags that the ECU refuses stops the reset with its message: the
// session, the configuration in memory and the ECU's flags stay as they were.
TEST_P(ResetFault, StopsWithItsMessageAndLeavesTheSessionAlone)
{
    const TResetFaultCase& c = GetParam();
    Sim.SetParam(FlagsParam, 0, OtherFlags);
    ConnectNow();
    ASSERT_TRUE(Connected());
    FormMain->TimerDati->stop(); // only the reset talks to the ECU
    StreamDati->SetModified();
    const std::string name = StreamDati->GetConfigName();
    Sim.ClearTrace();
    Sim.DelayFaults(c.FramesBefore);
    Sim.InjectReject(ErrorDetailUnsupported, 1);
    AnswerResetQuestion(IDYES);

    FormMain->ActionResetDaPcExecute();
    HandlePosted();

    ASSERT_EQ(Boxes.Shown().size(), 2u);
    EXPECT_EQ(Boxes.Shown()[1].Text, ResetFailedMessage());
    EXPECT_EQ(Boxes.Shown()[1].Flags, unsigned(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Boxes.Shown()[1].Caption, FormMain->windowTitle());
    EXPECT_EQ(FlagWrites().size(), c.WriteSent ? 1u : 0u);
    EXPECT_EQ(Sim.Param(FlagsParam), OtherFlags);
    EXPECT_EQ(Sim.Trace().size(), c.WriteSent ? 2u : 1u); // no disconnect, no connection
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(Sim.SessionOpen());
    EXPECT_TRUE(StreamDati->IsModified());
    EXPECT_EQ(StreamDati->GetConfigName(), name);
    EXPECT_FALSE(FormMain->ResetFromPc);
    EXPECT_EQ(FormMain->PanelEcu->Caption(), Text(28));
}

INSTANTIATE_TEST_SUITE_P(Refusals, ResetFault,
                         testing::Values(TResetFaultCase{"ReadRefusedWritesNothing", 0, false},
                                         TResetFaultCase{"WriteRefused", 1, true}),
                         [](const testing::TestParamInfo<TResetFaultCase>& info) { return std::string(info.param.Name); });

// Off line the built-in configuration for ECU type 55 and the fuel and group mode in memory
// replaces the cache at once: no wait window, nothing on the line. No to the question changes
// nothing.
TEST_F(WindowActions, ResetOffLineLoadsTheBuiltInConfigurationWithoutWaitWindow)
{
    StreamDati->SetOptionFlag(FuelOption, true);
    StreamDati->SetOptionFlag(GroupOption, true);
    StreamDati->SetVehicleText(1, "Edited");
    const std::string edited = StreamDati->DescrizAuto;
    ASSERT_NE(QApplication::overrideCursor(), nullptr); // the start-up's, until the first show
    const Qt::CursorShape cursor = QApplication::overrideCursor()->shape();
    bool waitWindowShown = false;
    class TWaitWatch : public QObject
    {
    public:
        explicit TWaitWatch(bool& shown) : Shown(shown) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<TFormAttesa*>(watched))
                Shown = true;
            return false;
        }
        bool& Shown;
    } watch(waitWindowShown);
    qApp->installEventFilter(&watch);

    AnswerResetQuestion(IDNO);
    FormMain->ActionResetDaPc->trigger();
    EXPECT_EQ(std::string(StreamDati->DescrizAuto), edited);

    AnswerResetQuestion(IDYES);
    FormMain->ActionResetDaPc->trigger();
    HandlePosted();
    qApp->removeEventFilter(&watch);

    EXPECT_EQ(std::string(StreamDati->DescrizAuto), "CNG full group, injector 12");
    EXPECT_EQ(StreamDati->EcuType, 55);
    EXPECT_EQ(StreamDati->FirmwareMajor, 0);
    EXPECT_FALSE(waitWindowShown);
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_FALSE(Connected());
    EXPECT_EQ(Boxes.Shown().size(), 2u); // the two questions only
    const QString config = Text(25) + QStringLiteral(": ") + QString::fromLatin1(StreamDati->GetConfigName());
    EXPECT_EQ(FormMain->PanelConfig->Caption(), config);
    EXPECT_EQ(FormConfig->PanelConfig->Caption(), config);
    EXPECT_EQ(FormMain->LabelGplCng->text(), Text(250));
    EXPECT_EQ(FormConfig->LabelGplCng->text(), Text(250));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), cursor); // the hourglass is gone again
}

// ---- One poller at a time

// The configuration window's reset reconnects under the window: the window shows the defaults
// and polls alone; the main window polls again only once it has closed.
TEST_F(WindowActions, ResetFromTheConfigurationWindowLeavesThePollToIt)
{
    Sim.SetParam(FlagsParam, 0, OtherFlags);
    ConnectNow();
    ASSERT_TRUE(Connected());
    Sim.SetParam(CylindersParam, 0, 9);
    ASSERT_TRUE(StreamDati->SetVariable(ChangeoverRpmVariable, EcuChangeoverRpm));
    bool mainPolling = true, dataModulePolling = true, windowPolling = false;
    double shownBefore = 0, shownAfter = 0;
    QString windowTitle;
    WhileOpen(
        [&] {
            shownBefore = FormConfig->TabCambio->EditGiriCambio->Value();
            AnswerResetQuestion(IDYES);
            FormConfig->ButtonResetClick();
            HandlePosted();
            mainPolling = FormMain->TimerDati->isActive();
            dataModulePolling = StreamDati->TimerIO->isActive();
            windowPolling = FormConfig->TimerDati->isActive();
            windowTitle = FormConfig->windowTitle();
            shownAfter = FormConfig->TabCambio->EditGiriCambio->Value();
            FormConfig->reject();
        },
        [] { FormMain->ActionConfExecute(); });

    EXPECT_TRUE(Connected());
    EXPECT_NE(Sim.Param(CylindersParam), 9);
    EXPECT_EQ(shownBefore, EcuChangeoverRpm);
    EXPECT_NE(shownAfter, EcuChangeoverRpm);
    EXPECT_EQ(shownAfter, StreamDati->GetVariable(ChangeoverRpmVariable)); // the variant's default
    EXPECT_EQ(windowTitle, FormMain->windowTitle() + QStringLiteral(" - ") + Text(25) + QStringLiteral(": ") +
                               QString::fromLatin1(StreamDati->GetConfigName()));
    EXPECT_FALSE(mainPolling);
    EXPECT_FALSE(dataModulePolling);
    EXPECT_TRUE(windowPolling);
    EXPECT_TRUE(FormMain->TimerDati->isActive());
    EXPECT_EQ(StreamDati->LiveRequest, 1);
}

struct TFileCommandCase
{
    const char* Name;
    void (TFormConfig::*Command)();

    friend void PrintTo(const TFileCommandCase& c, std::ostream* os) { *os << c.Name; }
};

class ConfigWindowFileCommand : public WindowActions, public testing::WithParamInterface<TFileCommandCase>
{
};

// Loading or saving a file from the configuration window runs the main window's file action,
// which pauses the poll around its transfer: under the window the main window's poll stays off.
TEST_P(ConfigWindowFileCommand, LeavesThePollToTheWindow)
{
    ConnectNow();
    ASSERT_TRUE(Connected());
    const QString file = Documents() + QStringLiteral("/Saved.vgc");
    Choose(file);
    FormMain->ActionSalvaExecute(); // a file to load
    ASSERT_TRUE(QFileInfo::exists(file));
    Choose(file);
    bool mainPolling = true, windowPolling = false;
    WhileOpen(
        [&] {
            (FormConfig->*GetParam().Command)();
            HandlePosted();
            mainPolling = FormMain->TimerDati->isActive();
            windowPolling = FormConfig->TimerDati->isActive();
            FormConfig->reject();
        },
        [] { FormMain->ActionConfExecute(); });

    EXPECT_TRUE(Choices.empty()); // the command ran its dialog
    EXPECT_FALSE(mainPolling);
    EXPECT_TRUE(windowPolling);
    EXPECT_TRUE(FormMain->TimerDati->isActive());
}

INSTANTIATE_TEST_SUITE_P(Commands, ConfigWindowFileCommand,
                         testing::Values(TFileCommandCase{"Load", &TFormConfig::MenuCaricaClick},
                                         TFileCommandCase{"Save", &TFormConfig::MenuSalvaClick}),
                         [](const testing::TestParamInfo<TFileCommandCase>& info) { return std::string(info.param.Name); });

// ---- On line again under a working window

// The link is lost while the configuration window polls: the search starts again, and the ECU it
// finds is connected under the window, after the question about the configuration edited off
// line. The window then shows what was read from the ECU under the new caption, and goes on
// polling alone; the main window polls again only once it has closed.
TEST_F(WindowActions, LinkLostUnderTheConfigurationWindowReconnectsUnderIt)
{
    constexpr double OfflineChangeoverRpm = 2200;
    ConnectNow();
    ASSERT_TRUE(Connected());
    ASSERT_TRUE(StreamDati->SetVariable(ChangeoverRpmVariable, EcuChangeoverRpm));
    bool searching = false, reconnected = false, mainPolling = true, windowPolling = false;
    double shownOffline = 0, shownOnline = 0;
    QString title, ecuPanel;
    WhileOpen(
        [&] {
            StreamDati->Protocol()->SetReplyTimeout(ShortReplyTimeout);
            Sim.DropLineAfter(0);
            Boxes.Answer(IDOK); // the link is lost
            FormConfig->TimerDati->stop();
            FormConfig->TimerDatiTimer();
            HandlePosted();
            searching = FormMain->FindEcuThread != nullptr;
            // Off line an edit changes memory only.
            ASSERT_TRUE(StreamDati->SetVariable(ChangeoverRpmVariable, OfflineChangeoverRpm));
            FormConfig->ShowActivePage();
            shownOffline = FormConfig->TabCambio->EditGiriCambio->Value();
            SetEcuConfigName("Back again");
            Boxes.Answer(IDNO); // the edit made off line is not saved
            Sim.RestoreLine();
            reconnected = WaitFor([this] { return Connected(); });
            title = FormConfig->windowTitle();
            shownOnline = FormConfig->TabCambio->EditGiriCambio->Value();
            ecuPanel = FormConfig->PanelEcu->Caption();
            mainPolling = FormMain->TimerDati->isActive();
            windowPolling = FormConfig->TimerDati->isActive();
            Sim.ClearTrace();
            FormConfig->TimerDatiTimer();
            FormConfig->reject();
        },
        [] { FormMain->ActionConfExecute(); });

    EXPECT_TRUE(searching);
    ASSERT_TRUE(reconnected);
    // The link lost, then the question.
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{BoxTexts().front(), Text(50)}));
    EXPECT_EQ(shownOffline, OfflineChangeoverRpm);
    EXPECT_EQ(shownOnline, EcuChangeoverRpm);
    EXPECT_EQ(title, FormMain->windowTitle() + QStringLiteral(" - ") + Text(25) + QStringLiteral(": Back again"));
    EXPECT_EQ(ecuPanel, Text(28));
    EXPECT_FALSE(mainPolling);
    EXPECT_TRUE(windowPolling);
    EXPECT_EQ(LiveFrameReads(), 1u);
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(FormMain->TimerDati->isActive());
}

// The same under the live view: once connected again it polls the live frame by itself and shows
// the engine, with the main window's poll off.
TEST_F(WindowActions, LinkLostUnderTheLiveViewReconnectsUnderIt)
{
    ConnectNow();
    ASSERT_TRUE(Connected());
    bool searching = false, reconnected = false, mainPolling = true, viewPolling = false;
    QString rpmOffline, rpmOnline;
    WhileOpen(
        [&] {
            auto* view = qobject_cast<TFormVisualizza*>(QApplication::activeModalWidget());
            ASSERT_NE(view, nullptr);
            StreamDati->Protocol()->SetReplyTimeout(ShortReplyTimeout);
            Sim.DropLineAfter(0);
            Boxes.Answer(IDOK); // the link is lost
            view->TimerDati->stop();
            view->TimerDatiTimer();
            HandlePosted();
            searching = FormMain->FindEcuThread != nullptr;
            rpmOffline = view->LabelGiri->text();
            Boxes.Answer(IDNO); // the configuration read before is not saved
            Sim.RestoreLine();
            reconnected = WaitFor([this] { return Connected(); });
            mainPolling = FormMain->TimerDati->isActive();
            viewPolling = view->TimerDati->isActive();
            Sim.ClearTrace();
            view->TimerDatiTimer();
            rpmOnline = view->LabelGiri->text();
            view->reject();
        },
        [] { FormMain->ActionVisualizzaExecute(); });

    EXPECT_TRUE(searching);
    ASSERT_TRUE(reconnected);
    const std::vector<uint8_t> frame = TLiveEngine::FrameAt(2500);
    const int rpm = frame[0] | frame[1] << 8;
    ASSERT_GE(rpm, 10);
    EXPECT_EQ(rpmOffline, QStringLiteral("0"));
    EXPECT_EQ(rpmOnline, QString::number(rpm / 10 * 10));
    EXPECT_FALSE(mainPolling);
    EXPECT_TRUE(viewPolling);
    EXPECT_EQ(LiveFrameReads(), 1u);
    EXPECT_EQ(StreamDati->LiveRequest, 1);
    EXPECT_TRUE(FormMain->TimerDati->isActive());
}

struct THoldCase
{
    const char* Name;
    // Runs inside while what holds the connection waits, on top of the configuration window.
    void (*Hold)(const std::function<void()>& inside);

    friend void PrintTo(const THoldCase& c, std::ostream* os) { *os << c.Name; }
};

// Runs inside while a modal dialog of the configuration window waits for the installer.
template <class TDialog> void WhileDialogWaits(const std::function<void()>& inside)
{
    TDialog dialog(FormConfig);
    QTimer::singleShot(0, &dialog, [&] {
        inside();
        dialog.reject();
    });
    dialog.exec();
}

const THoldCase HoldCases[] = {
    {"MessageBox",
     [](const std::function<void()>& inside) {
         TScriptedMessageBox box;
         box.OnShow([&](const TMessageBoxRequest&) { inside(); });
         ShowMessageBox(FormConfig, QStringLiteral("?"), QString(), MB_OK);
     }},
    {"FileDialog",
     [](const std::function<void()>& inside) {
         const TFileDialog::TRunner previous = TFileDialog::SetRunner([&](TFileDialog&) {
             inside();
             return false;
         });
         TFileDialog(FormConfig, TFileDialog::Open).Execute();
         TFileDialog::SetRunner(previous);
     }},
    {"BreakpointEditor", &WhileDialogWaits<TFormCentriCelleK>},
    {"ServiceDialog", &WhileDialogWaits<TFormService>},
    {"EcuOperation",
     [](const std::function<void()>& inside) {
         const TEcuOperation poll(*StreamDati);
         inside();
     }},
};

class ConnectionHeld : public WindowActions, public testing::WithParamInterface<THoldCase>
{
};

// An ECU found under the configuration window while something on top of it waits for the
// installer, or an operation with the ECU runs, is connected only once that has ended.
TEST_P(ConnectionHeld, UntilWhatWaitsHasEnded)
{
    bool connectedInside = true, connectedAfter = false;
    WhileOpen(
        [&] {
            GetParam().Hold([&] {
                Post(esEcuFound);
                connectedInside = Connected();
            });
            connectedAfter = WaitFor([this] { return Connected(); });
            FormConfig->reject();
        },
        [] { FormMain->ActionConfExecute(); });

    EXPECT_FALSE(connectedInside);
    EXPECT_TRUE(connectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Holds, ConnectionHeld, testing::ValuesIn(HoldCases),
                         [](const testing::TestParamInfo<THoldCase>& info) { return std::string(info.param.Name); });

// ---- Every menu item and picture button

// What one click brought up or changed, in words: the modal window (with the live view's mode),
// the file dialog, a message, the search, the session, the window's size, language or closing.
class TClickObserver : public QObject
{
public:
    explicit TClickObserver(TScriptedMessageBox& boxes) : Boxes(boxes) {}

    QString Observe(const std::function<void()>& click)
    {
        Seen.clear();
        const TFileDialog::TRunner previous = TFileDialog::SetRunner([this](TFileDialog& dialog) {
            Seen << DialogName(dialog);
            return false;
        });
        QTimer modal;
        modal.setInterval(0);
        QObject::connect(&modal, &QTimer::timeout, [this] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!window)
                return;
            QString name = QLatin1String(window->metaObject()->className());
            if (auto* view = qobject_cast<TFormVisualizza*>(window))
                name += u' ' + QString::number(view->Mode);
            Seen << name;
            window->reject();
        });
        modal.start();
        FormMain->installEventFilter(this);
        const bool searching = FormMain->FindEcuThread != nullptr;
        const bool connected = StreamDati->Protocol()->IsConnected();
        const QSize size = FormMain->size();
        const int language = StreamDati->Translator->Language;
        const size_t boxes = Boxes.Shown().size();

        click();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        modal.stop();
        FormMain->removeEventFilter(this);
        TFileDialog::SetRunner(previous);
        if (Boxes.Shown().size() > boxes)
            Seen << QStringLiteral("message");
        if ((FormMain->FindEcuThread != nullptr) != searching)
            Seen << (searching ? QStringLiteral("search stopped") : QStringLiteral("search"));
        if (StreamDati->Protocol()->IsConnected() != connected)
            Seen << (connected ? QStringLiteral("disconnected") : QStringLiteral("connected"));
        if (FormMain->size() != size)
            Seen << QStringLiteral("resized");
        if (StreamDati->Translator->Language != language)
            Seen << QStringLiteral("language %1").arg(StreamDati->Translator->Language);
        return Seen.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            Seen << QStringLiteral("closed");
        return false;
    }

private:
    static QString DialogName(const TFileDialog& dialog)
    {
        const std::pair<const TFileDialog*, const char*> dialogs[] = {{FormMain->OpenDialog.get(), "OpenDialog"},
                                                                       {FormMain->SaveDialog.get(), "SaveDialog"},
                                                                       {FormMain->OpenDialogFile.get(), "OpenDialogFile"},
                                                                       {FormMain->OpenDialogPdf.get(), "OpenDialogPdf"}};
        for (const auto& [known, name] : dialogs)
            if (known == &dialog)
                return QLatin1String(name);
        return QStringLiteral("another dialog");
    }

    TScriptedMessageBox& Boxes;
    QStringList Seen;
};

enum class TBefore { Offline, Online, Searching, FirstShown };

struct TItemCase
{
    const char* Name;
    QObject* (*Item)();
    TBefore Before;
    const char* Opens;

    friend void PrintTo(const TItemCase& c, std::ostream* os) { *os << c.Name; }
};

QObject* LanguageItem()
{
    return FormMain->MenuSelLingua->actions().value(1);
}

const TItemCase ItemCases[] = {
    {"ButtonTara", []() -> QObject* { return FormMain->ButtonTara; }, TBefore::Online, "TFormVisualizza 1"},
    {"ButtonConfig", []() -> QObject* { return FormMain->ButtonConfig; }, TBefore::Online, "TFormConfig"},
    {"ButtonDiagnosi", []() -> QObject* { return FormMain->ButtonDiagnosi; }, TBefore::Online, "TFormDiagnosi"},
    {"ButtonVisualizza", []() -> QObject* { return FormMain->ButtonVisualizza; }, TBefore::Online, "TFormVisualizza 0"},
    {"ButtonCarica", []() -> QObject* { return FormMain->ButtonCarica; }, TBefore::Offline, "OpenDialog"},
    {"ButtonSalva", []() -> QObject* { return FormMain->ButtonSalva; }, TBefore::Offline, "SaveDialog"},
    {"ButtonRiprogramma", []() -> QObject* { return FormMain->ButtonRiprogramma; }, TBefore::Offline, "OpenDialogFile"},
    {"ButtonTermina", []() -> QObject* { return FormMain->ButtonTermina; }, TBefore::Offline, "OpenDialogPdf"},
    {"MenuApri", []() -> QObject* { return FormMain->MenuApri; }, TBefore::Offline, "OpenDialog"},
    {"MenuSalva", []() -> QObject* { return FormMain->MenuSalva; }, TBefore::Offline, "SaveDialog"},
    {"MenuEsci", []() -> QObject* { return FormMain->MenuEsci; }, TBefore::Offline, "closed"},
    {"MenuStartPolling", []() -> QObject* { return FormMain->MenuStartPolling; }, TBefore::Offline, "search"},
    {"MenuStopPolling", []() -> QObject* { return FormMain->MenuStopPolling; }, TBefore::Searching, "search stopped"},
    {"MenuConnetti", []() -> QObject* { return FormMain->MenuConnetti; }, TBefore::Offline, "connected"},
    {"MenuDisconnetti", []() -> QObject* { return FormMain->MenuDisconnetti; }, TBefore::Online, "disconnected"},
    {"MenuLingua", LanguageItem, TBefore::FirstShown, "language 1"},
    {"MenuZoomDefault", []() -> QObject* { return FormMain->MenuZoomDefault; }, TBefore::Offline, "message"},
    {"MenuZoomIn", []() -> QObject* { return FormMain->MenuZoomIn; }, TBefore::Offline, "resized"},
    {"MenuZoomOut", []() -> QObject* { return FormMain->MenuZoomOut; }, TBefore::Offline, "resized"},
    {"MenuAbout", []() -> QObject* { return FormMain->MenuAbout; }, TBefore::Offline, "TAboutBox"},
};

class MainWindowItem : public WindowActions, public testing::WithParamInterface<TItemCase>
{
protected:
    void Arrange(TBefore before)
    {
        switch (before) {
        case TBefore::Offline:
            break;
        case TBefore::Online:
            ConnectNow();
            ASSERT_TRUE(Connected());
            break;
        case TBefore::Searching:
            NoPorts();
            FormMain->ActionStartPollingExecute();
            break;
        case TBefore::FirstShown:
            NoPorts();
            FormMain->FormShow(); // builds the language items; its idle step starts the search
            HandlePosted();
            FormMain->ActionStopPollingExecute();
            break;
        }
    }

    // The search finds nothing: what a click starts or stops stays as the click left it.
    void NoPorts() { Ports->Replace({}); }
};

TEST_P(MainWindowItem, OpensWhatItNames)
{
    const TItemCase& c = GetParam();
    if (c.Before == TBefore::Offline && std::string(c.Name) == "MenuStartPolling")
        NoPorts();
    ASSERT_NO_FATAL_FAILURE(Arrange(c.Before));
    QObject* item = c.Item();
    ASSERT_NE(item, nullptr);
    TClickObserver observer(Boxes);
    const QString opened = observer.Observe([item] {
        if (auto* button = qobject_cast<TButtonImage*>(item))
            button->click();
        else
            qobject_cast<QAction*>(item)->trigger();
    });
    EXPECT_EQ(opened.toStdString(), c.Opens);
}

INSTANTIATE_TEST_SUITE_P(Items, MainWindowItem, testing::ValuesIn(ItemCases),
                         [](const testing::TestParamInfo<TItemCase>& info) { return std::string(info.param.Name); });

// The table above holds every picture button and every menu item an installer can reach (one
// language item stands for all of them); the hidden ones stay hidden.
TEST_F(WindowActions, EveryReachableItemIsInTheTable)
{
    std::set<QObject*> reachable;
    for (TButtonImage* button : FormMain->findChildren<TButtonImage*>())
        reachable.insert(button);
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            if (item->menu())
                walk(item->menu());
            else
                reachable.insert(item);
        }
    };
    for (QAction* top : FormMain->menuBar()->actions())
        walk(top->menu());

    std::set<QObject*> listed;
    for (const TItemCase& c : ItemCases)
        if (c.Item != LanguageItem)
            listed.insert(c.Item());
    std::vector<QString> missing;
    for (QObject* item : reachable)
        if (!listed.count(item))
            missing.push_back(item->objectName() + u'/' +
                              (qobject_cast<QAction*>(item) ? qobject_cast<QAction*>(item)->text() : QString()));
    EXPECT_TRUE(missing.empty()) << missing.size() << " not listed, first: " << missing.front().toStdString();
    EXPECT_EQ(reachable.size(), listed.size());
    EXPECT_FALSE(FormMain->MenuSalvaEhcf->isVisible());
    EXPECT_FALSE(FormMain->MenuTipoSoftware->menuAction()->isVisible());
}

} // namespace
