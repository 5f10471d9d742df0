// The ECU session against the simulated ECU, without a window: every ending of a connection with
// its code and the stages it reports, a reset ECU getting the variant's defaults adjusted to it,
// the off-line fallback, the end of a session, and the session's rules.
#include "ParamFixture.h"

#include "EcuReply.h"
#include "EcuSession.h"
#include "FirmwareUpdate.h"

#include <set>

namespace {

using TOutcome = TEcuSession::TOutcome;
using TStage = TEcuSession::TStage;
using TStages = std::vector<TStage>;

// Type 55 is in the supported set checked below, and CylindersOfType gives it 4 cylinders.
constexpr uint8_t EcuType = 55;
// Given to every session; DefineVersions compares the ECU's lowest and requested versions with it.
constexpr int ProgramNumber = 0x0302;
// Bit 0 of this parameter is the reset flag; a reset ECU's connection must leave it clear.
constexpr int ResetParam = 1;
constexpr int OptionWordsParam = 3;
constexpr int EcuLevelParam = 21;
constexpr int CylindersParam = 52;
constexpr int ConfigHeaderParam = 53;
constexpr int LowestProgramParam = 76;
constexpr int RequestedProgramParam = 91;
constexpr int SensorCalibrationParam = 120;
constexpr int DiffPressurePointParam = 123;
constexpr int DiffPressureCorrectionParam = 124;
constexpr int InjectorTypeParam = 148;
constexpr int GasMinutesVariable = 59;
constexpr unsigned GroupOption = 18;
// Stored in the registry before each session: a successful connection leaves ComPort at 0, while
// every other ending keeps 9.
constexpr int StoredPort = 9;
// Written into parameter 53 from element 2 on; a connected cache must report it as its
// configuration name.
constexpr const char* EcuConfigName = "On the ECU";
constexpr const char* CorrectionVariant = "TestResourcesCorrection.dll";

// The variant's built-in configurations, told apart by their vehicle text.
constexpr const char* SequentialInjector12 = "LPG sequential, injector 12";
constexpr const char* FullGroupInjector12 = "LPG full group, injector 12";
constexpr const char* SequentialInjector33 = "LPG sequential, injector 33";

// The differential-pressure correction of a reset six-cylinder ECU as it travels: mbar, and
// hundredths of a percent.
const std::vector<int> CorrectionPoints = {700,  800,  900,  1000, 1100, 1200, 1300, 1400,
                                           1500, 1600, 1700, 1800, 1900, 2000, 2100};
// Paired with CorrectionPoints index by index: 4450 at 700 mbar is 44.50 %, 0 at 1800 mbar, and
// -1000 at 2100 mbar is -10.00 %.
const std::vector<int> CorrectionValues = {4450, 4020, 3580, 3150, 2720, 2300, 1900, 1470,
                                           1100, 740,  370,  0,    -343, -675, -1000};

// Both values are 2-byte elements; a lowest above ProgramNumber ends the connection with C04,
// while only a requested above it gives the warning and still connects.
void DefineVersions(TEcuSimulator& sim, unsigned lowest, unsigned requested)
{
    sim.DefineParam({.Id = LowestProgramParam, .ElementSize = 2, .Raw = {lowest}});
    sim.DefineParam({.Id = RequestedProgramParam, .ElementSize = 2, .Raw = {requested}});
}

// The cylinders come back a byte too long: reading or writing them fails on every try.
void BreakCylinders(TEcuSimulator& sim)
{
    sim.DefineParam({.Id = CylindersParam, .ElementSize = 2, .Raw = {3}});
}

} // namespace

class TEcuSessionFixture : public TParamFixture
{
protected:
    // Customer 0x12 and type 55, with 4 in the position read back as FirmwareMajor once connected.
    void SetUp() override
    {
        TParamFixture::SetUp();
        Sim.SetIdentity({0x12, EcuType, 7, 4, 0, 0});
        const std::string name = EcuConfigName;
        // Elements 2 to 12 receive the ten characters of the name and its terminating zero.
        for (size_t i = 0; i <= name.size(); ++i) // with its end
            Sim.SetParam(ConfigHeaderParam, 2 + static_cast<int>(i), static_cast<uint8_t>(name.c_str()[i]));
        NewSession();
    }

    void TearDown() override
    {
        Session.reset();
        TParamFixture::TearDown();
    }

    // The port goes into the registry before the session is built, and the program number is set
    // before any Connect uses it.
    void NewSession()
    {
        Dati->GasRegistryData->SetIntegerValue(QStringLiteral("ComPort"), StoredPort);
        Session = std::make_unique<TEcuSession>(*Dati);
        Session->SetProgramNumber(ProgramNumber);
    }

    // The session is built on *Dati, so it is released first; the new TStreamDati then needs the
    // short reply timeout and the sink again before a fresh session is made.
    void UseVariant(const char* library)
    {
        Session.reset();
        Dati.reset();
        FreeResourceLibrary();
        BindVariant(library);
        Dati = Start();
        Gas()->SetReplyTimeout(ShortReplyTimeout);
        Dati->MainWindow = &Sink;
        NewSession();
    }

    // With no ports listed, a connection ends as NoInterface.
    void RemovePorts() { Ports->Replace({}); }

    // Each stage the connection reports is appended to Stages in order, for comparison with the
    // expected list.
    TEcuSession::TConnectResult ConnectSession(bool resetFromPc = false)
    {
        return Session->Connect({.ResetFromPc = resetFromPc}, [this](TStage stage) { Stages.push_back(stage); });
    }

    // A reset ECU of this type.
    void ArrangeResetEcu(uint8_t type = EcuType)
    {
        Sim.SetIdentity({0x12, type, 7, 4, 0, 0});
        Sim.SetParam(ResetParam, 0, 1);
    }

    // Element values 0 to count - 1 of a parameter as the simulator holds them.
    std::vector<int> EcuValues(int param, int count) const
    {
        std::vector<int> values;
        for (int i = 0; i < count; ++i)
            values.push_back(Sim.Param(param, i));
        return values;
    }

    std::unique_ptr<TEcuSession> Session;
    TStages Stages;
};

using EcuSession = TEcuSessionFixture;

// ---- Endings of a connection

struct TOutcomeCase
{
    const char* Name;
    std::function<void(TEcuSimulator&)> Arrange;
    TOutcome Outcome;
    const char* Code;
    TStages Stages;
    bool VersionWarning = false;
    bool Reset = false;
    bool DefaultsNotWritten = false;
    // Every box is answered No, so a case that asks the transfer's question once counts 1 here.
    size_t DataModuleBoxes = 0; // the transfer's own retry question, answered No
    bool NoPorts = false;

    // Prints only the name, so a failing case is identified by it rather than by its function
    // members.
    friend void PrintTo(const TOutcomeCase& c, std::ostream* os) { *os << c.Name; }
};

class ConnectionOutcome : public TEcuSessionFixture, public testing::WithParamInterface<TOutcomeCase>
{
};

TEST_P(ConnectionOutcome, EndsAsTheEcuAllowsAndReportsItsStages)
{
    const TOutcomeCase& c = GetParam();
    c.Arrange(Sim);
    if (c.NoPorts)
        RemovePorts();
    // Any question shown during the connection is declined, so a failed read falls back off line
    // instead of being retried.
    Boxes.Answer(IDNO);

    const TEcuSession::TConnectResult result = ConnectSession();
    EXPECT_EQ(result.Outcome, c.Outcome);
    EXPECT_STREQ(TEcuSession::Code(result.Outcome), c.Code);
    EXPECT_EQ(Stages, c.Stages);
    EXPECT_EQ(result.VersionWarning, c.VersionWarning);
    EXPECT_EQ(result.EcuWasReset, c.Reset);
    EXPECT_EQ(result.DefaultsNotWritten, c.DefaultsNotWritten);
    EXPECT_EQ(Boxes.Shown().size(), c.DataModuleBoxes);

    const bool connected = c.Outcome == TOutcome::Connected;
    EXPECT_EQ(Gas()->IsConnected(), connected);
    // The stored port is cleared only when the connection succeeds.
    EXPECT_EQ(Dati->GasRegistryData->GetIntegerValue(QStringLiteral("ComPort")), connected ? 0 : StoredPort);
    if (connected) {
        EXPECT_EQ(Dati->FirmwareMajor, 4);
        EXPECT_STREQ(Dati->GetConfigName(), EcuConfigName);
    } else {
        // The off-line fallback: the off-line identity and the variant's configuration for it.
        EXPECT_EQ(Dati->EcuType, TEcuSession::OfflineEcuType);
        EXPECT_EQ(Dati->FirmwareMajor, 0);
        EXPECT_STREQ(Dati->DescrizAuto, SequentialInjector12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ConnectionOutcome,
    testing::Values(
        TOutcomeCase{.Name = "Connects",
                     .Arrange = [](TEcuSimulator&) {},
                     .Outcome = TOutcome::Connected,
                     .Code = "",
                     .Stages = {TStage::ReadingState, TStage::ReadingConfiguration}},
        TOutcomeCase{.Name = "ProgramAtTheEcusVersions",
                     .Arrange = [](TEcuSimulator& sim) { DefineVersions(sim, ProgramNumber, ProgramNumber); },
                     .Outcome = TOutcome::Connected,
                     .Code = "",
                     .Stages = {TStage::ReadingState, TStage::ReadingConfiguration}},
        TOutcomeCase{.Name = "ProgramOlderThanRequestedWarnsBeforeTheConfigurationMoves",
                     .Arrange = [](TEcuSimulator& sim) { DefineVersions(sim, ProgramNumber, ProgramNumber + 1); },
                     .Outcome = TOutcome::Connected,
                     .Code = "",
                     .Stages = {TStage::VersionWarning, TStage::ReadingState, TStage::ReadingConfiguration},
                     .VersionWarning = true},
        TOutcomeCase{.Name = "NoInterface",
                     .Arrange = [](TEcuSimulator&) {},
                     .Outcome = TOutcome::NoInterface,
                     .Code = "C01",
                     .Stages = {TStage::EndingOffline},
                     .NoPorts = true},
        TOutcomeCase{.Name = "ReadFails",
                     .Arrange = BreakCylinders,
                     .Outcome = TOutcome::ReadFailed,
                     .Code = "C06",
                     .Stages = {TStage::ReadingState, TStage::ReadingConfiguration, TStage::EndingOffline},
                     .DataModuleBoxes = 1},
        TOutcomeCase{.Name = "UnsupportedFamily",
                     .Arrange = [](TEcuSimulator& sim) { sim.SetIdentity({0x12, 0x10, 7, 4, 0, 0}); },
                     .Outcome = TOutcome::Family,
                     .Code = "C03",
                     .Stages = {TStage::EndingOffline}},
        TOutcomeCase{.Name = "ProgramTooOld",
                     .Arrange = [](TEcuSimulator& sim) { DefineVersions(sim, ProgramNumber + 1, 0); },
                     .Outcome = TOutcome::ProgramVersion,
                     .Code = "C04",
                     .Stages = {TStage::EndingOffline}},
        TOutcomeCase{.Name = "NotIdentified",
                     .Arrange =
                         [](TEcuSimulator& sim) {
                             // The connect command always answers with a refusal, so the ECU is
                             // never identified.
                             sim.Edit([](TEcuModel& ecu) {
                                 ecu.SetCommand(
                                     EcuCmdConnect,
                                     [](const TEcuRequest& r) { return TEcuReply::Error(r.Id, ErrorDetailRefused); },
                                     false);
                             });
                         },
                     .Outcome = TOutcome::NotIdentified,
                     .Code = "C05",
                     .Stages = {TStage::EndingOffline}},
        // The library closes the session while the defaults go in; the writes that follow would
        // all "succeed" off line.
        TOutcomeCase{.Name = "SessionLostWhileWritingTheDefaults",
                     .Arrange =
                         [](TEcuSimulator& sim) {
                             // The broken cylinders make writing the defaults fail after a reset:
                             // Reset is reported, but DefaultsNotWritten is not, unlike the
                             // refused begin-write case below.
                             sim.SetParam(ResetParam, 0, 1);
                             BreakCylinders(sim);
                         },
                     .Outcome = TOutcome::ReadFailed,
                     .Code = "C06",
                     .Stages = {TStage::ReadingState, TStage::WritingDefaults, TStage::EndingOffline},
                     .Reset = true},
        TOutcomeCase{.Name = "ResetEcuRefusesTheDefaults",
                     .Arrange =
                         [](TEcuSimulator& sim) {
                             sim.SetParam(ResetParam, 0, 1);
                             // The ECU refuses to begin a write, so the defaults stage reports
                             // DefaultsNotWritten and one question is asked before the fallback.
                             sim.Edit([](TEcuModel& ecu) {
                                 ecu.SetCommand(EcuCmdBeginWrite, [](const TEcuRequest& r) {
                                     return TEcuReply::Error(r.Id, ErrorDetailRefused);
                                 });
                             });
                         },
                     .Outcome = TOutcome::ReadFailed,
                     .Code = "C06",
                     .Stages = {TStage::ReadingState, TStage::WritingDefaults, TStage::DefaultsNotWritten,
                                TStage::EndingOffline},
                     .Reset = true,
                     .DefaultsNotWritten = true,
                     .DataModuleBoxes = 1}),
    [](const testing::TestParamInfo<TOutcomeCase>& info) { return std::string(info.param.Name); });

TEST_F(EcuSession, BlankEcuGetsTheVariantsCustomerCodeBeforeTheChecks)
{
    constexpr int CustomerCodeParam = 64;
    // Customer code 253 with type 0x10 makes the ECU blank and of an unsupported family.
    Sim.SetIdentity({253, 0x10, 7, 4, 0, 0}); // blank, and of an unsupported family
    Sim.SetParam(CustomerCodeParam, 0, 253);
    EXPECT_EQ(ConnectSession().Outcome, TOutcome::Family);
    // The variant's customer code is written, low byte only, before the family check ends the
    // connection as Family.
    EXPECT_EQ(Sim.Param(CustomerCodeParam), ResourceFunctionTable.GetCliCode("") & 0xFF);
}

// ---- A reset ECU

struct TResetCase
{
    const char* Name;
    uint8_t EcuType;
    const char* Variant;
    double Cylinders;
    bool Correction;

    friend void PrintTo(const TResetCase& c, std::ostream* os) { *os << c.Name; }
};

class ResetEcu : public TEcuSessionFixture, public testing::WithParamInterface<TResetCase>
{
};

// The defaults go into the ECU with its cylinders by type and, for six cylinders where the variant
// has the feature, the differential-pressure correction; its reset flag is cleared.
TEST_P(ResetEcu, GetsTheDefaultsAdjustedToItsType)
{
    // A null Variant keeps the fixture's variant.
    const TResetCase& c = GetParam();
    if (c.Variant)
        UseVariant(c.Variant);
    ArrangeResetEcu(c.EcuType);
    // Starts the cylinders at 9, so the 4, 6 or 10 read back can only come from the defaults.
    Sim.SetParam(CylindersParam, 0, 9);

    const TEcuSession::TConnectResult result = ConnectSession();
    ASSERT_EQ(result.Outcome, TOutcome::Connected);
    EXPECT_TRUE(result.EcuWasReset);
    EXPECT_FALSE(result.DefaultsNotWritten);
    EXPECT_EQ(Stages, (TStages{TStage::ReadingState, TStage::WritingDefaults}));
    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_EQ(Sim.Param(ResetParam) & 1, 0);

    // Reads every group back so the cylinders are checked through the cache's variable.
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmReadEcu, "", 0, TStreamDati::AllGroups, false));
    EXPECT_EQ(Dati->GetVariable(CylindersParam), c.Cylinders);
    if (c.Correction) {
        EXPECT_EQ(EcuValues(DiffPressurePointParam, 15), CorrectionPoints);
        EXPECT_EQ(EcuValues(DiffPressureCorrectionParam, 15), CorrectionValues);
    } else {
        // Without the correction the points must differ from the correction's.
        EXPECT_NE(EcuValues(DiffPressurePointParam, 15), CorrectionPoints);
    }
}

// Type 53 has ten cylinders, 31 and 56 six and 55 four; only six-cylinder types in the correction
// variant get the correction.
INSTANTIATE_TEST_SUITE_P(ByType, ResetEcu,
                         testing::Values(TResetCase{"FourCylinders", 55, nullptr, 4, false},
                                         TResetCase{"TenCylinders", 53, nullptr, 10, false},
                                         TResetCase{"SixCylindersWithoutTheFeature", 56, nullptr, 6, false},
                                         TResetCase{"SixCylindersWithTheFeature", 56, CorrectionVariant, 6, true},
                                         TResetCase{"Type31WithTheFeature", 31, CorrectionVariant, 6, true},
                                         TResetCase{"FourCylindersWithTheFeature", 55, CorrectionVariant, 4, false}),
                         [](const testing::TestParamInfo<TResetCase>& info) { return std::string(info.param.Name); });

class ExternalMapSensor : public TEcuSessionFixture, public testing::WithParamInterface<bool>
{
};

// An ECU with the external MAP sensor (bit 4 of its first option word before the reset) gets that
// sensor's calibration and options.
TEST_P(ExternalMapSensor, SetsTheSensorCalibrationOfAResetEcu)
{
    const bool external = GetParam();
    ArrangeResetEcu();
    // Bit 0x10 of option word 0 marks the external sensor before the reset.
    Sim.SetParam(OptionWordsParam, 0, external ? 0x10 : 0);
    ASSERT_EQ(ConnectSession().Outcome, TOutcome::Connected);

    const std::vector<int> calibration = EcuValues(SensorCalibrationParam, 6);
    const std::vector<int> externalSensor = {100, 500, -108, 542}; // indices 2 to 5
    // Elements 2 to 5 of the calibration match the external sensor's four values only when the ECU
    // has it.
    EXPECT_EQ(std::vector<int>(calibration.begin() + 2, calibration.end()) == externalSensor, external);
    if (external) {
        EXPECT_NE(Sim.Param(OptionWordsParam) & 0x10, 0);   // option 14
        EXPECT_EQ(Sim.Param(OptionWordsParam) & 0x2000, 0); // option 13
    }
}

// Runs once with the external sensor and once without.
INSTANTIATE_TEST_SUITE_P(Ecus, ExternalMapSensor, testing::Bool());

struct TDefaultsCase
{
    const char* Name;
    bool GroupModeInMemory;
    bool ResetFromPc;
    int EcuLevel;
    const char* Configuration;
    bool InjectorKept;

    friend void PrintTo(const TDefaultsCase& c, std::ostream* os) { *os << c.Name; }
};

class ResetEcuDefaults : public TEcuSessionFixture, public testing::WithParamInterface<TDefaultsCase>
{
};

// The built-in configuration follows the group mode of the configuration in memory and the
// variant's default injector; the reset from the PC keeps the injector the installer chose, where
// the ECU's level knows it.
TEST_P(ResetEcuDefaults, AreTheVariantsConfigurationForTheEcu)
{
    // Injector 33 sits in element 1 of the injector parameter before connecting; it survives only
    // a reset from the PC on an ECU whose level is not 0.
    constexpr int ChosenInjector = 33;
    const TDefaultsCase& c = GetParam();
    Dati->SetOptionFlag(GroupOption, c.GroupModeInMemory);
    ArrangeResetEcu();
    Sim.SetParam(EcuLevelParam, 0, c.EcuLevel);
    Sim.SetParam(InjectorTypeParam, 1, ChosenInjector);

    ASSERT_EQ(ConnectSession(c.ResetFromPc).Outcome, TOutcome::Connected);
    EXPECT_STREQ(Dati->DescrizAuto, c.Configuration);
    EXPECT_EQ(Sim.Param(InjectorTypeParam, 1) == ChosenInjector, c.InjectorKept);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ResetEcuDefaults,
    testing::Values(TDefaultsCase{"Sequential", false, false, 1, SequentialInjector12, false},
                    TDefaultsCase{"FullGroupInMemory", true, false, 1, FullGroupInjector12, false},
                    TDefaultsCase{"ResetFromThePcKeepsTheInjector", false, true, 1, SequentialInjector33, true},
                    TDefaultsCase{"ResetFromThePcOfAnEcuWithoutLevel", false, true, 0, SequentialInjector12, false}),
    [](const testing::TestParamInfo<TDefaultsCase>& info) { return std::string(info.param.Name); });

// ---- Off line and the end of a session

// The fallback takes the sequential configuration, whatever the one in memory had.
TEST_F(EcuSession, OfflineFallbackIgnoresTheGroupModeInMemory)
{
    // The group option is set before the fallback and again before the direct load, so each call
    // shows it is ignored.
    Dati->SetOptionFlag(GroupOption, true);
    RemovePorts();
    ASSERT_EQ(ConnectSession().Outcome, TOutcome::NoInterface);
    EXPECT_STREQ(Dati->DescrizAuto, SequentialInjector12);

    Dati->SetOptionFlag(GroupOption, true);
    Session->LoadOfflineDefaults();
    EXPECT_STREQ(Dati->DescrizAuto, SequentialInjector12);
    EXPECT_EQ(Dati->EcuType, TEcuSession::OfflineEcuType);
}

struct TMarksCase
{
    bool Modified;
    bool Official;
};

class Disconnect : public TEcuSessionFixture, public testing::WithParamInterface<TMarksCase>
{
};

// The running time is set after connecting, and the disconnect must zero it while leaving the
// modified and official marks as they were.
TEST_P(Disconnect, ClearsTheRunningTimesAndKeepsTheMarks)
{
    ASSERT_EQ(ConnectSession().Outcome, TOutcome::Connected);
    Dati->SetVariable(GasMinutesVariable, 120);
    Dati->SetOfficialConfig(GetParam().Official);
    if (GetParam().Modified)
        Dati->SetModified();
    else
        Dati->ClearModified();

    Session->Disconnect();
    EXPECT_FALSE(Gas()->IsConnected());
    EXPECT_FALSE(Sim.SessionOpen());
    EXPECT_EQ(Dati->GetVariable(GasMinutesVariable), 0);
    EXPECT_EQ(Dati->IsModified(), GetParam().Modified);
    EXPECT_EQ(Dati->IsOfficialConfig(), GetParam().Official);
}

// The two rows set the marks to opposite values, so neither can pass because disconnect forces one
// value.
INSTANTIATE_TEST_SUITE_P(Marks, Disconnect, testing::Values(TMarksCase{false, true}, TMarksCase{true, false}));

// ---- Rules

TEST_F(EcuSession, SupportsTheFamiliesItKnowsAlsoFromTheBootLoader)
{
    // Types supported directly; a boot loader counts as its boot type, here 55, and any other type
    // gives 0.
    const std::set<int> supported = {30, 31, 50, 53, 54, 55, 56, 79, 80, 88, 93};
    // Covers every value of the type byte.
    for (int type = 0; type < 256; ++type) {
        Dati->EcuType = static_cast<uint8_t>(type);
        Dati->Identity[eiBootEcuType] = EcuType;
        const int expected = supported.count(type) ? type : type == EcuTypeBootLoader ? EcuType : 0;
        EXPECT_EQ(Session->CheckEcuFamily(), expected) << type;
    }
    Dati->EcuType = EcuTypeBootLoader;
    // A boot loader whose boot type 0x10 is unsupported gives 0.
    Dati->Identity[eiBootEcuType] = 0x10;
    EXPECT_EQ(Session->CheckEcuFamily(), 0);
}

// An installer reads a code as one cause: a connection's ending shares no code with another
// ending, nor with the firmware update's, except C01 where both mean that no ECU answered.
TEST(EcuSessionRules, EveryEndingHasACodeOfItsOwn)
{
    using TUpdate = TFirmwareUpdate::TOutcome;
    // The firmware update's codes for no reconnection and no identity, compared against the
    // session's.
    std::set<QString> updateCodes;
    for (TUpdate outcome : {TUpdate::NotReconnected, TUpdate::NotIdentified})
        updateCodes.insert(TFirmwareUpdate::Code({outcome}));
    std::set<QString> seen;
    for (TOutcome outcome : {TOutcome::NoInterface, TOutcome::ReadFailed, TOutcome::Family,
                             TOutcome::ProgramVersion, TOutcome::NotIdentified}) {
        const QString code = QLatin1String(TEcuSession::Code(outcome));
        EXPECT_TRUE(code.startsWith(u'C')) << code.toStdString();
        // A repeated code fails here because the set refuses the second insert.
        EXPECT_TRUE(seen.insert(code).second) << code.toStdString();
        // NoInterface is exempt because it must equal the update's no-reconnection code, which is
        // checked after the loop.
        if (outcome != TOutcome::NoInterface) {
            EXPECT_FALSE(updateCodes.count(code)) << code.toStdString();
        }
    }
    EXPECT_EQ(QLatin1String(TEcuSession::Code(TOutcome::NoInterface)), TFirmwareUpdate::Code({TUpdate::NotReconnected}));
}

TEST(EcuSessionRules, CylindersOfAResetEcuByType)
{
    // Types 53 gives 10 cylinders, types 31, 38 and 56 give 6, and 30, 55 and 0 give 4.
    for (const auto& [type, cylinders] : std::vector<std::pair<int, int>>{
             {53, 10}, {31, 6}, {38, 6}, {56, 6}, {30, 4}, {55, 4}, {0, 4}})
        EXPECT_EQ(TEcuSession::CylindersOfType(type), cylinders) << type;
}

struct TProbeCase
{
    uint8_t EcuType;
    bool SecondBank;
    bool ProbesSupported;
    bool SecondProbe;
};

class SecondProbe : public TEcuSessionFixture, public testing::WithParamInterface<TProbeCase>
{
};

// The type, the bank count and the probe support are set directly in the cache, so no session is
// needed.
TEST_P(SecondProbe, ShowsWhereTheEcuHasOne)
{
    const TProbeCase& c = GetParam();
    Dati->EcuType = c.EcuType;
    Dati->SetBankCount(c.SecondBank ? 2 : 1);
    Dati->LambdaProbesSupported = c.ProbesSupported;
    EXPECT_EQ(Session->HasSecondProbe(), c.SecondProbe);
}

// Type 55 shows a second probe with a second bank or with probe support; types 50, 79 and 88 show
// none in their rows.
INSTANTIATE_TEST_SUITE_P(Types, SecondProbe,
                         testing::Values(TProbeCase{55, false, false, false}, TProbeCase{55, true, false, true},
                                         TProbeCase{55, false, true, true}, TProbeCase{50, true, true, false},
                                         TProbeCase{79, true, false, false}, TProbeCase{88, false, true, false}));
