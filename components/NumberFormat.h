// Numbers as the user sees them: the general and the fixed text forms with the locale's decimal
// separator, and the reading of typed numbers. Files and the wire never use this.
#pragma once

#include <QChar>
#include <QString>

class TNumberFormat
{
public:
    // Shortest text of at most 15 significant digits: "1650", "0,25", "1E-5" (exponent form
    // below 0.0001 and from 1E15 on).
    static QString General(double value);

    // "Digits and decimals": the value rounded to at most `digits` significant digits and
    // `decimals` decimals, always written with exactly `decimals` decimals ("2,50"); a value
    // with more integer digits than `digits` falls back on the exponent form.
    static QString Fixed(double value, int digits, int decimals);

    // The text as a number in the user's format, no thousands separators; false when it is none.
    static bool TryParse(const QString& text, double& value);

    static QChar DecimalSeparator();
    static QChar ThousandSeparator();
};
