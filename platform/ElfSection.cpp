/*
 * Finds a named section in a 64-bit little-endian ELF file. It reads the file header, then the
 * section header table, then the section-name string table. It returns the contents of the first
 * section whose name matches. Any failed read or check gives nothing.
 */
#include "ElfSection.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace {

bool ReadAt(std::ifstream& in, uint64_t offset, void* out, size_t size)
{
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    // good() is false after a short read, so a truncated file fails here.
    return in.good();
}

std::optional<std::string> ReadBytes(std::ifstream& in, uint64_t offset, uint64_t size)
{
    // Caps a section at 64 MiB, so a corrupt size cannot force a huge allocation; a size of zero
    // gives an empty string without reading.
    constexpr uint64_t MaxSection = 64u << 20;
    if (size > MaxSection)
        return std::nullopt;
    std::string bytes(size, '\0');
    if (size && !ReadAt(in, offset, bytes.data(), size))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> ReadElfSection(const std::string& file, const std::string& section)
{
    std::ifstream in(file, std::ios::binary);
    Elf64_Ehdr header{};
    if (!in || !ReadAt(in, 0, &header, sizeof header))
        return std::nullopt;
    // Accepts only 64-bit little-endian files with the expected section-header size and a
    // name-table index inside the table.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return std::nullopt;

    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(in, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
        return std::nullopt;
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    const std::optional<std::string> nameTable = ReadBytes(in, names.sh_offset, names.sh_size);
    if (!nameTable)
        return std::nullopt;

    for (const Elf64_Shdr& candidate : sections) {
        if (candidate.sh_name >= nameTable->size())
            continue;
        // The name table is held in a std::string, whose c_str is terminated, so strcmp stops at
        // the table's end even if the last name lacks a terminator.
        if (std::strcmp(nameTable->c_str() + candidate.sh_name, section.c_str()) != 0)
            continue;
        // A section with no bytes in the file, such as .bss, comes back as zeros of its size.
        if (candidate.sh_type == SHT_NOBITS)
            return std::string(candidate.sh_size, '\0');
        return ReadBytes(in, candidate.sh_offset, candidate.sh_size);
    }
    return std::nullopt;
}
