// What the wireless stick and the radio devices in reach report about themselves, and the stick's
// transmit-power codes.
#pragma once

#include <array>
#include <cstdint>

// The stick itself: identity, link state, channel and settings.
struct TVixLocalInfo
{
    uint8_t VersionH = 0;
    uint8_t VersionF = 0;
    uint8_t VersionP = 0;
    int VersionM = 0;
    std::array<uint8_t, 5> FurtherBytes{}; // kept as received
    char Name[10] = {};                    // at most 9 characters and a terminating zero
    bool LinkUp = false;
    int Address = 0;
    unsigned LinkedAddress = 0; // the module the stick links with
    unsigned Channel = 0;
    int StickBaud = 0;         // speed of the USB line to the stick
    uint8_t PowerIndex = 0;    // 255 when the power code is not in VixPowerTable
    double SettingProduct = 0; // settings byte 2 x byte 3 x 0.1
    uint8_t SettingByte1 = 0;
    bool SettingFlag = false; // settings byte 0 is not 1
    double SettingScale = 0;  // settings byte 3 x 0.1
    bool PinProtected = false;
    std::array<uint8_t, 4> PinBytes{}; // the four bytes after the PIN byte, kept as received
};

// A remote radio device: the module the link is meant for, or a device found by a scan.
struct TVixNode
{
    uint8_t VersionH = 0;
    uint8_t VersionF = 0;
    uint8_t VersionP = 0;
    int VersionM = 0;
    std::array<uint8_t, 5> FurtherBytes{};
    char Name[10] = {};
    bool Connected = false; // link up; for scan results: linked to some partner
    unsigned Address = 0;
    int PartnerAddress = 0; // scan result: 0xFFFF when not linked
    unsigned Channel = 0;
    int BaudRate = 0; // speed of the module's ECU line
    uint8_t PowerIndex = 0;
    double SettingProduct = 0;
    uint8_t SettingByte1 = 0;
    bool SettingFlag = false; // settings byte 4 is not 0
    double SettingScale = 0;
    unsigned SettingByte8 = 0;
    bool PinProtected = false;
    std::array<uint8_t, 4> PinBytes{};
};

// The 22 transmit-power codes, weakest first.
constexpr std::array<uint8_t, 22> VixPowerTable = {0,   4,   8,   12,  28,  44,  60,  76,  92,  108, 124,
                                                   140, 156, 172, 188, 204, 220, 236, 252, 253, 254, 255};
