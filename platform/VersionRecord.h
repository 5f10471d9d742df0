// The version record compiled into each of our binaries (see cmake/VersionRecord.cmake) and read
// back from the module's own file, as a version resource would be.
#pragma once

#include "PlatformExport.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class PLATFORM_API TVersionRecord
{
public:
    // The record of a module file; nothing when the file has none or it is empty.
    static std::optional<TVersionRecord> ReadFromFile(const std::string& file);

    // The first translation entry (language, code page).
    bool QueryTranslation(uint16_t& language, uint16_t& codePage) const;

    // A value by its path, such as "\StringFileInfo\041004e4\FileVersion".
    std::optional<std::string> QueryValue(const std::string& path) const;

private:
    std::map<std::string, std::string> Values;
};

// The four numbers of a module file's FileVersion; false when the record, its translation entry
// or its FileVersion is missing, or when that text does not hold four numbers.
PLATFORM_API bool ReadFileVersion(const std::string& file, int version[4]);
