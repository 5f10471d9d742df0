// Firmware record lines and the frames the boot loader receives for them: S-record lines go out
// as they stand (two characters, then their hexadecimal pairs as bytes), Intel-HEX lines become
// S1 data frames or the S9 end frame. Also the encrypted-image markers and the checks that keep
// a line within the frame buffer and refuse what cannot be sent as it is meant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TFirmwareRecord
{
public:
    // The frame buffer of the boot-loader frames, in bytes.
    static constexpr int MaxFrameBytes = 200;

    // Value of count hexadecimal digits from text, upper or lower case; a character that is not
    // a digit counts as 0.
    static int HexToInt(const char* text, int count);

    // The first line of an encrypted image for the ECU's boot loader, and for the stick's.
    static const std::string& EcuImageMarker();
    static const std::string& StickImageMarker();
    static bool IsEcuImageMarker(const std::string& line);
    static bool IsStickImageMarker(const std::string& line);

    // S-records.
    static std::vector<uint8_t> SrecordFrame(const std::string& line);
    static bool SrecordFits(const std::string& line);

    // Intel-HEX: what a line becomes, going by the second digit of its type.
    enum class THexKind { Data, End, Skipped };
    static THexKind HexKindOf(const std::string& line);
    // The S1 frame of a data line or the S9 frame of the end line; empty for a skipped line.
    static std::vector<uint8_t> HexFrame(const std::string& line);
    // A line whose digits and checksum are good, whose extended address (if it is one) is 0 and
    // whose data (if any) fills whole 16-bit words within the frame buffer.
    static bool IsSendableHexLine(const std::string& line);
};
