// Reads one named section of an ELF file (64-bit, little-endian): how the platform finds data
// compiled into a module, such as its version record.
#pragma once

#include "PlatformExport.h"

#include <optional>
#include <string>

// The bytes of the section, or nothing when the file or the section cannot be read.
PLATFORM_API std::optional<std::string> ReadElfSection(const std::string& file, const std::string& section);
