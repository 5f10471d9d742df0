/*
 * Checks that BindResourceLibrary either binds a library completely into ResourceFunctionTable or
 * leaves nothing bound, and that FreeResourceLibrary unloads it again. Each case compares the
 * returned result with three observations: whether the system loader still holds the library,
 * whether the table has a module, and whether the sub-code entry is the library's export or
 * DefaultGetSubCliCode.
 */
#include "DataModuleFixture.h"

#include <dlfcn.h>

#include <string>

namespace {

bool IsResident(const std::string& dllName)
{
    // RTLD_NOLOAD only finds a library already loaded and never loads one; the dlclose drops the
    // reference this lookup added, so the check leaves the load count as it was.
    void* handle = dlopen(LibraryPathForName(dllName).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

} // namespace

struct TBindingCase
{
    const char* Library;
    bool Bound;
    bool DefaultSubCode;
};

class ResourceBinding : public TDataModuleFixture, public testing::WithParamInterface<TBindingCase>
{
};

TEST_P(ResourceBinding, RequiresEveryExportButTheSubCode)
{
    const TBindingCase& c = GetParam();
    EXPECT_EQ(BindResourceLibrary(c.Library), c.Bound);
    EXPECT_EQ(IsResident(c.Library), c.Bound);
    EXPECT_EQ(ResourceFunctionTable.Module != nullptr, c.Bound);
    if (!c.Bound) {
        // Nothing half-bound is left for a caller to use.
        EXPECT_EQ(ResourceFunctionTable.GetAppName, nullptr);
        EXPECT_EQ(ResourceFunctionTable.GetSubCliCode, nullptr);
        return;
    }
    // Only the sub-code export may be missing; the table then points at DefaultGetSubCliCode,
    // which returns 0.
    EXPECT_EQ(ResourceFunctionTable.GetSubCliCode == &DefaultGetSubCliCode, c.DefaultSubCode);
    ASSERT_NE(ResourceFunctionTable.GetSubCliCode, nullptr);
    if (c.DefaultSubCode) {
        EXPECT_EQ(ResourceFunctionTable.GetSubCliCode(), 0);
    }
    ResourceFunctionTable.InitPers();
    EXPECT_EQ(ResourceAppName(), QStringLiteral("VornC Demo"));
}

INSTANTIATE_TEST_SUITE_P(Libraries, ResourceBinding,
                         testing::Values(TBindingCase{"Resources.dll", true, false},
                                         TBindingCase{"TestResourcesNoSubCode.dll", true, true},
                                         TBindingCase{"TestResourcesNoPass.dll", false, false},
                                         TBindingCase{"NoSuchResources.dll", false, false}),
                         [](const testing::TestParamInfo<TBindingCase>& info) {
                             const std::string library = info.param.Library;
                             // Test names are the library names cut at the first dot, e.g.
                             // TestResourcesNoSubCode.
                             return library.substr(0, library.find('.'));
                         });

TEST_F(ResourceBinding, FreeingEmptiesTheTable)
{
    ASSERT_TRUE(BindResourceLibrary("Resources.dll"));
    FreeResourceLibrary();
    EXPECT_FALSE(IsResident("Resources.dll"));
    EXPECT_EQ(ResourceFunctionTable.Module, nullptr);
    EXPECT_EQ(ResourceAppName(), QString());
}
