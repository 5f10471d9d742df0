/*
 * Drives the data module's start-up through the fixture and checks what it leaves behind. Each
 * test binds a resource variant and may write registry settings under that variant's key. It then
 * calls Start, usually with a fake protocol that records every call, and compares those calls and
 * the fixture's record of shown boxes with expectations. Together the tests cover the protocol
 * object's configuration calls in order, the caption and message texts in each language, and the
 * boxes and start flag when a library, a language file or the file key is missing or invalid. They
 * also check the configuration a clean start comes up with, and a real protocol library reaching a
 * simulated ECU over a serial port.
 */
#include "DataModuleFixture.h"
#include "FakeProtocol.h"

#include "EcuSimulator.h"
#include "FakeClock.h"
#include "SerialPortsEnvironment.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Registry key the failure test writes settings under when the variant is Resources.dll; any other
// variant uses IniKey.
const QString DemoKey = QStringLiteral("VornC Demo");
const QString IniKey = QStringLiteral("Ini Variant");

// Box texts compared verbatim with what start-up shows, so every character and line break must
// match.
const QString CommunicationMissing = QStringLiteral(
    "It is not possible to start the program,\nvery important communication files missing.\nReinstall the program and tray again.");
const QString LanguageMissing = QStringLiteral(
    "It is not possible to start the program,\nvery important language files missing.\nReinstall the program and tray again.");
const QString KeyInvalid = QStringLiteral(
    "It is not possible to start the program,\nthe configuration file key is not valid.\nReinstall the program and tray again.");
// Shown by the connector itself, not the module, so the failure test skips the caption and flag
// checks for it.
const QString ConnectorMissing = QStringLiteral("SER dll not found or out of date!");

// Unchecked cast, valid only when Start was given WithFakeProtocol; a null Protocol stays null,
// which the tests assert against before use.
TFakeProtocol* FakeOf(const TStreamDati& dati)
{
    return static_cast<TFakeProtocol*>(dati.GasConnection->Protocol);
}

// Args and Text default to empty, so {"EnableFrameMode", {}} expects a call with no arguments and
// no text.
struct TCallExpectation
{
    std::string Name;
    std::vector<int64_t> Args = {};
    std::wstring Text = {};
    bool operator==(const TProtocolCall& call) const { return Name == call.Name && Args == call.Args && Text == call.Text; }
};

// The size is asserted first so the indexed loop never reads past either vector; a wrong count
// ends the test, while a wrong element only fails it and names that call's index.
void ExpectCalls(const std::vector<TProtocolCall>& calls, const std::vector<TCallExpectation>& expected)
{
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_TRUE(expected[i] == calls[i]) << "call " << i << ": " << calls[i].Name;
}

// Keeps only the texts so the whole sequence, order included, can be compared in one expectation.
std::vector<QString> Texts(const std::vector<TMessageBoxRequest>& boxes)
{
    std::vector<QString> texts;
    for (const TMessageBoxRequest& box : boxes)
        texts.push_back(box.Text);
    return texts;
}

} // namespace

class DataModuleStart : public TDataModuleFixture
{
};

TEST_F(DataModuleStart, ConfiguresTheProtocolObjectWithTheSavedPortInOrder)
{
    BindVariant("Resources.dll");
    // Only the port is saved; it shows up as AssignPort(3), while the baud index, reply timeout
    // and control-line values that follow are not taken from these settings.
    WriteSettings(DemoKey, "ComPort=dword:3\n");
    auto dati = Start(WithFakeProtocol());

    ASSERT_NE(FakeOf(*dati), nullptr);
    ExpectCalls(FakeOf(*dati)->Calls(), {{"AssignPort", {3}},
                                         {"SetBaudIndex", {5}},
                                         {"SetReplyTimeout", {1200}},
                                         {"SetRtsControl", {0}},
                                         {"SetDtrControl", {0}},
                                         {"EnableFrameMode", {}}});
    // Tag 1 marks a start that succeeded; the failure cases expect 0 wherever start-up is stopped.
    EXPECT_EQ(dati->GasRegistryData->Tag, 1);
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(DataModuleStart, HandsTheCaptionAndSixTextsOverInTheCurrentLanguage)
{
    BindVariant("Resources.dll");
    auto dati = Start(WithFakeProtocol());
    TFakeProtocol* fake = FakeOf(*dati);
    ASSERT_NE(fake, nullptr);

    // Each language replaces every text, the module's and the protocol object's.
    for (int language : {1, 0}) {
        dati->Translator->SetLanguage(language);
        // Drops the configuration calls made during start-up so that only the calls from this load
        // are compared.
        fake->ClearCalls();
        dati->LoadMessageTexts();

        std::vector<TCallExpectation> expected{{"SetCaption", {}, L"VornC Demo"}};
        // Message indexes 0 to 5 carry strings 321 to 326, so index 1 carries string 322.
        for (int i = 0; i < 6; ++i)
            expected.push_back({"SetMessage", {i}, dati->Translator->GetString(321 + i).toStdWString()});
        ExpectCalls(fake->Calls(), expected);

        EXPECT_EQ(dati->MessRetray, language == 1 ? QStringLiteral("Try again?") : QStringLiteral("Riprovare?"));
        EXPECT_EQ(dati->MessDllErrReply, dati->Translator->GetString(322));
        // Call 2 is SetMessage index 1, after the caption and index 0, so string 322 is both the
        // protocol's message 1 and MessDllErrReply.
        EXPECT_EQ(fake->Calls()[2].Text, dati->MessDllErrReply.toStdWString());
        const std::pair<const QString*, int> fields[] = {
            {&dati->MessErrReadFile, 327},    {&dati->MessErrReadResource, 328}, {&dati->MessErrInitLoadSave, 329},
            {&dati->MessErrEndLoadSave, 330}, {&dati->MessErrInjNotComp0, 365},  {&dati->MessErrInjNotComp1, 366},
            {&dati->MessErrConn, 30},         {&dati->MessContinue, 190}};
        for (const auto& [field, id] : fields) {
            // Non-empty is required so that an id missing from a language cannot pass as two equal
            // empty strings.
            EXPECT_FALSE(field->isEmpty()) << id;
            EXPECT_EQ(*field, dati->Translator->GetString(id)) << id;
        }
    }
}

// One start that goes wrong: the libraries used, the settings written, the box texts expected in
// order, and the Tag expected afterwards.
struct TStartFailureCase
{
    const char* Name;
    const char* Variant;
    const char* ProtocolDll;
    const char* LanguageDll;
    QByteArray Settings; // of the variant's registry key
    std::vector<QString> Boxes;
    int StartFlag;
};

class DataModuleStartFailure : public TDataModuleFixture, public testing::WithParamInterface<TStartFailureCase>
{
};

TEST_P(DataModuleStartFailure, ReportsTheMissingPieceAndClearsTheStartFlag)
{
    const TStartFailureCase& c = GetParam();
    BindVariant(c.Variant);
    // The key must match the bound variant, or the settings would not be read.
    const QString key = std::strcmp(c.Variant, "Resources.dll") == 0 ? DemoKey : IniKey;
    WriteSettings(key, c.Settings);
    TStreamDatiForm form = WithFakeProtocol();
    // Both protocol library names are set to the case's library, so a missing library affects
    // both.
    form.ProtocolDllName = form.LanguageFileProtocolDllName = c.ProtocolDll;
    form.LanguageDllName = c.LanguageDll;

    auto dati = Start(form);

    EXPECT_EQ(Texts(Boxes.Shown()), c.Boxes);
    // Every box except the connector's must carry the application's caption and an OK button with
    // a stop icon.
    for (const TMessageBoxRequest& box : Boxes.Shown()) {
        if (box.Text == ConnectorMissing)
            continue; // the connector's own box
        EXPECT_EQ(box.Caption, ResourceAppName());
        EXPECT_EQ(box.Flags, unsigned(MB_OK | MB_ICONSTOP));
    }
    EXPECT_EQ(dati->GasRegistryData->Tag, c.StartFlag);
    // Protocol is null exactly when the case names the nonexistent library; every other case keeps
    // an object.
    EXPECT_EQ(dati->GasConnection->Protocol == nullptr, std::strcmp(c.ProtocolDll, "NoSuchProtocol.dll") == 0);
    // The module stays usable: texts load, and nothing calls a missing protocol object.
    dati->LoadMessageTexts();
    // An empty retry text is allowed only for the ini variant.
    EXPECT_FALSE(dati->MessRetray.isEmpty() && std::strcmp(c.Variant, "Resources.dll") == 0);
    // The I/O timer runs even after a start that failed.
    EXPECT_TRUE(dati->TimerIO->isActive());
}

// The key limit lies between 49 and 50 characters: 49 'k's start normally, 50 show the invalid-key
// box and clear the flag. A missing language library shows nothing and keeps Tag 1, while the ini
// variant naming an unwritten Deutsch.ini shows the language box.
INSTANTIATE_TEST_SUITE_P(
    Pieces, DataModuleStartFailure,
    testing::Values(
        TStartFailureCase{"ProtocolLibraryMissing", "Resources.dll", "NoSuchProtocol.dll", "Languages.dll", "",
                          {ConnectorMissing, CommunicationMissing}, 0},
        TStartFailureCase{"LanguageFilesMissing", "TestResourcesIni.dll", "TestProtoFake.dll", "Languages.dll",
                          "LanguageName=sz:Deutsch.ini\n", {LanguageMissing}, 0},
        TStartFailureCase{"FileKeyTooLong", "Resources.dll", "TestProtoFake.dll", "Languages.dll",
                          "ConfigFileKey=sz:" + QByteArray(50, 'k') + "\n", {KeyInvalid}, 0},
        TStartFailureCase{"FileKeyLongestAccepted", "Resources.dll", "TestProtoFake.dll", "Languages.dll",
                          "ConfigFileKey=sz:" + QByteArray(49, 'k') + "\n", {}, 1},
        TStartFailureCase{"LanguageLibraryMissingStopsNothing", "Resources.dll", "TestProtoFake.dll",
                          "NoSuchLanguages.dll", "", {}, 1}),
    [](const testing::TestParamInfo<TStartFailureCase>& info) { return info.param.Name; });

// FileKey is the file cipher key the variant is expected to bring.
struct TDefaultsCase
{
    const char* Variant;
    const char* FileKey;
};

class DataModuleDefaults : public TDataModuleFixture, public testing::WithParamInterface<TDefaultsCase>
{
};

TEST_P(DataModuleDefaults, ComeUpWithTheStandardOfficialConfiguration)
{
    BindVariant(GetParam().Variant);
    // A language file holding only the section header, so the start finds the file but no strings
    // in it.
    WriteProgramFile(QStringLiteral("English.ini"), "[MessStrings]\n");
    auto dati = Start(WithFakeProtocol());

    EXPECT_TRUE(Boxes.Shown().empty());
    EXPECT_FALSE(dati->IsModified());
    EXPECT_EQ(dati->TransferBusy, 0);
    // Header byte 0 is 128 and byte 1 is 0; the name is read from byte 2 up to the first zero or
    // byte 29.
    EXPECT_EQ(dati->ConfigHeader[0], 128);
    EXPECT_EQ(dati->ConfigHeader[1], 0);
    std::string name;
    for (int i = 2; i < 30 && dati->ConfigHeader[i]; ++i)
        name += char(dati->ConfigHeader[i]);
    EXPECT_EQ(name, "Standard");
    EXPECT_EQ(dati->NumeroRighe, 12);
    EXPECT_EQ(dati->NumeroColonne, 12);
    EXPECT_EQ(dati->ClockFactor, 2560);
    EXPECT_GT(dati->TransferGrandTotal, 0);
    // The grand total must match a fresh count of the transfer bytes, not just be positive.
    EXPECT_EQ(dati->TransferGrandTotal, dati->CountTransferBytes());
    // Built from the first entry of ParamIdTable ORed with 0x14100.
    EXPECT_EQ(dati->LiveRequest, int32_t(ParamIdTable[0] | 0x14100));
    EXPECT_EQ(dati->PreviousLiveRequest, 0);
    EXPECT_EQ(dati->LiveBufferLength, 50);
    EXPECT_EQ(dati->FileName, "default");
    EXPECT_STREQ(dati->FileCipherKey, GetParam().FileKey);
    EXPECT_EQ(dati->WriteThrough, 1);
    EXPECT_EQ(dati->EcuInfoSupported, 1);
    EXPECT_EQ(dati->ServiceDataSupported, 1);
    // The previous live block starts as a copy of the live block.
    EXPECT_TRUE(std::equal(std::begin(dati->LiveBlock), std::end(dati->LiveBlock), dati->PreviousLiveBlock));
    EXPECT_TRUE(dati->TimerIO->isActive());
    // QTimer intervals are in milliseconds, so the I/O timer fires every 3 seconds.
    EXPECT_EQ(dati->TimerIO->interval(), 3000);

    // The modified flag must follow SetModified and ClearModified both ways.
    dati->SetModified();
    EXPECT_TRUE(dati->IsModified());
    dati->ClearModified();
    EXPECT_FALSE(dati->IsModified());
}

INSTANTIATE_TEST_SUITE_P(Variants, DataModuleDefaults,
                         testing::Values(TDefaultsCase{"Resources.dll", "Vd7#Lq2m!Rz8Tw4kPe"},
                                         TDefaultsCase{"TestResourcesIni.dll", "IniVariantKey-0123456789"}),
                         [](const testing::TestParamInfo<TDefaultsCase>& info) {
                             // Test names are the file name up to its first dot, so
                             // "TestResourcesIni.dll" gives "TestResourcesIni"; gtest allows no
                             // dots in parameter names.
                             const std::string variant = info.param.Variant;
                             return variant.substr(0, variant.find('.'));
                         });

TEST_F(DataModuleStart, ProtocolObjectFromTheDeliveredLibraryReachesTheEcu)
{
    TFakeClock clock;
    TEcuSimulator sim;
    ASSERT_TRUE(sim.Start());
    // Byte 0 of the identity is read back as the customer and byte 1 as the ECU type.
    sim.SetIdentity({0x12, 0x37, 0x05, 0x02, 0x00, 0x00});
    // The only serial port the environment offers is the simulator's slave end.
    TSerialPortsEnvironment ports({sim.SlavePath()});
    BindVariant("Resources.dll");

    auto dati = Start(); // the form's protocol library, the delivered one under its other name
    ComSerGas* protocol = dati->GasConnection->Protocol;
    ASSERT_NE(protocol, nullptr);
    // The module's configuration must reach the real protocol object: baud index 5 and a 1200
    // reply timeout.
    EXPECT_EQ(protocol->GetBaudIndex(), 5);
    EXPECT_EQ(protocol->GetReplyTimeout(), 1200);

    uint8_t identity[EcuIdentitySize] = {};
    // FindInterface fills identity from the simulator over the port.
    ASSERT_TRUE(protocol->FindInterface(identity));
    EXPECT_EQ(identity[eiCustomer], 0x12);
    EXPECT_EQ(identity[eiEcuType], 0x37);
    EXPECT_TRUE(protocol->Connect());
    // Connect must open a session on the simulator side as well as return true.
    EXPECT_TRUE(sim.SessionOpen());
    EXPECT_TRUE(Boxes.Shown().empty());
}
