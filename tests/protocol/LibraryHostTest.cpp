// The library as a host sees it: loaded by name from the program's folder, bound by its three
// exports, and driven only through the interface.
#include "ComSerGas.h"
#include "ElfSection.h"
#include "Library.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

namespace {

// Loads one module by name and looks up the three exports; the destructor frees the module.
// Bound() is true only when the module and all three pointers are non-null, so each test asserts
// it before calling through a pointer.
class TBoundLibrary
{
public:
    explicit TBoundLibrary(const std::string& name) : Module(LoadLibrary(name))
    {
        Create = reinterpret_cast<CreateClassInstanceFn>(GetProcAddress(Module, CreateClassInstanceName));
        Destroy = reinterpret_cast<DestroyClassInstanceFn>(GetProcAddress(Module, DestroyClassInstanceName));
        Version = reinterpret_cast<GetDLLVersionFn>(GetProcAddress(Module, GetDLLVersionName));
    }
    ~TBoundLibrary() { FreeLibrary(Module); }

    bool Bound() const { return Module && Create && Destroy && Version; }

    ModuleHandle Module;
    CreateClassInstanceFn Create = nullptr;
    DestroyClassInstanceFn Destroy = nullptr;
    GetDLLVersionFn Version = nullptr;
};

// Collects the names of defined global or weak symbols from the file's dynamic symbol table. If
// either .dynsym or .dynstr cannot be read, the result is empty.
std::set<std::string> ExportedSymbols(const std::string& file)
{
    const auto symbols = ReadElfSection(file, ".dynsym");
    const auto names = ReadElfSection(file, ".dynstr");
    std::set<std::string> exported;
    if (!symbols || !names)
        return exported;
    // Walks whole Elf64_Sym records (24 bytes each), so a trailing partial record is never read;
    // copying each into a local avoids reading a misaligned struct straight from the byte buffer.
    for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= symbols->size(); offset += sizeof(Elf64_Sym)) {
        Elf64_Sym symbol;
        std::memcpy(&symbol, symbols->data() + offset, sizeof symbol);
        const int binding = ELF64_ST_BIND(symbol.st_info);
        // Undefined entries, including the null symbol at index 0, are imports or padding rather
        // than exports, and local bindings are not visible to a host.
        if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
            continue;
        // st_name is an offset into the string table; one that points past its end is skipped
        // instead of read.
        if (symbol.st_name < names->size())
            exported.insert(names->c_str() + symbol.st_name);
    }
    return exported;
}

} // namespace

class ProtoGasLibrary : public testing::Test
{
protected:
    TBoundLibrary Library{"ProtoGas.dll"};
};

TEST_F(ProtoGasLibrary, LoadsByAbsolutePathAndBindsItsThreeExports)
{
    // The resolved path must be absolute, so the library is found by a full path.
    EXPECT_EQ(LibraryPathForName("ProtoGas.dll").front(), '/');
    EXPECT_TRUE(Library.Bound());
}

TEST_F(ProtoGasLibrary, ReportsItsFileVersion)
{
    ASSERT_TRUE(Library.Bound());
    int version[4] = {};
    ASSERT_TRUE(Library.Version(version));
    EXPECT_EQ((std::array<int, 4>{version[0], version[1], version[2], version[3]}), (std::array<int, 4>{12, 3, 0, 20}));
}

TEST_F(ProtoGasLibrary, ExportsExactlyTheThreeFunctions)
{
    // Exact set equality: any further defined global or weak symbol fails this test.
    EXPECT_EQ(ExportedSymbols(LibraryPathForName("ProtoGas.dll")),
              (std::set<std::string>{"_CreateClassInstance", "_DestroyClassInstance", "_GetDLLVersion"}));
}

TEST_F(ProtoGasLibrary, CreatesIndependentObjectsAndIgnoresDestroyingNull)
{
    ASSERT_TRUE(Library.Bound());
    ComSerGas* first = Library.Create();
    ComSerGas* second = Library.Create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Changing the first object must leave the second at its default of 5, so the two share no
    // settings.
    first->SetRetries(9);
    EXPECT_EQ(second->GetRetries(), 5);
    Library.Destroy(first);
    Library.Destroy(second);
    // Destroying null must be accepted without a crash.
    Library.Destroy(nullptr);
}

TEST(ProtoGasAliases, AnswersToTheOtherProtocolLibraryNames)
{
    for (const char* name : {"ProtoTek.dll", "SarnikEcu.dll", "SerGasDL.dll"}) {
        // Each alias is loaded separately and must bind all three exports and report major version
        // 12.
        TBoundLibrary alias(name);
        ASSERT_TRUE(alias.Bound()) << name;
        int version[4] = {};
        EXPECT_TRUE(alias.Version(version)) << name;
        EXPECT_EQ(version[0], 12) << name;
    }
}
