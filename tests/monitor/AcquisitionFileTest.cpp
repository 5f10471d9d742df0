// The acquisition file: the writer's exact bytes, the reader on files of every layout, and the
// reader refusing what it cannot read.
#include "AcquisitionFile.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace
{
    // A missing fixture gives an empty array, so Parse fails and the case is reported instead of
    // aborting the run.
    QByteArray Fixture(int variant)
    {
        QFile file(QStringLiteral(VORNC_MONITOR_TEST_SOURCES "/acquisitions/variant%1.txt").arg(variant));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The values are distinct per field and bank, and several, such as -3.125 and 0.78125, are
    // exact in binary, so written text and read-back values can be compared exactly.
    TAcquisitionRow SampleRow()
    {
        TAcquisitionRow r;
        r.Tempo = 150;
        r.Giri = 2350;
        r.Lambda = 0.45;
        r.Inj = 3.25;
        r.InjBnz = 2.5;
        r.Press = 1.1;
        r.TRid = 60;
        r.TMot = 35;
        r.Map = 0.42;
        r.Liv = 45;
        r.Slow = -3.125;
        r.Fast = 0.78125;
        r.Ox = 0.7;
        r.Lambda2 = 0.55;
        r.Inj2 = 3.5;
        r.InjBnz2 = 2.75;
        r.Slow2 = 3.125;
        r.Fast2 = 0;
        r.Ox2 = 0.65;
        return r;
    }
}

TEST(AcquisitionFileTest, WritesTheHeaderColumnsAndRowsWithAPointWhateverTheLocale)
{
    const QLocale saved;
    // Italian formats numbers with a decimal comma, so this proves the writer uses a point
    // regardless of locale; EXPECT does not stop the test, so the restore at the end always runs.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QDateTime when(QDate(2026, 6, 1), QTime(10, 0, 0));
    const QByteArray one = AcquisitionFile::Header(false, when);
    // The layout number is 7 for one bank and 8 with the second bank.
    EXPECT_TRUE(one.startsWith("Ver. 1 7 real time data ECU8302, "));
    EXPECT_TRUE(one.endsWith("\r\nTEMPO\tGIRI\tLAMBDA\tINJ.\tINJ.BNZ\tPRESS.\tT.RID.\tT.MOT.\tMAP\tLIV.\tSLOW\tFAST\tOX"));
    const QByteArray two = AcquisitionFile::Header(true, when);
    EXPECT_TRUE(two.startsWith("Ver. 1 8 real time data ECU8302, "));
    EXPECT_TRUE(two.endsWith("\tOX\tLAMBDA2\tINJ2.\tINJ.BNZ2\tSLOW2\tFAST2\tOX2"));

    // Each row starts with its own CRLF rather than ending with one; reals carry six decimals,
    // while TEMPO, GIRI and LIV are written as integers.
    EXPECT_EQ(AcquisitionFile::Row(SampleRow(), false),
              "\r\n150\t2350\t0.450000\t3.250000\t2.500000\t1.100000\t60.000000\t35.000000\t0.420000\t45\t-3.125000\t0.781250\t0.700000");
    // A two-bank row has the 13 one-bank fields plus six second-bank fields, 19 in all.
    EXPECT_EQ(AcquisitionFile::Row(SampleRow(), true).split('\t').size(), 19);
    EXPECT_TRUE(AcquisitionFile::Row(SampleRow(), true).endsWith("\t0.550000\t3.500000\t2.750000\t3.125000\t0.000000\t0.650000"));
    QLocale::setDefault(saved);
}

TEST(AcquisitionFileTest, WhatTheWriterWritesTheReaderReadsBack)
{
    for (bool twoBanks : {false, true}) {
        QByteArray file = AcquisitionFile::Header(twoBanks, QDateTime::currentDateTime());
        TAcquisitionRow second = SampleRow();
        second.Tempo = 200;
        second.Giri = 900;
        // The second row differs in TEMPO and GIRI so that row order is checked on reading back.
        file += AcquisitionFile::Row(SampleRow(), twoBanks) + AcquisitionFile::Row(second, twoBanks);
        AcquisitionFile::TContents read;
        ASSERT_TRUE(AcquisitionFile::Parse(file, read)) << twoBanks;
        EXPECT_EQ(read.Variant, twoBanks ? 8 : 7);
        ASSERT_EQ(read.RowCount, 2u);
        EXPECT_EQ(read.RowAt(1).Tempo, 200);
        EXPECT_EQ(read.RowAt(1).Giri, 900);
        EXPECT_EQ(read.RowAt(0).Liv, 45);
        EXPECT_FLOAT_EQ(read.RowAt(0).Slow, -3.125);
        // A one-bank file has no OX2 column, so the read value stays 0.
        EXPECT_FLOAT_EQ(read.RowAt(0).Ox2, twoBanks ? 0.65 : 0);
    }
}

TEST(AcquisitionFileTest, ReadsEveryLayoutAndLeavesTheFieldsItLacksAtZero)
{
    // Odd layouts have one bank and even ones two; MAP appears from layout 3, LIV from 5 and the
    // corrections from 7.
    struct Case { int Variant; bool Map, Level, Corrections, SecondBank; };
    const Case cases[] = {
        {1, false, false, false, false}, {2, false, false, false, true},
        {3, true, false, false, false},  {4, true, false, false, true},
        {5, true, true, false, false},   {6, true, true, false, true},
        {7, true, true, true, false},    {8, true, true, true, true},
    };
    for (const Case& c : cases) {
        AcquisitionFile::TContents read;
        ASSERT_TRUE(AcquisitionFile::Parse(Fixture(c.Variant), read)) << c.Variant;
        EXPECT_EQ(read.Variant, c.Variant);
        ASSERT_EQ(read.RowCount, 2u) << c.Variant;
        const TAcquisitionRow r = read.RowAt(0);
        EXPECT_EQ(read.RowAt(1).Tempo, 1500) << c.Variant;
        EXPECT_EQ(read.RowAt(1).Giri, 2500) << c.Variant;
        EXPECT_FLOAT_EQ(r.TMot, 35) << c.Variant;
        // A field counts as read when its value is non-zero, and as absent when the layout leaves
        // it at 0.
        EXPECT_EQ(r.Map != 0, c.Map) << c.Variant;
        EXPECT_EQ(r.Liv != 0, c.Level) << c.Variant;
        EXPECT_EQ(r.Slow != 0, c.Corrections) << c.Variant;
        EXPECT_EQ(r.Lambda2 != 0, c.SecondBank) << c.Variant;
        EXPECT_EQ(AcquisitionFile::HasSecondBank(c.Variant), c.SecondBank);
    }
}

TEST(AcquisitionFileTest, RefusesWhatItCannotRead)
{
    // head declares layout 7 with a column line, and good is a valid 13-field row with GIRI 2000.
    const QByteArray head = "Ver. 1 7 x\r\nTEMPO\r\n";
    const QByteArray good = "0\t2000\t0.45\t3.2\t2.9\t1.1\t60\t35\t0.4\t45\t-3.1\t0.7\t0.7";
    struct Case { const char* Name; QByteArray Bytes; bool Ok; int Rows; };
    const Case cases[] = {
        {"empty file", "", false, 0},
        {"header without a layout", "Ver. 1\r\nTEMPO\r\n" + good, false, 0},
        {"binary junk", QByteArray("\x00\xff\x13Ver.\x01\x02", 9) + QByteArray(5000, '\xee'), false, 0},
        {"12 fields in a 13-field layout", head + "0\t2000\t0.45\t3.2\t2.9\t1.1\t60\t35\t0.4\t45\t-3.1\t0.7", false, 0},
        {"extra fields are ignored", head + good + "\t9\t9", true, 1},
        {"blank lines are skipped", head + "\r\n" + good + "\r\n\r\n" + good, true, 2},
        {"integer out of range", head + "99999999999\t2000\t0.45\t3.2\t2.9\t1.1\t60\t35\t0.4\t45\t-3.1\t0.7\t0.7", false, 0},
        {"real out of range", head + "0\t2000\t1e300\t3.2\t2.9\t1.1\t60\t35\t0.4\t45\t-3.1\t0.7\t0.7", false, 0},
        {"not a number", head + "0\t2000\tnan\t3.2\t2.9\t1.1\t60\t35\t0.4\t45\t-3.1\t0.7\t0.7", false, 0},
        {"decimal comma", head + "0\t2000\t0,45\t3.2\t2.9\t1.1\t60\t35\t0.4\t45\t-3.1\t0.7\t0.7", false, 0},
        {"a point in an integer field", head + "0\t2000\t0.45\t3.2\t2.9\t1.1\t60\t35\t0.4\t4.5\t-3.1\t0.7\t0.7", false, 0},
        {"a very long line", head + good + "\t" + QByteArray(100000, '7'), true, 1},
        {"a very long bad line", head + QByteArray(100000, '7'), false, 0},
        {"layout 9 with rows", "Ver. 1 9\r\nTEMPO\r\n" + good, false, 0},
        {"layout 9 without rows", "Ver. 1 9\r\nTEMPO", false, 0},
        {"header and columns only", head, false, 0},
        {"header line only", "Ver. 1 7 x", false, 0},
        {"header and blank lines only", head + QByteArray(200000, '\n'), false, 0},
        {"line breaks only", QByteArray(1000, '\n'), false, 0},
        {"a last row without a line break", head + good + "\r\n" + good, true, 2},
        {"a row across the reader's blocks", head + QByteArray(70000, '\n') + good, true, 1},
    };
    for (const Case& c : cases) {
        AcquisitionFile::TContents read;
        EXPECT_EQ(AcquisitionFile::Parse(c.Bytes, read), c.Ok) << c.Name;
        if (c.Ok) {
            EXPECT_EQ(read.RowCount, size_t(c.Rows)) << c.Name;
            // Each accepted case's last row is good, so its GIRI must be 2000.
            EXPECT_EQ(read.RowAt(c.Rows - 1).Giri, 2000) << c.Name;
        }
    }
}
