// Resources carried by a module (icons, pictures, string tables, built-in configurations). A
// module that carries resources exports one lookup function under ResourceLookupName; the
// program's own resources come from lookups registered at run time.
#pragma once

#include "Library.h"
#include "PlatformExport.h"

#include <cstdint>
#include <string_view>

// Resource types, numbered as Windows numbers them; other numbers (such as 256) are free types.
enum : int {
    RT_ICON = 3,
    RT_STRING = 6,   // one text per id: UTF-16 code units in the machine's byte order, no terminating zero
    RT_RCDATA = 10,  // raw bytes, such as PNG pictures
    RT_GROUP_ICON = 14,
};

// The export: the bytes of resource (type, id) and their count in *size, or null when the module
// has no such resource. The bytes belong to the module and stay valid while it is loaded.
extern "C" {
using ResourceLookupFn = const unsigned char* (*)(int type, int id, int* size);
}
constexpr const char* ResourceLookupName = "_GetModuleResource";

// Adds a lookup for the program's own resources (the null module); the first one that knows a
// resource answers. Adding the same lookup twice adds it once.
PLATFORM_API void RegisterProgramResources(ResourceLookupFn lookup);

// The bytes of a resource of the module (null: the program's own); empty when absent.
PLATFORM_API std::string_view FindModuleResource(ModuleHandle module, int type, int id);

// Loads text id of the module's string table into buffer, at most bufferSize - 1 characters and a
// terminating zero; returns the number of characters, 0 when there is no such text.
PLATFORM_API int LoadStringW(ModuleHandle module, int id, char16_t* buffer, int bufferSize);

// The same as 8-bit text in the system code page.
PLATFORM_API int LoadStringA(ModuleHandle module, int id, char* buffer, int bufferSize);
