// The arithmetic of the map editors, apart from any window: the three ways a typed value changes a
// cell, the clamping of the result, the K map's clipboard text and the cell dialog's entry rules.
#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <vector>

class TMapEdit
{
public:
    // The modes of the cell dialog, by the index of its radio group.
    enum TMode : int { Absolute = 0, Linear = 1, Percent = 2 };

    // The new value of a cell holding x for the typed value v: Absolute v, Linear x + v,
    // Percent x x (1 + v / 100), in floating point (callers take magnitudes and limits).
    static double Apply(int mode, double x, double v);
    // A result limited to low..high in floating point first, then truncated toward zero, so that
    // no out-of-range double is ever converted to an integer; NaN gives low.
    static int ClampTrunc(double value, int low, int high);
    static double Clamp(double value, double low, double high);

    // ---- The K map's clipboard text: one line per row, cells as unsigned decimals separated by
    // one TAB, CR LF between lines and none after the last.
    static QString ClipboardText(const std::vector<std::vector<unsigned>>& rows);
    // The lines of a pasted text; a final line break adds no empty line. CR LF, LF and CR all end
    // a line (a text editor of this system writes LF).
    static std::vector<QString> ClipboardLines(const QString& text);
    // The width of a pasted block: 1 + the TABs of its first line.
    static int ClipboardWidth(const QString& firstLine);
    // A line cut into count fields: each field but the last up to the next TAB (empty once no TAB
    // is left), the last all that is left.
    static std::vector<QString> PasteFields(const QString& line, int count);
    // The number of a pasted field: an optional sign and decimal digits, nothing else (no blanks);
    // any length, as a double, so a huge field still clamps to the cell's limit.
    static std::optional<double> PasteNumber(const QString& field);

    // ---- The cell dialog's entry
    // The character the entry gets for a typed one, or a null QChar when it is dropped. selStart
    // is the caret (the start of the selection), selected the selected text.
    static QChar FilterKey(QChar key, bool realMode, const QString& text, int selStart, const QString& selected,
                           QChar decimal, QChar thousands);
    // The entry's text as an integer; no number (empty, a lone sign, beyond 32 bits) is nullopt.
    static std::optional<int> ParseInteger(const QString& text);
    // The entry's text as a real with the given decimal separator; nullopt when it is no number.
    static std::optional<double> ParseReal(const QString& text, QChar decimal);
};
