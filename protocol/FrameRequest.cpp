#include "FrameRequest.h"

TFrameRequest& TFrameRequest::Byte(int value)
{
    Fields.push_back({static_cast<uint16_t>(value & 0xFF), false});
    return *this;
}

TFrameRequest& TFrameRequest::Word(int value)
{
    Fields.push_back({static_cast<uint16_t>(value & 0xFFFF), true});
    return *this;
}

int TFrameRequest::BodyBytes() const
{
    int bytes = 0;
    for (const TField& field : Fields)
        bytes += field.IsWord ? 2 : 1;
    return bytes;
}

// Only commands and array writes can carry more than six body bytes; they then write a count of 7
// followed by a length byte.
bool TFrameRequest::HasLengthByte() const
{
    return (Group == fgCommand || Group == fgWriteArray) && BodyBytes() >= 7;
}

uint8_t TFrameRequest::Header() const
{
    const int count = HasLengthByte() ? 7 : BodyBytes();
    return static_cast<uint8_t>(Group << 3 | (count & 7));
}
