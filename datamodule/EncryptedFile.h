// The reader of "ENCRYPTED_FILE_V_01.01" containers: a 22-byte magic, a 16-byte selection mask,
// 16 groups of 8 candidate bytes, then the plain text RC4-encrypted under the MD5 digest of a
// password. The password is the candidate bytes whose mask bits are set (mask byte i, bit j
// selects candidate 8 i + j), built from the header for the decryption and kept no longer.
// The magic is not compared; a wrong password or a damaged container is not noticed.
#pragma once

#include "ComSerGas.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

inline constexpr char ContainerMagic[] = "ENCRYPTED_FILE_V_01.01";
inline constexpr qsizetype ContainerHeaderSize = 166;

// A firmware block of our own allocation: the length field, then that many bytes (zeroed).
struct TFirmwareBlockFree
{
    void operator()(FirmwareBlock* block) const;
};
using FirmwareBlockPtr = std::unique_ptr<FirmwareBlock, TFirmwareBlockFree>;
FirmwareBlockPtr NewFirmwareBlock(int32_t length);

// Decrypts a container held in memory into the file at path (replaced whole). False for an image
// shorter than the header, or when the file cannot be written (it may then hold part of the
// text; the caller removes it).
bool DecryptBufferToFile(QByteArrayView image, const QString& path);

// Decrypts a container file into a new block in out. False, with out unchanged, when the file
// does not exist, cannot be read whole, is shorter than the header, or is too large for a block.
bool DecryptFileToBuffer(const QString& path, FirmwareBlockPtr& out);
