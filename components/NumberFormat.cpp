/*
 * Turns doubles into display text by splitting them into decimal significant digits and a power of
 * ten, rounding those digits as text, then writing them in positional or exponent form with the
 * locale's decimal separator. General and Fixed both go through Decompose and RoundDigits.
 * TryParse and the separator getters read the default QLocale.
 */
#include "NumberFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// A finite non-zero number as significant digits d1 d2 ... and the power of ten of d1.
struct TDecimal
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

TDecimal Decompose(double value)
{
    // The shortest text that reads back as the same double, so that 2.675 rounds as typed.
    char buffer[64];
    // Without a precision, to_chars gives the shortest round-tripping digits: 2.675 yields
    // "2.675e+00", so digits "2675" and exponent 0, and rounding to three digits sees the 5 and
    // gives 2.68.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    TDecimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const std::size_t e = text.find('e');
    for (; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    d.exponent = std::stoi(text.substr(e + 1));
    return d;
}

// Keeps `count` significant digits, rounding half away from zero; count may be 0 or less.
void RoundDigits(TDecimal& d, int count)
{
    if (count >= static_cast<int>(d.digits.size()))
        return;
    if (count < 0) {
        d.digits.clear();
        return;
    }
    // Example: digits "1996" at count 3 see the 6, carry through both nines to "200", and the
    // trailing zeros are stripped to "2" with the exponent unchanged. With count 0, the first
    // digit alone decides between nothing (zero) and "1" one power higher.
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // All nines (or nothing kept): the next power of ten.
            d.digits.assign(1, '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

QString ExponentForm(const TDecimal& d, QChar separator)
{
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += QChar(d.digits[0]);
    if (d.digits.size() > 1)
        text += separator + QString::fromStdString(d.digits.substr(1));
    return text + QStringLiteral("E") + QString::number(d.exponent);
}

// Plain positional text with exactly `decimals` decimals (at least the digits there are).
QString PositionalForm(const TDecimal& d, int decimals, QChar separator)
{
    std::string integer, fraction;
    // Position is the power of ten. For digits "165" at exponent 3, positions 3 down to 0 read
    // indices 0 to 3 and give "1650". For "25" at exponent -2, the integer part is "0" and the
    // fraction runs to the last digit, "025".
    for (int position = std::max(d.exponent, 0); position >= 0; --position) {
        const int index = d.exponent - position;
        integer += index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
    }
    for (int position = -1; position >= -decimals || d.exponent - position < static_cast<int>(d.digits.size()); --position) {
        const int index = d.exponent - position;
        fraction += index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
    }
    QString text = QString::fromStdString(integer);
    if (!fraction.empty())
        text += separator + QString::fromStdString(fraction);
    // Digits rounded away entirely print without a minus sign.
    if (d.negative && !d.digits.empty())
        text.prepend('-');
    return text;
}

} // namespace

QString TNumberFormat::General(double value)
{
    if (!std::isfinite(value))
        return value != value ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    TDecimal d = Decompose(value);
    RoundDigits(d, 15);
    // 0.0001 (exponent -4) stays positional; 0.00001 becomes "1E-5"; 1E15 is the first integer
    // written in exponent form.
    if (d.exponent < -4 || d.exponent >= 15)
        return ExponentForm(d, DecimalSeparator());
    return PositionalForm(d, 0, DecimalSeparator());
}

QString TNumberFormat::Fixed(double value, int digits, int decimals)
{
    digits = std::clamp(digits, 1, 18);
    decimals = std::clamp(decimals, 0, 18);
    if (!std::isfinite(value))
        return General(value);
    if (value == 0)
        return PositionalForm(TDecimal{}, decimals, DecimalSeparator());
    // For small values the count can be zero or less. With 2 decimals, 0.001 gives -3+1+2 = 0, so
    // the 1 rounds away and "0,00" follows in a comma locale; 0.006 rounds up to "0,01".
    TDecimal d = Decompose(value);
    // Decimals cut at the point, but never more significant digits than asked for.
    RoundDigits(d, std::min(digits, d.exponent + 1 + decimals));
    // This is checked after rounding because a carry can add an integer digit: 9999.6 with 4
    // digits and 0 decimals rounds to 10000, five integer digits, and comes out as "1E4".
    if (d.exponent + 1 > digits) {
        TDecimal e = Decompose(value);
        RoundDigits(e, digits);
        return ExponentForm(e, DecimalSeparator());
    }
    return PositionalForm(d, decimals, DecimalSeparator());
}

bool TNumberFormat::TryParse(const QString& text, double& value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double number = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

QChar TNumberFormat::DecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? QChar('.') : separator.front();
}

QChar TNumberFormat::ThousandSeparator()
{
    const QString separator = QLocale().groupSeparator();
    return separator.isEmpty() ? QChar(',') : separator.front();
}
