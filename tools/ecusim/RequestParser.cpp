#include "RequestParser.h"

namespace {
constexpr uint8_t CountMask = 0x07;
constexpr uint8_t CountWithLengthByte = 7;
}

uint8_t TRequestParser::Checksum(const uint8_t* bytes, size_t count)
{
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// The frame length once enough of it has arrived to know it; 0 while it is still unknown.
size_t TRequestParser::ExpectedLength() const
{
    if (Pending.empty())
        return 0;
    const uint8_t count = Pending[0] & CountMask;
    if (count < CountWithLengthByte)
        return 2 + count + 1;
    if (Pending.size() < 3)
        return 0;
    // The length byte counts the body plus one; a zero length carries no body either.
    const size_t body = Pending[2] > 0 ? Pending[2] - 1u : 0u;
    return 3 + body + 1;
}

bool TRequestParser::Feed(uint8_t byte)
{
    Pending.push_back(byte);
    const size_t length = ExpectedLength();
    if (length == 0 || Pending.size() < length)
        return false;

    TEcuRequest request;
    request.Bytes = std::move(Pending);
    Pending.clear();
    const auto& b = request.Bytes;
    request.Group = b[0] >> 3;
    request.Id = b[1];
    const size_t bodyStart = (b[0] & CountMask) == CountWithLengthByte ? 3 : 2;
    request.Body.assign(b.begin() + bodyStart, b.end() - 1);
    request.ChecksumOk = Checksum(b.data(), b.size() - 1) == b.back();
    Ready = std::move(request);
    return true;
}

TEcuRequest TRequestParser::Take()
{
    return std::move(Ready);
}
