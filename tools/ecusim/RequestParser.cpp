#include "RequestParser.h"

namespace {
constexpr uint8_t CountMask = 0x07;
constexpr uint8_t CountWithLengthByte = 7;
constexpr size_t RecordCountAt = 2;
constexpr uint8_t RecordSum = 0xFF;

TFrameKind KindOf(uint8_t first)
{
    if (first == StartFrameByte)
        return TFrameKind::Start;
    if (first == RecordFrameByte)
        return TFrameKind::Record;
    return TFrameKind::Request;
}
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
    switch (KindOf(Pending[0])) {
    case TFrameKind::Start:
        return 2;
    case TFrameKind::Record:
        return Pending.size() > RecordCountAt ? RecordCountAt + 1 + Pending[RecordCountAt] : 0;
    case TFrameKind::Request:
        break;
    }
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
    request.Kind = KindOf(b[0]);
    request.Group = b[0] >> 3;
    request.Id = b[1];
    switch (request.Kind) {
    case TFrameKind::Start:
        request.ChecksumOk = b[1] == StartFrameByte;
        break;
    case TFrameKind::Record:
        // A record of count 0 has no checksum byte of its own and can never be good.
        if (b.size() > RecordCountAt + 1)
            request.Body.assign(b.begin() + RecordCountAt + 1, b.end() - 1);
        request.ChecksumOk = Checksum(b.data() + RecordCountAt, b.size() - RecordCountAt) == RecordSum;
        break;
    case TFrameKind::Request: {
        const size_t bodyStart = (b[0] & CountMask) == CountWithLengthByte ? 3 : 2;
        request.Body.assign(b.begin() + bodyStart, b.end() - 1);
        request.ChecksumOk = Checksum(b.data(), b.size() - 1) == b.back();
        break;
    }
    }
    Ready = std::move(request);
    return true;
}

TEcuRequest TRequestParser::Take()
{
    return std::move(Ready);
}
