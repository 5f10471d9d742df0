/*
 * Converts between text and 8-bit code pages. Windows-1252 is converted by hand, using a 32-entry
 * table for the bytes 0x80 to 0x9F. The other supported Windows code pages map by number to
 * converter names for Qt's encoder and decoder. The system code page, and any page that is unknown
 * or that Qt cannot convert, falls back to the 1252 conversion.
 */
#include "CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Returns null for a number without a converter, including 1252, which is converted by hand.
const char* ConverterName(int codePage)
{
    switch (codePage) {
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}

} // namespace

QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Bytes below 0x80 and from 0xA0 up become the character of the same value; only 0x80 to
        // 0x9F go through the table.
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte));
    }
    return text;
}

char ToWindows1252(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    // A linear search of the 32 entries; a match at index i gives the byte 0x80 + i.
    for (size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] == character)
            return static_cast<char>(0x80 + i);
    return '?';
}

QByteArray ToWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = ToWindows1252(text[i].unicode());
    return bytes;
}

bool IsValidCodePage(int codePage)
{
    if (codePage == SystemCodePage)
        return true;
    const char* name = ConverterName(codePage);
    // A known name still needs Qt to provide its converter on this system.
    return name && QStringEncoder(name).isValid();
}

QString FromCodePage(QByteArrayView bytes, int codePage)
{
    if (codePage == SystemCodePage || !IsValidCodePage(codePage))
        return FromWindows1252(bytes);
    QStringDecoder decoder(ConverterName(codePage));
    return decoder.decode(bytes);
}

QByteArray ToCodePage(QStringView text, int codePage)
{
    if (codePage == SystemCodePage || !IsValidCodePage(codePage))
        return ToWindows1252(text);
    QStringEncoder encoder(ConverterName(codePage));
    return encoder.encode(text);
}
