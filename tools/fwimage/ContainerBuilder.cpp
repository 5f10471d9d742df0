/*
 * Builds enciphered containers. ForPassword hides a password among 128 seeded pseudo-random
 * candidate bytes and marks its positions as bits of a 16-byte mask. Password collects the marked
 * candidates back in ascending position order. BuildContainer joins magic, mask, candidates and
 * the RC4 ciphertext of the plain text, keyed by the MD5 of that password, so the same seed and
 * password always give the same bytes.
 */
#include "ContainerBuilder.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <algorithm>
#include <numeric>
#include <vector>

TContainerHeader TContainerHeader::ForPassword(QByteArrayView password, uint32_t seed)
{
    QRandomGenerator random(seed);
    TContainerHeader header;
    header.Candidates.resize(128);
    for (char& c : header.Candidates)
        c = static_cast<char>(random.bounded(256));
    // Choose password.size() positions at random and keep them in ascending order, which is
    // the order in which the reader collects them.
    std::vector<int> positions(128);
    // A Fisher–Yates shuffle of all 128 positions, cut to the password length, gives distinct
    // positions, so no two password bytes share a candidate. A password longer than 128 bytes
    // keeps only its first 128.
    std::iota(positions.begin(), positions.end(), 0);
    for (int i = 127; i > 0; --i)
        std::swap(positions[i], positions[random.bounded(i + 1)]);
    positions.resize(std::min<qsizetype>(password.size(), 128));
    std::sort(positions.begin(), positions.end());
    header.Mask = QByteArray(16, '\0');
    for (size_t k = 0; k < positions.size(); ++k) {
        const int p = positions[k];
        // Position p sets bit p % 8 of mask byte p / 8: position 13 sets bit 5 of byte 1.
        header.Mask[p / 8] = static_cast<char>(header.Mask[p / 8] | (1 << (p % 8)));
        header.Candidates[p] = password[k];
    }
    return header;
}

QByteArray TContainerHeader::Password() const
{
    QByteArray password;
    for (int p = 0; p < 128; ++p)
        if (static_cast<uint8_t>(Mask[p / 8]) & (1 << (p % 8)))
            password.append(Candidates[p]);
    return password;
}

QByteArray BuildContainer(QByteArrayView plain, const TContainerHeader& header, QByteArrayView magic)
{
    // The key is always the 16-byte MD5 digest of the selected password.
    const QByteArray key = QCryptographicHash::hash(header.Password(), QCryptographicHash::Md5);
    return magic.toByteArray() + header.Mask + header.Candidates + ReferenceRc4(key, plain);
}

QByteArray ReferenceRc4(QByteArrayView key, QByteArrayView data)
{
    uint8_t s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        // The key index is taken modulo key.size(), so the key must not be empty.
        j = (j + s[i] + static_cast<uint8_t>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out = data.toByteArray();
    // Encryption and decryption are the same XOR with the keystream, so running this twice under
    // one key returns the input.
    for (int n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(static_cast<uint8_t>(out[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}
