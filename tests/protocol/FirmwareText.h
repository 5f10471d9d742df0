// A firmware image in memory as the library takes it: a 32-bit length, then the text.
#pragma once

#include "ComSerGas.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class TFirmwareText
{
public:
    explicit TFirmwareText(const std::string& text) : Bytes(4 + text.size())
    {
        const int32_t length = static_cast<int32_t>(text.size());
        std::memcpy(Bytes.data(), &length, 4);
        std::memcpy(Bytes.data() + 4, text.data(), text.size());
    }
    const FirmwareBlock* Get() const { return reinterpret_cast<const FirmwareBlock*>(Bytes.data()); }

private:
    std::vector<uint8_t> Bytes;
};
