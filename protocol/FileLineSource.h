// The lines of an image file read as raw bytes: each line ends at an LF, which is dropped (a CR
// before it stays). The read that reaches the end of the file yields no line, so the last line
// counts only when a line break ends it.
#pragma once

#include "FirmwareLineSource.h"

#include <cstdint>
#include <fstream>

class TFileLineSource : public TFirmwareLineSource
{
public:
    explicit TFileLineSource(const char* fileName);

    bool IsReady() const override { return Size > 0; }
    TRead Read(std::string& line) override;
    int Progress() const override;
    void Rewind() override;

private:
    std::ifstream File;
    int64_t Size = 0;
    int64_t Position = 0;
    bool AtEnd = false;
};
