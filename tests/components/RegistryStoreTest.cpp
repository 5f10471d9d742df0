/*
 * Tests TRegistryStore, which stores typed registry values in INI files below the settings folder.
 * FileForKey maps a key path to a file, or refuses it. OpenKey and CloseKey bracket the reads and
 * writes, and every value keeps a string or integer type. Key mapping is checked over a table of
 * TKeyCase rows, and the other tests work on files that TSettingsFolder seeds or reads.
 */
#include "RegistryStore.h"
#include "SettingsFolder.h"

#include <gtest/gtest.h>

struct TKeyCase
{
    const char* Key;
    const char* File; // below the settings folder; null when refused
};

class RegistryKeyFile : public testing::TestWithParam<TKeyCase>
{
};

TEST_P(RegistryKeyFile, StaysInsideTheSettingsFolder)
{
    TSettingsFolder folder;
    const QString file = TRegistryStore::FileForKey(GetParam().Key);
    // A refused key yields an empty path rather than any file.
    if (!GetParam().File)
        EXPECT_EQ(file, "");
    else
        EXPECT_EQ(file, folder.Path(GetParam().File));
}

// The "\\Software\\" prefix is matched without regard to case and with or without a leading
// backslash. Further backslashes become folders and a slash is kept. An empty name or a "." or
// ".." segment is refused, so no key reaches a file outside the folder.
INSTANTIATE_TEST_SUITE_P(Keys, RegistryKeyFile,
                         testing::Values(TKeyCase{"\\Software\\VornC", "VornC.ini"},
                                         TKeyCase{"Software\\Maker\\VornC", "Maker/VornC.ini"},
                                         TKeyCase{"\\software\\A/B", "A/B.ini"}, TKeyCase{"\\Software\\", nullptr},
                                         TKeyCase{"\\Software\\..\\..\\etc", nullptr},
                                         TKeyCase{"\\Software\\.\\x", nullptr}, TKeyCase{"", nullptr}));

TEST(RegistryStore, KeepsEachValuesTypeAndUnreadableLines)
{
    TSettingsFolder folder;
    // The seeded file holds a line that is no value, to check that a rewrite keeps it.
    folder.Write("Keep.ini", "[\\Software\\Keep]\nodd line\nName=sz:old\n");
    TRegistryStore store;
    ASSERT_TRUE(store.OpenKey(HKEY_CURRENT_USER, "\\Software\\Keep", false));
    // Value names match without regard to case: "name" finds Name.
    EXPECT_EQ(store.ValueType("name"), TRegistryType::String);
    EXPECT_TRUE(store.WriteInteger("Count", -5));
    EXPECT_TRUE(store.WriteString("Text", "x=\\y\r\nz"));
    // A name containing '=' and a value with CR, LF, '=' and a backslash must all read back
    // exactly.
    EXPECT_TRUE(store.WriteString("Wei=rd", ""));
    ASSERT_TRUE(store.CloseKey());
    // Once the key is closed, writes fail.
    EXPECT_FALSE(store.WriteString("Closed", "no key open"));

    ASSERT_TRUE(store.OpenKey(HKEY_CURRENT_USER, "\\Software\\Keep", false));
    EXPECT_EQ(store.ReadInteger("Count"), -5);
    // Reading a value as the other type gives nullopt rather than a conversion.
    EXPECT_EQ(store.ReadString("Count"), std::nullopt);
    EXPECT_EQ(store.ReadString("Text"), "x=\\y\r\nz");
    EXPECT_EQ(store.ReadInteger("Text"), std::nullopt);
    EXPECT_EQ(store.ReadString("Wei=rd"), "");
    EXPECT_EQ(store.ReadString("Name"), "old");
    EXPECT_FALSE(store.ValueExists("Absent"));
    store.CloseKey();
    EXPECT_TRUE(folder.Read("Keep.ini").contains("\nodd line\n"));
}

TEST(RegistryStore, OpensAMissingKeyOnlyWhenAskedToCreateIt)
{
    TSettingsFolder folder;
    TRegistryStore store;
    // A missing key file opens only with create set, and creating it also makes the "Maker"
    // subfolder.
    EXPECT_FALSE(store.OpenKey(HKEY_CURRENT_USER, "\\Software\\Maker\\New", false));
    EXPECT_TRUE(store.OpenKey(HKEY_CURRENT_USER, "\\Software\\Maker\\New", true));
    EXPECT_TRUE(QFile::exists(folder.Path("Maker/New.ini")));
    // A root other than HKEY_CURRENT_USER is refused even when asked to create.
    EXPECT_FALSE(store.OpenKey(0x80000002, "\\Software\\Maker\\New", true));
}
