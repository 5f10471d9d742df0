// Reply frames as the ECU sends them: a status byte, its fields and a checksum over all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TEcuReply
{
public:
    static std::vector<uint8_t> Ok(const std::vector<uint8_t>& data = {});
    static std::vector<uint8_t> Busy(uint8_t spare);
    static std::vector<uint8_t> Error(uint8_t spare, uint8_t detail);

private:
    static std::vector<uint8_t> Finish(std::vector<uint8_t> bytes);
};

// Detail byte of an error reply: the parameter, element or command does not exist here.
constexpr uint8_t ErrorDetailUnsupported = 0x10;
// Detail byte of every other refusal (no session, damaged or malformed request).
constexpr uint8_t ErrorDetailRefused = 0x00;
// Most data bytes one reply can carry: its count is one byte.
constexpr size_t MaxReplyData = 255;
