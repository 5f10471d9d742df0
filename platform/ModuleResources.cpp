/*
 * Finds resources in one of two places. For a loaded library, it asks the lookup function the
 * library exports under ResourceLookupName. For the program itself, it asks the lookups registered
 * through RegisterProgramResources. LoadStringW and LoadStringA read a string-table entry as
 * UTF-16 and copy it into the caller's buffer; the A form converts each unit with ToWindows1252.
 */
#include "ModuleResources.h"

#include "CodePage.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

std::mutex ProgramLookupsLock;
std::vector<ResourceLookupFn> ProgramLookups;

std::string_view Bytes(const unsigned char* data, int size)
{
    // A null pointer or a size of zero or less gives an empty view.
    if (!data || size <= 0)
        return {};
    return {reinterpret_cast<const char*>(data), static_cast<size_t>(size)};
}

// The text of a string-table entry as UTF-16 code units; empty when absent.
std::u16string_view StringResource(ModuleHandle module, int id)
{
    const std::string_view bytes = FindModuleResource(module, RT_STRING, id);
    // The bytes are read as UTF-16 units, and an odd trailing byte is dropped by the division.
    return {reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2};
}

} // namespace

void RegisterProgramResources(ResourceLookupFn lookup)
{
    std::lock_guard lock(ProgramLookupsLock);
    // Null lookups and lookups already registered are ignored, so registering twice adds nothing.
    if (lookup && std::find(ProgramLookups.begin(), ProgramLookups.end(), lookup) == ProgramLookups.end())
        ProgramLookups.push_back(lookup);
}

std::string_view FindModuleResource(ModuleHandle module, int type, int id)
{
    int size = 0;
    // With a module, only that module's exported lookup is asked; a library without the export has
    // no resources.
    if (module) {
        auto lookup = reinterpret_cast<ResourceLookupFn>(GetProcAddress(module, ResourceLookupName));
        if (!lookup)
            return {};
        const unsigned char* data = lookup(type, id, &size);
        return Bytes(data, size);
    }
    std::lock_guard lock(ProgramLookupsLock);
    // Lookups are asked in registration order, and the first non-empty answer wins.
    for (ResourceLookupFn lookup : ProgramLookups)
        if (const unsigned char* data = lookup(type, id, &size); data && size > 0)
            return Bytes(data, size);
    return {};
}

int LoadStringW(ModuleHandle module, int id, char16_t* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    const std::u16string_view text = StringResource(module, id);
    // Copies at most bufferSize - 1 units and always terminates. Example: a 10-unit string into a
    // buffer of 4 gives 3 units and a 0, and the call returns 3.
    const int length = static_cast<int>(std::min<size_t>(text.size(), bufferSize - 1));
    std::copy_n(text.data(), length, buffer);
    buffer[length] = 0;
    return length;
}

int LoadStringA(ModuleHandle module, int id, char* buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0)
        return 0;
    const std::u16string_view text = StringResource(module, id);
    // Same bound as LoadStringW, so the result counts converted chars, one per UTF-16 unit.
    const int length = static_cast<int>(std::min<size_t>(text.size(), bufferSize - 1));
    for (int i = 0; i < length; ++i)
        buffer[i] = ToWindows1252(text[i]);
    buffer[length] = 0;
    return length;
}
