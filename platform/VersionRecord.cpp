/*
 * Reads a module's version record from a named ELF section, which holds NUL-terminated text of
 * key=value lines, into a map keyed by path, and answers resource-style queries from that map.
 * ReadFileVersion chains the steps: read the record, take its translation entry, format that as
 * eight hex digits inside a StringFileInfo path, then parse the FileVersion value stored under
 * that path.
 */
#include "VersionRecord.h"

#include "ElfSection.h"

#include <cstdio>
#include <sstream>

namespace {
const char* const SectionName = ".vornc_version";
const char* const TranslationPath = "\\VarFileInfo\\Translation";
} // namespace

std::optional<TVersionRecord> TVersionRecord::ReadFromFile(const std::string& file)
{
    const std::optional<std::string> bytes = ReadElfSection(file, SectionName);
    // A section holding only NUL bytes counts the same as a missing one.
    if (!bytes || bytes->find_first_not_of('\0') == std::string::npos)
        return std::nullopt;
    TVersionRecord record;
    // Text after the first NUL is ignored, lines without '=' are skipped, and a repeated key keeps
    // its last value.
    std::istringstream lines(bytes->substr(0, bytes->find('\0')));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            record.Values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return record;
}

bool TVersionRecord::QueryTranslation(uint16_t& language, uint16_t& codePage) const
{
    const std::optional<std::string> value = QueryValue(TranslationPath);
    unsigned lang = 0;
    unsigned page = 0;
    // Each %4x reads at most four hex digits, so "0409,04e4" gives language 0x0409 and code page
    // 0x04e4.
    if (!value || std::sscanf(value->c_str(), "%4x,%4x", &lang, &page) != 2)
        return false;
    language = static_cast<uint16_t>(lang);
    codePage = static_cast<uint16_t>(page);
    return true;
}

std::optional<std::string> TVersionRecord::QueryValue(const std::string& path) const
{
    const auto found = Values.find(path);
    if (found == Values.end())
        return std::nullopt;
    return found->second;
}

bool ReadFileVersion(const std::string& file, int version[4])
{
    const std::optional<TVersionRecord> record = TVersionRecord::ReadFromFile(file);
    uint16_t language = 0;
    uint16_t codePage = 0;
    if (!record || !record->QueryTranslation(language, codePage))
        return false;
    char block[16];
    // %04x pads both fields to four digits, so 0x409 and 0x4e4 form the block name "040904e4".
    std::snprintf(block, sizeof block, "%04x%04x", language, codePage);
    const std::optional<std::string> text =
        record->QueryValue(std::string("\\StringFileInfo\\") + block + "\\FileVersion");
    if (!text)
        return false;
    // %i accepts decimal, 0x-prefixed hex and 0-prefixed octal, and any text after the fourth
    // number is ignored.
    return std::sscanf(text->c_str(), "%i.%i.%i.%i", &version[0], &version[1], &version[2], &version[3]) == 4;
}
