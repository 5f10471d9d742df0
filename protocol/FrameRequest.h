// One request frame before it is sent: its group, id and body fields. A 16-bit field goes out low
// byte first through the frame layer's word sending; the header and the length byte are derived.
#pragma once

#include "ComSerGas.h"

#include <cstdint>
#include <vector>

// Detail bit of an error reply: the parameter or command is not supported.
constexpr uint8_t RejectDetailUnsupported = 0x10;

class TFrameRequest
{
public:
    TFrameRequest(TFrameGroup group, uint8_t id) : Group(group), Id(id) {}

    TFrameRequest& Byte(int value);
    TFrameRequest& Word(int value); // low byte first

    struct TField
    {
        uint16_t Value;
        bool IsWord;
    };

    uint8_t Header() const;
    uint8_t GetId() const { return Id; }
    bool HasLengthByte() const;
    uint8_t LengthByte() const { return static_cast<uint8_t>(BodyBytes() + 1); }
    const std::vector<TField>& Body() const { return Fields; }
    int BodyBytes() const;
    // Bytes on the line, checksum included.
    int FrameBytes() const { return 2 + (HasLengthByte() ? 1 : 0) + BodyBytes() + 1; }

private:
    TFrameGroup Group;
    uint8_t Id;
    std::vector<TField> Fields;
};
