// Splits the bytes from the host into request frames: header (group << 3 | count), id, an
// optional length byte when the count is 7, the body and the checksum. Two frames of the boot
// loader have shapes of their own: the bare start frame 0x93 0x93, and a record frame 'S', the
// record type character, the record's count byte and that many bytes (address, data and the
// record's own checksum).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class TFrameKind { Request, Start, Record };

// The first byte of the boot loader's start and record frames.
constexpr uint8_t StartFrameByte = 0x93;
constexpr uint8_t RecordFrameByte = 'S';

struct TEcuRequest
{
    TFrameKind Kind = TFrameKind::Request;
    std::vector<uint8_t> Bytes; // the whole frame as received, checksum included
    uint8_t Group = 0;
    uint8_t Id = 0;
    std::vector<uint8_t> Body;  // between the id (or the length byte) and the checksum; for a
                                // record between its count byte and its checksum
    bool ChecksumOk = false;    // a record's: its bytes from the count on sum to 0xFF
};

class TRequestParser
{
public:
    // Takes one byte; true when it completed a frame, which Take() then hands out.
    bool Feed(uint8_t byte);
    TEcuRequest Take();

    bool InFrame() const { return !Pending.empty(); }
    void Reset() { Pending.clear(); }

    static uint8_t Checksum(const uint8_t* bytes, size_t count);

private:
    size_t ExpectedLength() const;

    std::vector<uint8_t> Pending;
    TEcuRequest Ready;
};
