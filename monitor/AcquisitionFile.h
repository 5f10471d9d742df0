// The acquisition file: a tab-separated text of the live values, one row per tick. The writer
// makes the two layouts the live view records (one bank, two banks); the reader knows those and
// the six older layouts, and refuses a file it cannot read instead of guessing.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class QIODevice;

// One row, every field of the widest layout; a field the file's layout lacks stays 0.
struct TAcquisitionRow
{
    int Tempo = 0; // ms since the recording started
    int Giri = 0;
    double Lambda = 0, Inj = 0, InjBnz = 0, Press = 0, TRid = 0, TMot = 0, Map = 0;
    int Liv = 0;
    double Slow = 0, Fast = 0, Ox = 0;
    double Lambda2 = 0, Inj2 = 0, InjBnz2 = 0, Slow2 = 0, Fast2 = 0, Ox2 = 0;
};

namespace AcquisitionFile
{
    constexpr int OneBankVariant = 7;
    constexpr int TwoBankVariant = 8;

    // Whether a layout carries the second bank (even layouts do).
    constexpr bool HasSecondBank(int variant) { return variant % 2 == 0; }

    // The header line (with its CR LF) and the column line (without a line break), in 8-bit text.
    QByteArray Header(bool twoBanks, const QDateTime& now);
    // One row: CR LF and the values of the layout, tab-separated, decimals with a point.
    QByteArray Row(const TAcquisitionRow& row, bool twoBanks);
    // A value as "%f" prints it in the C locale: six decimals and a point.
    QByteArray Fixed6(double value);

    // The fields of the widest layout, in file order.
    enum TField { fTempo, fGiri, fLambda, fInj, fInjBnz, fPress, fTRid, fTMot, fMap, fLiv,
                  fSlow, fFast, fOx, fLambda2, fInj2, fInjBnz2, fSlow2, fFast2, fOx2, FieldCount };

    // One field's values in row order: integer fields exactly, decimals in the single precision
    // the file has them in.
    class TColumn
    {
    public:
        explicit TColumn(bool integer = false) : Integer(integer) {}
        bool Empty() const { return Integer ? Integers.empty() : Reals.empty(); }
        double At(size_t row) const { return Integer ? Integers[row] : Reals[row]; }
        void Append(int value) { Integers.push_back(value); }
        void Append(float value) { Reals.push_back(value); }

    private:
        bool Integer;
        std::vector<int32_t> Integers;
        std::vector<float> Reals;
    };

    // A file's values, stored flat per field; a field the file's layout lacks has no values.
    struct TContents
    {
        int Variant = 0;
        size_t RowCount = 0;
        std::array<TColumn, FieldCount> Columns; // each of its field's kind

        TContents();

        // The value of a field in a row; 0 for a field the layout lacks.
        double Value(TField field, size_t row) const;
        // A whole row, as the writer takes it.
        TAcquisitionRow RowAt(size_t row) const;
    };

    // Reads a file from its device, line by line. False for a header without its layout number,
    // a layout outside 1 to 8, a row whose fields do not all read as numbers of their kind, or a
    // file without a single row.
    bool Read(QIODevice& in, TContents& out);
    // The same, on a whole file's bytes.
    bool Parse(const QByteArray& bytes, TContents& out);
}
