/*
 * Checks how a module's file version is read. ReadFileVersion runs on test modules found through
 * LibraryPathForName, and TVersionRecord is asked for its translation and its string values. Each
 * parameter case names a module, says whether a four-part version should be read from it, and
 * gives the numbers expected. The failing cases cover a three-number version, no translation, no
 * version record at all, and a module that does not exist.
 */
#include "Library.h"
#include "VersionRecord.h"

#include <gtest/gtest.h>

#include <array>

struct TVersionCase
{
    const char* Module;
    bool Readable;
    std::array<int, 4> Version;
};

class FileVersion : public testing::TestWithParam<TVersionCase>
{
};

TEST_P(FileVersion, IsReadBackFromTheModulesOwnFile)
{
    const TVersionCase& c = GetParam();
    // Starts at -1 so that a part the read leaves unset cannot match an expected number.
    int version[4] = {-1, -1, -1, -1};
    EXPECT_EQ(ReadFileVersion(LibraryPathForName(c.Module), version), c.Readable);
    if (c.Readable) {
        EXPECT_EQ((std::array<int, 4>{version[0], version[1], version[2], version[3]}), c.Version);
    }
}

INSTANTIATE_TEST_SUITE_P(Modules, FileVersion,
                         testing::Values(TVersionCase{"TestVersionGood", true, {1, 2, 3, 4}},
                                         TVersionCase{"TestVersionOtherTranslation", true, {7, 0, 0, 1}},
                                         TVersionCase{"TestVersionThreeNumbers", false, {}},
                                         TVersionCase{"TestVersionNoTranslation", false, {}},
                                         TVersionCase{"TestVersionNone", false, {}},
                                         TVersionCase{"NoSuchModule", false, {}}));

TEST(VersionRecord, ValuesAreFoundByTheirPath)
{
    const auto record = TVersionRecord::ReadFromFile(LibraryPathForName("TestVersionGood"));
    ASSERT_TRUE(record.has_value());
    uint16_t language = 0;
    uint16_t codePage = 0;
    ASSERT_TRUE(record->QueryTranslation(language, codePage));
    EXPECT_EQ(language, 0x0410);
    EXPECT_EQ(codePage, 0x04e4);
    // The string key is the translation read above, language then code page in four hex digits
    // each.
    EXPECT_EQ(record->QueryValue("\\StringFileInfo\\041004e4\\FileVersion"), "1.2.3.4");
    EXPECT_FALSE(record->QueryValue("\\StringFileInfo\\041004e4\\Missing").has_value());
}
