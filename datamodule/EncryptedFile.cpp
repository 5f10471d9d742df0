/*
 * Deciphers firmware containers, either from memory into a file or from a file into a new firmware
 * block. Both paths build the same RC4 cipher from the container's first ContainerHeaderSize bytes
 * and apply it in place to everything after them.
 */
#include "EncryptedFile.h"

#include "Rc4.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr qsizetype MagicSize = sizeof(ContainerMagic) - 1;
constexpr qsizetype MaskSize = 16;
constexpr qsizetype CandidateOffset = MagicSize + MaskSize;
static_assert(CandidateOffset + MaskSize * 8 == ContainerHeaderSize);

// The RC4 cipher of a container: its key is the MD5 digest of the password that the header's
// mask picks from its candidates. The password and the digest are wiped once the key is set.
TRc4 ContainerCipher(QByteArrayView header)
{
    QByteArray password;
    password.reserve(MaskSize * 8);
    for (qsizetype i = 0; i < MaskSize; ++i) {
        // Example: mask byte 1 with bit 3 set appends candidate 8 + 3, at header offset 38 + 11 =
        // 49; bytes are appended in mask order, so the password holds 0 to 128 bytes.
        const auto mask = static_cast<uint8_t>(header[MagicSize + i]);
        for (int j = 0; j < 8; ++j)
            if (mask & (1u << j))
                password.append(header[CandidateOffset + 8 * i + j]);
    }
    QByteArray digest = QCryptographicHash::hash(password, QCryptographicHash::Md5);
    TRc4 cipher(digest);
    password.fill('\0');
    digest.fill('\0');
    return cipher;
}

} // namespace

void TFirmwareBlockFree::operator()(FirmwareBlock* block) const
{
    ::operator delete(block);
}

FirmwareBlockPtr NewFirmwareBlock(int32_t length)
{
    // The block's fields and its text share one zeroed allocation; placement new sets only Length,
    // and the deleter frees it with the matching operator delete.
    void* memory = ::operator new(sizeof(FirmwareBlock) + length);
    std::memset(memory, 0, sizeof(FirmwareBlock) + length);
    FirmwareBlockPtr block(new (memory) FirmwareBlock{length});
    return block;
}

bool DecryptBufferToFile(QByteArrayView image, const QString& path)
{
    if (image.data() == nullptr || image.size() < ContainerHeaderSize)
        return false;
    QByteArray text = image.sliced(ContainerHeaderSize).toByteArray();
    ContainerCipher(image.first(ContainerHeaderSize)).Apply(text.data(), text.size());
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && file.write(text) == text.size() && file.flush();
    text.fill('\0');
    return written;
}

bool DecryptFileToBuffer(const QString& path, FirmwareBlockPtr& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // The second test keeps the text length plus the block's fields within int32_t, the length
    // type NewFirmwareBlock takes.
    if (size < ContainerHeaderSize
        || size - ContainerHeaderSize > std::numeric_limits<int32_t>::max() - qint64(sizeof(FirmwareBlock)))
        return false;
    const QByteArray header = file.read(ContainerHeaderSize);
    if (header.size() != ContainerHeaderSize)
        return false;
    const auto length = static_cast<int32_t>(size - ContainerHeaderSize);
    FirmwareBlockPtr block = NewFirmwareBlock(length);
    char* text = reinterpret_cast<char*>(block.get() + 1);
    // On a short read the new block is freed on return, so out keeps its old value.
    if (file.read(text, length) != length)
        return false;
    ContainerCipher(header).Apply(text, length);
    out = std::move(block);
    return true;
}
