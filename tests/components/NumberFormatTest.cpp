/*
 * Checks how TNumberFormat writes doubles as text in its general and fixed forms, uses the default
 * locale's separators, and parses text back only when the whole string is a finite number. The
 * fixture switches the default locale to C before each test and restores the one it found
 * afterwards, so expected strings use '.' and no test leaks its locale into the next. Each
 * table-driven test streams the failing case's inputs into the assertion message.
 */
#include "NumberFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class NumberFormatTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the switch so TearDown can put back whatever default the process had.
        Original = QLocale();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(Original); }

    QLocale Original;
};

struct TGeneralCase
{
    double value;
    const char* text;
};

TEST_F(NumberFormatTest, GeneralFormIsShortestUpToFifteenDigits)
{
    // The cases cover the sign of zero, binary noise, the switch to exponent form between 0.0001
    // and 0.00001 and again at 1E15, and rounding that carries into a new power of ten.
    const TGeneralCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1650, "1650"},
        {-0.25, "-0.25"},
        {0.1 + 0.2, "0.3"},            // rounding noise beyond 15 digits disappears
        {4.8, "4.8"},
        {0.0001, "0.0001"},            // smallest value still written out
        {0.00001, "1E-5"},             // from here on the exponent form
        {0.000015, "1.5E-5"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {999999999999999.9, "1E15"},   // carried into the next power
        {2.675, "2.675"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNumberFormat::General(c.value).toStdString(), c.text) << c.value;
}

struct TFixedCase
{
    double value;
    // digits counts significant digits; decimals is the number of places written after the
    // separator.
    int digits;
    int decimals;
    const char* text;
};

TEST_F(NumberFormatTest, FixedFormKeepsDigitsAndDecimals)
{
    // Trace: 9.996 rounded to 3 significant digits is 10.0, then padded to "10.00"; 12345 needs
    // five integer digits, more than the 3 asked, so it is written in exponent form.
    const TFixedCase cases[] = {
        {2.5, 3, 2, "2.50"},
        {2.675, 3, 2, "2.68"},     // half away from zero on the decimal as written
        {0.125, 3, 2, "0.13"},
        {-0.125, 3, 2, "-0.13"},
        {123.456, 4, 2, "123.50"}, // four significant digits, padded to two decimals
        {12.3456, 8, 1, "12.3"},
        {9.996, 3, 2, "10.00"},
        {-0.001, 4, 2, "0.00"},    // no negative zero
        {0.005, 4, 2, "0.01"},
        {0, 3, 2, "0.00"},
        {12345, 3, 2, "1.23E4"},   // more integer digits than asked: exponent form
        {42, 8, 0, "42"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNumberFormat::Fixed(c.value, c.digits, c.decimals).toStdString(), c.text)
            << c.value << " " << c.digits << " " << c.decimals;
}

TEST_F(NumberFormatTest, UsesTheLocaleDecimalSeparator)
{
    // Italian swaps the roles: a comma for decimals and a dot for thousands.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(TNumberFormat::General(4.8), QStringLiteral("4,8"));
    EXPECT_EQ(TNumberFormat::Fixed(2.5, 3, 2), QStringLiteral("2,50"));
    EXPECT_EQ(TNumberFormat::DecimalSeparator(), QChar(','));
    EXPECT_EQ(TNumberFormat::ThousandSeparator(), QChar('.'));
    double value = 0;
    EXPECT_TRUE(TNumberFormat::TryParse(QStringLiteral("4,8"), value));
    EXPECT_DOUBLE_EQ(value, 4.8);
    EXPECT_FALSE(TNumberFormat::TryParse(QStringLiteral("1.000"), value)) << "thousands separators are no number";
}

TEST_F(NumberFormatTest, ParsesOnlyWholeFiniteNumbers)
{
    struct TCase
    {
        const char* text;
        bool ok;
        double value;
    };
    // Spaces around the number are accepted, while an empty string, a lone sign, trailing letters,
    // a thousands separator or "inf" all fail.
    const TCase cases[] = {
        {"12.5", true, 12.5}, {"-3", true, -3}, {"1E-5", true, 1e-5}, {" 7 ", true, 7},
        {"", false, 0}, {"-", false, 0}, {"12a", false, 0}, {"1,000", false, 0}, {"inf", false, 0},
    };
    for (const auto& c : cases) {
        // A sentinel; the parsed value is compared only for cases expected to succeed.
        double value = -99;
        EXPECT_EQ(TNumberFormat::TryParse(QString::fromLatin1(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
}

} // namespace
