// The lines of an image in memory: text separated by CR LF after the block's length field. The
// last line needs no line break.
#pragma once

#include "ComSerGas.h"
#include "FirmwareLineSource.h"

#include <cstdint>

class TBlockLineSource : public TFirmwareLineSource
{
public:
    explicit TBlockLineSource(const FirmwareBlock* block);

    bool IsReady() const override { return Length > 0; }
    TRead Read(std::string& line) override;
    int Progress() const override;
    void Rewind() override { Offset = 0; }

private:
    const char* Text = nullptr;
    int64_t Length = 0;
    int64_t Offset = 0; // into the text, past the last line and its line break
};
