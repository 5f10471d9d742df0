/*
 * Checks the contents of Resources.dll once it is bound. Every picture resource must decode as a
 * PNG of the expected size with an alpha channel. The table's functions must give the values of
 * the library's data file. The configuration key comes from the file unless the user's settings
 * hold a non-empty one. Resources are looked up by type and id in the bound module with
 * FindModuleResource, which yields an empty view when none matches.
 */
#include "DataModuleFixture.h"

#include "ModuleResources.h"

#include <QImage>

#include <string>

struct TPictureCase
{
    // Resource type, resource id, and the pixel size the decoded image must have.
    int Type;
    int Id;
    int Width;
    int Height;
};

class ResourcesLibrary : public TDataModuleFixture, public testing::WithParamInterface<TPictureCase>
{
};

TEST_P(ResourcesLibrary, CarriesEveryPictureAsPng)
{
    BindVariant("Resources.dll");
    const std::string_view bytes = FindModuleResource(ResourceFunctionTable.Module, GetParam().Type, GetParam().Id);
    ASSERT_FALSE(bytes.empty());
    QImage image;
    // The format is given as PNG, so data in any other format fails to load.
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "PNG"));
    EXPECT_EQ(image.size(), QSize(GetParam().Width, GetParam().Height));
    EXPECT_TRUE(image.hasAlphaChannel());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ResourcesLibrary,
    testing::Values(TPictureCase{RT_GROUP_ICON, 10, 64, 64}, TPictureCase{RT_RCDATA, 11, 360, 200},
                    TPictureCase{RT_RCDATA, 12, 480, 280}, TPictureCase{RT_RCDATA, 20, 14, 14},
                    TPictureCase{RT_RCDATA, 21, 14, 14}, TPictureCase{RT_RCDATA, 22, 14, 14},
                    TPictureCase{RT_RCDATA, 23, 14, 14}, TPictureCase{RT_RCDATA, 24, 14, 14},
                    TPictureCase{RT_RCDATA, 25, 14, 14}, TPictureCase{RT_RCDATA, 26, 14, 14},
                    TPictureCase{RT_RCDATA, 27, 14, 14}, TPictureCase{RT_RCDATA, 122, 120, 36},
                    TPictureCase{RT_RCDATA, 123, 120, 36}),
    [](const testing::TestParamInfo<TPictureCase>& info) { return "Id" + std::to_string(info.param.Id); });

TEST_F(ResourcesLibrary, AnswersFromItsDataFile)
{
    BindVariant("Resources.dll");
    const TResourceFunctionTable& r = ResourceFunctionTable;
    EXPECT_EQ(ResourceRegKey(), QStringLiteral("Vorn\\VornC Demo"));
    EXPECT_EQ(r.GetDefRowKMap(), 12);
    EXPECT_EQ(r.GetDefColKMap(), 12);
    EXPECT_EQ(r.GetCliCode(""), 18);
    // The programme number GetPersProg gives for -1 is the one the injector-type list is indexed
    // by.
    const int programme = r.GetPersProg(-1);
    EXPECT_EQ(r.GetDefInjType(programme, 0), 12);
    EXPECT_EQ(r.GetDefInjType(programme, 2), 5);
    EXPECT_EQ(r.GetDefInjType(programme, 3), 255); // the end of the list
    EXPECT_STREQ(r.GetInjName(33), "High flow 1 ohm");
    EXPECT_EQ(r.GetInjCode("High flow 1 ohm"), 33);
    EXPECT_STREQ(r.GetInjName(99), "");
    EXPECT_STREQ(r.GetConfExt(56), "vmc");
    EXPECT_STREQ(r.GetConfExt(55), "vgc");
    EXPECT_STREQ(r.GetProgExt(55), "vfw");
    EXPECT_EQ(r.GetResourceId(55, 0, 0, 12, 18, 0), 1);
    // The built-in configuration the data file names exists, enciphered; others do not.
    EXPECT_TRUE(QByteArray::fromStdString(std::string(FindModuleResource(r.Module, RT_CONFIGURATION, 1)))
                    .startsWith("ENCRYPTED_VLMJ_FILE\r\n"));
    EXPECT_TRUE(FindModuleResource(r.Module, RT_CONFIGURATION, 99).empty());
}

TEST_F(ResourcesLibrary, TheUsersSettingReplacesTheFileKey)
{
    BindVariant("Resources.dll");
    EXPECT_EQ(ResourcePass(), "Vd7#Lq2m!Rz8Tw4kPe");
    WriteSettings(QStringLiteral("VornC Demo"), "ConfigFileKey=sz:MyOwnKey\n");
    EXPECT_EQ(ResourcePass(), "MyOwnKey");
    // An empty ConfigFileKey setting is ignored and the key from the data file is used again.
    WriteSettings(QStringLiteral("VornC Demo"), "ConfigFileKey=sz:\n");
    EXPECT_EQ(ResourcePass(), "Vd7#Lq2m!Rz8Tw4kPe");
}
