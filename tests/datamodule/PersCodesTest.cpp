/*
 * Checks how the bound resource variant decides the code text for each bit, and whether
 * HasPersFeature accepts that text. The same fixture also checks the fixed-bit getters and that
 * binding fills ParamIdTable.
 */
#include "DataModuleFixture.h"

#include <algorithm>
#include <string>

// One bit of one variant: the text it must yield and whether that text names a feature.
struct TPersCodeCase
{
    const char* Variant;
    unsigned Bit;
    const char* Code;
    bool Has;
};

class PersCodes : public TDataModuleFixture, public testing::WithParamInterface<TPersCodeCase>
{
};

TEST_P(PersCodes, TakeTheVariantsCodeTextAndAskForTheFeatureWithIt)
{
    // Binding happens per case, so each case reads the codes of its own variant.
    BindVariant(GetParam().Variant);
    EXPECT_EQ(GetPersCodeText(GetParam().Bit), GetParam().Code);
    EXPECT_EQ(HasPersFeature(GetPersCodeText(GetParam().Bit)), GetParam().Has);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, PersCodes,
    testing::Values(TPersCodeCase{"Resources.dll", 0x200, "VRN-INJCHG", true},
                    TPersCodeCase{"Resources.dll", 0x10000, "VRN-DIAGX", true},
                    TPersCodeCase{"Resources.dll", 0x4000000, "VRN-INILNG", false},
                    TPersCodeCase{"Resources.dll", 0x800000, "VRN-RTSUB", false},
                    TPersCodeCase{"TestResourcesIni.dll", 0x4000000, "INI-LANG", true},
                    // an over-long code text is cut to 11 characters, so it names no feature
                    TPersCodeCase{"TestResourcesIni.dll", 0x20, "INI-LONGCOD", false},
                    // a bit the variant gives no code text: an empty text is never a feature
                    TPersCodeCase{"TestResourcesIni.dll", 0x8000, "", false}),
    [](const testing::TestParamInfo<TPersCodeCase>& info) {
        const std::string variant = info.param.Variant;
        // Names look like ResourcesBit512: the variant name up to its first dot, then the bit in
        // decimal.
        return variant.substr(0, variant.find('.')) + "Bit" + std::to_string(info.param.Bit);
    });

TEST_F(PersCodes, GettersFollowTheirBits)
{
    BindVariant("Resources.dll");
    EXPECT_EQ(GetPersCode20(), "VRN-SPLIT");
    EXPECT_EQ(GetPersCode1000(), "VRN-SPLHP");
    EXPECT_EQ(GetPersCode2000(), "VRN-GT34");
    EXPECT_EQ(GetPersCode4000(), "VRN-ECU50");
    EXPECT_EQ(GetPersCode8000(), "VRN-CFGX");
    EXPECT_EQ(GetPersCode20000(), "VRN-MAINX");
    EXPECT_EQ(GetPersCode4000000(), "VRN-INILNG");
}

TEST_F(PersCodes, FillTheParamIdTableWithTheIdentity)
{
    // Filling the table with 0xFFFF first means the loop proves that binding rewrote all 256
    // entries, each to its own index.
    std::fill(std::begin(ParamIdTable), std::end(ParamIdTable), 0xFFFFu);
    BindVariant("Resources.dll");
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(ParamIdTable[i], i);
}
