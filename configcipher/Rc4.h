// The RC4 stream cipher: encryption and decryption are the same XOR with the key stream.
#pragma once

#include <QByteArrayView>

#include <array>
#include <cstdint>

class TRc4
{
public:
    // key: 1 to 256 bytes; a longer key uses its first 256.
    explicit TRc4(QByteArrayView key);

    // XORs data with the next bytes of the key stream, in place; successive calls continue one
    // stream.
    void Apply(char* data, qsizetype length);

private:
    std::array<uint8_t, 256> S{};
    uint8_t I = 0;
    uint8_t J = 0;
};
