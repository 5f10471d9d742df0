// Splits the bytes from the host into request frames: header (group << 3 | count), id, an
// optional length byte when the count is 7, the body and the checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TEcuRequest
{
    std::vector<uint8_t> Bytes; // the whole frame as received, checksum included
    uint8_t Group = 0;
    uint8_t Id = 0;
    std::vector<uint8_t> Body;  // between the id (or the length byte) and the checksum
    bool ChecksumOk = false;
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
