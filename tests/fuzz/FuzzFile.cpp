/*
 * Writes the given bytes into a new file that mkstemp creates in the temporary directory, and
 * unlinks that file in the destructor. If creation fails, Path stays empty and nothing is removed.
 */
#include "FuzzFile.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

TFuzzFile::TFuzzFile(const uint8_t* data, size_t size)
{
    std::string name = (std::filesystem::temp_directory_path() / "vornc-fuzz-XXXXXX").string();
    // mkstemp replaces the XXXXXX in place, so it needs the string's writable buffer.
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return;
    Name = name;
    // Loops over partial writes. An error or a zero-byte write stops the loop and leaves the file
    // short.
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

TFuzzFile::~TFuzzFile()
{
    if (!Name.empty())
        ::unlink(Name.c_str());
}
