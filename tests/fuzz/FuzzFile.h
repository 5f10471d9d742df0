// A temporary file of the harness's own holding bytes (mode 0600), removed with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TFuzzFile
{
public:
    TFuzzFile(const uint8_t* data, size_t size);
    ~TFuzzFile();
    TFuzzFile(const TFuzzFile&) = delete;
    TFuzzFile& operator=(const TFuzzFile&) = delete;

    const std::string& Path() const { return Name; }

private:
    std::string Name;
};
