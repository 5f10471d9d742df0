// The checks a firmware file passes before any of it reaches the ECU: the file's extension against
// the ECU's type, the records of the deciphered image, and the image's compatibility header
// against the ECU's type and level and this program's version. Pure functions: what they need of
// the ECU and of the program comes in as arguments.
#pragma once

#include "ComSerGas.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace FirmwareChecks {

// The identity as the checks take it: bytes 0 to 3 with byte 0 lowest, and bytes 4 and 5 with
// byte 4 lowest.
uint32_t IdentityLow(const uint8_t* identity);
uint16_t IdentityHigh(const uint8_t* identity);

// The ECU type the checks go by: identity byte 1, or byte 4 while the ECU runs its boot loader.
uint8_t EffectiveEcuType(uint32_t identityLow, uint16_t identityHigh);
// The code whose firmware extension an ECU type takes (the argument of the resource library's
// extension function); none for a type that has no firmware files.
std::optional<int> ExtensionCode(int ecuType);

// The firmware extension of a code, without its dot.
using TExtensionOf = std::function<QString(int code)>;
// Whether extension (with its leading dot) is exactly the one the ECU's type takes.
bool CheckFirmwareExtension(const QString& extension, uint32_t identityLow, uint16_t identityHigh,
                            const TExtensionOf& extensionOf);

// Whether the image is one the boot loader can be sent as it stands: CR LF separated S-records,
// each with upper-case digits, a count that matches its length, a good checksum and a size that
// fits the boot loader's frame; a first line that is the encrypted-image marker is not sent and
// not looked at, but something must follow it.
bool IsSendableImage(const FirmwareBlock* image);

// Results of the header check.
enum THeaderResult : int
{
    hrCompatible = 0,
    hrCheckValue = 1,         // the header's check value is wrong, or the header cannot be read
    hrEcuType = 2,            // the firmware is for another ECU type
    hrLevel = 3,              // the ECU's level is not among those the firmware allows
    hrOldFirmware = 4,        // level 1 ECU and firmware below 4.03, or no header for an ECU of a level
    hrOldProgram = 5,         // this program is older than the firmware requires
    hrNoHeaderBootLoader = 6, // no header, and the ECU runs its boot loader
    hrNoHeaderType50 = 7,     // no header, and the ECU is of type 50
};

struct TCompatibilityHeader
{
    uint8_t Check = 0;
    uint8_t EcuType = 0;
    uint8_t LevelMask = 0;
    uint16_t FirmwareVersion = 0;   // major << 8 | minor
    uint16_t MinProgramVersion = 0; // major << 8 | minor
};

// The image's compatibility header: present when the image starts with exactly three S0 records;
// then the fields of the second, or none when its first 20 digits are not all there or not all
// hexadecimal.
struct THeaderScan
{
    bool Present = false;
    std::optional<TCompatibilityHeader> Fields;
};
THeaderScan ScanHeader(const FirmwareBlock* image);

// The ECU's level, read when the check needs it.
using TLevelReader = std::function<int()>;
// 0 when the image may be loaded into the ECU, else a THeaderResult. identityLow holds identity
// bytes 0 and 1 (byte 0 lowest); programNumber is this program's major << 8 | minor.
int CheckFirmwareHeader(const FirmwareBlock* image, uint16_t identityLow, uint16_t identityHigh,
                        const TLevelReader& readLevel, int programNumber);

} // namespace FirmwareChecks
