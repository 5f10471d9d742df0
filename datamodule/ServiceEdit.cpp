/*
 * Implements TServiceEdit's checks and conversions for the service record. A new PIN is typed as
 * decimal digits but stored as those digits read in hexadecimal, one digit per nibble. PinValue,
 * PinMatches and PinHasLetters therefore all work on nibbles. Texts pass through the 8-bit code
 * page on the way in and on the way out.
 */
#include "ServiceEdit.h"

#include "CodePage.h"
#include "GasRegistryData.h"
#include "StreamDati.h"

namespace {

constexpr int MaxPinValue = 0xFFFF;

char16_t HexDigit(int nibble)
{
    return static_cast<char16_t>(nibble < 10 ? '0' + nibble : 'A' + nibble - 10);
}

char16_t Upper(char16_t c)
{
    return c >= 'a' && c <= 'f' ? static_cast<char16_t>(c - 'a' + 'A') : c;
}

bool IsDecimal(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A character the record can carry and a label can show.
bool Printable(QChar c)
{
    // A character that converts to '?' counts as outside the code page unless it is '?' itself.
    return c.isPrint() && (ToWindows1252(c.unicode()) != '?' || c == u'?');
}

} // namespace

bool TServiceEdit::PinMatches(QStringView entered, int storedPin)
{
    const int pin = storedPin & MaxPinValue;
    // An entry shorter than four characters starts as a difference, and its missing characters are
    // compared as 0, so the loop always runs all four digits. Example: stored 0x80AB reads "80AB",
    // which "80ab" matches.
    unsigned difference = entered.size() < PinLength ? 1u : 0u;
    for (int i = 0; i < PinLength; ++i) {
        const char16_t stored = HexDigit((pin >> (4 * (PinLength - 1 - i))) & 0xF);
        const char16_t typed = i < entered.size() ? Upper(entered[i].unicode()) : char16_t(0);
        difference |= static_cast<unsigned>(stored ^ typed);
    }
    return difference == 0;
}

bool TServiceEdit::PinHasLetters(int storedPin)
{
    for (int i = 0; i < PinLength; ++i)
        if (((storedPin >> (4 * i)) & 0xF) > 9)
            return true;
    return false;
}

int TServiceEdit::PinValue(QStringView text)
{
    bool ok = false;
    // Example: "8062" gives 0x8062, 32866, whose nibbles write back as "8062".
    const int value = text.toString().toInt(&ok, 16);
    return ok && value >= 0 && value <= MaxPinValue ? value : 0;
}

TServiceEdit::TNewPin TServiceEdit::CheckNewPin(QStringView pin, QStringView confirmation)
{
    // The confirmation is compared first, then the form, and zero last, so "0000" twice gives
    // Zero.
    if (pin != confirmation)
        return TNewPin::Mismatch;
    if (pin.size() != PinLength || !IsDecimal(pin))
        return TNewPin::NotFourDigits;
    if (PinValue(pin) == 0)
        return TNewPin::Zero;
    return TNewPin::Accepted;
}

QString TServiceEdit::DefaultPin(const TGasRegistryData& settings)
{
    const int value = settings.GetIntegerValue(QLatin1String(DefaultPinSetting));
    // The setting's number is written in decimal and padded to four: 62 becomes "0062", while
    // 12345 gives five digits and is refused by CheckNewPin.
    const QString pin = QStringLiteral("%1").arg(value, PinLength, 10, QLatin1Char('0'));
    return value > 0 && CheckNewPin(pin, pin) == TNewPin::Accepted ? pin : QString();
}

QByteArray TServiceEdit::RecordText(QStringView text)
{
    QString kept;
    for (QChar c : text) {
        // The limit counts kept characters, so dropped ones do not shorten the text.
        if (kept.size() == TextLength)
            break;
        if (c == u'\n' || c == u'\r' || c == u'\t')
            kept += u' ';
        else if (Printable(c))
            kept += c;
    }
    return ToWindows1252(kept);
}

QString TServiceEdit::ShownText(const char* recordText)
{
    // Reading stops at the first zero byte or after 20 bytes, whichever comes first.
    QString shown = FromWindows1252(QByteArrayView(recordText, qstrnlen(recordText, TextLength)));
    for (QChar& c : shown)
        if (!Printable(c))
            c = u' ';
    return shown;
}

void TServiceEdit::WriteRecord(TStreamDati& data, int hours, QStringView pin, QStringView text)
{
    // One byte beyond the text stays zero, and RecordText returns at most 20 one-byte characters,
    // so the copy fits and the text ends in a zero.
    char record[TextLength + 1] = {};
    const QByteArray bytes = RecordText(text);
    std::copy(bytes.begin(), bytes.end(), record);
    data.WriteServiceRecord(hours, PinValue(pin), record);
}
