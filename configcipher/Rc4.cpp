#include "Rc4.h"

#include <algorithm>
#include <numeric>
#include <utility>

TRc4::TRc4(QByteArrayView key)
{
    std::iota(S.begin(), S.end(), 0);
    const qsizetype length = std::min<qsizetype>(key.size(), 256);
    if (length == 0)
        return;
    uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        // The key repeats over all 256 steps; an empty key leaves S in order.
        j = static_cast<uint8_t>(j + S[i] + static_cast<uint8_t>(key[i % length]));
        std::swap(S[i], S[j]);
    }
}

void TRc4::Apply(char* data, qsizetype length)
{
    for (qsizetype n = 0; n < length; ++n) {
        I = static_cast<uint8_t>(I + 1);
        J = static_cast<uint8_t>(J + S[I]);
        std::swap(S[I], S[J]);
        data[n] = static_cast<char>(static_cast<uint8_t>(data[n]) ^ S[static_cast<uint8_t>(S[I] + S[J])]);
    }
}
