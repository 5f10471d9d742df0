// The diagnosis window's rules as tables: which injector positions a cylinder count shows, the
// injector words in injector-number order, and the running times.
#include "FormDiagnosi.h"

#include <gtest/gtest.h>

namespace {

// Positions in the order A, B, C, D, E, F, G, H, I, L.
struct TCylinderCase
{
    int Cylinders;
    const char* Shown;
};

TEST(DiagnosisPositions, ShownByTheCylinderCount)
{
    const TCylinderCase cases[] = {{1, ""},           {2, ""},           {3, "ABC"},        {4, "ABCD"},
                                   {5, "ABCEF"},      {6, "ABCEFG"},     {7, "ABCEFG"},     {8, "ABCDEFGH"},
                                   {9, "ABCDEFGH"},   {10, "ABCDEFGHIL"}, {12, "ABCDEFGHIL"}};
    for (const TCylinderCase& c : cases) {
        std::string shown;
        for (int x = 0; x < TFormDiagnosi::Positions; ++x)
            if (TFormDiagnosi::PositionVisible(x, c.Cylinders))
                shown += TFormDiagnosi::PositionTable[static_cast<size_t>(x)].Suffix;
        EXPECT_EQ(shown, c.Shown) << c.Cylinders << " cylinders";
    }
}

TEST(DiagnosisPositions, BanksCaptionTheirFivePositionsAToE)
{
    std::string bank1;
    std::string bank2;
    for (const TFormDiagnosi::TPosition& p : TFormDiagnosi::PositionTable)
        (p.Bank == 1 ? bank1 : bank2) += std::string{p.Suffix, p.Caption, ' '};
    EXPECT_EQ(bank1, "AA BB CC DD IE ");
    EXPECT_EQ(bank2, "EA FB GC HD LE ");
}

struct TNumberCase
{
    int Cylinders;
    int Word;
    int Bits;
    const char* Numbers;
};

TEST(DiagnosisInjectorNumbers, ReorderTheWordByCylinderCount)
{
    const TNumberCase cases[] = {
        {4, 0x0F, 0x0F, "1, 2, 3, 4"},
        {4, 0x3F0, 0xF0, "5, 6, 7, 8"}, // only the low byte counts
        {3, 0x105, 0x05, "1, 3"},
        {8, 0xFF, 0xFF, "1, 2, 3, 4, 5, 6, 7, 8"},
        {5, 0x17, 0x0F, "1, 2, 3, 4"},       // bank 2 A (0x10) is injector 4
        {6, 0x70, 0x38, "4, 5, 6"},
        {6, 0x08, 0x00, ""},                 // position D is no injector of six cylinders
        {10, 0x110, 0x30, "5, 6"},           // bank 1 E and bank 2 A
        {10, 0x20F, 0x20F, "1, 2, 3, 4, 10"},
        {10, 0xF0, 0x1E0, "6, 7, 8, 9"},
        {7, 0xFF, 0x00, ""},
        {2, 0x03, 0x00, ""},
    };
    for (const TNumberCase& c : cases) {
        const int bits = TFormDiagnosi::InjectorNumberBits(c.Word, c.Cylinders);
        EXPECT_EQ(bits, c.Bits) << c.Cylinders << " cylinders, word " << c.Word;
        EXPECT_EQ(TFormDiagnosi::InjectorNumbers(bits).toStdString(), c.Numbers) << c.Cylinders << ", " << c.Word;
    }
}

TEST(DiagnosisRunningTimes, HoursAndTwoDigitMinutes)
{
    const std::pair<unsigned, const char*> cases[] = {
        {0, "0:00"}, {59, "0:59"}, {60, "1:00"}, {125, "2:05"}, {600, "10:00"}, {1310700, "21845:00"}};
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(TFormDiagnosi::RunningTimeText(minutes).toStdString(), text) << minutes;
}

} // namespace
