// The acquisition file: a tab-separated text of the live values, one row per tick. The writer
// makes the two layouts the live view records (one bank, two banks); the reader knows those and
// the six older layouts, and refuses a file it cannot read instead of guessing.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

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

    struct TContents
    {
        int Variant = 0;
        std::vector<TAcquisitionRow> Rows;
    };
    // Reads a whole file's bytes. False for a header without its layout number, a layout outside
    // 1 to 8 once a row follows, or a row whose fields do not all read as numbers of their kind.
    bool Parse(const QByteArray& bytes, TContents& out);
}
