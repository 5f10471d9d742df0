/*
 * Keeps a configuration text as an ordered list of sections, each holding an ordered list of keys,
 * with hash indexes that map case-folded names to positions. Parse splits the text into lines and
 * fills both structures through SectionFor and Set. Text writes them back in the same order, and
 * Save puts that text in a file. Every lookup goes through Find, which folds the section and key
 * names the same way. Writes check the names, flatten the value onto one line, and replace an
 * existing key or append a new one. ParseNumber reads the digits, and ParseInteger narrows the
 * result to 32 bits.
 */
#include "ConfigIni.h"

#include "CodePage.h"

#include <QFile>

#include <limits>

namespace {

// Names are decoded as Windows-1252 and case-folded, so "Generale" and "GENERALE" reach the same
// index entry.
QString Folded(QByteArrayView name)
{
    return FromWindows1252(name).toCaseFolded();
}

bool HasLineBreak(QByteArrayView text)
{
    // NUL counts along with CR and LF, as Parse refuses any text holding one.
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

bool IsValidSectionName(QByteArrayView name)
{
    return !name.isEmpty() && !HasLineBreak(name) && !name.contains(']');
}

bool IsValidKeyName(QByteArrayView name)
{
    // A key starting with "[" could read back as a section header. A key holding "=" would be cut
    // short, because Parse splits each line at its first "=".
    return !name.isEmpty() && !HasLineBreak(name) && !name.contains('=') && !name.startsWith('[');
}

QByteArray OnOneLine(QByteArrayView value)
{
    QByteArray line = value.toByteArray();
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return line;
}

std::optional<QByteArrayView> SectionHeaderName(QByteArrayView line)
{
    // Only the outer spaces of the line are trimmed: the name between the brackets keeps its own
    // spaces, and "[]" gives an empty name.
    const QByteArrayView trimmed = line.trimmed();
    if (trimmed.size() < 2 || !trimmed.startsWith('[') || !trimmed.endsWith(']'))
        return std::nullopt;
    return trimmed.sliced(1, trimmed.size() - 2);
}

std::optional<uint32_t> ParseDigits(QByteArrayView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    // A 64-bit accumulator, checked after every digit, catches overflow before it wraps:
    // "4294967296" goes past the 32-bit maximum on its last digit and yields nothing. Any other
    // character, such as a sign, an inner space or a hex letter in base 10, rejects the text.
    uint64_t value = 0;
    for (const char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > std::numeric_limits<uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// The digits behind a hexadecimal prefix ("0x", "0X" or "$"), when the text has one.
std::optional<QByteArrayView> HexDigits(QByteArrayView text)
{
    for (const QByteArrayView prefix : {QByteArrayView("0x"), QByteArrayView("0X"), QByteArrayView("$")}) {
        if (text.startsWith(prefix))
            return text.sliced(prefix.size());
    }
    return std::nullopt;
}

} // namespace

std::optional<int64_t> TConfigIni::ParseNumber(QByteArrayView text)
{
    text = text.trimmed();
    // Hexadecimal takes no sign: "-0x10" falls through to the decimal branch, where "0x10" fails
    // on the "x".
    if (const auto hex = HexDigits(text)) {
        const auto value = ParseDigits(*hex, 16);
        return value ? std::optional<int64_t>(*value) : std::nullopt;
    }
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        text = text.sliced(1);
    const auto magnitude = ParseDigits(text, 10);
    if (!magnitude)
        return std::nullopt;
    // A magnitude of at most 4294967295 fits int64 with either sign, so the negation cannot
    // overflow.
    return negative ? -int64_t(*magnitude) : int64_t(*magnitude);
}

int32_t TConfigIni::ParseInteger(QByteArrayView text)
{
    const std::optional<int64_t> value = ParseNumber(text);
    if (!value)
        return 0;
    // Hexadecimal takes the 32 bits as they are, as an ECU word is written.
    if (HexDigits(text.trimmed()))
        return static_cast<int32_t>(static_cast<uint32_t>(*value));
    // Decimal text outside the int32 range reads as 0, like text that does not parse: "2147483648"
    // gives 0, whereas "0xFFFFFFFF" above gives -1.
    if (*value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(*value);
}

bool TConfigIni::Parse(QByteArrayView text)
{
    Sections.clear();
    SectionIndex.clear();
    // The lambda returns false at the first bad line. The sections filled so far are then dropped
    // below, so a failed parse never leaves a partial configuration.
    const bool valid = [&] {
        if (text.contains('\0'))
            return false;
        TSection* current = nullptr;
        qsizetype pos = 0;
        while (pos < text.size()) {
            qsizetype end = text.indexOf('\n', pos);
            if (end < 0)
                end = text.size();
            QByteArrayView line = text.sliced(pos, end - pos);
            // The position moves past the LF before the CR is stripped. A last line without an LF
            // is handled the same way, and a trailing LF ends the loop without an extra empty
            // line.
            pos = end + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            if (const auto name = SectionHeaderName(line)) {
                current = &SectionFor(*name);
                continue;
            }
            // Lines before the first header are skipped because current is still null. Blank lines
            // are skipped everywhere.
            if (!current || line.trimmed().isEmpty())
                continue;
            const qsizetype equals = line.indexOf('=');
            // A line with no "=" (indexOf gives -1), or one starting with "=" (an empty key),
            // rejects the whole text. Key and value are kept untrimmed.
            if (equals <= 0)
                return false;
            // A key repeated in the file keeps its first value, as a lookup finds the first line.
            Set(*current, line.first(equals), line.sliced(equals + 1), false);
        }
        // An empty text, or one without any header, fails here. Load of an unreadable file calls
        // Parse with empty text, so it also ends with an empty object.
        return current != nullptr;
    }();
    if (!valid) {
        Sections.clear();
        SectionIndex.clear();
    }
    return valid;
}

bool TConfigIni::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Parse({});
        return false;
    }
    return Parse(file.readAll());
}

QByteArray TConfigIni::Text() const
{
    QByteArray text;
    for (const TSection& section : Sections) {
        // No blank line separates sections; names and values appear byte for byte as stored.
        text.append('[').append(section.Name).append("]\r\n");
        for (const TKey& key : section.Keys)
            text.append(key.Name).append('=').append(key.Value).append("\r\n");
    }
    return text;
}

bool TConfigIni::Save(const QString& path) const
{
    const QByteArray text = Text();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write, a failed flush or an error reported on close each gives false.
    if (file.write(text) != text.size() || !file.flush())
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

const TConfigIni::TKey* TConfigIni::Find(QByteArrayView section, QByteArrayView key) const
{
    const auto s = SectionIndex.constFind(Folded(section));
    if (s == SectionIndex.cend())
        return nullptr;
    const TSection& found = Sections[*s];
    const auto k = found.Index.constFind(Folded(key));
    return k == found.Index.cend() ? nullptr : &found.Keys[*k];
}

bool TConfigIni::HasKey(QByteArrayView section, QByteArrayView key) const
{
    return Find(section, key) != nullptr;
}

std::optional<QByteArray> TConfigIni::ReadString(QByteArrayView section, QByteArrayView key) const
{
    const TKey* found = Find(section, key);
    return found ? std::optional(found->Value) : std::nullopt;
}

std::optional<int32_t> TConfigIni::ReadInteger(QByteArrayView section, QByteArrayView key) const
{
    const TKey* found = Find(section, key);
    return found ? std::optional(ParseInteger(found->Value)) : std::nullopt;
}

std::optional<bool> TConfigIni::ReadBool(QByteArrayView section, QByteArrayView key) const
{
    const auto value = ReadInteger(section, key);
    return value ? std::optional(*value != 0) : std::nullopt;
}

TConfigIni::TSection& TConfigIni::SectionFor(QByteArrayView name)
{
    const QString folded = Folded(name);
    const auto found = SectionIndex.constFind(folded);
    if (found != SectionIndex.cend())
        return Sections[*found];
    // The index records the current size, which is exactly where push_back puts the new section.
    // Positions, unlike references, stay valid when the vector reallocates. The returned
    // reference, though, is good only until another new section is added.
    SectionIndex.insert(folded, Sections.size());
    Sections.push_back({name.toByteArray(), {}, {}});
    return Sections.back();
}

void TConfigIni::Set(TSection& section, QByteArrayView key, QByteArrayView value, bool replace)
{
    const QString folded = Folded(key);
    const auto found = section.Index.constFind(folded);
    if (found == section.Index.cend()) {
        section.Index.insert(folded, section.Keys.size());
        section.Keys.push_back({key.toByteArray(), value.toByteArray()});
    } else if (replace) {
        section.Keys[*found].Value = value.toByteArray();
    }
}

bool TConfigIni::WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    // Only the names can be refused; the value is always accepted after OnOneLine turns any CR, LF
    // or NUL into a space.
    if (!IsValidSectionName(section) || !IsValidKeyName(key))
        return false;
    Set(SectionFor(section), key, OnOneLine(value), true);
    return true;
}

bool TConfigIni::WriteInteger(QByteArrayView section, QByteArrayView key, int32_t value)
{
    // QByteArray::number writes plain decimal, which ParseInteger reads back as the same value for
    // every int32.
    return WriteString(section, key, QByteArray::number(value));
}

bool TConfigIni::WriteBool(QByteArrayView section, QByteArrayView key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}
