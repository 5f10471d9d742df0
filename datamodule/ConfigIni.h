// The plain text of a configuration: sections of "key=value" lines with CR LF line ends, in
// 8-bit text (Windows-1252). Section and key names stand exactly as written (spaces and hyphens
// included) and are compared without regard to case; sections, and keys within a section, keep
// the order in which they were first written.
//
// A text value never breaks its line: CR, LF and NUL inside a value are written as spaces, so a
// value cannot add keys or sections. Names that could not be read back as written (empty, with a
// line break, a key with "=" or starting with "[", a section with "]") are refused.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TConfigIni
{
public:
    // Replaces the content with a plain text. Lines before the first section are ignored (the
    // marker line of a deciphered copy). False, with the object left empty, when the text is not
    // a configuration text: it has no section, or a line in a section is neither a section header
    // nor a "key=value" line, or it holds a NUL byte. A wrong key or a damaged file reads so.
    bool Parse(QByteArrayView text);

    // The same from a file; false also when it cannot be read.
    bool Load(const QString& path);

    // The whole text, every line ended by CR LF.
    QByteArray Text() const;

    // Writes the text over the file at path (a plain copy of our own); false when that fails.
    bool Save(const QString& path) const;

    bool IsEmpty() const { return Sections.empty(); }
    bool HasKey(QByteArrayView section, QByteArrayView key) const;

    // The value of a present key. Integers are read as decimal, or as hexadecimal after "0x",
    // "0X" or "$"; any other text reads as 0. A boolean is a non-zero integer.
    std::optional<QByteArray> ReadString(QByteArrayView section, QByteArrayView key) const;
    std::optional<int32_t> ReadInteger(QByteArrayView section, QByteArrayView key) const;
    std::optional<bool> ReadBool(QByteArrayView section, QByteArrayView key) const;

    // Sets a key, adding its section and the key at the end when new; false for a refused name.
    bool WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    bool WriteInteger(QByteArrayView section, QByteArrayView key, int32_t value);
    bool WriteBool(QByteArrayView section, QByteArrayView key, bool value);

    // The integer that a value text reads as.
    static int32_t ParseInteger(QByteArrayView text);
    // The number a value text states: decimal with an optional sign, or hexadecimal (taken as
    // unsigned); empty for any other text and for more than 32 bits of digits.
    static std::optional<int64_t> ParseNumber(QByteArrayView text);

private:
    struct TKey
    {
        QByteArray Name;
        QByteArray Value;
    };
    struct TSection
    {
        QByteArray Name;
        std::vector<TKey> Keys;
        QHash<QString, size_t> Index; // folded key name -> position in Keys
    };

    const TKey* Find(QByteArrayView section, QByteArrayView key) const;
    TSection& SectionFor(QByteArrayView name);
    void Set(TSection& section, QByteArrayView key, QByteArrayView value, bool replace);

    std::vector<TSection> Sections;
    QHash<QString, size_t> SectionIndex; // folded section name -> position in Sections
};
