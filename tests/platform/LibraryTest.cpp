/*
 * Checks the library layer. Windows-style library names map to lib<name>.so in the program's
 * folder, and any path part or an empty name is refused. Loading needs a bare name, and symbols
 * and their module file can be found.
 */
#include "Library.h"

#include <gtest/gtest.h>

struct TNameCase
{
    const char* Name;
    const char* ExpectedFile; // below the program's folder; null when refused
};

class LibraryName : public testing::TestWithParam<TNameCase>
{
};

TEST_P(LibraryName, MapsToTheProgramsFolderOrIsRefused)
{
    const std::string path = LibraryPathForName(GetParam().Name);
    if (!GetParam().ExpectedFile)
        EXPECT_EQ(path, "");
    else
        EXPECT_EQ(path, ProgramFolder() + "/" + GetParam().ExpectedFile);
}

// For example, Resources.DLL keeps its case and becomes libResources.so, and Languages, without an
// extension, becomes libLanguages.so.
INSTANTIATE_TEST_SUITE_P(Names, LibraryName,
                         testing::Values(TNameCase{"ProtoGas.dll", "libProtoGas.so"},
                                         TNameCase{"Resources.DLL", "libResources.so"},
                                         TNameCase{"Languages", "libLanguages.so"},
                                         TNameCase{"../evil.dll", nullptr}, TNameCase{"sub/Name.dll", nullptr},
                                         TNameCase{"C:\\Windows\\x.dll", nullptr}, TNameCase{"", nullptr}));

TEST(Library, ProgramFolderIsAnAbsolutePath)
{
    const std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
}

TEST(Library, RelativePathsAndMissingFilesAreNotLoaded)
{
    // A relative file name is not loaded even when the library exists; null handles return null or
    // do nothing.
    EXPECT_EQ(LoadLibraryPath("libTestVersionGood.so"), nullptr);
    EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
    FreeLibrary(nullptr);
}

TEST(Library, LoadsByNameAndFindsSymbolsAndTheModuleFile)
{
    ModuleHandle module = LoadLibrary("TestVersionGood.dll");
    ASSERT_NE(module, nullptr);
    void* marker = GetProcAddress(module, "EmptyModuleMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(ModuleFileOf(marker), ProgramFolder() + "/libTestVersionGood.so");
    FreeLibrary(module);
}
