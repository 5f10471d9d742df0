/*
 * Checks the code-page conversions. A parameterised suite maps single characters to one
 * Windows-1252 byte and back. Two plain tests cover a round trip of all 256 bytes and replacement
 * of characters outside the page. Another suite lists which code-page numbers IsValidCodePage
 * accepts. A last test converts with a code page given by number.
 */
#include "CodePage.h"

#include <gtest/gtest.h>

// One character and the single byte it must encode to, checked in both directions.
struct TCharacterCase
{
    char16_t Character;
    unsigned char Byte;
};

class Windows1252 : public testing::TestWithParam<TCharacterCase>
{
};

TEST_P(Windows1252, MapsTheCharacterBothWays)
{
    EXPECT_EQ(static_cast<unsigned char>(ToWindows1252(GetParam().Character)), GetParam().Byte);
    // The byte is put into a one-byte view, so FromWindows1252 decodes exactly one character.
    const char byte = static_cast<char>(GetParam().Byte);
    EXPECT_EQ(FromWindows1252(QByteArrayView(&byte, 1)), QString(QChar(GetParam().Character)));
}

// Byte 0x81 has no assigned character in this page, yet it still maps to U+0081 and back.
INSTANTIATE_TEST_SUITE_P(Characters, Windows1252,
                         testing::Values(TCharacterCase{u'A', 0x41}, TCharacterCase{u'\u20AC', 0x80},
                                         TCharacterCase{u'\u201A', 0x82}, TCharacterCase{u'\u0160', 0x8A},
                                         TCharacterCase{u'\u0178', 0x9F}, TCharacterCase{u'\u0081', 0x81},
                                         TCharacterCase{u'\u00A0', 0xA0}, TCharacterCase{u'\u00E8', 0xE8},
                                         TCharacterCase{u'\u00FF', 0xFF}));

TEST(Windows1252, EveryByteSurvivesARoundTrip)
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    // All 256 bytes, unassigned ones included, must decode and encode back to the same byte.
    EXPECT_EQ(ToWindows1252(FromWindows1252(bytes)), bytes);
}

TEST(Windows1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // U+0410 is not in the page and becomes '?'. U+0080 also becomes '?', because byte 0x80
    // belongs to U+20AC, not to U+0080.
    EXPECT_EQ(ToWindows1252(QStringLiteral("a\u0410\u0080b")), QByteArray("a??b"));
}

struct TCodePageCase
{
    int CodePage;
    bool Valid;
};

class CodePageValidity : public testing::TestWithParam<TCodePageCase>
{
};

TEST_P(CodePageValidity, AcceptsTheWindowsCodePagesOfTheTexts)
{
    EXPECT_EQ(IsValidCodePage(GetParam().CodePage), GetParam().Valid);
}

// Zero, small numbers, the unlisted 1259, the negative of a valid page and 20127 are all rejected.
INSTANTIATE_TEST_SUITE_P(CodePages, CodePageValidity,
                         testing::Values(TCodePageCase{1252, true}, TCodePageCase{1251, true},
                                         TCodePageCase{1250, true}, TCodePageCase{65001, true},
                                         TCodePageCase{0, false}, TCodePageCase{1, false}, TCodePageCase{1259, false},
                                         TCodePageCase{-1252, false}, TCodePageCase{20127, false}));

TEST(CodePage, ConvertsWithTheLanguagesCodePage)
{
    const QString russian = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442");
    // Six characters become six single bytes in code page 1251, and the same bytes decode back to
    // the string.
    const QByteArray bytes = ToCodePage(russian, 1251);
    EXPECT_EQ(bytes, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"));
    EXPECT_EQ(FromCodePage(bytes, 1251), russian);
    // Under 65001 one character can take two bytes, while 1252 keeps U+20AC to one byte.
    EXPECT_EQ(ToCodePage(QStringLiteral("\u00e8"), 65001), QByteArray("\xC3\xA8"));
    EXPECT_EQ(ToCodePage(QStringLiteral("\u20ac"), 1252), QByteArray("\x80"));
}
