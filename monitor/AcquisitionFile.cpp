/*
 * Writes and reads the tab-separated acquisition text. Header and Row build the lines the recorder
 * appends, and Row takes its field order from the same layout table the reader uses, so a written
 * row matches the layout number in its header. Read pulls lines through TLineReader, takes the
 * layout number from the first line, skips the column-name line and parses each non-empty row into
 * the per-field columns of TContents; Parse wraps a byte array in a QBuffer to reuse Read.
 * IsIntegerField decides for every field whether it is parsed, stored and written as an integer or
 * as a real, and IntegerOf and RealOf map a field to its member of TAcquisitionRow.
 */
#include "AcquisitionFile.h"

#include "CodePage.h"

#include <QBuffer>
#include <QIODevice>
#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
    using namespace AcquisitionFile;

    // The column names of layout 7, in the same order as its fields in Layouts(); for layout 8
    // SecondBankColumns is appended, matching the six second-bank fields that layout adds.
    const char* const OneBankColumns = "TEMPO\tGIRI\tLAMBDA\tINJ.\tINJ.BNZ\tPRESS.\tT.RID.\tT.MOT.\tMAP\tLIV.\tSLOW\tFAST\tOX";
    const char* const SecondBankColumns = "\tLAMBDA2\tINJ2.\tINJ.BNZ2\tSLOW2\tFAST2\tOX2";
    // The file is read in blocks of this size; only the line being read is kept beyond them.
    constexpr qint64 ReadBlockSize = 64 * 1024;

    // The fields of one layout in file column order.
    struct TLayout
    {
        std::vector<TField> Fields;
    };

    // a is taken by value, so each call extends a copy and v1, v3 and v5 stay intact for the
    // layouts built after them.
    std::vector<TField> Concat(std::vector<TField> a, std::initializer_list<TField> b)
    {
        a.insert(a.end(), b);
        return a;
    }

    // Indexed by layout number minus one. The odd layouts grow from 8 fields (1) to 9 (3), 10 (5)
    // and 13 (7); each even layout is its odd predecessor plus fLambda2, fInj2 and fInjBnz2, and
    // layout 8 also adds fSlow2, fFast2 and fOx2, e.g. layout 4 has 12 fields. The function-local
    // static is built once, on the first call.
    const std::array<TLayout, 8>& Layouts()
    {
        static const std::array<TLayout, 8> layouts = [] {
            const std::vector<TField> v1{fTempo, fGiri, fLambda, fInj, fInjBnz, fPress, fTRid, fTMot};
            const auto v3 = Concat(v1, {fMap});
            const auto v5 = Concat(v3, {fLiv});
            const auto v7 = Concat(v5, {fSlow, fFast, fOx});
            return std::array<TLayout, 8>{{
                {v1},
                {Concat(v1, {fLambda2, fInj2, fInjBnz2})},
                {v3},
                {Concat(v3, {fLambda2, fInj2, fInjBnz2})},
                {v5},
                {Concat(v5, {fLambda2, fInj2, fInjBnz2})},
                {v7},
                {Concat(v7, {fLambda2, fInj2, fInjBnz2, fSlow2, fFast2, fOx2})},
            }};
        }();
        return layouts;
    }

    // Must agree with IntegerOf: every field it accepts has an int member there, and all other
    // fields go through RealOf.
    bool IsIntegerField(TField f) { return f == fTempo || f == fGiri || f == fLiv; }

    // Null for a non-integer field, so callers test IsIntegerField first; RealOf below follows the
    // same rule for the real fields.
    int* IntegerOf(TAcquisitionRow& r, TField f)
    {
        switch (f) {
        case fTempo: return &r.Tempo;
        case fGiri: return &r.Giri;
        case fLiv: return &r.Liv;
        default: return nullptr;
        }
    }

    double* RealOf(TAcquisitionRow& r, TField f)
    {
        switch (f) {
        case fLambda: return &r.Lambda;
        case fInj: return &r.Inj;
        case fInjBnz: return &r.InjBnz;
        case fPress: return &r.Press;
        case fTRid: return &r.TRid;
        case fTMot: return &r.TMot;
        case fMap: return &r.Map;
        case fSlow: return &r.Slow;
        case fFast: return &r.Fast;
        case fOx: return &r.Ox;
        case fLambda2: return &r.Lambda2;
        case fInj2: return &r.Inj2;
        case fInjBnz2: return &r.InjBnz2;
        case fSlow2: return &r.Slow2;
        case fFast2: return &r.Fast2;
        case fOx2: return &r.Ox2;
        default: return nullptr;
        }
    }

    // The same six characters isspace accepts in the C locale, tested directly so the current
    // locale cannot change the split.
    bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

    // Cuts the next run of non-blanks from [p, end).
    bool NextToken(const char*& p, const char* end, const char*& begin, const char*& tokenEnd)
    {
        // Returns false when only blanks remain; otherwise p is left just past the token, so
        // repeated calls walk a line field by field.
        while (p < end && IsBlank(*p))
            ++p;
        if (p == end)
            return false;
        begin = p;
        while (p < end && !IsBlank(*p))
            ++p;
        tokenEnd = p;
        return true;
    }

    // from_chars rejects a leading '+', so it is skipped here. The whole token must be consumed
    // and fit in an int: "12x" and "99999999999" both fail.
    bool ReadInt(const char* begin, const char* end, int& value)
    {
        if (begin < end && *begin == '+')
            ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, value);
        return ec == std::errc() && ptr == end;
    }

    // A single-precision number as the file holds it: finite and within float's range.
    bool ReadReal(const char* begin, const char* end, float& value)
    {
        if (begin < end && *begin == '+')
            ++begin;
        // Parsed as double and then range-checked: "1e39" reads as finite but is above FLT_MAX and
        // refused, and "inf" or "nan" parse but fail isfinite.
        double read = 0;
        const auto [ptr, ec] = std::from_chars(begin, end, read, std::chars_format::general);
        if (ec != std::errc() || ptr != end || !std::isfinite(read) || std::fabs(read) > FLT_MAX)
            return false;
        value = static_cast<float>(read);
        return true;
    }

    // "Ver. <number> <variant>": the second number is the layout.
    bool ReadVariant(QByteArrayView line, int& variant)
    {
        // Example: "Ver. 1 7 real time data..." gives the tokens "1" and "7", so first is 1 and
        // variant is 7.
        if (!line.startsWith("Ver."))
            return false;
        const char* p = line.data() + 4;
        const char* end = line.data() + line.size();
        const char *b = nullptr, *e = nullptr;
        int first = 0;
        if (!NextToken(p, end, b, e))
            return false;
        // The numbers may be followed directly by text, as a scanner reads them.
        auto numberEnd = [](const char* b, const char* e) {
            const char* q = b;
            if (q < e && (*q == '+' || *q == '-'))
                ++q;
            while (q < e && *q >= '0' && *q <= '9')
                ++q;
            return q;
        };
        const char* firstEnd = numberEnd(b, e);
        if (!ReadInt(b, firstEnd, first))
            return false;
        // Resuming right after the digits means text glued to the first number is taken as the
        // start of the second token.
        p = firstEnd;
        if (!NextToken(p, end, b, e))
            return false;
        return ReadInt(b, numberEnd(b, e), variant);
    }

    // Hands out a device's lines one at a time, without their line break, reading the device in
    // blocks: a line stays valid until the next call.
    class TLineReader
    {
    public:
        explicit TLineReader(QIODevice& in) : In(in) {}

        // The search starts at Scanned, so bytes already known to hold no line break are not
        // searched again after each Fill. At end of input a last line without a break is still
        // handed out, then false. Example: "a\r\nb" yields "a", then "b", then false.
        bool Next(QByteArrayView& line)
        {
            for (;;) {
                const qsizetype lf = Buffer.indexOf('\n', Scanned);
                if (lf >= 0) {
                    line = Take(lf, lf + 1);
                    return true;
                }
                if (AtEnd) {
                    if (Start == Buffer.size())
                        return false;
                    line = Take(Buffer.size(), Buffer.size());
                    return true;
                }
                Fill();
            }
        }

    private:
        QByteArrayView Take(qsizetype end, qsizetype next)
        {
            // A trailing CR is cut, so both CR LF and bare LF end a line; next is the first byte
            // after the LF.
            QByteArrayView line(Buffer.constData() + Start, end - Start);
            if (line.endsWith('\r'))
                line.chop(1);
            Start = Scanned = next;
            return line;
        }

        // Drops the lines handed out and appends the next block.
        void Fill()
        {
            // Removing the handed-out bytes moves the buffer's contents, which is why a returned
            // line is valid only until the next call.
            Buffer.remove(0, Start);
            // The kept bytes were already searched without finding a break, so the next search can
            // start at the new block.
            Scanned = Buffer.size();
            Start = 0;
            Buffer.resize(Scanned + ReadBlockSize);
            const qint64 got = In.read(Buffer.data() + Scanned, ReadBlockSize);
            // The buffer is shrunk to the bytes that arrived; a failed read (negative count) is
            // treated as end of input.
            Buffer.resize(Scanned + std::max<qint64>(got, 0));
            AtEnd = got <= 0;
        }

        QIODevice& In;
        QByteArray Buffer;
        qsizetype Start = 0;   // the first byte not handed out
        qsizetype Scanned = 0; // bytes from Start up to here hold no line break
        bool AtEnd = false;
    };

    // The fields of a row line, appended to the columns; false, with the columns partly
    // appended, when one is missing or does not read as a number of its kind.
    bool ReadRow(QByteArrayView line, const std::vector<TField>& fields, TContents& out)
    {
        // Tokens beyond the layout's field count are not looked at.
        const char* p = line.data();
        const char* end = p + line.size();
        for (TField f : fields) {
            const char *b = nullptr, *e = nullptr;
            if (!NextToken(p, end, b, e))
                return false;
            if (IsIntegerField(f)) {
                int value = 0;
                if (!ReadInt(b, e, value))
                    return false;
                out.Columns[f].Append(value);
            } else {
                float value = 0;
                if (!ReadReal(b, e, value))
                    return false;
                out.Columns[f].Append(value);
            }
        }
        return true;
    }

    void AppendField(QByteArray& out, const TAcquisitionRow& r, TField f)
    {
        // The const_cast only lets the shared pointer helpers be reused; the row is read, never
        // written.
        if (IsIntegerField(f))
            out += QByteArray::number(*IntegerOf(const_cast<TAcquisitionRow&>(r), f));
        else
            out += AcquisitionFile::Fixed6(*RealOf(const_cast<TAcquisitionRow&>(r), f));
    }
}

QByteArray AcquisitionFile::Fixed6(double value)
{
    // The largest double printed in fixed notation has 309 integer digits, so with sign, point and
    // six decimals it fits; the fallback text is used only when to_chars reports an error.
    char buffer[400];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return ec == std::errc() ? QByteArray(buffer, ptr - buffer) : QByteArray("0.000000");
}

QByteArray AcquisitionFile::Header(bool twoBanks, const QDateTime& now)
{
    // The stamp is the date and then the time, each in the system locale's long format, passed
    // through ToWindows1252 before joining the 8-bit header.
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ')
                          + locale.toString(now.time(), QLocale::LongFormat);
    // "Ver. 1 " puts the 1 as the first number ReadVariant skips, before the layout number.
    QByteArray out = "Ver. 1 ";
    out += QByteArray::number(twoBanks ? TwoBankVariant : OneBankVariant);
    out += " real time data ECU8302, ";
    out += ToWindows1252(stamp);
    out += "\r\n";
    out += OneBankColumns;
    if (twoBanks)
        out += SecondBankColumns;
    // The column line ends without a break because each row starts with CR LF, so the file never
    // ends with a line break.
    return out;
}

QByteArray AcquisitionFile::Row(const TAcquisitionRow& row, bool twoBanks)
{
    QByteArray out = "\r\n";
    // Layout 7 or 8, i.e. index 6 or 7 of the table.
    const auto& fields = Layouts()[(twoBanks ? TwoBankVariant : OneBankVariant) - 1].Fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += '\t';
        AppendField(out, row, fields[i]);
    }
    return out;
}

AcquisitionFile::TContents::TContents()
{
    // Each column gets its kind from IsIntegerField, so the Append overload ReadRow picks matches
    // the vector Empty and At read.
    for (int f = 0; f < FieldCount; ++f)
        Columns[f] = TColumn(IsIntegerField(static_cast<TField>(f)));
}

double AcquisitionFile::TContents::Value(TField field, size_t row) const
{
    const TColumn& column = Columns[field];
    // A column without values means the layout lacks the field, which reads as 0.
    return column.Empty() ? 0 : column.At(row);
}

TAcquisitionRow AcquisitionFile::TContents::RowAt(size_t row) const
{
    TAcquisitionRow r;
    for (int f = 0; f < FieldCount; ++f) {
        const auto field = static_cast<TField>(f);
        if (IsIntegerField(field))
            *IntegerOf(r, field) = static_cast<int>(Value(field, row));
        else
            *RealOf(r, field) = Value(field, row);
    }
    return r;
}

bool AcquisitionFile::Read(QIODevice& in, TContents& out)
{
    // Reset first so nothing from an earlier file remains in out.
    out = TContents{};
    TLineReader lines(in);
    QByteArrayView line;
    // Keeping the variant between 1 and 8 keeps the Layouts() index below in range.
    if (!lines.Next(line) || !ReadVariant(line, out.Variant) || out.Variant < 1 || out.Variant > 8)
        return false;
    // The line after the header is skipped unread, whatever it holds.
    lines.Next(line); // the column names
    const auto& fields = Layouts()[out.Variant - 1].Fields;
    while (lines.Next(line)) {
        // Blank lines, including one left by a trailing line break, are skipped and not counted.
        if (line.isEmpty())
            continue;
        if (!ReadRow(line, fields, out))
            return false;
        ++out.RowCount;
    }
    // A file with its header but no row is refused.
    return out.RowCount > 0;
}

bool AcquisitionFile::Parse(const QByteArray& bytes, TContents& out)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // Read-only is enough; the data is set before opening.
    return buffer.open(QIODevice::ReadOnly) && Read(buffer, out);
}
