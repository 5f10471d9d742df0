/*
 * Checks how `LoadMessageTexts` chooses the language file named by the LanguageName setting: only
 * a plain name inside the program's folder is opened. Otherwise it falls back to English.ini and
 * rewrites the setting to it; if that is missing too, nothing is opened and one box is shown. Each
 * test binds a resource variant, writes files and settings, starts the module over a fake protocol
 * and loads the texts. It then compares the message fields, the shown boxes, the setting read back
 * and the texts handed to the protocol, where the caption always comes first.
 */
#include "DataModuleFixture.h"
#include "FakeProtocol.h"

#include "RegistryStore.h"

#include <string>
#include <vector>

namespace {

// This is the key the settings are written under and read back from. It is also the caption text
// the protocol receives.
const QString IniKey = QStringLiteral("Ini Variant");

// Every file carries the full [MessStrings] section and differs only in MessRetray, so the retry
// text shows which file was opened.
QByteArray LanguageFile(const QByteArray& retry)
{
    return "[MessStrings]\n"
           "MessErrReadFile=read file\nMessErrReadResource=read resource\nMessErrInitLoadSave=transfer\n"
           "MessErrEndLoadSave=close file\nMessDllErrReply=no reply\nMessErrInjNotComp0=injectors 0\n"
           "MessErrInjNotComp1=injectors 1\nMessErrConn=no connection\nMessRetray=" + retry + "\n"
           "MessContinue=go on\nMessDllErrSettings=settings\nMessDllErrReconn=reconnect?\n"
           "MessDllErrFailed=failed\nMessDllErrDisconn=too many errors\nMessDllErrAutoReconn=auto reconnect failed\n";
}

} // namespace

struct TLanguageChoiceCase
{
    const char* Name;
    QString Setting;          // "LanguageName"
    bool WithEnglish;         // English.ini in the program's folder
    // The setting may contain <outside> or <up>, which the test replaces with real paths. An empty
    // `SettingAfter` means the setting must be unchanged.
    QByteArray ExpectedRetry; // from the file that was opened; empty: none opened
    QString SettingAfter;
};

class LanguageFileChoice : public TDataModuleFixture, public testing::WithParamInterface<TLanguageChoiceCase>
{
};

TEST_P(LanguageFileChoice, OpensOnlyAPlainNameInTheProgramFolder)
{
    const TLanguageChoiceCase& c = GetParam();
    BindVariant("TestResourcesIni.dll");
    QTemporaryDir outside;
    // A Deutsch.ini outside the program folder whose retry reads "outside". That text would appear
    // only if a refused path were followed.
    QFile elsewhere(QDir(outside.path()).filePath(QStringLiteral("Deutsch.ini")));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write(LanguageFile("outside"));
    elsewhere.close();
    WriteProgramFile(QStringLiteral("Deutsch.ini"), LanguageFile("Nochmal?"));
    if (c.WithEnglish)
        WriteProgramFile(QStringLiteral("English.ini"), LanguageFile("Try again?"));
    QString setting = c.Setting;
    setting.replace(QStringLiteral("<outside>"), outside.path());
    // <up> becomes a relative path starting with "../" that names the temporary folder, and
    // <outside> becomes that folder's absolute path.
    setting.replace(QStringLiteral("<up>"), QStringLiteral("../") + QFileInfo(outside.path()).fileName());
    WriteSettings(IniKey, "LanguageName=sz:" + setting.toUtf8() + "\n");

    auto dati = Start(WithFakeProtocol());
    dati->LoadMessageTexts();

    EXPECT_EQ(dati->MessRetray.toUtf8(), c.ExpectedRetry);
    // `Tag` is 1 when a file was opened and 0 otherwise. A single box is shown only when neither
    // file could be opened.
    EXPECT_EQ(dati->GasRegistryData->Tag, c.ExpectedRetry.isEmpty() ? 0 : 1);
    EXPECT_EQ(Boxes.Shown().size(), c.ExpectedRetry.isEmpty() ? 1u : 0u);
    TRegistryStore store;
    ASSERT_TRUE(store.OpenKey(HKEY_CURRENT_USER, QStringLiteral("\\Software\\Vorn\\Ini Variant"), false));
    EXPECT_EQ(store.ReadString(QStringLiteral("LanguageName")).value_or(QString()),
              c.SettingAfter.isEmpty() ? setting : c.SettingAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LanguageFileChoice,
    testing::Values(
        TLanguageChoiceCase{"NamedFile", QStringLiteral("Deutsch.ini"), true, "Nochmal?", {}},
        TLanguageChoiceCase{"MissingFileFallsBackToEnglish", QStringLiteral("Francais.ini"), true, "Try again?",
                            QStringLiteral("English.ini")},
        TLanguageChoiceCase{"PathOutOfTheFolderRefused", QStringLiteral("<up>/Deutsch.ini"), true, "Try again?",
                            QStringLiteral("English.ini")},
        TLanguageChoiceCase{"AbsolutePathRefused", QStringLiteral("<outside>/Deutsch.ini"), true, "Try again?",
                            QStringLiteral("English.ini")},
        TLanguageChoiceCase{"NeitherFile", QStringLiteral("Francais.ini"), false, "", {}}),
    [](const testing::TestParamInfo<TLanguageChoiceCase>& info) { return info.param.Name; });

class LanguageFileTexts : public TDataModuleFixture
{
};

TEST_F(LanguageFileTexts, FillTheFieldsAndTheProtocolTextsFromItsKeys)
{
    BindVariant("TestResourcesIni.dll");
    WriteProgramFile(QStringLiteral("English.ini"), LanguageFile("Try again?"));
    auto dati = Start(WithFakeProtocol());
    // The cast holds because the module was started with `WithFakeProtocol`. Clearing the calls
    // drops those made during `Start`.
    auto* fake = static_cast<TFakeProtocol*>(dati->GasConnection->Protocol);
    fake->ClearCalls();

    dati->LoadMessageTexts();

    EXPECT_EQ(dati->MessErrReadFile, QStringLiteral("read file"));
    EXPECT_EQ(dati->MessErrInjNotComp1, QStringLiteral("injectors 1"));
    EXPECT_EQ(dati->MessDllErrReply, QStringLiteral("no reply"));
    EXPECT_EQ(dati->MessContinue, QStringLiteral("go on"));
    // Only the caption and the six MessDll keys reach the protocol, in this order. The other keys
    // fill only the module's fields.
    const std::vector<std::wstring> expected{L"Ini Variant", L"settings", L"no reply", L"reconnect?",
                                             L"failed", L"too many errors", L"auto reconnect failed"};
    ASSERT_EQ(fake->Calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(fake->Calls()[i].Text, expected[i]) << i;
}

TEST_F(LanguageFileTexts, WithoutTheSectionLeaveTheFieldsEmptyButSetTheCaption)
{
    BindVariant("TestResourcesIni.dll");
    // MessRetray lies outside [MessStrings], so it is not read, just like the missing keys.
    WriteProgramFile(QStringLiteral("English.ini"), "[Other]\nMessRetray=Try again?\n");
    auto dati = Start(WithFakeProtocol());
    auto* fake = static_cast<TFakeProtocol*>(dati->GasConnection->Protocol);
    fake->ClearCalls();

    dati->LoadMessageTexts();

    EXPECT_TRUE(dati->MessRetray.isEmpty());
    EXPECT_TRUE(dati->MessErrReadFile.isEmpty());
    // Even with no section, all seven calls are made: the caption keeps its text and the other six
    // get empty strings.
    ASSERT_EQ(fake->Calls().size(), 7u);
    EXPECT_EQ(fake->Calls()[0].Name, "SetCaption");
    EXPECT_EQ(fake->Calls()[0].Text, L"Ini Variant");
    for (size_t i = 1; i < 7; ++i)
        EXPECT_TRUE(fake->Calls()[i].Text.empty()) << i;
}
