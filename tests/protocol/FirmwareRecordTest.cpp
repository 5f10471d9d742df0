// Firmware record lines as the boot loader receives them, the encrypted-image markers, and how
// memory blocks and files are cut into lines with their progress.
#include "BlockLineSource.h"
#include "FileLineSource.h"
#include "FirmwareRecord.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;
using TRead = TFirmwareLineSource::TRead;

// ---- Conversions ---------------------------------------------------------------------------------

struct TFrameCase
{
    const char* Name;
    std::string Line;
    // The expected frame: the two type characters as typed, then one byte for each digit pair. An
    // empty frame means the line yields nothing to send.
    TBytes Frame;
    friend void PrintTo(const TFrameCase& c, std::ostream* os) { *os << c.Name; }
};

class SrecordFrame : public testing::TestWithParam<TFrameCase>
{
};

TEST_P(SrecordFrame, IsTheLineItsCharactersAndItsDigitPairs)
{
    // Both checks must hold for every case, so each listed line also fits the frame buffer.
    EXPECT_EQ(TFirmwareRecord::SrecordFrame(GetParam().Line), GetParam().Frame);
    EXPECT_TRUE(TFirmwareRecord::SrecordFits(GetParam().Line));
}

// Checksum traced: 07+12+34+01+02+03+04 is 0x57, and the one's complement of its low byte is 0xA8,
// the line's last digit pair.
const TBytes S1Frame{'S', '1', 0x07, 0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0xA8};

// The type characters keep their case, so "s" stays "s", and a trailing CR adds no byte.
// MixedCaseDigits checks out as 05+80+00+AA+BB = 0x1EA; its low byte 0xEA complemented is 0x15.
INSTANTIATE_TEST_SUITE_P(
    Lines, SrecordFrame,
    testing::Values(TFrameCase{"UpperCase", "S107123401020304A8", S1Frame},
                    TFrameCase{"LowerCase", "s107123401020304a8", {'s', '1', 0x07, 0x12, 0x34, 1, 2, 3, 4, 0xA8}},
                    TFrameCase{"MixedCaseDigits", "S1058000aAbB15", {'S', '1', 0x05, 0x80, 0x00, 0xAA, 0xBB, 0x15}},
                    TFrameCase{"TrailingCrLeftOut", "S107123401020304A8\r", S1Frame},
                    TFrameCase{"EndRecord", "S9030000FC", {'S', '9', 0x03, 0x00, 0x00, 0xFC}}),
    [](const auto& info) { return std::string(info.param.Name); });

class HexFrame : public testing::TestWithParam<TFrameCase>
{
};

TEST_P(HexFrame, BecomesAnS1OrS9Frame)
{
    // Only lines that pass the sendable check are converted. The two extended-address lines pass,
    // yet convert to an empty frame.
    EXPECT_TRUE(TFirmwareRecord::IsSendableHexLine(GetParam().Line));
    EXPECT_EQ(TFirmwareRecord::HexFrame(GetParam().Line), GetParam().Frame);
}

// Traced for DataWordsSwapped: the data AA BB CC DD goes out as BB AA DD CC. The count becomes 07
// (two address bytes, four data bytes, the checksum), and the new checksum is
// ~(07+2A+50+BB+AA+DD+CC) = ~0x38F, low byte 0x70. The end-of-file line becomes S9 03 FF FF, with
// ~0x201 giving 0xFE.
INSTANTIATE_TEST_SUITE_P(
    Lines, HexFrame,
    testing::Values(
        // Words go out with their bytes swapped; the checksum is computed anew.
        TFrameCase{"DataWordsSwapped", ":042A5000AABBCCDD74", {'S', '1', 0x07, 0x2A, 0x50, 0xBB, 0xAA, 0xDD, 0xCC, 0x70}},
        TFrameCase{"LowerCaseDigits", ":042a5000aabbccdd74", {'S', '1', 0x07, 0x2A, 0x50, 0xBB, 0xAA, 0xDD, 0xCC, 0x70}},
        TFrameCase{"TrailingCr", ":020010001234A8\r", {'S', '1', 0x05, 0x00, 0x10, 0x34, 0x12, 0xA4}},
        TFrameCase{"EndOfFile", ":00000001FF", {'S', '9', 0x03, 0xFF, 0xFF, 0xFE}},
        TFrameCase{"ExtendedAddressZeroSkipped", ":020000040000FA", {}},
        TFrameCase{"ExtendedSegmentZeroSkipped", ":020000020000FC", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TRefusedLine
{
    const char* Name;
    std::string Line;
    friend void PrintTo(const TRefusedLine& c, std::ostream* os) { *os << c.Name; }
};

class RefusedHexLine : public testing::TestWithParam<TRefusedLine>
{
};

TEST_P(RefusedHexLine, IsNotSendable)
{
    EXPECT_FALSE(TFirmwareRecord::IsSendableHexLine(GetParam().Line));
}

// An odd count is refused, since the data goes out as swapped byte pairs. In FrameTooLong, 196
// data bytes give 2 type characters + count + 2 address bytes + 196 + checksum = 202 bytes. Its
// checksum 3C is 0x100 − 0xC4.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedHexLine,
    testing::Values(TRefusedLine{"BadChecksum", ":042A5000AABBCCDD75"},
                    TRefusedLine{"ExtendedLinearAddressNotZero", ":020000040001F9"},
                    TRefusedLine{"ExtendedSegmentAddressNotZero", ":020000021000EC"},
                    TRefusedLine{"OddByteCount", ":03010000010203F6"},
                    TRefusedLine{"ShorterThanItsCount", ":042A5000AABB74"},
                    TRefusedLine{"NotADigit", ":042A5000AABBCCGD74"},
                    TRefusedLine{"Empty", ""},
                    // 196 data bytes make a frame longer than the frame buffer.
                    TRefusedLine{"FrameTooLong", ":C4000000" + std::string(392, '0') + "3C"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FirmwareRecord, LongestRecordsThatFitTheFrameBuffer)
{
    // An S-record of 398 characters makes a 200-byte frame; two more characters do not fit.
    EXPECT_TRUE(TFirmwareRecord::SrecordFits("S1" + std::string(396, '0')));
    EXPECT_FALSE(TFirmwareRecord::SrecordFits("S1" + std::string(398, '0')));
    // Hex limit traced: C2 is 194 data bytes, and 2 + 1 + 2 + 194 + 1 = 200, the same 200-byte
    // frame as the longest S-record. 3E is 0x100 − 0xC2.
    EXPECT_TRUE(TFirmwareRecord::IsSendableHexLine(":C2000000" + std::string(388, '0') + "3E"));
}

TEST(FirmwareRecord, HexToIntReadsBothCases)
{
    // Upper-case and lower-case digits give the same value.
    EXPECT_EQ(TFirmwareRecord::HexToInt("2a", 2), 0x2A);
    EXPECT_EQ(TFirmwareRecord::HexToInt("2A", 2), 0x2A);
    EXPECT_EQ(TFirmwareRecord::HexToInt("fFeE", 4), 0xFFEE);
    // The count caps how many characters are read: with 1, only the '9' of "90" counts.
    EXPECT_EQ(TFirmwareRecord::HexToInt("90", 1), 9);
}

// ---- Markers ------------------------------------------------------------------------------------

const std::string EcuMarker = "S0454E435259505445445F4543555F46494C455F565F";
// These are three more digit pairs after the ECU marker. A line starting with them passes both
// marker tests, while the ECU marker alone passes only the ECU test.
const std::string StickMarker = EcuMarker + "30312E";

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for characters with the high bit set.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct TMarkerCase
{
    const char* Name;
    std::string Line;
    bool Ecu;
    bool Stick;
    friend void PrintTo(const TMarkerCase& c, std::ostream* os) { *os << c.Name; }
};

class Marker : public testing::TestWithParam<TMarkerCase>
{
};

TEST_P(Marker, IsRecognisedByItsFirstCharactersInEitherCase)
{
    // The two tests judge the same line independently, so a stick marker also reads as an ECU
    // marker.
    EXPECT_EQ(TFirmwareRecord::IsEcuImageMarker(GetParam().Line), GetParam().Ecu);
    EXPECT_EQ(TFirmwareRecord::IsStickImageMarker(GetParam().Line), GetParam().Stick);
}

// EcuMarker is 44 characters. OneCharacterShort keeps 43 and matches neither test, so the whole
// prefix is needed, while anything after it (version digits, a CR) is ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, Marker,
    testing::Values(TMarkerCase{"EcuMarkerWithVersion", EcuMarker + "30322E3031B7\r", true, false},
                    TMarkerCase{"EcuMarkerLowerCase", Lower(EcuMarker) + "3032", true, false},
                    TMarkerCase{"StickMarker", StickMarker + "3031", true, true},
                    TMarkerCase{"StickMarkerLowerCase", Lower(StickMarker), true, true},
                    TMarkerCase{"OneCharacterShort", EcuMarker.substr(0, 43), false, false},
                    TMarkerCase{"PlainHeader", "S00600004844521B", false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FirmwareRecord, MarkersAreTheTextInUpperCaseHex)
{
    // The generators return upper case, though the tests accept lower-case lines.
    EXPECT_EQ(TFirmwareRecord::EcuImageMarker(), EcuMarker);
    EXPECT_EQ(TFirmwareRecord::StickImageMarker(), StickMarker);
}

// ---- Line sources -------------------------------------------------------------------------------

struct TLine
{
    // The result of one read; ReadAll stops at the first result that is not Line.
    TRead Read;
    // Kept only for Line reads, so a read that is not Line compares as empty text.
    std::string Text;
    // The source's percentage, sampled right after the read.
    int Progress;
    bool operator==(const TLine&) const = default;
    friend void PrintTo(const TLine& l, std::ostream* os)
    {
        *os << "{" << static_cast<int>(l.Read) << ", \"" << l.Text << "\", " << l.Progress << "}";
    }
};

// The final non-Line result is recorded too, so each expected list ends with the way reading
// stopped and the progress it left.
std::vector<TLine> ReadAll(TFirmwareLineSource& source)
{
    std::vector<TLine> lines;
    for (;;) {
        std::string text;
        const TRead read = source.Read(text);
        lines.push_back({read, read == TRead::Line ? text : "", source.Progress()});
        if (read != TRead::Line)
            return lines;
    }
}

std::vector<uint8_t> BlockOf(const std::string& text)
{
    // A 4-byte length in host byte order, then the text with no terminator; AsBlock reads this
    // buffer as a FirmwareBlock.
    std::vector<uint8_t> block(4 + text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    std::memcpy(block.data(), &length, 4);
    std::memcpy(block.data() + 4, text.data(), text.size());
    return block;
}

const FirmwareBlock* AsBlock(const std::vector<uint8_t>& bytes)
{
    // Points into the vector's storage, so the vector must outlive any source built on it.
    return reinterpret_cast<const FirmwareBlock*>(bytes.data());
}

struct TSourceCase
{
    const char* Name;
    std::string Text;
    std::vector<TLine> Lines;
    friend void PrintTo(const TSourceCase& c, std::ostream* os) { *os << c.Name; }
};

class BlockLines : public testing::TestWithParam<TSourceCase>
{
};

TEST_P(BlockLines, AreCutAtCrLfWithProgressUpTo100)
{
    const auto bytes = BlockOf(GetParam().Text);
    TBlockLineSource source(AsBlock(bytes));
    ASSERT_TRUE(source.IsReady());
    EXPECT_EQ(ReadAll(source), GetParam().Lines);
    // Rewind must reset both position and progress, since the second pass expects the very same
    // list.
    source.Rewind();
    EXPECT_EQ(ReadAll(source), GetParam().Lines);
}

// Progress is the offset after the line over the block length, truncated. "AB\r\nCD\r\n" is 8
// bytes, and 4/8 gives 50. "L1\r\nL2\r\nL3" is 10 bytes, and offsets 4, 8 and 10 give 40, 80 and
// 100. In LineTooLong, 4/1028 truncates to 0, and the refused 1024-character line leaves it there.
// Block lines lose their CR LF, and 1023 characters is the longest line taken.
INSTANTIATE_TEST_SUITE_P(
    Texts, BlockLines,
    testing::Values(TSourceCase{"EveryLineEnded", "AB\r\nCD\r\n", {{TRead::Line, "AB", 50}, {TRead::Line, "CD", 100},
                                                                   {TRead::Exhausted, "", 100}}},
                    // Without its line break the last line would take the offset past the end.
                    TSourceCase{"LastLineUnended", "L1\r\nL2\r\nL3", {{TRead::Line, "L1", 40}, {TRead::Line, "L2", 80},
                                                                      {TRead::Line, "L3", 100},
                                                                      {TRead::Exhausted, "", 100}}},
                    TSourceCase{"OneLineNoBreak", "S9", {{TRead::Line, "S9", 100}, {TRead::Exhausted, "", 100}}},
                    TSourceCase{"LongestLine", std::string(1023, 'A'), {{TRead::Line, std::string(1023, 'A'), 100},
                                                                        {TRead::Exhausted, "", 100}}},
                    TSourceCase{"LineTooLong", "AB\r\n" + std::string(1024, 'A'), {{TRead::Line, "AB", 0},
                                                                                 {TRead::TooLong, "", 0}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(BlockLineSource, EmptyOrMissingBlockIsNotReady)
{
    // A block whose length is zero is not ready, just like a null pointer.
    const auto bytes = BlockOf("");
    EXPECT_FALSE(TBlockLineSource(AsBlock(bytes)).IsReady());
    EXPECT_FALSE(TBlockLineSource(nullptr).IsReady());
}

class FileLines : public testing::TestWithParam<TSourceCase>
{
};

TEST_P(FileLines, EndAtLfKeepTheCrAndDropTheUnendedLast)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("image.s19").toStdString();
    std::ofstream(path, std::ios::binary) << GetParam().Text;
    TFileLineSource source(path.c_str());
    ASSERT_TRUE(source.IsReady());
    // Unlike a block line, a file line keeps its CR, and the end is reported as EndRead rather
    // than Exhausted.
    EXPECT_EQ(ReadAll(source), GetParam().Lines);
    source.Rewind();
    EXPECT_EQ(ReadAll(source), GetParam().Lines);
}

// "L1\nL2" is 5 bytes: after "L1\n" the position is 3, giving 3/5 = 60, and the unended "L2" is
// never returned. A file holding one unended line yields no line at all. 1022 characters plus CR
// is the longest line taken. A 1024-character line gives TooLong with progress 99, the position
// left short of the file's end.
INSTANTIATE_TEST_SUITE_P(
    Texts, FileLines,
    testing::Values(TSourceCase{"CrLfLines", "L1\r\nL2\r\n", {{TRead::Line, "L1\r", 50}, {TRead::Line, "L2\r", 100},
                                                               {TRead::EndRead, "", 100}}},
                    TSourceCase{"LastLineUnended", "L1\nL2", {{TRead::Line, "L1", 60}, {TRead::EndRead, "", 100}}},
                    TSourceCase{"OneLineNoBreak", "S9030000FC", {{TRead::EndRead, "", 100}}},
                    TSourceCase{"LongestLine", std::string(1022, 'A') + "\r\n",
                                {{TRead::Line, std::string(1022, 'A') + "\r", 100}, {TRead::EndRead, "", 100}}},
                    TSourceCase{"LineTooLong", std::string(1024, 'A') + "\n", {{TRead::TooLong, "", 99}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FileLineSource, MissingOrEmptyFileIsNotReady)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("empty.hex").toStdString();
    std::ofstream(path, std::ios::binary).flush();
    // An empty file, a path that cannot be opened and a null path are all not ready.
    EXPECT_FALSE(TFileLineSource(path.c_str()).IsReady());
    EXPECT_FALSE(TFileLineSource("/nonexistent/image.hex").IsReady());
    EXPECT_FALSE(TFileLineSource(nullptr).IsReady());
}

} // namespace
