// Moving the whole configuration against the simulated ECU and real files: the directions of
// each mode, the wire order of a write, the errors with their texts and the retry box, the
// injector check and the busy guard.
#include "ParamFixture.h"

#include "ConfigIni.h"
#include "ScriptedClock.h"
#include "TransferBlocks.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using TFrames = std::vector<std::pair<int, int>>; // (group, id) of every request frame

constexpr int All = TStreamDati::AllGroups;
// Parameter numbers used through Id: 1 holds the reset flag, 30 the programming date, 148 the
// injector type and 75 the displacement.
constexpr int ResetFlagParam = 1;
constexpr int DateParam = 30;
constexpr int InjectorParam = 148;
constexpr int DisplacementParam = 75;

// The ECU id of a parameter is the low byte of its table entry; frames and simulator contents are
// compared by this id.
int Id(int param)
{
    return static_cast<int>(ParamIdTable[param] & 0xFF);
}

// Days counted from the epoch to today; the write must put this number, cut to 16 bits, into the
// date parameter.
int Today()
{
    return static_cast<int>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

} // namespace

class Transfer : public TParamFixture
{
protected:
    void SetUp() override
    {
        // The base fixture starts the stream first. Retries are then turned off, so one failed
        // exchange raises the error box at once. Each message gets a short known text that the box
        // texts are built from, e.g. MessErrInitLoadSave and MessRetray make "Cannot transfer
        // Retry?".
        TParamFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        Gas()->SetRetries(0);
        Dati->MessErrInitLoadSave = QStringLiteral("Cannot transfer");
        Dati->MessErrEndLoadSave = QStringLiteral("Cannot finish");
        Dati->MessErrConn = QStringLiteral("No ECU");
        Dati->MessRetray = QStringLiteral("Retry?");
        Dati->MessErrReadFile = QStringLiteral("Unreadable file");
        Dati->MessErrInjNotComp0 = QStringLiteral("Injectors differ");
        Dati->MessErrInjNotComp1 = QStringLiteral("ECU has");
        Dati->MessContinue = QStringLiteral("Continue?");
    }

    QByteArray Path(const char* name) const { return QFile::encodeName(Dir.filePath(QString::fromLatin1(name))); }

    // Writes a configuration file holding exactly these keys, through the configuration layer.
    QByteArray FileWith(std::initializer_list<TConfigKey> keys) { return WriteConfigFile(Path("keys.cfg"), keys); }

    // Decodes the simulator's trace: the first byte shifted right by 3 is the group, and the
    // second byte is the id. at throws on a frame shorter than two bytes.
    TFrames Frames() const
    {
        TFrames frames;
        for (const auto& f : Sim.Trace())
            frames.emplace_back(f.at(0) >> 3, f.at(1));
        return frames;
    }

    // The ids written by parameter and array writes, in order, each once.
    std::vector<int> WrittenIds() const
    {
        // Only consecutive repeats are merged, so an array written over several frames counts
        // once, while an id written again later appears again.
        std::vector<int> ids;
        for (const auto& [group, id] : Frames())
            if ((group == fgWriteParam || group == fgWriteArray) && (ids.empty() || ids.back() != id))
                ids.push_back(id);
        return ids;
    }

    // Runs TransferAll with the given mode, file and groups; the other two arguments stay 0 and
    // false in every test.
    bool Run(int mode, const char* file = "", int groups = All)
    {
        return Dati->TransferAll(mode, file, 0, groups, false);
    }

    QTemporaryDir Dir;
};

TEST_F(Transfer, SaveAndLoadRoundTripTheBlocksOffLine)
{
    Dati->Flag1 = 0x1234;
    Dati->Flag2 = 7;
    Dati->ParametriTempMotore[3] = -40;
    Dati->NumeroRighe = 9;
    Dati->NumeroColonne = 10;
    Dati->RifGiriK[11] = 6500;
    Dati->MappaK[9 * 12 + 11] = 201;
    Dati->Potenza = 12.345f;
    // 40 characters, longer than the 28 that the configuration name keeps.
    const std::string longName(40, 'V');
    std::strcpy(Dati->DescrizAuto, longName.c_str());
    const QByteArray path = Path("saved.cfg");

    ASSERT_TRUE(Run(TStreamDati::tmSaveFile, path.constData()));
    // Cleared after the save so the load has to restore them; SetModified lets the test prove that
    // the load clears the modified state.
    Dati->Flag1 = Dati->Flag2 = Dati->ParametriTempMotore[3] = Dati->RifGiriK[11] = Dati->MappaK[119] = 0;
    Dati->SetModified();
    ASSERT_TRUE(Run(TStreamDati::tmLoadFile, path.constData()));

    EXPECT_EQ(Dati->Flag1, 0x1234);
    EXPECT_EQ(Dati->Flag2, 7);
    EXPECT_EQ(Dati->ParametriTempMotore[3], -40);
    EXPECT_EQ(Dati->NumeroRighe, 9);
    EXPECT_EQ(Dati->NumeroColonne, 10);
    EXPECT_EQ(Dati->RifGiriK[11], 6500);
    EXPECT_EQ(Dati->MappaK[119], 201);
    EXPECT_FLOAT_EQ(Dati->Potenza, 12.35f);
    EXPECT_EQ(std::string(Dati->DescrizAuto), longName);
    // The full description survives, but the configuration name is its first 28 characters.
    EXPECT_EQ(std::string(Dati->GetConfigName()), longName.substr(0, 28));
    EXPECT_FALSE(Dati->IsModified());
    // Off line, no frame is sent and no box is shown.
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(Transfer, LoadWithoutSourceGivesTheDefaults)
{
    // Zeroed first so the load must set each of them.
    Dati->Flag1 = Dati->ClockFactor = Dati->CentCubici = 0;
    // An empty file name means there is no source, so every block loads its default.
    ASSERT_TRUE(Run(TStreamDati::tmLoadFile));

    EXPECT_EQ(Dati->Flag1, 1044);
    EXPECT_EQ(Dati->Flag2, 1);
    EXPECT_EQ(Dati->ClockFactor, 2560);
    EXPECT_EQ(std::vector<int32_t>(Dati->ParametriTempMotore, Dati->ParametriTempMotore + 5),
              (std::vector<int32_t>{18, 92, 5, -20, 30}));
    EXPECT_EQ(Dati->EcuTempMotore[0], 231);
    EXPECT_EQ(Dati->EcuTempMotore[29], 8);
    // The default open-loop time is 30 ms in clock counts, at the default clock factor of 2560
    // checked above.
    EXPECT_EQ(Dati->TOpenLoop[11], *Dati->TimeToRaw(30));
    EXPECT_EQ(Dati->MappaK[0], 120);
    EXPECT_EQ(Dati->MappaK[12 * 12 + 3], 118);
    EXPECT_EQ(Dati->EcuInfoBlock[7], 87);
    EXPECT_EQ(Dati->CentCubici, 1600);
    EXPECT_TRUE(Dati->IsOfficialConfig());
    EXPECT_EQ(std::string(Dati->GetConfigName()), "Standard");
    EXPECT_EQ(Dati->OptionFlags2Supported, 1);
}

// A file whose keys cannot be found is not a configuration: it is refused, not loaded as defaults.
TEST_F(Transfer, UnreadableFileIsReportedAndNothingIsLoaded)
{
    // An empty key list still gives a readable file; the block below spoils it.
    const QByteArray path = FileWith({});
    {
        // The same file under another key deciphers to text without our keys.
        QFile file(QString::fromLocal8Bit(path));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Every byte is XORed with 0x5A in place. The QFile closes at the closing brace, so the
        // bytes are on disk before the run reads the file.
        QByteArray bytes = file.readAll();
        for (char& b : bytes)
            b = static_cast<char>(b ^ 0x5A);
        file.seek(0);
        file.write(bytes);
    }
    Dati->Flag1 = 77;
    // The error box is answered No, so the run ends instead of retrying.
    Boxes.Answer(IDNO);
    EXPECT_FALSE(Run(TStreamDati::tmLoadFile, path.constData()));
    EXPECT_EQ(Dati->Flag1, 77);
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    // The box text is the message, a newline, then the file's name.
    EXPECT_TRUE(Boxes.Shown()[0].Text.startsWith(QStringLiteral("Unreadable file\nkeys.cfg")));
    // The failed load leaves the configuration file closed.
    EXPECT_FALSE(Dati->ConfigFileOpen);
}

TEST_F(Transfer, ReadingTheEcuFillsTheCacheAndClearsTheResetFlag)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Values are seeded in the ECU under their ids, and the expectations below find each one in
    // the cache field its block fills, e.g. element 1 of Id(3) becomes Flag2.
    Sim.SetParam(Id(3), 0, 0x0456);
    Sim.SetParam(Id(3), 1, 0x0002);
    Sim.SetParam(Id(138), 2, 9);
    Sim.SetParam(Id(61), 5, 3210);
    Sim.SetParam(Id(84), 3 * 12 + 4, 150);
    Sim.SetParam(Id(DisplacementParam), 0, 1998);
    Sim.SetParam(Id(DateParam), 0, 45000);
    // The reset flag is 0x81; the run must clear only its low bit, leaving 0x80.
    Sim.SetParam(Id(ResetFlagParam), 0, 0x81);

    ASSERT_TRUE(Run(TStreamDati::tmReadEcu | TStreamDati::tmClearResetFlag));

    EXPECT_EQ(Dati->Flag1, 0x0456);
    EXPECT_EQ(Dati->Flag2, 2);
    EXPECT_EQ(Dati->ParametriTempMotore[2], 9);
    EXPECT_EQ(Dati->NumeroColonne, 12);
    EXPECT_EQ(Dati->NumeroRighe, 12);
    EXPECT_EQ(Dati->RifGiriK[5], 3210);
    EXPECT_EQ(Dati->MappaK[3 * 12 + 4], 150);
    EXPECT_EQ(Dati->CentCubici, 1998);
    EXPECT_EQ(Dati->ProgrammingDate, 45000);
    EXPECT_EQ(Sim.Param(Id(ResetFlagParam)), 0x80);
    // The cache now differs from any saved file, so it is marked modified.
    EXPECT_TRUE(Dati->IsModified());
    EXPECT_TRUE(Gas()->IsConnected());
}

TEST_F(Transfer, WriteSendsBeginWriteBlocksDateApplyAndReconnects)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Records the waits of the write, checked below.
    TScriptedClock clock;
    // Defaults are loaded so the write sends a full configuration; the trace is then cleared so
    // that only the write's frames are checked.
    ASSERT_TRUE(Run(TStreamDati::tmLoadFile));
    Dati->Flag1 = 0x0321;
    Sim.ClearTrace();

    ASSERT_TRUE(Run(TStreamDati::tmWriteEcu));

    const TFrames frames = Frames();
    ASSERT_FALSE(frames.empty());
    // The write starts with command 17, before any parameter.
    EXPECT_EQ(frames.front(), std::make_pair(int(fgCommand), 17));
    // First family: every written block in table order, the header among them, then the date. The
    // ECU's own operating times (59, 60, 181, 182) and service record (227) stay: the cache did not
    // read them from this ECU.
    std::vector<int> order;
    // Ids in wire order, first-family parameters only: 235 goes between 185 and 187, 226 between
    // 201 and 207, and the date comes last.
    for (int param : {3, 192, 134, 138, 139, 55, 61, 127, 84, 27, 4, 5, 6, 7, 8, 9, 10, 11, 12,
                      13, 15, 16, 17, 18, 20, 22, 23, 24, 25, 26, 28, 29, 31, 36, 37, 38, 39, 42,
                      43, 44, 45, 46, 47, 48, 50, 52, 53, 54, 56, 62, 70, 71, 72, 73, 74, 75, 79,
                      81, 82, 83, 85, 88, 92, 93, 95, 96, 98, 100, 101, 102, 103, 104, 105, 106, 107, 108,
                      109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 122, 123, 124, 125, 126, 128, 129,
                      130, 131, 132, 133, 135, 136, 137, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152,
                      153, 154, 155, 156, 158, 160, 161, 163, 170, 171, 172, 176, 177, 178, 179, 180, 185, 235, 187,
                      188, 189, 191, 195, 196, 197, 198, 200, 201, 226, 207, 208, 209, 210, 211, 212, 213, 215, 217,
                      218, 219, 230, 231, 232, 233, 234, DateParam})
        order.push_back(Id(param));
    EXPECT_EQ(WrittenIds(), order);
    // Command 18 follows the blocks, and the frame right after it must be command 1.
    const auto apply = std::find(frames.begin(), frames.end(), std::make_pair(int(fgCommand), 18));
    ASSERT_NE(apply, frames.end());
    ASSERT_NE(apply + 1, frames.end());
    EXPECT_EQ(*(apply + 1), std::make_pair(int(fgCommand), 1)); // the disconnect
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{650, 650, 800}));
    EXPECT_EQ(Sim.Param(Id(3)), 0x0321);
    // The date goes out as today's day count cut to 16 bits.
    EXPECT_EQ(Sim.Param(Id(DateParam)), Today() & 0xFFFF);
    // The run reconnects after its disconnect, and a successful write leaves the cache unmodified.
    EXPECT_TRUE(Gas()->IsConnected());
    EXPECT_FALSE(Dati->IsModified());
}

TEST_F(Transfer, WriteOffLineSendsNothingAndReportsNothing)
{
    // Without a connection the write part does nothing and is not an error, so the run succeeds.
    ASSERT_TRUE(Run(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu));
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_TRUE(Boxes.Shown().empty());
}

// Flags left by a failed request before the link went down do not fail a later run off line.
TEST_F(Transfer, WriteOffLineAfterAFailedRequestReportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    // Two silent replies make this read fail with retries off; the flags it leaves are more than a
    // rejection.
    Sim.InjectSilence(2);
    int value = 0;
    EXPECT_FALSE(Gas()->ReadParam(TStreamDati::Spec(1), &value));
    Gas()->Disconnect();
    ASSERT_FALSE(Gas()->IsConnected());
    ASSERT_NE(Gas()->GetErrorFlags() & ~efEcuRejected, 0);

    // The stale flags must not fail the off-line run; any box shown is reported with its text.
    EXPECT_TRUE(Run(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu));
    for (const TMessageBoxRequest& box : Boxes.Shown())
        ADD_FAILURE() << box.Text.toStdString();
}

// Every run adds the same byte count whatever groups it moves, so the progress reaches its end;
// only the note counts in the directions it runs, so every choice here includes it.
TEST_F(Transfer, ProgressCountIsTheSameForEveryGroupChoice)
{
    // Each run is a load with a different group mask; all four masks share bit 0x01.
    std::vector<int32_t> totals;
    for (int groups : {All, 0x03, 0x61, 0x01})
    {
        ASSERT_TRUE(Run(TStreamDati::tmLoadFile, "", groups));
        totals.push_back(Dati->TransferTotal);
    }
    EXPECT_GT(totals[0], 0);
    // All four totals equal the first. They are read after each run, so each run must start its
    // count anew.
    EXPECT_EQ(std::count(totals.begin(), totals.end(), totals[0]), 4);
}

// The grand total comes from the same table: a run that skips the note adds exactly that much.
TEST_F(Transfer, ByteCountOfTheTableMatchesARun)
{
    // Groups 2 leaves bit 0x01 out; the run's total then equals the count computed from the table
    // without running.
    ASSERT_TRUE(Run(TStreamDati::tmLoadFile, "", 2));
    EXPECT_EQ(Dati->CountTransferBytes(), Dati->TransferTotal);
    EXPECT_TRUE(Sim.Trace().empty());
}

TEST_F(Transfer, SecondCallWhileRunningIsRefusedSilently)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Pretends a transfer is already running.
    Dati->TransferBusy = 1;
    Dati->Flag1 = 5;
    EXPECT_FALSE(Run(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu));
    EXPECT_EQ(Dati->Flag1, 5);
    // The refused call does not clear a busy mark it did not set.
    EXPECT_EQ(Dati->TransferBusy, 1);
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_TRUE(Boxes.Shown().empty());
}

// ---- Errors: each raise site with its text; No ends the run, disconnected, the file untouched.

struct TErrorCase
{
    const char* Name;
    // The mode the run uses.
    int Mode;
    // Arranges the fault on the simulator and the scripted clock before the run.
    std::function<void(TEcuSimulator&, TScriptedClock&)> Fault;
    // The exact box text expected.
    const char* Text;
};

class TransferError : public Transfer, public testing::WithParamInterface<TErrorCase>
{
};

TEST_P(TransferError, ShowsItsTextAndNoLeavesTheFileUntouched)
{
    const TErrorCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // A short reply timeout keeps silent answers from slowing the test.
    Gas()->SetReplyTimeout(20);
    const QByteArray path = FileWith({{"Generale", "Flag1", 99}});
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes before the run, compared at the end: answering No must leave the file as it
    // was.
    const QByteArray before = file.readAll();
    file.close();
    TScriptedClock clock;
    // The fault is armed after the file is written and the clock created, so it hits the run
    // itself.
    c.Fault(Sim, clock);
    Boxes.Answer(IDNO);

    EXPECT_FALSE(Run(c.Mode, path.constData()));

    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, QString::fromLatin1(c.Text));
    // Errors offer Yes and No, with Yes as the default button.
    EXPECT_EQ(Boxes.Shown()[0].Flags, unsigned(MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON1));
    // After No the link is down, the file closed and the busy mark cleared.
    EXPECT_FALSE(Gas()->IsConnected());
    EXPECT_FALSE(Dati->ConfigFileOpen);
    EXPECT_EQ(Dati->TransferBusy, 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

namespace {
// Replaces the ECU's handler for this command with one that answers with no bytes.
void Silent(TEcuModel& ecu, uint8_t command)
{
    ecu.SetCommand(command, [](const TEcuRequest&) { return std::vector<uint8_t>{}; });
}
} // namespace

// Commands 17 and 18 open and close a write, as the write test shows. A silent 17 or a failing
// block read gives the first message, and a silent 18 gives the second. NoReconnect drops the line
// at the scripted clock's second wait, so the ECU is gone when the run reconnects.
INSTANTIATE_TEST_SUITE_P(
    Sites, TransferError,
    testing::Values(
        TErrorCase{"BeginWriteRefused", TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu,
                   [](TEcuSimulator& s, TScriptedClock&) { s.Edit([](TEcuModel& e) { Silent(e, 17); }); },
                   "Cannot transfer Retry?"},
        TErrorCase{"BlockReadFails", TStreamDati::tmReadEcu,
                   [](TEcuSimulator& s, TScriptedClock&) { s.InjectSilence(1); }, "Cannot transfer Retry?"},
        TErrorCase{"ApplyRefused", TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu,
                   [](TEcuSimulator& s, TScriptedClock&) { s.Edit([](TEcuModel& e) { Silent(e, 18); }); },
                   "Cannot finish Retry?"},
        TErrorCase{"NoReconnect", TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu,
                   [](TEcuSimulator& s, TScriptedClock& clock) { clock.After(2, [&s] { s.DropLineAfter(0); }); },
                   "No ECU Retry?"}),
    [](const testing::TestParamInfo<TErrorCase>& info) { return info.param.Name; });

TEST_F(Transfer, YesInTheErrorBoxRunsTheWholeTransferAgain)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetParam(Id(3), 0, 0x0777);
    // One silent reply fails the first attempt. Yes starts the whole run again, which then reads
    // 0x0777.
    Sim.InjectSilence(1);
    Boxes.Answer(IDYES);

    EXPECT_TRUE(Run(TStreamDati::tmReadEcu));

    // Only the failure shows a box; the repeated run shows none.
    EXPECT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Dati->Flag1, 0x0777);
    EXPECT_TRUE(Gas()->IsConnected());
}

// A save while connected restarts the ECU; an ECU that does not come back costs the user an
// error box, never the saved file.
TEST_F(Transfer, SavedFileSurvivesAnEcuThatDoesNotComeBack)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetReplyTimeout(20);
    TScriptedClock clock;
    // The line drops at the first wait of the save, so the reconnect fails after the file is
    // written.
    clock.After(1, [this] { Sim.DropLineAfter(0); });
    Dati->Flag2 = 31;
    const QByteArray path = Path("kept.cfg");
    Boxes.Answer(IDNO);

    EXPECT_FALSE(Run(TStreamDati::tmSaveFile, path.constData()));
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("No ECU Retry?"));

    // With the line restored, loading the kept file brings back 31: the save was complete before
    // the error.
    Sim.RestoreLine();
    Dati->Flag2 = 0;
    ASSERT_TRUE(Run(TStreamDati::tmLoadFile, path.constData()));
    EXPECT_EQ(Dati->Flag2, 31);
}

// ---- The injector check before a write.

struct TInjectorCase
{
    const char* Name;
    int Answer;
    bool Result;
};

class TransferInjectorCheck : public Transfer, public testing::WithParamInterface<TInjectorCase>
{
};

TEST_P(TransferInjectorCheck, AsksBeforeWritingToAnEcuWithOtherInjectors)
{
    const TInjectorCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The ECU reports injector type 5 in element 1 while the cache has 3, so the check must ask.
    Sim.SetParam(Id(InjectorParam), 1, 5);
    Dati->TipoIniettoreSoftware = 3;
    Boxes.Answer(c.Answer);

    EXPECT_EQ(Run(TStreamDati::tmWriteEcu | TStreamDati::tmCheckInjector), c.Result);

    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_TRUE(Boxes.Shown()[0].Text.startsWith(QStringLiteral("Injectors differ!!!\nECU has ")));
    EXPECT_TRUE(Boxes.Shown()[0].Text.endsWith(QStringLiteral("!!!\nContinue?")));
    // This question defaults to No, unlike the error box.
    EXPECT_EQ(Boxes.Shown()[0].Flags, unsigned(MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2));
    // Statuses are posted, so they are delivered before being read.
    Sink.DeliverPosted();
    // No must post exactly one esEcuFound status with 0, the request to reconnect, and write
    // nothing; Yes must write.
    const bool askedToReconnect = Sink.Statuses() == (std::vector<std::pair<int, int>>{{esEcuFound, 0}});
    EXPECT_EQ(askedToReconnect, !c.Result);
    EXPECT_EQ(WrittenIds().empty(), !c.Result);
}

INSTANTIATE_TEST_SUITE_P(Answers, TransferInjectorCheck,
                         testing::Values(TInjectorCase{"YesWrites", IDYES, true},
                                         TInjectorCase{"NoStops", IDNO, false}),
                         [](const testing::TestParamInfo<TInjectorCase>& info) { return info.param.Name; });

// A failed write under the injector check is shown, and the main window is asked to reconnect.
TEST_F(Transfer, FailureUnderTheInjectorCheckIsShownAndReconnectRequested)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetReplyTimeout(20);
    // Matching injectors pass the check without a question, and the silent command 17 then fails
    // the write.
    Sim.SetParam(Id(InjectorParam), 1, Dati->TipoIniettoreSoftware); // the injectors match
    Sim.Edit([](TEcuModel& e) { Silent(e, 17); });
    Boxes.Answer(IDOK);

    EXPECT_FALSE(Run(TStreamDati::tmWriteEcu | TStreamDati::tmCheckInjector));

    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text, QStringLiteral("Cannot transfer Retry?"));
    // Under the injector check the failure box has only OK, so no retry is offered.
    EXPECT_EQ(Boxes.Shown()[0].Flags, unsigned(MB_OK | MB_ICONSTOP));
    Sink.DeliverPosted();
    EXPECT_EQ(Sink.Statuses(), (std::vector<std::pair<int, int>>{{esEcuFound, 0}}));
}
