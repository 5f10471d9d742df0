// Firmware images as an ECU's boot loader takes them: S-record text with CR LF line breaks over a
// data area of pseudo-random bytes, ended by an S9 record; optionally the compatibility header
// (three leading S0 records, the second carrying the fields) and the marker line of an image for
// an ECU that takes only encrypted images. And the enciphered container that carries a file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <map>
#include <optional>

// The fields of a compatibility header, as the firmware's maker sets them.
struct TFirmwareHeaderFields
{
    uint8_t Check = 0; // one of the accepted values makes the header valid
    uint8_t EcuType = 0;
    uint8_t LevelMask = 0;          // bit n: ECUs of level n may take the firmware
    uint16_t FirmwareVersion = 0;   // major << 8 | minor
    uint16_t MinProgramVersion = 0; // the oldest program (major << 8 | minor) that may load it

    // A valid header for every level of this ECU type, version 4.10, any program.
    static TFirmwareHeaderFields For(uint8_t ecuType);
};

struct TFirmwareImageSpec
{
    uint32_t Start = 0x8000; // address of the first data byte
    int Size = 256;          // data bytes
    int RecordBytes = 32;    // data bytes per S1 record, at most 250
    uint32_t Seed = 1;       // of the data bytes
    std::optional<TFirmwareHeaderFields> Header = std::nullopt;
    bool EncryptedKind = false; // the first line is the marker of an image for an encrypting ECU
};

struct TFirmwareImage
{
    QByteArray Text;                  // every record ended by CR LF
    std::map<uint32_t, uint8_t> Data; // what the data records carry, by address
};

TFirmwareImage BuildFirmwareImage(const TFirmwareImageSpec& spec);

// One S-record line without its line break: type '0' to '9', the address in the width of the
// type, the data, the count and the checksum, in upper-case hexadecimal.
QByteArray Srecord(char type, uint32_t address, QByteArrayView data);
// The S0 record that carries the header fields (the second of the three).
QByteArray HeaderRecord(const TFirmwareHeaderFields& fields);
// The first line of an image for an ECU that takes only encrypted images.
QByteArray EncryptedKindMarker();

// The text in an "ENCRYPTED_FILE_V_01.01" container, enciphered under a password drawn from seed.
QByteArray BuildFirmwareContainer(QByteArrayView text, uint32_t seed = 7);
