// The firmware update against the simulated ECU and its boot loader, without a window: a good file
// updates the ECU and gives it its data back; every file fault ends with its code before anything
// is written; every download result, every failure after the download and an ECU whose data cannot
// be kept end with theirs.
#include "ParamFixture.h"

#include "EcuParamShapes.h"
#include "EcuReply.h"
#include "EcuSession.h"
#include "FirmwareImage.h"
#include "FirmwareUpdate.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

using TOutcome = TFirmwareUpdate::TOutcome;

// Runs the firmware update end to end against the simulated ECU and its boot loader. SetUp fills
// the ECU with its identities, customer data, time share, service record and a named
// configuration, then builds the update from Dati with short timeouts. Each test may first open a
// session with ConnectSession, then writes a container with FirmwareFile or WriteFile and calls
// Run with the recording host. Afterwards the frame trace shows what was written, Loaded copies
// what the boot loader kept, and the host's Steps and FailedAttempts show, in order, what the
// window was told. Parameterised suites cover file faults, unkept data, download results, result
// codes and failures after the download.
constexpr uint8_t EcuType = 55;
constexpr uint8_t CustomerCode = 0x12;
constexpr int ProgramNumber = 0x0302;
constexpr int EcuLevelParam = 21;
constexpr int SubCodeParam = 51;
constexpr int ConfigHeaderParam = 53;
constexpr int GasTimeParam = 59;
constexpr int PetrolTimeParam = 60;
constexpr int CustomerCodeParam = 64;
constexpr int TimeShareParam = 86;
constexpr int ServiceParam = 227;
constexpr int SubCode = 0x1234;
constexpr int GasTime = 1500;
constexpr int PetrolTime = 700;
const std::vector<int> TimeShare = {11, 22, 33};
const std::vector<int> ServiceRecord = {0x04, 0x10, 0x27, 1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                        11,   12,   13,   14, 15, 16, 17, 18, 19, 20, 21, 22};
constexpr const char* EcuConfigName = "Kept config";
constexpr int ConfigNameLength = 28;
constexpr uint8_t ReducerTempParam = 15; // a configuration value the new firmware loses

const std::vector<uint8_t> ApplicationIdentity{CustomerCode, EcuType, 7, 4, 0, 0};
const std::vector<uint8_t> BootIdentity{CustomerCode, EcuTypeBootLoader, 1, 4, EcuType, 0};

TFirmwareImageSpec GoodSpec()
{
    // A 600-byte image whose header is built for EcuType; the fault cases use 64 bytes, since
    // those runs never reach the download.
    return {.Size = 600, .Header = TFirmwareHeaderFields::For(EcuType)};
}

// What the window would show, as a record of the calls.
class TRecordingHost : public TFirmwareUpdate::THost
{
public:
    WindowHandle Preparing() override
    {
        Steps.push_back("preparing");
        return &Window;
    }
    void AttemptFailed(int result) override { FailedAttempts.push_back(result); }
    void Reconnecting() override { Steps.push_back("reconnecting"); }
    bool RetryConnect() override
    {
        Steps.push_back("retry?");
        // Post-decrement: with Retries = 1 the first call answers yes and leaves 0, the second
        // answers no, so the host records "retry?" twice.
        return Retries-- > 0;
    }
    void Restoring() override { Steps.push_back("restoring"); }

    std::vector<std::string> Steps;
    std::vector<int> FailedAttempts;
    int Retries = 0;
    TRecordingStatusSink Window; // takes the download's progress
};

} // namespace

class TFirmwareUpdateFixture : public TParamFixture
{
protected:
    void SetUp() override
    {
        TParamFixture::SetUp();
        // Every file is written into Dir, so a missing temporary directory stops the test here.
        ASSERT_TRUE(Dir.isValid());
        // A short program timeout makes the deliberately silent ECUs fail quickly.
        Gas()->SetProgramTimeout(ShortReplyTimeout);
        Sim.SetIdentity(ApplicationIdentity);
        // The boot loader answers with its own identity, which is set on the model rather than
        // through SetIdentity.
        Sim.Edit([](TEcuModel& ecu) { ecu.BootLoader.Identity = BootIdentity; });
        Sim.SetParam(SubCodeParam, 0, SubCode);
        Sim.SetParam(GasTimeParam, 0, GasTime);
        Sim.SetParam(PetrolTimeParam, 0, PetrolTime);
        SetValues(TimeShareParam, TimeShare);
        SetValues(ServiceParam, ServiceRecord);
        // This value is checked after the update to tell the kept configuration from the new
        // firmware's own.
        Sim.SetParam(ReducerTempParam, 0, 77);
        const std::string name = EcuConfigName;
        // The name goes to indices 2 onward and is zero-padded to ConfigNameLength; "Kept config"
        // has 11 characters, so indices 2 to 12 hold it and 13 to 29 hold 0.
        for (int i = 0; i < ConfigNameLength; ++i)
            Sim.SetParam(ConfigHeaderParam, 2 + i, i < int(name.size()) ? static_cast<uint8_t>(name[size_t(i)]) : 0);
        // The update is built only after the ECU holds its data, and it works on the same Dati as
        // the session.
        Update = std::make_unique<TFirmwareUpdate>(*Dati);
        Update->SetProgramNumber(ProgramNumber);
        // The simulated ECU answers at once; where it is silent on purpose, no need to wait long.
        Update->DownloadReplyTimeoutMs = ShortReplyTimeout;
    }

    void SetValues(int param, const std::vector<int>& values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            Sim.SetParam(static_cast<uint8_t>(param), static_cast<int>(i), values[i]);
    }

    std::vector<int> EcuValues(int param, int count) const
    {
        std::vector<int> values;
        for (int i = 0; i < count; ++i)
            values.push_back(Sim.Param(static_cast<uint8_t>(param), i));
        return values;
    }

    // On line as the main window is: the session read the ECU's configuration.
    void ConnectSession()
    {
        TEcuSession session(*Dati);
        session.SetProgramNumber(ProgramNumber);
        ASSERT_EQ(session.Connect({}).Outcome, TEcuSession::TOutcome::Connected);
        // Clearing the trace keeps the session's own frames out of the checks on what the update
        // wrote.
        Sim.ClearTrace();
    }

public:
    QString WriteFile(const QByteArray& bytes, const char* name = "update.vfw") const
    {
        const QString path = Dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString FirmwareFile(const TFirmwareImageSpec& spec, const char* name = "update.vfw")
    {
        // The built image is kept so tests can compare Loaded() with Image.Data.
        Image = BuildFirmwareImage(spec);
        return WriteFile(BuildFirmwareContainer(Image.Text), name);
    }

    TEcuSimulator& Ecu() { return Sim; }

protected:
    TFirmwareUpdate::TResult Run(const QString& file) { return Update->Run(file, Host); }

    // The ECU's boot loader kept what the download carried.
    std::map<uint32_t, uint8_t> Loaded() const
    {
        std::map<uint32_t, uint8_t> image;
        // Edit is not const, hence the const_cast; the lambda copies the boot loader's image out.
        const_cast<TEcuSimulator&>(Sim).Edit([&image](TEcuModel& ecu) { image = ecu.BootLoader.Image; });
        return image;
    }

    // No frame wrote anything, and none went to a boot loader.
    bool NothingWritten() const
    {
        const auto frames = Sim.Trace();
        return std::none_of(frames.begin(), frames.end(), [](const std::vector<uint8_t>& f) {
            // The group is the top five bits of the first byte; at(0) throws on an empty frame
            // instead of reading past it.
            const int group = f.at(0) >> 3;
            return f[0] == 'S' || f[0] == 0x93 || group == fgWriteParam || group == fgWriteArray ||
                   group == fgWriteMemory;
        });
    }

    // The parameter ids written, in order, each once.
    std::vector<int> WrittenIds() const
    {
        std::vector<int> ids;
        for (const auto& f : Sim.Trace()) {
            const int group = f.at(0) >> 3;
            // Frames that start with 'S' are skipped; consecutive frames for the same id, such as
            // the parts of one array, collapse to one, while an id that reappears later is listed
            // again.
            if (f[0] != 'S' && (group == fgWriteParam || group == fgWriteArray) &&
                (ids.empty() || ids.back() != f[1]))
                ids.push_back(f[1]);
        }
        return ids;
    }

    void ExpectEcuDataBack()
    {
        EXPECT_EQ(Sim.Param(CustomerCodeParam), CustomerCode);
        EXPECT_EQ(Sim.Param(SubCodeParam), SubCode);
        EXPECT_EQ(Sim.Param(GasTimeParam), GasTime);
        EXPECT_EQ(Sim.Param(PetrolTimeParam), PetrolTime);
        EXPECT_EQ(EcuValues(TimeShareParam, 3), TimeShare);
        EXPECT_EQ(EcuValues(ServiceParam, 25), ServiceRecord);
    }

    QTemporaryDir Dir;
    std::unique_ptr<TFirmwareUpdate> Update;
    TRecordingHost Host;
    TFirmwareImage Image;
};

using FirmwareUpdate = TFirmwareUpdateFixture;

TEST_F(FirmwareUpdate, AGoodFileUpdatesTheEcuAndItsDataComeBack)
{
    // The session reads the ECU's configuration into memory first; this is what lets the update
    // write it back.
    ConnectSession();
    const TFirmwareUpdate::TResult result = Run(FirmwareFile(GoodSpec()));
    EXPECT_EQ(result.Outcome, TOutcome::Updated);
    EXPECT_EQ(TFirmwareUpdate::Code(result), QString());
    EXPECT_EQ(Loaded(), Image.Data);
    EXPECT_FALSE(Sim.InBootLoader());
    ExpectEcuDataBack();
    // The configuration in memory, read from this ECU, is its configuration again.
    EXPECT_EQ(Sim.Param(ReducerTempParam), 77);
    // The 2 + 11 values reach index 2, where the name's first character, 'K', must be again.
    EXPECT_EQ(EcuValues(ConfigHeaderParam, 2 + 11)[2], 'K');
    EXPECT_STREQ(Dati->GetConfigName(), EcuConfigName);

    // No "retry?" step, since the reconnection after the download succeeds at once.
    EXPECT_EQ(Host.Steps, (std::vector<std::string>{"preparing", "reconnecting", "restoring"}));
    EXPECT_TRUE(Host.FailedAttempts.empty());
    const std::vector<int> progress = Host.Window.Progress();
    ASSERT_FALSE(progress.empty());
    // The download reports progress, and its last value is 100.
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(Gas()->IsConnected());
    EXPECT_EQ(Dati->CustomerCode, CustomerCode);
    EXPECT_EQ(Dati->CustomerSubCode, SubCode);
}

TEST_F(FirmwareUpdate, AnEcuInItsBootLoaderIsUpdatedAndGetsOnlyItsCustomerCodeBack)
{
    // There is no session, and the ECU starts in its boot loader, so only the customer code can be
    // written back.
    Sim.EnterBootLoader();
    const TFirmwareUpdate::TResult result = Run(FirmwareFile(GoodSpec()));
    EXPECT_EQ(result.Outcome, TOutcome::Updated);
    EXPECT_EQ(Loaded(), Image.Data);
    EXPECT_EQ(Sim.Param(CustomerCodeParam), CustomerCode);
    // Nothing of the off-line configuration in memory reached the new firmware; the next
    // connection reads what it has.
    EXPECT_EQ(WrittenIds(), std::vector<int>{CustomerCodeParam});
    // The update leaves the line disconnected here, unlike after an update begun with a session.
    EXPECT_FALSE(Gas()->IsConnected());
}

TEST_F(FirmwareUpdate, BegunOffLineItKeepsTheEcusDataButWritesNoConfigurationIntoIt)
{
    // Without ConnectSession there is no configuration read from this ECU, so only its own data
    // are written back.
    const TFirmwareUpdate::TResult result = Run(FirmwareFile(GoodSpec()));
    EXPECT_EQ(result.Outcome, TOutcome::Updated);
    ExpectEcuDataBack();
    // The configuration is the new firmware's own.
    const TEcuModel fresh;
    // A default-constructed model gives the value the new firmware holds for this parameter.
    EXPECT_EQ(Sim.Param(ReducerTempParam), fresh.Params.Find(ReducerTempParam, fresh.Family)->Value(0));
    EXPECT_EQ(Sim.Param(ConfigHeaderParam, 2), fresh.Params.Find(ConfigHeaderParam, fresh.Family)->Value(2));
    EXPECT_FALSE(Gas()->IsConnected());
}

TEST_F(FirmwareUpdate, ASuccessAtTheThirdAttemptFollowsTwoFailedOnes)
{
    ConnectSession();
    // The boot loader refuses 18 times, which covers two attempts of nine tries each, so the third
    // attempt succeeds.
    Sim.Edit([](TEcuModel& ecu) { ecu.BootLoader.RefuseRecord(1, 18); }); // nine tries an attempt
    EXPECT_EQ(Run(FirmwareFile(GoodSpec())).Outcome, TOutcome::Updated);
    EXPECT_EQ(Host.FailedAttempts, (std::vector<int>{-1004, -1004})); // after the three S0 records
    ExpectEcuDataBack();
}

// ---- File faults: a code, and nothing written into the ECU

struct TFileCase
{
    const char* Name;
    // Writes the file to update with; may change the ECU.
    std::function<QString(TFirmwareUpdateFixture&)> Arrange;
    const char* Code;
    bool Prepared = true; // the host was told the file is read next
    friend void PrintTo(const TFileCase& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareFileFault : public TFirmwareUpdateFixture, public testing::WithParamInterface<TFileCase>
{
};

TEST_P(FirmwareFileFault, EndsWithItsCodeBeforeAnythingIsWritten)
{
    // Arrange may change the ECU, so the trace is cleared after it and only the update's frames
    // are checked.
    const TFileCase& c = GetParam();
    ConnectSession();
    const QString file = c.Arrange(*this);
    Sim.ClearTrace();
    const TFirmwareUpdate::TResult result = Run(file);
    EXPECT_EQ(TFirmwareUpdate::Code(result), QLatin1String(c.Code));
    EXPECT_TRUE(NothingWritten());
    EXPECT_FALSE(Sim.InBootLoader());
    // The faults found before the file is read (no ECU, wrong extension) end before the host is
    // told it is preparing.
    EXPECT_EQ(Host.Steps, c.Prepared ? std::vector<std::string>{"preparing"} : std::vector<std::string>{});
    // The ECU's running time is unchanged, which shows no parameter was written.
    EXPECT_EQ(Sim.Param(GasTimeParam), GasTime);
}

TFirmwareHeaderFields Header(const std::function<void(TFirmwareHeaderFields&)>& change)
{
    TFirmwareHeaderFields fields = TFirmwareHeaderFields::For(EcuType);
    change(fields);
    return fields;
}

QByteArray WithMaskByteChanged(QByteArray container)
{
    // XOR changes the byte whatever it held; the container is taken by value, so the caller's copy
    // is left as it was.
    container[22] = static_cast<char>(container[22] ^ 0x5A);
    return container;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareFileFault,
    testing::Values(
        TFileCase{"NoEcu",
                  [](auto& f) {
                      // The ECU stays silent, so the run ends with P01 before the file is even
                      // looked at.
                      f.Ecu().InjectSilence(1000);
                      return f.FirmwareFile(GoodSpec());
                  },
                  "P01", false},
        TFileCase{"WrongExtension", [](auto& f) { return f.FirmwareFile(GoodSpec(), "update.vfx"); }, "P02",
                  false},
        TFileCase{"ExtensionInCapitals", [](auto& f) { return f.FirmwareFile(GoodSpec(), "update.VFW"); },
                  "P02", false},
        TFileCase{"MissingFile", [](auto&) { return QStringLiteral("/nonexistent/update.vfw"); }, "P03"},
        TFileCase{"ShortFile", [](auto& f) { return f.WriteFile("ENCRYPTED_FILE"); }, "P03"},
        TFileCase{"BadMarker",
                  [](auto& f) {
                      QByteArray container = BuildFirmwareContainer(BuildFirmwareImage(GoodSpec()).Text);
                      // Overwriting the byte at index 21 spoils the marker, which ends with P04.
                      container[21] = '2';
                      return f.WriteFile(container);
                  },
                  "P04"},
        TFileCase{"MarkerWithoutContainer",
                  [](auto& f) { return f.WriteFile("ENCRYPTED_FILE_V_01.01 and more"); }, "P04"},
        TFileCase{"DamagedContainer",
                  [](auto& f) {
                      return f.WriteFile(
                          WithMaskByteChanged(BuildFirmwareContainer(BuildFirmwareImage(GoodSpec()).Text)));
                  },
                  "P04"},
        TFileCase{"PlainSrecordFile",
                  [](auto& f) { return f.WriteFile(BuildFirmwareImage(GoodSpec()).Text); }, "P04"},
        TFileCase{"BadHeader",
                  [](auto& f) {
                      return f.FirmwareFile({.Size = 64, .Header = Header([](auto& h) { h.Check = 0x11; })});
                  },
                  "P13/1"},
        TFileCase{
            "OtherEcuType",
            [](auto& f) { return f.FirmwareFile({.Size = 64, .Header = TFirmwareHeaderFields::For(56)}); },
            "P13/2"},
        TFileCase{"LevelNotAllowed",
                  [](auto& f) {
                      // Level 2 combined with a header whose LevelMask is 0x01 ends with P13/3.
                      f.Ecu().SetParam(EcuLevelParam, 0, 2);
                      return f.FirmwareFile(
                          {.Size = 64, .Header = Header([](auto& h) { h.LevelMask = 0x01; })});
                  },
                  "P13/3"},
        TFileCase{"NoHeaderForAnEcuOfALevel",
                  [](auto& f) {
                      // A spec without a Header while the ECU's level parameter is 1 ends with
                      // P13/4.
                      f.Ecu().SetParam(EcuLevelParam, 0, 1);
                      return f.FirmwareFile({.Size = 64});
                  },
                  "P13/4"},
        TFileCase{"ProgramTooOld",
                  [](auto& f) {
                      return f.FirmwareFile({.Size = 64, .Header = Header([](auto& h) {
                                                             // The header asks for a program one above
                                                             // ProgramNumber, which ends with P13/5.
                                                             h.MinProgramVersion = ProgramNumber + 1;
                                                         })});
                  },
                  "P13/5"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The ECU's own data must be kept before the update starts

struct TKeptCase
{
    const char* Name;
    std::function<void(TEcuSimulator&)> Arrange;
    TOutcome Outcome;
    friend void PrintTo(const TKeptCase& c, std::ostream* os) { *os << c.Name; }
};

class EcuDataKept : public TFirmwareUpdateFixture, public testing::WithParamInterface<TKeptCase>
{
};

TEST_P(EcuDataKept, OrTheUpdateDoesNotStart)
{
    ConnectSession();
    GetParam().Arrange(Sim);
    Sim.ClearTrace();
    // Every case ends before anything is written and before the host is told anything, and the
    // line is left disconnected.
    EXPECT_EQ(Run(FirmwareFile(GoodSpec())).Outcome, GetParam().Outcome);
    EXPECT_TRUE(NothingWritten());
    EXPECT_TRUE(Host.Steps.empty());
    EXPECT_FALSE(Gas()->IsConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EcuDataKept,
    testing::Values(
        TKeptCase{"NoSession",
                  [](TEcuSimulator& sim) {
                      sim.Edit([](TEcuModel& ecu) {
                          // Every connect request gets an error reply, so the session the update
                          // needs for reading never opens.
                          ecu.SetCommand(
                              EcuCmdConnect, [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, 0); },
                              false);
                      });
                  },
                  TOutcome::EcuDataUnread},
        // The line goes dead early among the reads, or just before the last counter.
        TKeptCase{"LineDeadAfterTheSessionOpened", [](TEcuSimulator& sim) { sim.DropLineAfter(2); },
                  TOutcome::EcuDataUnread},
        TKeptCase{"LineDeadBeforeTheRunningTimes", [](TEcuSimulator& sim) { sim.DropLineAfter(5); },
                  TOutcome::EcuDataUnread},
        TKeptCase{"ServiceManagementOn", [](TEcuSimulator& sim) { sim.SetParam(ServiceParam, 0, 0x05); },
                  TOutcome::ServiceLocked},
        TKeptCase{"ChangeoverToGasInhibited", [](TEcuSimulator& sim) { sim.SetParam(ServiceParam, 0, 0x06); },
                  TOutcome::ServiceLocked}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Download results

struct TDownloadCase
{
    const char* Name;
    std::function<void(TBootLoader&)> Arrange;
    int Result;
    const char* Code;
    friend void PrintTo(const TDownloadCase& c, std::ostream* os) { *os << c.Name; }
};

class DownloadResult : public TFirmwareUpdateFixture, public testing::WithParamInterface<TDownloadCase>
{
};

TEST_P(DownloadResult, EndsWithItsCodeAfterFiveAttempts)
{
    const TDownloadCase& c = GetParam();
    ConnectSession();
    // The fault is set on the boot loader, which the update reaches only after the ECU's data have
    // been read.
    Sim.Edit([&c](TEcuModel& ecu) { c.Arrange(ecu.BootLoader); });
    const TFirmwareUpdate::TResult result = Run(FirmwareFile(GoodSpec()));
    EXPECT_EQ(result.Outcome, TOutcome::DownloadFailed);
    EXPECT_EQ(result.Detail, c.Result);
    EXPECT_EQ(TFirmwareUpdate::Code(result), QLatin1String(c.Code));
    // Five attempts give four FailedAttempts entries: the fifth failure becomes the result instead
    // of being reported as a failed attempt.
    EXPECT_EQ(Host.FailedAttempts, std::vector<int>(4, c.Result));
    EXPECT_EQ(Host.Steps, std::vector<std::string>{"preparing"});
    EXPECT_FALSE(Gas()->IsConnected());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadResult,
    testing::Values(
        TDownloadCase{"StatusOne", [](TBootLoader& b) { b.Status = 1; }, 1, "P05"},
        TDownloadCase{"StatusTwo", [](TBootLoader& b) { b.Status = 2; }, 2, "P06"},
        TDownloadCase{"NoBootLoader", [](TBootLoader& b) { b.Enterable = false; }, -1, "P07"},
        TDownloadCase{"NoStatus", [](TBootLoader& b) { b.StatusSilent = true; }, -2, "P08"},
        TDownloadCase{"StartRefused", [](TBootLoader& b) { b.StartRefused = true; }, -3, "P09"},
        TDownloadCase{"EncryptingEcu", [](TBootLoader& b) { b.Identity[eiMajor] |= 0x80; }, -5, "P11"},
        TDownloadCase{"OtherStatus", [](TBootLoader& b) { b.Status = 0x30; }, 0x30, "P12"},
        TDownloadCase{"RecordRefused", [](TBootLoader& b) { b.RefuseRecord(1, -1); }, -1004, "P1004"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FirmwareUpdateCodes, NameEveryResult)
{
    using R = TFirmwareUpdate::TResult;
    // -999 gives P12 like the status 0x30 case; ServiceManaged and Updated give an empty code.
    const std::pair<R, const char*> cases[] = {
        {{TOutcome::NoEcu}, "P01"},
        {{TOutcome::WrongExtension}, "P02"},
        {{TOutcome::Unreadable}, "P03"},
        {{TOutcome::NotAContainer}, "P04"},
        {{TOutcome::DownloadFailed, -4}, "P10"},
        {{TOutcome::DownloadFailed, -1000}, "P1000"},
        {{TOutcome::DownloadFailed, -999}, "P12"},
        {{TOutcome::Incompatible, 7}, "P13/7"},
        {{TOutcome::NotRestored}, "P14"},
        {{TOutcome::NotWrittenBack}, "P15"},
        {{TOutcome::EcuDataUnread}, "P16"},
        {{TOutcome::ServiceLocked}, "P17"},
        {{TOutcome::NotReconnected}, "C01"},
        {{TOutcome::NotIdentified}, "C02"},
        {{TOutcome::ServiceManaged}, ""},
        {{TOutcome::Updated}, ""},
    };
    for (const auto& [result, code] : cases)
        EXPECT_EQ(TFirmwareUpdate::Code(result), QLatin1String(code)) << code;
}

// ---- After the download

struct TAfterCase
{
    const char* Name;
    std::function<void(TEcuModel&)> NewFirmware;
    int Retries;
    TOutcome Outcome;
    std::vector<std::string> Steps;
    bool Connected;
    friend void PrintTo(const TAfterCase& c, std::ostream* os) { *os << c.Name; }
};

class AfterTheDownload : public TFirmwareUpdateFixture, public testing::WithParamInterface<TAfterCase>
{
};

TEST_P(AfterTheDownload, EveryFailureIsReported)
{
    const TAfterCase& c = GetParam();
    ConnectSession();
    // NewFirmware changes the model the ECU has once the new firmware runs, so these faults appear
    // only after the download.
    Sim.Edit([&c](TEcuModel& ecu) { ecu.NewFirmware = c.NewFirmware; });
    Host.Retries = c.Retries;
    // Answering no stops the write-back's own retry, so the outcome shows without waiting.
    Boxes.Answer(IDNO); // the write-back's own retry question
    EXPECT_EQ(Run(FirmwareFile(GoodSpec())).Outcome, c.Outcome);
    EXPECT_EQ(Host.Steps, c.Steps);
    EXPECT_EQ(Gas()->IsConnected(), c.Connected);
}

std::vector<uint8_t> Refused(const TEcuRequest& r)
{
    // An error reply that carries the request's id.
    return TEcuReply::Error(r.Id, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AfterTheDownload,
    testing::Values(
        TAfterCase{"NoAnswerAndTheInstallerGivesUp",
                   [](TEcuModel& ecu) { ecu.SetCommand(EcuCmdConnect, Refused, false); },
                   1,
                   TOutcome::NotReconnected,
                   {"preparing", "reconnecting", "retry?", "retry?"},
                   false},
        TAfterCase{"NotIdentified",
                   [](TEcuModel& ecu) { ecu.SetCommand(EcuCmdIdentify, Refused, false); },
                   0,
                   TOutcome::NotIdentified,
                   {"preparing", "reconnecting"},
                   false},
        TAfterCase{"ParameterEightySixNotTaken",
                   [](TEcuModel& ecu) { ecu.Params.Define(EcuParamShapes::Words(TimeShareParam, 2)); },
                   0,
                   TOutcome::NotRestored,
                   {"preparing", "reconnecting", "restoring"},
                   false},
        TAfterCase{"CustomerCodeNotTaken",
                   [](TEcuModel& ecu) { ecu.Params.Define(EcuParamShapes::Words(CustomerCodeParam, 1)); },
                   0,
                   TOutcome::NotRestored,
                   {"preparing", "reconnecting", "restoring"},
                   false},
        TAfterCase{"ConfigurationNotTaken",
                   [](TEcuModel& ecu) { ecu.Params.Define(EcuParamShapes::Words(ReducerTempParam, 1)); },
                   0,
                   TOutcome::NotWrittenBack,
                   {"preparing", "reconnecting", "restoring"},
                   false}),
    [](const auto& info) { return std::string(info.param.Name); });
