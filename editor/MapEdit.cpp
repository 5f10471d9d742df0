/*
 * Implements the map editors' arithmetic and text rules as static functions that keep no state.
 * The cell dialog filters keys with FilterKey, reads its entry with ParseInteger or ParseReal, and
 * combines it with a cell through Apply and a clamp. The K map's paste runs ClipboardLines,
 * ClipboardWidth, PasteFields and PasteNumber in that order.
 */
#include "MapEdit.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

double TMapEdit::Apply(int mode, double x, double v)
{
    switch (mode) {
    case Linear:
        return x + v;
    case Percent:
        // Example: x 100 and v -20 give 100 x 0.8 = 80.
        return x * (v * 0.01 + 1);
    default:
        return v;
    }
}

double TMapEdit::Clamp(double value, double low, double high)
{
    // std::clamp returns NaN unchanged, because every comparison with it is false, so NaN has to
    // be caught here first.
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

int TMapEdit::ClampTrunc(double value, int low, int high)
{
    return static_cast<int>(std::trunc(Clamp(value, low, high)));
}

QString TMapEdit::ClipboardText(const std::vector<std::vector<unsigned>>& rows)
{
    QStringList lines;
    for (const std::vector<unsigned>& row : rows) {
        QStringList cells;
        for (unsigned cell : row)
            cells << QString::number(cell);
        lines << cells.join(u'\t');
    }
    return lines.join(QStringLiteral("\r\n"));
}

std::vector<QString> TMapEdit::ClipboardLines(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // Only one empty line is dropped: "a" CR LF CR LF gives "a" and one empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return {lines.begin(), lines.end()};
}

int TMapEdit::ClipboardWidth(const QString& firstLine)
{
    return 1 + static_cast<int>(firstLine.count(u'\t'));
}

std::vector<QString> TMapEdit::PasteFields(const QString& line, int count)
{
    std::vector<QString> fields;
    QString rest = line;
    for (int f = 0; f + 1 < count; ++f) {
        const qsizetype tab = rest.indexOf(u'\t');
        // When no TAB is left, the field is empty and rest is kept for the last field: "5 TAB 6"
        // cut into 4 gives 5, empty, empty, 6.
        if (tab < 0) {
            fields.emplace_back();
            continue;
        }
        fields.push_back(rest.left(tab));
        rest = rest.mid(tab + 1);
    }
    if (count > 0)
        fields.push_back(rest);
    return fields;
}

std::optional<double> TMapEdit::PasteNumber(const QString& field)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    if (!number.match(field).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = field.toDouble(&ok); // C locale: digits only, any length
    return ok ? std::optional<double>(value) : std::nullopt;
}

QChar TMapEdit::FilterKey(QChar key, bool realMode, const QString& text, int selStart, const QString& selected,
                          QChar decimal, QChar thousands)
{
    if (key.isDigit() && key.unicode() < 128)
        return key;
    if (key == QChar(u'\b'))
        return key;
    if (key == u'-') {
        const bool atStart = selStart == 0;
        const bool free = !text.contains(u'-') || selected.contains(u'-');
        // A minus is kept only at caret position 0, and only when no other minus would remain once
        // the selection is replaced.
        return atStart && free ? key : QChar();
    }
    if (key == thousands && thousands != decimal)
        key = decimal;
    if (key == decimal && realMode && (!text.contains(decimal) || selected.contains(decimal)))
        return key;
    return QChar();
}

std::optional<int> TMapEdit::ParseInteger(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> TMapEdit::ParseReal(const QString& text, QChar decimal)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    QString plain = text;
    if (decimal != u'.') {
        if (plain.contains(u'.'))
            return std::nullopt;
        plain.replace(decimal, u'.');
    }
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // isfinite refuses an infinite result even when the conversion reports success.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}
