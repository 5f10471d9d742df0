// Loading libraries by their Windows-style name: "Name.dll" is the file libName.so in the
// program's own folder, opened by absolute path and never searched for on the library path.
#pragma once

#include "PlatformExport.h"

#include <string>

using ModuleHandle = void*;

// The folder that holds the running program, without a trailing '/'.
PLATFORM_API std::string ProgramFolder();

// The absolute path a library name maps to; empty for a name that holds a folder part.
PLATFORM_API std::string LibraryPathForName(const std::string& name);

// Loads a library by name (mapped as above); null on failure.
PLATFORM_API ModuleHandle LoadLibrary(const std::string& name);

// Loads a library from an absolute path; null for a relative path or on failure.
PLATFORM_API ModuleHandle LoadLibraryPath(const std::string& absolutePath);

PLATFORM_API void* GetProcAddress(ModuleHandle module, const char* name);
PLATFORM_API void FreeLibrary(ModuleHandle module);

// The file of the loaded module that holds the given address; empty when unknown.
PLATFORM_API std::string ModuleFileOf(const void* address);
