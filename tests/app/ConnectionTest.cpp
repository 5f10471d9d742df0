// Going on line against the simulated ECU: the background search finds it and the connection
// sequence reads its configuration; each failure ends off line with its message; disconnecting;
// a lost link searches again and reconnects.
#include "ConnectionFixture.h"

#include "CaptionPanel.h"
#include "EcuReply.h"
#include "FormAttesa.h"
#include "LiveEngine.h"

#include <QAction>
#include <QLabel>
#include <QThread>

namespace {

constexpr int CylindersParam = 52;
constexpr int CustomerCodeParam = 64;
constexpr int ResetParam = 1;

QString Suffix(const char* code)
{
    return QStringLiteral("\n(ERR.CODE: ") + QLatin1String(code) + u')';
}

// What the installer sees at each box and each pause of the connection: the box's text (or
// "pause") and the wait window's label at that moment, empty while none is shown.
class TWaitRecorder : public TFakeClock
{
public:
    struct TSeen
    {
        QString What;
        QString WaitLabel;
        bool operator==(const TSeen&) const = default;
        friend void PrintTo(const TSeen& s, std::ostream* os)
        {
            *os << s.What.toStdString() << " / " << s.WaitLabel.toStdString();
        }
    };

    TWaitRecorder()
    {
        Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
            Seen.push_back({request.Text, WaitLabel()});
            return Previous(request);
        });
    }
    ~TWaitRecorder() override { SetMessageBoxHandler(Previous); }

    void Sleep(uint32_t ms) override
    {
        if (QThread::currentThread() == FormMain->thread())
            Seen.push_back({QStringLiteral("pause"), WaitLabel()});
        TFakeClock::Sleep(ms);
    }

    std::vector<TSeen> Boxes() const
    {
        std::vector<TSeen> boxes;
        std::copy_if(Seen.begin(), Seen.end(), std::back_inserter(boxes),
                     [](const TSeen& s) { return s.What != QStringLiteral("pause"); });
        return boxes;
    }

    static QString WaitLabel()
    {
        const TFormAttesa* wait = FormMain->findChild<TFormAttesa*>();
        return wait ? wait->Label->text() : QString();
    }

    std::vector<TSeen> Seen;

private:
    MessageBoxHandler Previous;
};

} // namespace

class Connection : public TConnectionFixture
{
protected:
    void SetUp() override
    {
        TConnectionFixture::SetUp();
        Start();
        FormMain->TranslateForm();
    }

    struct TMenuStates
    {
        bool StartPolling, StopPolling, Connect, Disconnect;
        bool operator==(const TMenuStates&) const = default;
    };
    TMenuStates Menus() const
    {
        return {FormMain->MenuStartPolling->isEnabled(), FormMain->MenuStopPolling->isEnabled(),
                FormMain->MenuConnetti->isEnabled(), FormMain->MenuDisconnetti->isEnabled()};
    }
    static constexpr TMenuStates ConnectedMenus{false, false, false, true};
    static constexpr TMenuStates IdleMenus{true, false, true, false};
    static constexpr TMenuStates SearchingMenus{false, true, false, false};

    void ExpectOffline()
    {
        EXPECT_FALSE(Connected());
        EXPECT_FALSE(FormMain->TimerDati->isActive());
        EXPECT_EQ(FormMain->FindEcuThread, nullptr);
        EXPECT_EQ(StreamDati->EcuType, EcuType); // the off-line identity's type
        EXPECT_EQ(StreamDati->FirmwareMajor, 0);
        EXPECT_EQ(Menus(), IdleMenus);
        EXPECT_EQ(FormMain->PanelEcu->Caption(), Text(29));
    }
};

TEST_F(Connection, SearchFindsTheEcuAndReadsItsWholeConfiguration)
{
    SetEcuConfigName("Panda 1.2");
    FormMain->MainIdle();
    EXPECT_EQ(Menus(), SearchingMenus);
    ASSERT_NE(FormMain->FindEcuThread, nullptr);

    ASSERT_TRUE(WaitFor([this] { return FormMain->TimerDati->isActive(); }));
    EXPECT_TRUE(Connected());
    EXPECT_EQ(FormMain->FindEcuThread, nullptr);
    EXPECT_EQ(StreamDati->GasRegistryData->GetIntegerValue(QStringLiteral("ComPort")), 0);
    EXPECT_EQ(FormMain->PanelConfig->Caption(), Text(25) + QStringLiteral(": Panda 1.2"));
    EXPECT_EQ(FormConfig->PanelConfig->Caption(), FormMain->PanelConfig->Caption());
    EXPECT_EQ(FormMain->PanelEcu->Caption(), Text(28));
    EXPECT_EQ(FormMain->PanelFirmware->Caption(), Text(26) + QStringLiteral(": 4.7"));
    EXPECT_EQ(FormConfig->PanelFirmware->Caption(), FormMain->PanelFirmware->Caption());
    EXPECT_EQ(Menus(), ConnectedMenus);
    EXPECT_FALSE(FormMain->ActionConnetti->isEnabled());
    EXPECT_TRUE(FormMain->ActionDisconnetti->isEnabled());
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Connection, StartingTheSearchAgainReplacesTheRunningOne)
{
    Ports->Replace({});
    FormMain->ActionStartPollingExecute();
    TFindEcuThread* first = FormMain->FindEcuThread;
    ASSERT_NE(first, nullptr);
    FormMain->ActionStartPollingExecute();
    ASSERT_NE(FormMain->FindEcuThread, nullptr);
    EXPECT_TRUE(FormMain->FindEcuThread->isRunning());

    FormMain->ActionStopPollingExecute();
    EXPECT_EQ(FormMain->FindEcuThread, nullptr);
    EXPECT_EQ(Menus(), IdleMenus);
    FormMain->ActionStopPollingExecute(); // nothing to stop: only the menu items
    EXPECT_EQ(Menus(), IdleMenus);
}

struct TFailureCase
{
    const char* Name;
    std::function<void(TEcuSimulator&)> Arrange;
    bool NoPorts;
    std::vector<int> Lines;
    const char* Code;
};

class ConnectionFailure : public Connection, public testing::WithParamInterface<TFailureCase>
{
};

TEST_P(ConnectionFailure, EndsOfflineWithTheDefaultConfigurationAndItsMessage)
{
    const TFailureCase& c = GetParam();
    c.Arrange(Sim);
    if (c.NoPorts)
        Ports->Replace({});
    Boxes.Answer(IDNO); // a retry question of the read, where it comes
    ConnectNow();

    ExpectOffline();
    ASSERT_FALSE(Boxes.Shown().empty());
    QStringList lines;
    for (int id : c.Lines)
        lines << Text(id);
    EXPECT_EQ(Boxes.Shown().back().Text, lines.join(u'\n') + Suffix(c.Code));
    EXPECT_EQ(Boxes.Shown().back().Flags, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(FormMain->LabelGplCng->text(), Text(249));
    EXPECT_TRUE(FormMain->PanelConfig->Caption().startsWith(Text(25) + QStringLiteral(": ")));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ConnectionFailure,
    testing::Values(
        TFailureCase{"NoInterface", [](TEcuSimulator&) {}, true, {30, 32},
                     "C01"},
        TFailureCase{"UnsupportedFamily",
                     [](TEcuSimulator& sim) { sim.SetIdentity({0x12, 0x10, 7, 4, 0, 0}); },
                     false,
                     {47, 30},
                     "C03"},
        TFailureCase{"ProgramTooOld",
                     [](TEcuSimulator& sim) { sim.DefineParam({.Id = 76, .ElementSize = 2, .Raw = {0x0303}}); },
                     false,
                     {30, 48},
                     "C04"},
        TFailureCase{"ReadFails",
                     [](TEcuSimulator& sim) {
                         // The cylinders come back a byte too long: the read fails on every try.
                         sim.DefineParam({.Id = CylindersParam, .ElementSize = 2, .Raw = {3}});
                     },
                     false,
                     {30, 32},
                     "C06"}),
    [](const testing::TestParamInfo<TFailureCase>& info) { return std::string(info.param.Name); });

// The program of these tests is version 3.2: number 0x0302.
TEST_F(Connection, ProgramOlderThanRequestedWarnsAndConnects)
{
    Sim.DefineParam({.Id = 76, .ElementSize = 2, .Raw = {0x0302}});
    Sim.DefineParam({.Id = 91, .ElementSize = 2, .Raw = {0x0303}});
    ConnectNow();
    EXPECT_TRUE(Connected());
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(49) + u'\n' + Text(48));
    EXPECT_EQ(Boxes.Shown()[0].Flags, MB_OK | MB_ICONEXCLAMATION);
}

// The warning comes before the wait window opens; the wait window shows its opening label while
// the ECU restarts for the session, and is gone once the connection is done.
TEST_F(Connection, VersionWarningComesBeforeTheWaitWindow)
{
    Sim.DefineParam({.Id = 76, .ElementSize = 2, .Raw = {0x0302}});
    Sim.DefineParam({.Id = 91, .ElementSize = 2, .Raw = {0x0303}});
    TWaitRecorder recorder;
    ConnectNow();
    ASSERT_TRUE(Connected());

    const auto& seen = recorder.Seen;
    const auto warning = std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.What != u"pause"; });
    ASSERT_NE(warning, seen.end());
    EXPECT_EQ(warning->What, Text(49) + u'\n' + Text(48));
    EXPECT_TRUE(std::all_of(seen.begin(), warning + 1, [](const auto& s) { return s.WaitLabel.isEmpty(); }));
    EXPECT_NE(std::find(warning, seen.end(), TWaitRecorder::TSeen{QStringLiteral("pause"), Text(65)}), seen.end());
    EXPECT_TRUE(TWaitRecorder::WaitLabel().isEmpty());
}

// A reset ECU that refuses its defaults: the transfer's question and the C01 message come over the
// wait window of the write; the session is gone, so the connection ends off line with C06.
TEST_F(Connection, ResetEcuThatRefusesItsDefaultsShowsBothMessages)
{
    Sim.SetParam(ResetParam, 0, 1);
    Sim.Edit([](TEcuModel& ecu) {
        ecu.SetCommand(EcuCmdBeginWrite, [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, ErrorDetailRefused); });
    });
    Boxes.Answer(IDNO);
    TWaitRecorder recorder;
    ConnectNow();
    ExpectOffline();

    const std::vector<TWaitRecorder::TSeen> boxes = recorder.Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    const QString writing = u'!' + Text(44);
    EXPECT_EQ(boxes[0].WaitLabel, writing);
    EXPECT_EQ(boxes[1], (TWaitRecorder::TSeen{Text(30) + u'\n' + Text(32) + Suffix("C01"), writing}));
    EXPECT_EQ(boxes[2], (TWaitRecorder::TSeen{Text(30) + u'\n' + Text(32) + Suffix("C06"), QString()}));
}

TEST_F(Connection, ProgramAtTheEcusVersionsConnectsWithoutMessage)
{
    Sim.DefineParam({.Id = 76, .ElementSize = 2, .Raw = {0x0302}});
    Sim.DefineParam({.Id = 91, .ElementSize = 2, .Raw = {0x0302}});
    ConnectNow();
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(Connection, EcuThatCannotBeIdentifiedStartsTheFirmwareUpdate)
{
    Sim.Edit([](TEcuModel& ecu) {
        ecu.SetCommand(
            EcuCmdConnect, [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, ErrorDetailRefused); }, false);
    });
    Choose(QString()); // the firmware file, not chosen
    ConnectNow();
    ExpectOffline();
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(30) + u'\n' + Text(397) + Suffix("C05"));
    ASSERT_EQ(Dialogs.size(), 1u);
    EXPECT_TRUE(Dialogs[0].Filter.startsWith(Text(282) + u'|'));
}

TEST_F(Connection, BlankEcuGetsTheVariantsCustomerCodeBeforeTheChecks)
{
    Sim.SetIdentity({253, 0x10, 7, 4, 0, 0}); // blank, and of an unsupported family
    Sim.SetParam(CustomerCodeParam, 0, 253);
    ConnectNow();
    EXPECT_EQ(Sim.Param(CustomerCodeParam), ResourceFunctionTable.GetCliCode("") & 0xFF);
    EXPECT_FALSE(Connected());
}

struct TResetCase
{
    uint8_t EcuType;
    double Cylinders;
};

class ResetEcu : public Connection, public testing::WithParamInterface<TResetCase>
{
};

// A reset ECU gets its cylinders by type and the variant's defaults written, and its reset flag is
// cleared; the session stays open.
TEST_P(ResetEcu, GetsTheDefaultsWritten)
{
    Sim.SetIdentity({0x12, GetParam().EcuType, FirmwareMinor, FirmwareMajor, 0, 0});
    Sim.SetParam(ResetParam, 0, 1);
    Sim.SetParam(CylindersParam, 0, 9);
    ConnectNow();
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(FormMain->TimerDati->isActive());
    EXPECT_EQ(Sim.Param(ResetParam) & 1, 0);
    EXPECT_TRUE(Boxes.Shown().empty());
    StreamDati->TransferAll(TStreamDati::tmReadEcu, "", 0, TStreamDati::AllGroups, false);
    EXPECT_EQ(StreamDati->GetVariable(CylindersParam), GetParam().Cylinders);
}

INSTANTIATE_TEST_SUITE_P(ByType, ResetEcu,
                         testing::Values(TResetCase{55, 4}, TResetCase{53, 10}, TResetCase{56, 6}),
                         [](const testing::TestParamInfo<TResetCase>& info) {
                             return "Type" + std::to_string(info.param.EcuType);
                         });

// The reset action of the main window keeps the injector the installer chose before the reset; an
// ECU reset otherwise gets the variant's default injector.
TEST_F(Connection, ResetFromThePcKeepsTheEcusInjector)
{
    constexpr int ChosenInjector = 33;
    for (bool fromPc : {true, false}) {
        SCOPED_TRACE(fromPc);
        Sim.SetParam(ResetParam, 0, 1);
        Sim.SetParam(21, 0, 1); // an ECU level that knows its injector
        Sim.SetParam(148, 1, ChosenInjector);
        FormMain->ResetFromPc = fromPc;
        ConnectNow();
        ASSERT_TRUE(Connected());
        EXPECT_EQ(Sim.Param(148, 1) == ChosenInjector, fromPc);
        FormMain->ActionDisconnettiExecute();
    }
}

// The session ends while the defaults go into a reset ECU (the cylinders come back a byte too long
// on every try, and the library closes the session): the writes that follow would all "succeed" off
// line, so the connection ends off line with its message instead.
TEST_F(Connection, SessionLostWhileWritingTheDefaultsEndsOffline)
{
    Sim.SetParam(ResetParam, 0, 1);
    Sim.DefineParam({.Id = CylindersParam, .ElementSize = 2, .Raw = {3}});
    ConnectNow();
    ExpectOffline();
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, Text(30) + u'\n' + Text(32) + Suffix("C06"));
}

TEST_F(Connection, CancelAtTheSaveQuestionStopsTheConnection)
{
    StreamDati->SetModified();
    Boxes.Answer(IDCANCEL);
    ConnectNow();
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_EQ(Boxes.Shown().size(), 1u);
}

TEST_F(Connection, DisconnectKeepsTheConfigurationsMarks)
{
    ConnectNow();
    ASSERT_TRUE(Connected());
    StreamDati->SetVariable(59, 120);
    StreamDati->SetOfficialConfig(true);
    StreamDati->ClearModified();

    FormMain->ActionDisconnetti->trigger();
    HandlePosted();
    EXPECT_FALSE(Connected());
    EXPECT_EQ(StreamDati->GetVariable(59), 0);
    EXPECT_FALSE(StreamDati->IsModified());
    EXPECT_TRUE(StreamDati->IsOfficialConfig());
    EXPECT_FALSE(FormMain->TimerDati->isActive());
    EXPECT_EQ(FormMain->FindEcuThread, nullptr);
    EXPECT_EQ(Menus(), IdleMenus);
    EXPECT_EQ(FormMain->PanelEcu->Caption(), Text(29));
    EXPECT_TRUE(FormMain->PanelFirmware->Caption().isEmpty());
}

// An "ECU found" that arrives while a dialog runs waits until the dialog is closed.
TEST_F(Connection, EcuFoundDuringAModalLoopConnectsAfterIt)
{
    bool connectedInside = true;
    Choose(QString());
    TFileDialog::SetRunner([&](TFileDialog&) {
        Post(esEcuFound);
        connectedInside = Connected();
        return false;
    });
    FormMain->ActionApriExecute();
    EXPECT_FALSE(connectedInside);
    EXPECT_TRUE(WaitFor([this] { return Connected(); }));
}

TEST_F(Connection, EcuFoundWhileConnectedDoesNothing)
{
    ConnectNow();
    ASSERT_TRUE(Connected());
    Sim.ClearTrace();
    Post(esEcuFound);
    EXPECT_TRUE(Sim.Trace().empty());
}

// The cable is pulled: the poll reports the lost link, the search runs again and finds the ECU once
// the cable is back, and the configuration is read anew.
TEST_F(Connection, LostLinkSearchesAgainAndReconnects)
{
    Sim.SetBlock(1, TLiveEngine::FrameAt(5000));
    ConnectNow();
    ASSERT_TRUE(Connected());
    FormMain->TimerDatiTimer();
    ASSERT_NE(FormMain->LabGiri->text(), QStringLiteral("0"));
    StreamDati->Protocol()->SetReplyTimeout(ShortReplyTimeout);
    Sim.DropLineAfter(0);
    Boxes.Answer(IDOK);
    FormMain->TimerDati->stop();
    StreamDati->TimerIOTimer();
    HandlePosted();

    EXPECT_FALSE(Connected());
    ASSERT_EQ(Boxes.Shown().size(), 1u); // the link is lost
    EXPECT_NE(FormMain->FindEcuThread, nullptr);
    EXPECT_EQ(Menus(), SearchingMenus);
    EXPECT_EQ(FormMain->PanelEcu->Caption(), Text(29));
    EXPECT_EQ(FormMain->LabGiri->text(), QStringLiteral("0")); // no stale engine data
    EXPECT_FALSE(FormMain->TimerDati->isActive());

    SetEcuConfigName("Back again");
    Boxes.Answer(IDNO); // the configuration read before is not saved
    Sim.RestoreLine();
    ASSERT_TRUE(WaitFor([this] { return FormMain->TimerDati->isActive(); }));
    EXPECT_TRUE(Connected());
    EXPECT_EQ(FormMain->PanelConfig->Caption(), Text(25) + QStringLiteral(": Back again"));
    EXPECT_EQ(Menus(), ConnectedMenus);
}

// The cable is pulled while the engine runs on gas: when the link-loss box comes up, the window
// already shows the ECU not connected and no engine values beside it.
TEST_F(Connection, LinkLossBoxComesUpWithTheGaugesBlank)
{
    std::vector<uint8_t> frame(30, 0);
    frame[0] = 2862 & 0xFF;
    frame[1] = 2862 >> 8;
    frame[6] = 0x40; // a gas time of about 4 ms
    frame[7] = 0x3E;
    frame[11] = 0x10; // on gas
    Sim.SetBlock(1, frame);
    ConnectNow();
    ASSERT_TRUE(Connected());
    FormMain->TimerDatiTimer();
    ASSERT_EQ(FormMain->LabGiri->text(), QStringLiteral("2862"));
    const QString noGasTime = FormMain->LabApMotBenz->text(); // the petrol time of the frame is 0
    ASSERT_NE(FormMain->LabApMot->text(), noGasTime);
    StreamDati->Protocol()->SetReplyTimeout(ShortReplyTimeout);
    Sim.DropLineAfter(0);
    QString rpm, gasTime, ecu;
    Boxes.OnShow([&](const TMessageBoxRequest&) {
        rpm = FormMain->LabGiri->text();
        gasTime = FormMain->LabApMot->text();
        ecu = FormMain->PanelEcu->Caption();
    });
    Boxes.Answer(IDOK);

    FormMain->TimerDatiTimer();

    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(rpm.toStdString(), "0");
    EXPECT_EQ(gasTime.toStdString(), noGasTime.toStdString());
    EXPECT_EQ(ecu.toStdString(), Text(29).toStdString());
}

class StatusMessages : public Connection
{
};

TEST_F(StatusMessages, StatusWordShowsTheExcludedInjectorsWarning)
{
    Post(esStatusWord, 0x20);
    EXPECT_FALSE(FormMain->LabelEsclusioneInjGas->isHidden());
    Post(esStatusWord, 0);
    EXPECT_TRUE(FormMain->LabelEsclusioneInjGas->isHidden());
}

TEST_F(StatusMessages, FuelAndNameFollowTheDataModuleWhenHandled)
{
    StreamDati->SetOptionFlag(1, true);
    StreamDati->SetConfigName("Nuova");
    HandlePosted();
    Post(esFuelType, 0);
    EXPECT_EQ(FormMain->LabelGplCng->text(), Text(250));
    EXPECT_EQ(FormConfig->LabelGplCng->text(), Text(250));
    Post(esConfigName);
    EXPECT_EQ(FormMain->PanelConfig->Caption(), Text(25) + QStringLiteral(": Nuova"));
    EXPECT_EQ(FormConfig->PanelConfig->Caption(), Text(25) + QStringLiteral(": Nuova"));
}

TEST_F(StatusMessages, OtherKindsChangeNothing)
{
    const QString ecu = FormMain->PanelEcu->Caption();
    const TMenuStates menus = Menus();
    for (intptr_t kind : {5, 8, 9, 11, 200})
        Post(kind, 1);
    EXPECT_EQ(FormMain->PanelEcu->Caption(), ecu);
    EXPECT_EQ(Menus(), menus);
    EXPECT_EQ(FormMain->FindEcuThread, nullptr);
}

TEST_F(StatusMessages, EcuFoundRefreshesTheVisibleConfigurationWindow)
{
    SetEcuConfigName("Seen");
    FormConfig->show();
    Post(esEcuFound);
    EXPECT_TRUE(Connected());
    EXPECT_EQ(FormConfig->windowTitle(),
              FormMain->windowTitle() + QStringLiteral(" - ") + Text(25) + QStringLiteral(": Seen"));
}
