// The one-byte keys of a firmware image's compatibility header. Each field is the exclusive OR of
// two neighbouring header bytes and its key; whatever produces the firmware files uses the same
// values. A header is valid when its check field is one of the two accepted values.
#pragma once

#include <array>
#include <cstdint>

struct TFirmwareHeaderKeys
{
    static constexpr uint8_t Check = 0x5A;          // bytes 2 and 3
    static constexpr uint8_t EcuType = 0x3C;        // bytes 3 and 4
    static constexpr uint8_t LevelMask = 0xA6;      // bytes 4 and 5
    static constexpr uint8_t FirmwareHigh = 0x71;   // bytes 0 and 1
    static constexpr uint8_t FirmwareLow = 0x1E;    // bytes 1 and 2
    static constexpr uint8_t MinProgramHigh = 0xC3; // bytes 5 and 6
    static constexpr uint8_t MinProgramLow = 0x94;  // bytes 6 and 7
    static constexpr std::array<uint8_t, 2> AcceptedChecks = {0xB7, 0x4D};
};
