/*
 * Turns firmware text lines into the byte frames the boot loader takes, and checks lines before a
 * download. S-record lines keep their first two characters, and their digit pairs go out as bytes.
 * Intel-HEX data lines are rebuilt as S1 frames with byte-swapped data words and a fresh checksum,
 * the end line becomes a fixed S9 frame, and other types are dropped. The image markers are built
 * once, on first use, and matched as a prefix that ignores case. HexFrame makes no checks of its
 * own, so lines pass IsSendableHexLine first, as the download's image check does.
 */
#include "FirmwareRecord.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <optional>

namespace {

// The ECU text is a prefix of the stick's, so any line that matches the stick marker also matches
// the ECU marker.
constexpr char EcuMarkerText[] = "ENCRYPTED_ECU_FILE_V_";
constexpr char StickMarkerText[] = "ENCRYPTED_ECU_FILE_V_01.";

// Positions in an Intel-HEX line ":CCAAAATT<data>KK".
constexpr size_t HexCountAt = 1;
constexpr size_t HexAddressAt = 3;
constexpr size_t HexTypeDigitAt = 8;
constexpr size_t HexDataAt = 9;
// A line with count data bytes is 11 + 2 x count characters long, not counting a trailing CR.
constexpr size_t HexFixedDigits = 11; // colon, count, address, type, checksum
constexpr int HexTypeExtendedSegment = 2;
constexpr int HexTypeExtendedLinear = 4;
// An S1 frame: 'S', '1', count, two address bytes, the data, the checksum.
constexpr int S1FrameOverhead = 6;

// Returns no value for a bad character, so IsSendableHexLine can tell it from a '0'; HexToInt
// reads both as 0.
std::optional<int> DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

// Writes each character as two uppercase digits, high nibble first. For example, 'A' (0x41)
// becomes "41", so a marker is "S0" followed by two digits per character of the text.
std::string MarkerOf(const char* text)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string marker = "S0";
    for (const char* c = text; *c; ++c) {
        marker.push_back(Digits[static_cast<uint8_t>(*c) >> 4]);
        marker.push_back(Digits[static_cast<uint8_t>(*c) & 0x0F]);
    }
    return marker;
}

// Comparing without case lets lowercase digits match. Whatever follows the prefix, such as a CR,
// is not looked at.
bool StartsWithIgnoringCase(const std::string& line, const std::string& prefix)
{
    return line.size() >= prefix.size()
           && std::equal(prefix.begin(), prefix.end(), line.begin(), [](char a, char b) {
                  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
              });
}

// Gives 0 when fewer than two characters remain at that position, so a short line reads as zero
// bytes instead of reading past its end.
int ByteAt(const std::string& line, size_t at)
{
    return at + 2 <= line.size() ? TFirmwareRecord::HexToInt(line.data() + at, 2) : 0;
}

} // namespace

// Shifts in four bits per digit: "1A" gives 26, and "1G" gives 0x10.
int TFirmwareRecord::HexToInt(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 4 | DigitValue(text[i]).value_or(0);
    return value;
}

const std::string& TFirmwareRecord::EcuImageMarker()
{
    static const std::string marker = MarkerOf(EcuMarkerText);
    return marker;
}

const std::string& TFirmwareRecord::StickImageMarker()
{
    static const std::string marker = MarkerOf(StickMarkerText);
    return marker;
}

bool TFirmwareRecord::IsEcuImageMarker(const std::string& line)
{
    return StartsWithIgnoringCase(line, EcuImageMarker());
}

bool TFirmwareRecord::IsStickImageMarker(const std::string& line)
{
    return StartsWithIgnoringCase(line, StickImageMarker());
}

// The first two characters unchanged, then (length / 2) - 1 bytes from the digit pairs that
// follow; a trailing CR or any odd last character is left out.
std::vector<uint8_t> TFirmwareRecord::SrecordFrame(const std::string& line)
{
    std::vector<uint8_t> frame;
    for (size_t i = 0; i < 2; ++i)
        frame.push_back(i < line.size() ? static_cast<uint8_t>(line[i]) : 0);
    // For example, "S10500001234AB" (14 characters) gives 7 pairs, and k from 1 to 6 adds 05 00 00
    // 12 34 AB after 'S' and '1'. A trailing CR makes 15 characters, which is still 7 pairs, so
    // the CR is dropped.
    const size_t pairs = line.size() / 2;
    for (size_t k = 1; k < pairs; ++k)
        frame.push_back(static_cast<uint8_t>(HexToInt(line.data() + 2 * k, 2)));
    return frame;
}

bool TFirmwareRecord::SrecordFits(const std::string& line)
{
    // This is the length SrecordFrame will build: 398 characters give 199 + 1 = 200 bytes and fit,
    // while 400 characters give 201 and do not.
    return std::max<size_t>(line.size() / 2, 1) + 1 <= MaxFrameBytes;
}

TFirmwareRecord::THexKind TFirmwareRecord::HexKindOf(const std::string& line)
{
    // A short line reads as '\0', which is below '1' and so counts as Data.
    const char type = HexTypeDigitAt < line.size() ? line[HexTypeDigitAt] : '\0';
    if (type > '1')
        return THexKind::Skipped;
    return type == '1' ? THexKind::End : THexKind::Data;
}

// Data: 'S', '1', count + 3, the address, the data words with their bytes swapped, and the one's
// complement of the sum from the count on. End: an S9 record with address 0xFFFF.
std::vector<uint8_t> TFirmwareRecord::HexFrame(const std::string& line)
{
    switch (HexKindOf(line)) {
    case THexKind::Skipped:
        return {};
    case THexKind::End:
        return {'S', '9', 0x03, 0xFF, 0xFF, 0xFE};
    case THexKind::Data:
        break;
    }
    // For example, ":020100001234B7" gives S 1 05 01 00 34 12 and then the checksum. Only count /
    // 2 whole words are copied, which is why odd counts are refused earlier.
    const int count = ByteAt(line, HexCountAt);
    std::vector<uint8_t> frame{'S', '1', static_cast<uint8_t>(count + 3),
                               static_cast<uint8_t>(ByteAt(line, HexAddressAt)),
                               static_cast<uint8_t>(ByteAt(line, HexAddressAt + 2))};
    for (int word = 0; word < count / 2; ++word) {
        const size_t at = HexDataAt + 4 * static_cast<size_t>(word);
        frame.push_back(static_cast<uint8_t>(ByteAt(line, at + 2)));
        frame.push_back(static_cast<uint8_t>(ByteAt(line, at)));
    }
    // Sums from the count byte on. Here 05 + 01 + 00 + 34 + 12 = 0x4C, and its low byte inverted
    // is 0xB3.
    const int sum = std::accumulate(frame.begin() + 2, frame.end(), 0);
    frame.push_back(static_cast<uint8_t>(~sum));
    return frame;
}

bool TFirmwareRecord::IsSendableHexLine(const std::string& line)
{
    if (line.size() < HexFixedDigits)
        return false;
    const int count = ByteAt(line, HexCountAt);
    const size_t digits = HexFixedDigits + 2 * static_cast<size_t>(count);
    // Every character from the count through the checksum must be a digit, because ByteAt would
    // otherwise quietly read a bad character as 0.
    if (line.size() < digits
        || !std::all_of(line.begin() + HexCountAt, line.begin() + static_cast<std::ptrdiff_t>(digits),
                        [](char c) { return DigitValue(c).has_value(); }))
        return false;
    int sum = 0;
    for (size_t at = HexCountAt; at < digits; at += 2)
        sum += ByteAt(line, at);
    // The count, address, type, data and the line's own checksum together sum to 0 modulo 256.
    if ((sum & 0xFF) != 0)
        return false;
    const int type = ByteAt(line, HexTypeDigitAt - 1);
    // Extended address records pass only when every data byte is 0. HexKindOf then sorts them as
    // Skipped, so a non-zero upper address is refused instead of dropped.
    if (type == HexTypeExtendedSegment || type == HexTypeExtendedLinear) {
        for (int i = 0; i < count; ++i)
            if (ByteAt(line, HexDataAt + 2 * static_cast<size_t>(i)) != 0)
                return false;
        return true;
    }
    if (HexKindOf(line) != THexKind::Data)
        return true;
    // An S1 frame is count + 6 bytes long, so at most 194 data bytes fit in 200.
    return count % 2 == 0 && count + S1FrameOverhead <= MaxFrameBytes;
}
