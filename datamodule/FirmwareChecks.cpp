/*
 * Judges a deciphered firmware image before download: LinesOf cuts the text, and both the record
 * check and the header scan work on its lines. Records are checked for digits, count and checksum,
 * while the header's second S0 record is decoded by exclusive OR keys into compatibility fields.
 * CheckFirmwareHeader then weighs those fields against the ECU's type, its level (read lazily
 * through a callback) and this program's version.
 */
#include "FirmwareChecks.h"

#include "FirmwareHeaderKeys.h"

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <vector>

namespace FirmwareChecks {

namespace {

constexpr uint8_t BootLoaderType = EcuTypeBootLoader;
constexpr uint8_t NoHeaderRefusedType = 50;
constexpr int HeaderRecords = 3;
// FieldsOf reads bytes 0 to 7 of the 10 bytes these digits give, so the count and address bytes
// feed fields too.
constexpr qsizetype HeaderDigits = 20; // the count, address and first data digits of an S0 record
constexpr uint16_t LevelOneLowestFirmware = 0x0403;
// The boot loader's frame holds 'S', the type and at most this many bytes of a record.
constexpr qsizetype MaxRecordBytes = 198;
constexpr char EcuMarkerText[] = "ENCRYPTED_ECU_FILE_V_";

struct TExtensionRow
{
    int EcuType;
    int Code;
};
// Most types take their own code; types 50 and 80 share the extension of code 30, so
// ExtensionCode(80) is 30.
constexpr TExtensionRow ExtensionCodes[] = {{30, 30}, {31, 31}, {37, 37}, {38, 38}, {50, 30},
                                            {53, 53}, {54, 54}, {55, 55}, {56, 56}, {79, 79},
                                            {80, 30}, {88, 88}, {93, 93}};

// The text of an image cut at CR LF; a lone CR also ends a line, but makes the image unsendable,
// since the download would drop the character after it.
struct TLines
{
    std::vector<QByteArrayView> Lines;
    bool CleanBreaks = true;
};

// Example: "S0AB\r\nS1CD\r\n" gives two lines and no empty third one, because the last CR LF moves
// at to the end; "A\rB" gives one line, sets CleanBreaks false and skips the B.
TLines LinesOf(const FirmwareBlock* image)
{
    TLines result;
    if (!image || image->Length <= 0)
        return result;
    const QByteArrayView text(image->Text(), image->Length);
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype cr = text.indexOf('\r', at);
        const qsizetype end = cr < 0 ? text.size() : cr;
        result.Lines.push_back(text.sliced(at, end - at));
        if (cr < 0)
            break;
        if (cr + 1 < text.size() && text[cr + 1] != '\n')
            result.CleanBreaks = false;
        at = cr + 2;
    }
    return result;
}

// Records are checked with lowerCase false, so they must use upper-case digits; the header's
// digits may use either case.
std::optional<int> DigitOf(char c, bool lowerCase)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (lowerCase && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// The bytes of hexadecimal digit pairs; none when a digit is not one.
std::optional<QByteArray> BytesOf(QByteArrayView digits, bool lowerCase)
{
    if (digits.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const auto high = DigitOf(digits[i], lowerCase);
        const auto low = DigitOf(digits[i + 1], lowerCase);
        if (!high || !low)
            return std::nullopt;
        bytes.append(static_cast<char>(*high << 4 | *low));
    }
    return bytes;
}

qsizetype AddressBytesOf(char type)
{
    switch (type) {
    case '0':
    case '1':
    case '5':
    case '9':
        return 2;
    case '2':
    case '6':
    case '8':
        return 3;
    case '3':
    case '7':
        return 4;
    default:
        return 0; // no such record
    }
}

bool IsSendableRecord(QByteArrayView line)
{
    if (line.size() < 2 || line[0] != 'S')
        return false;
    const qsizetype addressBytes = AddressBytesOf(line[1]);
    const auto bytes = BytesOf(line.sliced(2), false);
    // A type this switch does not know, an odd number of digits, a non-digit or a record larger
    // than the boot loader's frame each make the line unsendable.
    if (addressBytes == 0 || !bytes || bytes->size() > MaxRecordBytes)
        return false;
    const qsizetype count = bytes->isEmpty() ? 0 : static_cast<uint8_t>(bytes->at(0));
    // The count covers the address, data and checksum bytes that follow it, so it must be at least
    // the address size plus one.
    if (count != bytes->size() - 1 || count < addressBytes + 1)
        return false;
    uint8_t sum = 0;
    for (char b : *bytes)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(b));
    // Example: "S1030000FC" gives 03 00 00 FC; the count 3 matches, 3 is at least 2 + 1, and 03 +
    // FC sums to FF, so it is sendable.
    return sum == 0xFF;
}

bool IsEcuMarker(QByteArrayView line)
{
    // Only this prefix is compared, case-insensitively, so whatever digits follow the marker text
    // in the record are not looked at.
    static const QByteArray marker = "S0" + QByteArray(EcuMarkerText).toHex().toUpper();
    return line.size() >= marker.size() &&
           line.first(marker.size()).compare(marker, Qt::CaseInsensitive) == 0;
}

TCompatibilityHeader FieldsOf(const QByteArray& b)
{
    using K = TFirmwareHeaderKeys;
    const auto x = [&b](int i, int j, uint8_t key) {
        return static_cast<uint8_t>(static_cast<uint8_t>(b[i]) ^ static_cast<uint8_t>(b[j]) ^ key);
    };
    TCompatibilityHeader h;
    h.Check = x(2, 3, K::Check);
    h.EcuType = x(3, 4, K::EcuType);
    h.LevelMask = x(4, 5, K::LevelMask);
    h.FirmwareVersion = static_cast<uint16_t>(x(0, 1, K::FirmwareHigh) << 8 | x(1, 2, K::FirmwareLow));
    h.MinProgramVersion = static_cast<uint16_t>(x(5, 6, K::MinProgramHigh) << 8 | x(6, 7, K::MinProgramLow));
    return h;
}

} // namespace

uint32_t IdentityLow(const uint8_t* identity)
{
    return static_cast<uint32_t>(identity[0]) | static_cast<uint32_t>(identity[1]) << 8 |
           static_cast<uint32_t>(identity[2]) << 16 | static_cast<uint32_t>(identity[3]) << 24;
}

uint16_t IdentityHigh(const uint8_t* identity)
{
    return static_cast<uint16_t>(identity[4] | identity[5] << 8);
}

uint8_t EffectiveEcuType(uint32_t identityLow, uint16_t identityHigh)
{
    // Identity byte 1 is the type; when it is the boot loader's type, identity byte 4, the low
    // byte of identityHigh, stands in for it.
    const auto type = static_cast<uint8_t>(identityLow >> 8);
    return type == BootLoaderType ? static_cast<uint8_t>(identityHigh) : type;
}

std::optional<int> ExtensionCode(int ecuType)
{
    const auto row = std::ranges::find(ExtensionCodes, ecuType, &TExtensionRow::EcuType);
    return row == std::end(ExtensionCodes) ? std::nullopt : std::optional(row->Code);
}

bool CheckFirmwareExtension(const QString& extension, uint32_t identityLow, uint16_t identityHigh,
                            const TExtensionOf& extensionOf)
{
    const auto code = ExtensionCode(EffectiveEcuType(identityLow, identityHigh));
    // Without an extension function the check fails; QString equality is case-sensitive, so ".abc"
    // does not match ".ABC".
    return code && extensionOf && extension == u'.' + extensionOf(*code);
}

bool IsSendableImage(const FirmwareBlock* image)
{
    const TLines cut = LinesOf(image);
    if (!cut.CleanBreaks || cut.Lines.empty())
        return false;
    // A marker line alone leaves nothing after it, and the image is refused.
    const size_t first = IsEcuMarker(cut.Lines.front()) ? 1 : 0;
    return cut.Lines.size() > first && std::all_of(cut.Lines.begin() + static_cast<std::ptrdiff_t>(first),
                                                   cut.Lines.end(), IsSendableRecord);
}

THeaderScan ScanHeader(const FirmwareBlock* image)
{
    const TLines cut = LinesOf(image);
    int records = 0;
    // Counting goes on to a fourth leading S0 record, so that four or more make the header absent
    // just as fewer than three do.
    while (records < static_cast<int>(cut.Lines.size()) && records <= HeaderRecords &&
           cut.Lines[static_cast<size_t>(records)].startsWith("S0"))
        ++records;
    THeaderScan scan;
    scan.Present = records == HeaderRecords;
    if (!scan.Present)
        return scan;
    // The second record is known to start with "S0" here, so slicing off two characters leaves its
    // digits.
    const QByteArrayView second = cut.Lines[1].sliced(2);
    if (second.size() < HeaderDigits)
        return scan;
    if (const auto bytes = BytesOf(second.first(HeaderDigits), true))
        scan.Fields = FieldsOf(*bytes);
    return scan;
}

int CheckFirmwareHeader(const FirmwareBlock* image, uint16_t identityLow, uint16_t identityHigh,
                        const TLevelReader& readLevel, int programNumber)
{
    const auto ecuType = static_cast<uint8_t>(identityLow >> 8);
    const auto bootEcuType = static_cast<uint8_t>(identityHigh);
    // An empty reader counts as level 0; the ECU is asked only on the paths that call this lambda.
    const auto level = [&readLevel] { return readLevel ? static_cast<unsigned>(readLevel()) : 0u; };
    const THeaderScan scan = ScanHeader(image);
    if (!scan.Present) {
        if (ecuType == BootLoaderType)
            return hrNoHeaderBootLoader;
        if (ecuType == NoHeaderRefusedType)
            return hrNoHeaderType50;
        // Without a header only a level 0 ECU accepts the image; any other level reports old
        // firmware.
        return level() != 0 ? hrOldFirmware : hrCompatible;
    }
    // The check value is judged before anything else, so an unreadable header never reaches the
    // type test.
    if (!scan.Fields || std::ranges::find(TFirmwareHeaderKeys::AcceptedChecks, scan.Fields->Check) ==
                            TFirmwareHeaderKeys::AcceptedChecks.end())
        return hrCheckValue;
    const TCompatibilityHeader& h = *scan.Fields;
    // In the boot loader only the header's type is compared with identity byte 4, and the level
    // and firmware version are not checked.
    if (ecuType == BootLoaderType) {
        if (h.EcuType != bootEcuType)
            return hrEcuType;
    } else {
        if (h.EcuType != ecuType)
            return hrEcuType;
        const unsigned l = level();
        // Bit l of the mask allows level l; for example, mask 0x06 allows levels 1 and 2, and
        // level 3 gives hrLevel.
        if (!(static_cast<uint32_t>(h.LevelMask) >> (l % 32) & 1u))
            return hrLevel;
        if (l == 1 && h.FirmwareVersion < LevelOneLowestFirmware)
            return hrOldFirmware;
    }
    // Example: a header requiring 0x0205 refuses program 0x0204 with hrOldProgram.
    return programNumber < h.MinProgramVersion ? hrOldProgram : hrCompatible;
}

} // namespace FirmwareChecks
