// Builds "ENCRYPTED_FILE_V_01.01" containers: magic, selection mask, candidate bytes,
// then a plain text RC4-encrypted under the MD5 digest of the password that the mask selects.
// It carries its own RC4, so that the containers do not come from the reader under test.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

struct TContainerHeader
{
    QByteArray Mask;       // 16 bytes
    QByteArray Candidates; // 128 bytes

    // A header whose mask selects exactly the bytes of password (at most 128), the other
    // candidates and mask bits drawn from seed.
    static TContainerHeader ForPassword(QByteArrayView password, uint32_t seed = 1);

    // The password that the mask selects: candidate 8 i + j for every set bit j of mask byte i.
    QByteArray Password() const;
};

QByteArray BuildContainer(QByteArrayView plain, const TContainerHeader& header,
                          QByteArrayView magic = "ENCRYPTED_FILE_V_01.01");

// RC4 of data under key, as an independent reference.
QByteArray ReferenceRc4(QByteArrayView key, QByteArrayView data);
