/*
 * Tests TGasRegistryData, which keeps string and integer settings as "name=value" lists and loads
 * and saves them to the INI file its key maps to below the settings folder. Each test builds
 * objects through MakeSettings with the same key, default lists and recording handlers. A second
 * object made in the same test therefore reads what the first one saved. The fixture's Folder
 * gives each test its own empty settings folder. Tests drive the getters, setters, LoadValues and
 * SaveValues, then check the file text, a reloaded object or the names collected in Missing.
 */
#include "GasRegistryData.h"
#include "SettingsFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// RegistryStoreTest shows that a key such as "\\Software\\VornC" maps to "VornC.ini" in the
// settings folder, which is why KeyFile is the file this key is saved to.
const QString Key = QStringLiteral("\\Software\\VornTest");
const QString KeyFile = QStringLiteral("VornTest.ini");

} // namespace

// The settings the data module keeps, with their defaults.
class RegistryData : public testing::Test
{
protected:
    std::unique_ptr<TGasRegistryData> MakeSettings()
    {
        auto settings = std::make_unique<TGasRegistryData>();
        settings->KeyName = Key;
        // The order of these lists is the order in which missing names reach the handlers: the
        // first-start test expects every string name before every integer name.
        settings->StringDataList = {"MainPath=", "LanguageName="};
        settings->IntegerDataList = {"ComPort=0", "Language=0", "WinColor=-1", "WinPosition=0", "Zoom=100"};
        // The handlers leave the value untouched, so the listed default stays and only the name is
        // recorded.
        settings->OnMissingStringValue = [this](TGasRegistryData*, const QString& name, QString&) {
            Missing.append(name);
        };
        settings->OnMissingIntegerValue = [this](TGasRegistryData*, const QString& name, int&) {
            Missing.append(name);
        };
        return settings;
    }

    // Settings objects live in the test bodies and are destroyed before these members, so their
    // saving destructors still write into this temporary folder.
    TSettingsFolder Folder;
    QStringList Missing;
};

TEST_F(RegistryData, FirstStartKeepsEveryDefaultAndAsksForEachNameOnce)
{
    auto settings = MakeSettings();
    // No file exists yet, so the load fails, yet each listed name is reported exactly once and
    // every default survives.
    EXPECT_FALSE(settings->LoadValues());
    EXPECT_EQ(Missing, QStringList({"MainPath", "LanguageName", "ComPort", "Language", "WinColor", "WinPosition",
                                    "Zoom"}));
    EXPECT_EQ(settings->GetIntegerValue("ComPort"), 0);
    EXPECT_EQ(settings->GetIntegerValue("WinColor"), -1);
    EXPECT_EQ(settings->GetIntegerValue("Zoom"), 100);
    EXPECT_EQ(settings->GetStringValue("MainPath"), "");
}

TEST_F(RegistryData, ValuesRoundTripThroughTheFileWithTheirTypes)
{
    auto settings = MakeSettings();
    settings->SetIntegerValue("Zoom", 120);
    // A large negative value must come back unchanged through the "dword:" text form.
    settings->SetIntegerValue("WinColor", -16777216);
    // Leading and trailing spaces, '=', a backslash and a newline all have to survive the string
    // encoding.
    settings->SetStringValue("MainPath", " /home/user/a=b\\c\nsecond line ");
    settings->SetStringValue("LanguageName", "English.ini");
    ASSERT_TRUE(settings->SaveValues());
    EXPECT_TRUE(Folder.Read(KeyFile).contains("\nZoom=dword:120\n"));

    auto reloaded = MakeSettings();
    EXPECT_TRUE(reloaded->LoadValues());
    // Missing is shared by both objects, and saving never calls the handlers, so an empty list
    // means the reload found every name.
    EXPECT_TRUE(Missing.isEmpty());
    EXPECT_EQ(reloaded->GetIntegerValue("Zoom"), 120);
    EXPECT_EQ(reloaded->GetIntegerValue("WinColor"), -16777216);
    EXPECT_EQ(reloaded->GetStringValue("MainPath"), " /home/user/a=b\\c\nsecond line ");
    // The lowercase lookup still finds LanguageName, so names match without regard to case.
    EXPECT_EQ(reloaded->GetStringValue("languagename"), "English.ini");
}

TEST_F(RegistryData, TheDestructorSaves)
{
    // The temporary object is destroyed at the end of this statement, and its destructor writes
    // the file even though SaveValues is never called.
    MakeSettings()->SetIntegerValue("Language", 1);
    auto reloaded = MakeSettings();
    reloaded->LoadValues();
    EXPECT_EQ(reloaded->GetIntegerValue("Language"), 1);
}

TEST_F(RegistryData, AMistypedStoredValueReadsAsMissing)
{
    // Each of the first four lines either has the wrong type tag or cannot be parsed, so it counts
    // as missing and its default is kept.
    Folder.Write(KeyFile, "[\\Software\\VornTest]\n"
                          "ComPort=sz:3\n"           // text where an integer belongs
                          "MainPath=dword:5\n"       // integer where a text belongs
                          "WinColor=dword:red\n"     // not a number
                          "Language=garbage\n"       // no type at all
                          "Zoom=dword:150\n"
                          "LanguageName=sz:English.ini\n"
                          "WinPosition=dword:2\n");
    auto settings = MakeSettings();
    EXPECT_FALSE(settings->LoadValues());
    // The names come in list order, with string names first and then integers in IntegerDataList
    // order, not in the order of the file's lines.
    EXPECT_EQ(Missing, QStringList({"MainPath", "ComPort", "Language", "WinColor"}));
    EXPECT_EQ(settings->GetIntegerValue("ComPort"), 0);
    EXPECT_EQ(settings->GetStringValue("MainPath"), "");
    EXPECT_EQ(settings->GetIntegerValue("WinColor"), -1);
    EXPECT_EQ(settings->GetIntegerValue("Language"), 0);
    EXPECT_EQ(settings->GetIntegerValue("Zoom"), 150);
    EXPECT_EQ(settings->GetIntegerValue("WinPosition"), 2);
    EXPECT_EQ(settings->GetStringValue("LanguageName"), "English.ini");
}

TEST_F(RegistryData, AMissingValueTakesTheHandlersReplacement)
{
    auto settings = MakeSettings();
    // The handler gets the default by reference and can adjust it: 100 + 25 gives 125. Replacing
    // the handler also stops Missing from recording.
    settings->OnMissingIntegerValue = [](TGasRegistryData*, const QString& name, int& value) {
        if (name == "Zoom")
            value += 25;
    };
    settings->LoadValues();
    EXPECT_EQ(settings->GetIntegerValue("Zoom"), 125);
}

TEST_F(RegistryData, AClearedStringStaysClearedAfterTheNextStart)
{
    auto first = MakeSettings();
    first->SetStringValue("MainPath", "/old/path");
    ASSERT_TRUE(first->SaveValues());

    auto second = MakeSettings();
    ASSERT_TRUE(second->LoadValues());
    // An empty string must still be written over the old value; otherwise the third load would
    // find "/old/path" again.
    second->SetStringValue("MainPath", "");
    ASSERT_TRUE(second->SaveValues());

    auto third = MakeSettings();
    EXPECT_TRUE(third->LoadValues());
    EXPECT_EQ(third->GetStringValue("MainPath"), "");
}

TEST_F(RegistryData, SettingAnUnlistedNameAppendsIt)
{
    auto settings = MakeSettings();
    // A name that is not in the list is appended as "name=value", even when the value is empty.
    settings->SetStringValue("Extra", "");
    settings->SetIntegerValue("Count", 7);
    EXPECT_EQ(settings->StringDataList.back(), "Extra=");
    EXPECT_EQ(settings->IntegerDataList.back(), "Count=7");
}

TEST_F(RegistryData, IntegersThatAreNotNumbersReadAsZero)
{
    auto settings = MakeSettings();
    // "12a" is not a whole number, so it reads as 0, as an absent name does.
    settings->IntegerDataList.append("Broken=12a");
    EXPECT_EQ(settings->GetIntegerValue("Broken"), 0);
    EXPECT_EQ(settings->GetIntegerValue("Absent"), 0);
    // SaveValues reports failure when any line fails, yet it keeps writing the valid lines.
    EXPECT_FALSE(settings->SaveValues()); // the broken line fails, the others are written
    EXPECT_TRUE(Folder.Read(KeyFile).contains("Zoom=dword:100"));
}

TEST_F(RegistryData, AssigningAListTrimsDropsAndZeroes)
{
    auto settings = MakeSettings();
    QStringList list = {"  Zoom=90 \t", "NoEquals", "ComPort=abc"};
    // SetDataList trims each entry and drops any entry without '=' from the caller's list in
    // place. The stored integer copy also turns a non-numeric value into 0.
    settings->SetDataList(TGasRegistryData::IntegerList, list);
    EXPECT_EQ(list, QStringList({"Zoom=90", "ComPort=abc"}));
    EXPECT_EQ(settings->IntegerDataList, QStringList({"Zoom=90", "ComPort=0"}));
}

TEST_F(RegistryData, AKeyThatCannotBeOpenedChangesNothing)
{
    // A plain file named "blocked" sits where the key's folder "blocked" would have to be, so its
    // file cannot be created.
    Folder.Write("blocked", "a file where a folder would be");
    auto settings = MakeSettings();
    settings->KeyName = "\\Software\\blocked\\VornTest";
    const QStringList before = settings->IntegerDataList;
    // A key that cannot be opened leaves the list untouched and calls no handler.
    EXPECT_FALSE(settings->LoadValues());
    EXPECT_EQ(settings->IntegerDataList, before);
    EXPECT_TRUE(Missing.isEmpty());
    EXPECT_FALSE(settings->SaveValues());

    // An empty key is refused by both load and save.
    settings->KeyName.clear();
    EXPECT_FALSE(settings->LoadValues());
    EXPECT_FALSE(settings->SaveValues());
}
