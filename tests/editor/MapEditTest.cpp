// The map editors' arithmetic as tables: each grid's modes with their limits (overflowing inputs
// included), the K map's clipboard text both ways, and the cell dialog's key filter and entry
// conversion in an Italian and an English notation.
#include "MapEdit.h"
#include "MapGridRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Short aliases for the editor's three modes, so each table row fits on one line.
enum : int { Abs = TMapEdit::Absolute, Lin = TMapEdit::Linear, Pct = TMapEdit::Percent };

// One K-map cell edit: the mode, the cell's current value, the number typed and the byte expected
// to be stored.
struct TKCellCase
{
    int Mode;
    int Cell;
    int Typed;
    int Stored;
};

// Worked rows: Lin 200 + 100 = 300 stores 255; Pct 99 + 10% = 108.9 stores 108, so the fraction is
// truncated; Lin 10 − 20 = −10 stores 0.
const TKCellCase KCellCases[] = {
    {Lin, 10, -20, 0},       {Lin, 200, 100, 255},     {Pct, 77, -100, 0},     {Pct, 99, 10, 108},
    {Abs, 50, -30, 30},      {Abs, 50, 300, 255},      {Lin, 100, 2147483647, 255},
    {Lin, 100, -2147483647 - 1, 0}, {Pct, 200, 2147483647, 255}, {Pct, 200, -2147483647 - 1, 0},
    {Abs, 0, -2147483647 - 1, 255},
};

} // namespace

// The rows with 2147483647 and its negative pass only if the sum is formed outside int: 100 +
// 2147483647 stores 255 instead of wrapping to a negative value.
TEST(MapEdit, KMapCellModesClampInFloatingPointFirst)
{
    for (const TKCellCase& c : KCellCases)
        EXPECT_EQ(TKMapRules::NewCell(c.Mode, c.Cell, c.Typed), c.Stored)
            << c.Mode << " " << c.Cell << " " << c.Typed;
}

// The other grids' arithmetic is Apply and ClampTrunc with their own limits.
TEST(MapEdit, OtherGridsLimitTheirResults)
{
    // A grid's own limits go in each row, because these grids share Apply and ClampTrunc instead
    // of a K-map rule.
    struct TCase
    {
        const char* Grid;
        int Mode;
        double Cell;
        double Typed;
        int Low;
        int High;
        int Stored;
    };
    // Worked: 150 + 10% = 165 fits 0..200; SplitFuel Pct 7 + 10% = 7.7 truncates to 7; Lin 20 + 10
    // = 30 is held at 25.
    const TCase cases[] = {
        {"TempCorrectionPercent", Pct, 150, 10, 0, 200, 165},
        {"TempCorrectionLinearHuge", Lin, 150, 1e12, 0, 200, 200},
        {"TempCorrectionPercentBelow", Pct, 150, -300, 0, 200, 0},
        {"SplitFuelLinear", Lin, 20, 10, 0, 25, 25},
        {"SplitFuelPercentTruncates", Pct, 7, 10, 0, 25, 7},
        {"SplitFuelAbsoluteNegative", Abs, 7, -3, 0, 25, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TMapEdit::ClampTrunc(TMapEdit::Apply(c.Mode, c.Cell, c.Typed), c.Low, c.High), c.Stored) << c.Grid;
    // A NaN result stores 0 with limits 0..255, not an arbitrary value.
    EXPECT_EQ(TMapEdit::ClampTrunc(std::numeric_limits<double>::quiet_NaN(), 0, 255), 0);
    // Apply itself keeps fractions: 0.5 + 10% stays 0.55, so only ClampTrunc drops them.
    EXPECT_DOUBLE_EQ(TMapEdit::Apply(Pct, 0.5, 10), 0.55); // real thresholds are not truncated
}

// Cells are joined by tabs and rows by CR LF, and nothing follows the last row, so a single cell
// copies as just "7".
TEST(MapEdit, ClipboardTextIsTabsAndCrLfWithoutAFinalBreak)
{
    EXPECT_EQ(TMapEdit::ClipboardText({{100, 101, 102}, {110, 111, 112}}),
              QStringLiteral("100\t101\t102\r\n110\t111\t112"));
    EXPECT_EQ(TMapEdit::ClipboardText({{7}}), QStringLiteral("7"));
}

TEST(MapEdit, PastedTextIsCutIntoLinesAndFields)
{
    struct TCase
    {
        QString Text;
        std::vector<QString> Lines;
    };
    // A closing CR LF adds no empty last line, a bare LF also splits lines, and empty text gives
    // no lines.
    const TCase lines[] = {
        {QStringLiteral("1\t2\r\n3\t4\r\n"), {QStringLiteral("1\t2"), QStringLiteral("3\t4")}},
        {QStringLiteral("1\n2"), {QStringLiteral("1"), QStringLiteral("2")}},
        {QString(), {}},
    };
    for (const TCase& c : lines)
        EXPECT_EQ(TMapEdit::ClipboardLines(c.Text), c.Lines) << c.Text.toStdString();
    // Empty fields count toward the width: "1\t\t3" is 3 wide.
    EXPECT_EQ(TMapEdit::ClipboardWidth(QStringLiteral("1\t\t3")), 3);

    using F = std::vector<QString>;
    // Extra fields stay together in the last one, so "3\t4" is not split.
    EXPECT_EQ(TMapEdit::PasteFields(QStringLiteral("1\t2\t3\t4"), 3), (F{"1", "2", "3\t4"}));
    // Too few fields are padded with empty strings on the left, which puts "1" in the last place.
    EXPECT_EQ(TMapEdit::PasteFields(QStringLiteral("1"), 3), (F{"", "", "1"}));

    struct TNumberCase
    {
        const char* Field;
        std::optional<double> Number;
    };
    // A trailing space or a letter makes a field no number; 99999999999 is read as a double beyond
    // the int range.
    const TNumberCase numbers[] = {{"42", 42},       {"-5", -5},         {"", std::nullopt},
                                   {"4a", std::nullopt}, {"42 ", std::nullopt}, {"99999999999", 99999999999.0}};
    for (const TNumberCase& c : numbers)
        EXPECT_EQ(TMapEdit::PasteNumber(QString::fromLatin1(c.Field)), c.Number) << c.Field;
    EXPECT_EQ(TMapEdit::ClampTrunc(*TMapEdit::PasteNumber(QStringLiteral("99999999999")), 0, 255), 255);
}

namespace {

// Italian and English hold the key the filter returns for each notation; 0 means the key is
// dropped.
struct TKeyCase
{
    const char* Name;
    char16_t Key;
    bool Real;
    const char* Text;
    int SelStart;
    const char* Selected;
    char16_t Italian; // result with decimal ',' and thousands '.'; 0 dropped
    char16_t English; // result with decimal '.' and thousands ','
};

// A minus is kept only at position 0 when none is there, unless the selection replaces the old
// one; in a real field either '.' or ',' becomes the notation's decimal separator, and a second
// one is dropped only if it would repeat that decimal separator.
const TKeyCase KeyCases[] = {
    {"Digit", u'7', false, "12", 2, "", u'7', u'7'},
    {"Backspace", u'\b', false, "12", 2, "", u'\b', u'\b'},
    {"Letter", u'a', true, "12", 2, "", 0, 0},
    {"MinusAtStart", u'-', false, "12", 0, "", u'-', u'-'},
    {"MinusAfterFirst", u'-', false, "12", 1, "", 0, 0},
    {"SecondMinus", u'-', false, "-12", 0, "", 0, 0},
    {"MinusReplacingMinus", u'-', false, "-5", 0, "-5", u'-', u'-'},
    {"PointInReal", u'.', true, "1", 1, "", u',', u'.'},
    {"CommaInReal", u',', true, "1", 1, "", u',', u'.'},
    {"PointInInteger", u'.', false, "1", 1, "", 0, 0},
    {"SecondSeparator", u',', true, "1,5", 3, "", 0, u'.'}, // no decimal point in English
    {"SecondPoint", u'.', true, "1.5", 3, "", u',', 0},
    {"SeparatorReplacingSeparator", u',', true, "1,5", 0, "1,5", u',', u'.'},
};

} // namespace

TEST(MapEdit, KeyFilterInItalianAndEnglishNotation)
{
    for (const TKeyCase& c : KeyCases) {
        const QString text = QString::fromLatin1(c.Text);
        const QString selected = QString::fromLatin1(c.Selected);
        // The last two arguments are the decimal separator, then the thousands separator.
        EXPECT_EQ(TMapEdit::FilterKey(QChar(c.Key), c.Real, text, c.SelStart, selected, u',', u'.'), QChar(c.Italian))
            << c.Name << " Italian";
        EXPECT_EQ(TMapEdit::FilterKey(QChar(c.Key), c.Real, text, c.SelStart, selected, u'.', u','), QChar(c.English))
            << c.Name << " English";
    }
}

// ParseInteger accepts −2147483648 and rejects a bare "-" and anything outside int. ParseReal
// rejects "1.5" when ',' is the decimal separator.
TEST(MapEdit, EntryThatIsNoNumberGivesNothing)
{
    EXPECT_EQ(TMapEdit::ParseInteger(QStringLiteral("37")), 37);
    EXPECT_EQ(TMapEdit::ParseInteger(QStringLiteral("-2147483648")), -2147483647 - 1);
    for (const char* none : {"", "-", "9999999999", "-9999999999"})
        EXPECT_EQ(TMapEdit::ParseInteger(QString::fromLatin1(none)), std::nullopt) << none;
    EXPECT_EQ(TMapEdit::ParseReal(QStringLiteral("0,45"), u','), 0.45);
    EXPECT_EQ(TMapEdit::ParseReal(QStringLiteral("2.5"), u'.'), 2.5);
    for (const char* none : {"", "-", ",", "1.5"})
        EXPECT_EQ(TMapEdit::ParseReal(QString::fromLatin1(none), u','), std::nullopt) << none;
}
