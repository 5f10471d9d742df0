/*
 * Generates S-record firmware images. Srecord formats one line with its count, address and
 * checksum, and HeaderRecord chains the header fields by XOR into an S0 record. BuildFirmwareImage
 * writes the optional marker and header lines, then data records of seeded pseudo-random bytes,
 * copying each byte into Data, then an S9 record. BuildFirmwareContainer wraps such text in a
 * container under a password drawn from its seed.
 */
#include "FirmwareImage.h"

#include "ContainerBuilder.h"
#include "FirmwareHeaderKeys.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr uint16_t HeaderFirmwareVersion = 0x040A;
constexpr int HeaderDataBytes = 8; // the record's bytes 3 to 10: seven fields' bytes and a spare one

// S2, S6 and S8 records carry 3 address bytes, S3 and S7 carry 4, and the others carry 2.
int AddressBytesOf(char type)
{
    switch (type) {
    case '2':
    case '6':
    case '8':
        return 3;
    case '3':
    case '7':
        return 4;
    default:
        return 2;
    }
}

QByteArray NameRecord(const char* text)
{
    return Srecord('0', 0, QByteArrayView(text));
}

} // namespace

TFirmwareHeaderFields TFirmwareHeaderFields::For(uint8_t ecuType)
{
    // 0x040A is version 4.10, LevelMask 0xFF admits every level, and MinProgramVersion 0 admits
    // any program.
    return {TFirmwareHeaderKeys::AcceptedChecks[0], ecuType, 0xFF, HeaderFirmwareVersion, 0};
}

QByteArray Srecord(char type, uint32_t address, QByteArrayView data)
{
    const int addressBytes = AddressBytesOf(type);
    QByteArray bytes;
    // The count covers address, data and checksum: an S1 record with 32 data bytes counts 2 + 32 +
    // 1 = 35.
    bytes.append(static_cast<char>(addressBytes + data.size() + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        bytes.append(static_cast<char>(address >> (8 * i)));
    bytes.append(data.data(), data.size());
    uint8_t sum = 0;
    for (char b : bytes)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(b));
    // The checksum is the ones' complement of the low byte of the sum of count, address and data.
    bytes.append(static_cast<char>(~sum));
    return QByteArray("S") + type + bytes.toHex().toUpper();
}

// The record's count, address and data bytes B0 to B10; the fields follow from B0 (the count,
// fixed by the length) one byte after the other: field = B(n) ^ B(n + 1) ^ key.
QByteArray HeaderRecord(const TFirmwareHeaderFields& f)
{
    using K = TFirmwareHeaderKeys;
    uint8_t b[3 + HeaderDataBytes] = {};
    // 11 is the count of an S0 record with a 2-byte address, 8 data bytes and the checksum.
    b[0] = 2 + HeaderDataBytes + 1;
    // Each byte mixes its field with the byte before it, so a reader gets the field back by XORing
    // adjacent bytes with the key: FirmwareVersion >> 8 = b[1] ^ b[0] ^ FirmwareHigh.
    b[1] = static_cast<uint8_t>((f.FirmwareVersion >> 8) ^ b[0] ^ K::FirmwareHigh);
    b[2] = static_cast<uint8_t>((f.FirmwareVersion & 0xFF) ^ b[1] ^ K::FirmwareLow);
    b[3] = static_cast<uint8_t>(f.Check ^ b[2] ^ K::Check);
    b[4] = static_cast<uint8_t>(f.EcuType ^ b[3] ^ K::EcuType);
    b[5] = static_cast<uint8_t>(f.LevelMask ^ b[4] ^ K::LevelMask);
    b[6] = static_cast<uint8_t>((f.MinProgramVersion >> 8) ^ b[5] ^ K::MinProgramHigh);
    b[7] = static_cast<uint8_t>((f.MinProgramVersion & 0xFF) ^ b[6] ^ K::MinProgramLow);
    // These fixed bytes are not derived from any field.
    b[8] = 0x20;
    b[9] = 0x24;
    b[10] = 0x10;
    // The first two chained bytes are carried in the record's address, not in its data.
    const uint32_t address = static_cast<uint32_t>(b[1] << 8 | b[2]);
    return Srecord('0', address, QByteArrayView(reinterpret_cast<const char*>(b + 3), HeaderDataBytes));
}

QByteArray EncryptedKindMarker()
{
    // Unlike Srecord, this yields "S0" followed by the hex of the text alone, with no count,
    // address or checksum.
    return "S0" + QByteArray("ENCRYPTED_ECU_FILE_V_01.01").toHex().toUpper();
}

TFirmwareImage BuildFirmwareImage(const TFirmwareImageSpec& spec)
{
    TFirmwareImage image;
    QByteArray& text = image.Text;
    const auto line = [&text](const QByteArray& record) { text += record + "\r\n"; };
    // The marker comes first; an encrypted-kind image gets no name record before the header.
    if (spec.EncryptedKind)
        line(EncryptedKindMarker());
    if (spec.Header) {
        if (!spec.EncryptedKind)
            line(NameRecord("VORN FIRMWARE"));
        line(HeaderRecord(*spec.Header));
        line(NameRecord("2024-06-01"));
    } else if (!spec.EncryptedKind) {
        line(NameRecord("VORN FIRMWARE"));
    }
    QRandomGenerator random(spec.Seed);
    // At most 250 bytes keeps the count at or below 254, within its one byte, even for S2.
    const int perRecord = std::clamp(spec.RecordBytes, 1, 250);
    for (int offset = 0; offset < spec.Size; offset += perRecord) {
        // The last record takes the remainder: with a Size of 100 and 32 per record, three records
        // hold 32 bytes and one holds 4.
        QByteArray data(std::min(perRecord, spec.Size - offset), '\0');
        const uint32_t address = spec.Start + static_cast<uint32_t>(offset);
        for (int i = 0; i < data.size(); ++i) {
            data[i] = static_cast<char>(random.bounded(256));
            image.Data[address + static_cast<uint32_t>(i)] = static_cast<uint8_t>(data[i]);
        }
        // S2 is used once a record ends beyond 0x10000: with a Start of 0xFFF0 and 32 bytes, the
        // record becomes S2, while one ending exactly at 0x10000 stays S1.
        line(Srecord(address + data.size() > 0x10000 ? '2' : '1', address, data));
    }
    // The S9 record has no data and carries the low 16 bits of the start address.
    line(Srecord('9', spec.Start & 0xFFFF, {}));
    return image;
}

QByteArray BuildFirmwareContainer(QByteArrayView text, uint32_t seed)
{
    QRandomGenerator random(seed);
    // The password is 16 to 31 bytes long.
    QByteArray password(16 + static_cast<int>(random.bounded(16)), '\0');
    for (char& c : password)
        c = static_cast<char>(random.bounded(256));
    return BuildContainer(text, TContainerHeader::ForPassword(password, seed));
}
