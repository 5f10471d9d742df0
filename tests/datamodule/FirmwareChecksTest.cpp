// The checks a firmware file passes before the ECU sees any of it: the extension by ECU type, the
// records of the deciphered image, and the compatibility header, over images built by the
// firmware-file tool.
#include "FirmwareChecks.h"

#include "EncryptedFile.h"
#include "FirmwareImage.h"

#include <QList>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace FirmwareChecks;

namespace {

FirmwareBlockPtr Block(const QByteArray& text)
{
    // The text is copied into the memory just past the block object, block.get() + 1, which
    // NewFirmwareBlock sized for text.size() bytes.
    FirmwareBlockPtr block = NewFirmwareBlock(static_cast<int32_t>(text.size()));
    std::memcpy(block.get() + 1, text.constData(), static_cast<size_t>(text.size()));
    return block;
}

// Builds an image of size 64 with BuildFirmwareImage; nullopt gives an image without a
// compatibility header, and encryptedKind asks for the encrypted-kind form.
QByteArray Image(std::optional<TFirmwareHeaderFields> header, bool encryptedKind = false)
{
    TFirmwareImageSpec spec;
    spec.Size = 64;
    spec.Header = header;
    spec.EncryptedKind = encryptedKind;
    return BuildFirmwareImage(spec).Text;
}

QString ExtensionOf(int code)
{
    // Maps an extension code to "e<code>", for example 30 to "e30"; the accepted cases give it
    // with a leading dot, as ".e30".
    return QStringLiteral("e%1").arg(code);
}

QByteArray Lines(std::initializer_list<QByteArray> lines)
{
    // Every line, the last included, ends in CR LF.
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

// Two data records at 0x8000 and 0x8004, an S9 end record and an S0 name record, each built by
// Srecord from type, address and data bytes.
const QByteArray Data1 = Srecord('1', 0x8000, "\x01\x02\x03\x04");
const QByteArray Data2 = Srecord('1', 0x8004, "\x05\x06");
const QByteArray End = Srecord('9', 0x8000, {});
const QByteArray Name = Srecord('0', 0, "NAME");

// ---- Extensions

struct TExtensionCase
{
    const char* Name;
    // The cases put the ECU type in the second byte; in the boot loader cases (type 3) the fifth
    // byte gives the type the firmware is meant for.
    std::array<uint8_t, EcuIdentitySize> Identity;
    const char* Extension;
    bool Accepted;
    // PrintTo makes gtest name the case instead of dumping its bytes.
    friend void PrintTo(const TExtensionCase& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareExtension : public testing::TestWithParam<TExtensionCase>
{
};

TEST_P(FirmwareExtension, IsTheOneOfTheEcuType)
{
    const TExtensionCase& c = GetParam();
    // The identity is split by IdentityLow and IdentityHigh before it is passed, together with the
    // code-to-extension mapping.
    EXPECT_EQ(CheckFirmwareExtension(QString::fromLatin1(c.Extension), IdentityLow(c.Identity.data()),
                                     IdentityHigh(c.Identity.data()), ExtensionOf),
              c.Accepted);
}

// The cases show that the match is case-sensitive and needs the dot, that types 50 and 80 both
// take code 30, and that type 38 does not. They also show that a boot loader takes the code of its
// fifth identity byte, not its own type, that high customer bytes do not matter, and that type 20
// has no accepted extension. The last lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareExtension,
    testing::Values(TExtensionCase{"OwnCode", {0x12, 55, 1, 4, 0, 0}, ".e55", true},
                    TExtensionCase{"OtherLetterCase", {0x12, 55, 1, 4, 0, 0}, ".E55", false},
                    TExtensionCase{"WithoutDot", {0x12, 55, 1, 4, 0, 0}, "e55", false},
                    TExtensionCase{"Type50TakesCode30", {0x12, 50, 1, 4, 0, 0}, ".e30", true},
                    TExtensionCase{"Type50NotItsOwn", {0x12, 50, 1, 4, 0, 0}, ".e50", false},
                    TExtensionCase{"Type80TakesCode30", {0x12, 80, 1, 4, 0, 0}, ".e30", true},
                    TExtensionCase{"Type88ItsOwnCode", {0x12, 88, 1, 4, 0, 0}, ".e88", true},
                    TExtensionCase{"Type88NotCode79", {0x12, 88, 1, 4, 0, 0}, ".e79", false},
                    TExtensionCase{"Type37", {0x12, 37, 1, 4, 0, 0}, ".e37", true},
                    TExtensionCase{"Type38NotCode30", {0x12, 38, 1, 4, 0, 0}, ".e30", false},
                    TExtensionCase{"BootLoaderByType4", {0x12, 3, 1, 4, 31, 0}, ".e31", true},
                    TExtensionCase{"BootLoaderNotCode3", {0x12, 3, 1, 4, 31, 0}, ".e3", false},
                    TExtensionCase{"HighCustomerByte", {0xF0, 55, 0x90, 0x84, 0, 0}, ".e55", true},
                    TExtensionCase{"TypeWithoutFirmware", {0x12, 20, 1, 4, 0, 0}, ".e20", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Records

struct TImageCase
{
    const char* Name;
    QByteArray Text;
    bool Sendable;
    friend void PrintTo(const TImageCase& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareRecords : public testing::TestWithParam<TImageCase>
{
};

TEST_P(FirmwareRecords, AreSendableAsTheyStand)
{
    // The check gets the raw block pointer, with the bytes exactly as given in the case.
    EXPECT_EQ(IsSendableImage(Block(GetParam().Text).get()), GetParam().Sendable);
}

// A record must have uppercase digits, a correct checksum, a count that fits its digits, an even
// digit count and an accepted type. Lines end in CR LF, but the last may lack a break. A blank
// line or a line that is no record is refused, and the encrypted-kind marker is refused when alone
// or not first. In LowerCaseDigits the record letter is set back to 'S' so that only the digits
// differ. A data payload of 194 bytes passes and 195 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirmwareRecords,
    testing::Values(
        TImageCase{"PlainImage", Image(TFirmwareHeaderFields::For(55)), true},
        TImageCase{"EncryptedKind", Image(std::nullopt, true), true},
        TImageCase{"LastLineWithoutBreak", Lines({Data1}) + End, true}, TImageCase{"Empty", "", false},
        TImageCase{"MarkerAlone", Lines({EncryptedKindMarker()}), false},
        TImageCase{"MarkerNotFirst", Lines({Data1, EncryptedKindMarker(), End}), false},
        TImageCase{"LowerCaseDigits", Lines({Data1.toLower().replace('s', 'S'), End}), false},
        TImageCase{"BadChecksum", Lines({Data1.chopped(1) + (Data1.endsWith('0') ? "1" : "0"), End}), false},
        TImageCase{"CountTooLarge", Lines({"S108800001020304" + QByteArray("A7"), End}), false},
        TImageCase{"OddDigits", Lines({Data1 + "0", End}), false},
        TImageCase{"BlankLine", Lines({Data1, "", End}), false},
        TImageCase{"LineFeedsOnly", Data1 + "\n" + End + "\n", false},
        TImageCase{"LoneCarriageReturn", Data1 + "\rX" + End, false},
        TImageCase{"RecordTypeFour", Lines({Srecord('4', 0, "\x01"), End}), false},
        TImageCase{"NotARecord", Lines({Data1, "HELLO", End}), false},
        TImageCase{"TooLongForTheFrame", Lines({Srecord('1', 0x8000, QByteArray(195, '\x11')), End}), false},
        TImageCase{"LongestThatFits", Lines({Srecord('1', 0x8000, QByteArray(194, '\x11')), End}), true},
        TImageCase{"DecipheredWithAnotherKey", QByteArray::fromHex("8f11c2a03b7e55d1e4f0a98c3d2177b6"),
                   false}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Compatibility header

struct THeaderCase
{
    const char* Name;
    QByteArray Text;
    std::array<uint8_t, EcuIdentitySize> Identity;
    // Level is what the level callback returns, and LevelRead says whether the check must have
    // called it.
    int Level;
    int Program;
    int Result;
    bool LevelRead;
    friend void PrintTo(const THeaderCase& c, std::ostream* os) { *os << c.Name; }
};

class FirmwareHeader : public testing::TestWithParam<THeaderCase>
{
};

TEST_P(FirmwareHeader, DecidesWhetherTheImageMayLoad)
{
    const THeaderCase& c = GetParam();
    // reads counts calls of the level callback, so each case can also check whether
    // CheckFirmwareHeader asked for the level at all.
    int reads = 0;
    // The low identity part is narrowed to uint16_t for this call.
    const int result = CheckFirmwareHeader(
        Block(c.Text).get(), static_cast<uint16_t>(IdentityLow(c.Identity.data())),
        IdentityHigh(c.Identity.data()),
        [&] {
            ++reads;
            return c.Level;
        },
        c.Program);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(reads > 0, c.LevelRead);
}

QByteArray WithHeader(TFirmwareHeaderFields fields, bool encryptedKind = false)
{
    return Image(fields, encryptedKind);
}

TFirmwareHeaderFields Fields(uint8_t type, const std::function<void(TFirmwareHeaderFields&)>& change)
{
    // Starts from the defaults of For(type) and applies one change, so each case differs from a
    // compatible header in a single field.
    TFirmwareHeaderFields f = TFirmwareHeaderFields::For(type);
    change(f);
    return f;
}

const QByteArray NoHeader = Image(std::nullopt);
const QByteArray Header55 = WithHeader(TFirmwareHeaderFields::For(55));
// Ecu55 is an ECU of type 55; Boot55 is a boot loader (type 3) whose fifth byte names type 55.
constexpr std::array<uint8_t, EcuIdentitySize> Ecu55{0x12, 55, 1, 4, 0, 0};
constexpr std::array<uint8_t, EcuIdentitySize> Boot55{0x12, 3, 1, 4, 55, 0};
// The program version given to the check; the MinProgramVersion cases compare against it, 0x0206
// passing with 0x0206 and failing with 0x0205.
constexpr int Program = 0x0302;

// The second S0 record of an image with a header, with its digits changed.
QByteArray HeaderDigitsChanged(const std::function<QByteArray(QByteArray)>& change)
{
    // Relies on the header record being the second line of Header55. chopped(1) drops the CR
    // before the change is applied, and the CR is put back so the line endings stay CR LF.
    QList<QByteArray> lines = Header55.split('\n');
    lines[1] = change(lines[1].chopped(1)) + '\r';
    return lines.join('\n');
}

// Without a header, level 0 is compatible, level 2 gives hrOldFirmware, and the boot loader and
// type 50 are refused before the level is read. The two- and four-S0 images, whose header record
// follows a name record, get the same results as an image with no header, level 1 giving
// hrOldFirmware. An empty image counts as compatible.
INSTANTIATE_TEST_SUITE_P(
    NoHeader, FirmwareHeader,
    testing::Values(
        THeaderCase{"LevelZero", NoHeader, Ecu55, 0, Program, hrCompatible, true},
        THeaderCase{"LevelTwo", NoHeader, Ecu55, 2, Program, hrOldFirmware, true},
        THeaderCase{"BootLoader", NoHeader, Boot55, 0, Program, hrNoHeaderBootLoader, false},
        THeaderCase{"Type50", NoHeader, {0x12, 50, 1, 4, 0, 0}, 0, Program, hrNoHeaderType50, false},
        THeaderCase{"TwoS0Records", Lines({Name, HeaderRecord(TFirmwareHeaderFields::For(55)), Data1, End}),
                    Ecu55, 1, Program, hrOldFirmware, true},
        THeaderCase{"FourS0Records",
                    Lines({Name, HeaderRecord(TFirmwareHeaderFields::For(55)), Name, Name, Data1, End}),
                    Ecu55, 0, Program, hrCompatible, true},
        THeaderCase{"EmptyImage", "", Ecu55, 0, Program, hrCompatible, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Check values of the defaults and 0x4D pass, and 0x00 is refused before the level is read. The
// type must match, above 0x7F too, and a boot loader is matched by its fifth byte without reading
// the level. The level cases fit one mask bit per level: 0x05 is binary 101, so level 2 passes,
// level 1 gives hrLevel, and a zero mask refuses level 0. At level 1, firmware 0x0402 is old and
// 0x0403 passes. Lowercase header digits are accepted, while a 'G' digit or a short record gives
// hrCheckValue.
INSTANTIATE_TEST_SUITE_P(
    WithHeader, FirmwareHeader,
    testing::Values(
        THeaderCase{"Compatible", Header55, Ecu55, 0, Program, hrCompatible, true},
        THeaderCase{"SecondCheckValue", WithHeader(Fields(55, [](auto& f) { f.Check = 0x4D; })), Ecu55, 0,
                    Program, hrCompatible, true},
        THeaderCase{"WrongCheckValue", WithHeader(Fields(55, [](auto& f) { f.Check = 0x00; })), Ecu55, 0,
                    Program, hrCheckValue, false},
        THeaderCase{"OtherType", WithHeader(TFirmwareHeaderFields::For(56)), Ecu55, 0, Program, hrEcuType,
                    false},
        THeaderCase{"TypeAboveSeventyF",
                    WithHeader(TFirmwareHeaderFields::For(0x85)),
                    {0xF0, 0x85, 1, 4, 0, 0},
                    0,
                    Program,
                    hrCompatible,
                    true},
        THeaderCase{"BootLoaderByType4", Header55, Boot55, 5, Program, hrCompatible, false},
        THeaderCase{"BootLoaderOtherType", Header55, {0x12, 3, 1, 4, 56, 0}, 0, Program, hrEcuType, false},
        THeaderCase{"LevelAllowed", WithHeader(Fields(55, [](auto& f) { f.LevelMask = 0x05; })), Ecu55, 2,
                    Program, hrCompatible, true},
        THeaderCase{"LevelNotAllowed", WithHeader(Fields(55, [](auto& f) { f.LevelMask = 0x05; })), Ecu55, 1,
                    Program, hrLevel, true},
        THeaderCase{"LevelMaskZero", WithHeader(Fields(55, [](auto& f) { f.LevelMask = 0; })), Ecu55, 0,
                    Program, hrLevel, true},
        THeaderCase{"LevelBeyondTheMask", Header55, Ecu55, 9, Program, hrLevel, true},
        THeaderCase{"LevelOneOldFirmware",
                    WithHeader(Fields(55, [](auto& f) { f.FirmwareVersion = 0x0402; })), Ecu55, 1, Program,
                    hrOldFirmware, true},
        THeaderCase{"LevelOneFirmware403",
                    WithHeader(Fields(55, [](auto& f) { f.FirmwareVersion = 0x0403; })), Ecu55, 1, Program,
                    hrCompatible, true},
        THeaderCase{"ProgramTooOld", WithHeader(Fields(55, [](auto& f) { f.MinProgramVersion = 0x0206; })),
                    Ecu55, 0, 0x0205, hrOldProgram, true},
        THeaderCase{"ProgramJustNewEnough",
                    WithHeader(Fields(55, [](auto& f) { f.MinProgramVersion = 0x0206; })), Ecu55, 0, 0x0206,
                    hrCompatible, true},
        THeaderCase{"BootLoaderProgramTooOld",
                    WithHeader(Fields(55, [](auto& f) { f.MinProgramVersion = 0x0400; })), Boot55, 0, Program,
                    hrOldProgram, false},
        THeaderCase{"EncryptedKindMarkerIsTheFirstRecord", WithHeader(TFirmwareHeaderFields::For(55), true),
                    Ecu55, 0, Program, hrCompatible, true},
        THeaderCase{"LowerCaseDigits",
                    HeaderDigitsChanged([](QByteArray l) { return "S0" + l.mid(2).toLower(); }), Ecu55, 0,
                    Program, hrCompatible, true},
        THeaderCase{"NotHexadecimal", HeaderDigitsChanged([](QByteArray l) { return l.replace(10, 1, "G"); }),
                    Ecu55, 0, Program, hrCheckValue, false},
        THeaderCase{"ShortRecord", Lines({Name, "S00300FC", Name, Data1, End}), Ecu55, 0, Program,
                    hrCheckValue, false}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
