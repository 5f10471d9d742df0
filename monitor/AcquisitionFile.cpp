#include "AcquisitionFile.h"

#include "CodePage.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
    const char* const OneBankColumns = "TEMPO\tGIRI\tLAMBDA\tINJ.\tINJ.BNZ\tPRESS.\tT.RID.\tT.MOT.\tMAP\tLIV.\tSLOW\tFAST\tOX";
    const char* const SecondBankColumns = "\tLAMBDA2\tINJ2.\tINJ.BNZ2\tSLOW2\tFAST2\tOX2";

    // The fields a layout carries, in file order. Integer fields are marked.
    enum TField { fTempo, fGiri, fLambda, fInj, fInjBnz, fPress, fTRid, fTMot, fMap, fLiv,
                  fSlow, fFast, fOx, fLambda2, fInj2, fInjBnz2, fSlow2, fFast2, fOx2 };

    struct TLayout
    {
        std::vector<TField> Fields;
    };

    std::vector<TField> Concat(std::vector<TField> a, std::initializer_list<TField> b)
    {
        a.insert(a.end(), b);
        return a;
    }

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

    bool IsIntegerField(TField f) { return f == fTempo || f == fGiri || f == fLiv; }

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

    bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

    // Cuts the next run of non-blanks from [p, end).
    bool NextToken(const char*& p, const char* end, const char*& begin, const char*& tokenEnd)
    {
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

    bool ReadInt(const char* begin, const char* end, int& value)
    {
        if (begin < end && *begin == '+')
            ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, value);
        return ec == std::errc() && ptr == end;
    }

    // A single-precision number as the file holds it: finite and within float's range.
    bool ReadReal(const char* begin, const char* end, double& value)
    {
        if (begin < end && *begin == '+')
            ++begin;
        const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
        if (ec != std::errc() || ptr != end || !std::isfinite(value) || std::fabs(value) > FLT_MAX)
            return false;
        value = static_cast<float>(value);
        return true;
    }

    // "Ver. <number> <variant>": the second number is the layout.
    bool ReadVariant(const QByteArray& line, int& variant)
    {
        if (!line.startsWith("Ver."))
            return false;
        const char* p = line.constData() + 4;
        const char* end = line.constData() + line.size();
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
        p = firstEnd;
        if (!NextToken(p, end, b, e))
            return false;
        return ReadInt(b, numberEnd(b, e), variant);
    }

    void AppendField(QByteArray& out, const TAcquisitionRow& r, TField f)
    {
        if (IsIntegerField(f))
            out += QByteArray::number(*IntegerOf(const_cast<TAcquisitionRow&>(r), f));
        else
            out += AcquisitionFile::Fixed6(*RealOf(const_cast<TAcquisitionRow&>(r), f));
    }
}

QByteArray AcquisitionFile::Fixed6(double value)
{
    char buffer[400];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return ec == std::errc() ? QByteArray(buffer, ptr - buffer) : QByteArray("0.000000");
}

QByteArray AcquisitionFile::Header(bool twoBanks, const QDateTime& now)
{
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(now.date(), QLocale::LongFormat) + QLatin1Char(' ')
                          + locale.toString(now.time(), QLocale::LongFormat);
    QByteArray out = "Ver. 1 ";
    out += QByteArray::number(twoBanks ? TwoBankVariant : OneBankVariant);
    out += " real time data ECU8302, ";
    out += ToWindows1252(stamp);
    out += "\r\n";
    out += OneBankColumns;
    if (twoBanks)
        out += SecondBankColumns;
    return out;
}

QByteArray AcquisitionFile::Row(const TAcquisitionRow& row, bool twoBanks)
{
    QByteArray out = "\r\n";
    const auto& fields = Layouts()[(twoBanks ? TwoBankVariant : OneBankVariant) - 1].Fields;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += '\t';
        AppendField(out, row, fields[i]);
    }
    return out;
}

bool AcquisitionFile::Parse(const QByteArray& bytes, TContents& out)
{
    out = TContents{};
    const QList<QByteArray> lines = bytes.split('\n');
    auto lineAt = [&](qsizetype i) {
        QByteArray l = lines[i];
        if (l.endsWith('\r'))
            l.chop(1);
        return l;
    };
    if (lines.isEmpty() || !ReadVariant(lineAt(0), out.Variant))
        return false;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray line = lineAt(i);
        if (line.isEmpty())
            continue;
        if (out.Variant < 1 || out.Variant > 8)
            return false;
        const auto& fields = Layouts()[out.Variant - 1].Fields;
        TAcquisitionRow row;
        const char* p = line.constData();
        const char* end = p + line.size();
        for (TField f : fields) {
            const char *b = nullptr, *e = nullptr;
            if (!NextToken(p, end, b, e))
                return false;
            const bool ok = IsIntegerField(f) ? ReadInt(b, e, *IntegerOf(row, f)) : ReadReal(b, e, *RealOf(row, f));
            if (!ok)
                return false;
        }
        out.Rows.push_back(row);
    }
    return true;
}
