// Option bits packed into the option words Flag1/Flag2 (parameter 3) and Flag3/Flag4 (parameter
// 192 in the first family, 193 in the second), and the bank count kept in Flag1.
#include "StreamDati.h"

#include "WindowMessage.h"

#include <optional>

namespace {

constexpr int OptionWordsParam = 3;
constexpr int FirstFamilyOptionWords2Param = 192;
constexpr int SecondFamilyOptionWords2Param = 193;
// Highest option number of the first set; options above it have a bit in neither family.
constexpr unsigned LastOption = 35;
// Highest option of the second set: options 0 to 15 are Flag3 bits, and 16 to 21 are Flag4 bits 0
// to 5.
constexpr unsigned LastOption2 = 21;
constexpr unsigned FuelTypeOption = 1;
constexpr unsigned GasCurveOption = 9;
constexpr unsigned ReducerCurveOption = 10;
// Flag1 bit 2 set means a single bank; clear means two.
constexpr int32_t SingleBankBit = 1 << 2;

struct TOptionBit
{
    int Word; // 1: Flag1, 2: Flag2
    int Bit;
};

// Options 0 to 27 in both families; 28 to 35 as the family has them.
constexpr TOptionBit CommonOptions[] = {
    {1, 8},  {1, 1},  {1, 9},  {1, 10}, {1, 11}, {1, 12}, {1, 14}, {1, 15}, {2, 0},  {2, 1},
    {2, 2},  {2, 3},  {1, 3},  {1, 13}, {1, 4},  {2, 4},  {2, 5},  {2, 10}, {1, 6},  {1, 7},
    {2, 7},  {2, 8},  {2, 12}, {2, 13}, {2, 14}, {2, 15}, {2, 11}, {1, 5}};
// Options 28 to 35 of the second family, in order: option 30 is Flag2 bit 6.
constexpr TOptionBit SecondFamilyOptions[] = {{1, 15}, {2, 3}, {2, 6}, {2, 7}, {2, 8}, {2, 9}, {2, 10}, {2, 11}};
constexpr unsigned FirstSecondFamilyOption = 28;
constexpr unsigned FirstFamilyAlias33 = 33;
// The first family has no bit for options 28 to 32 or 35.
constexpr TOptionBit FirstFamilyAliases[] = {{2, 7}, {2, 8}}; // options 33 and 34

// Maps an option number to its word and bit for the given family, and is empty where the family
// lacks the option. For example, option 12 is Flag1 bit 3 in both families. Option 33 is Flag2 bit
// 7 in the first family but Flag2 bit 9 in the second.
std::optional<TOptionBit> OptionBit(unsigned n, bool second)
{
    if (n < FirstSecondFamilyOption)
        return CommonOptions[n];
    if (n > LastOption)
        return std::nullopt;
    if (second)
        return SecondFamilyOptions[n - FirstSecondFamilyOption];
    if (n == FirstFamilyAlias33 || n == FirstFamilyAlias33 + 1)
        return FirstFamilyAliases[n - FirstFamilyAlias33];
    return std::nullopt;
}

// Sets or clears one bit: word 0x0004 with bit 2 turned off gives 0.
int32_t WithBit(int32_t word, int bit, bool on)
{
    return on ? word | (1 << bit) : word & ~(1 << bit);
}

} // namespace

// An option the family lacks reads as false.
bool TStreamDati::GetOptionFlag(unsigned n) const
{
    const auto option = OptionBit(n, SecondFamily != 0);
    if (!option)
        return false;
    const int32_t word = option->Word == 1 ? Flag1 : Flag2;
    return (word >> option->Bit) & 1;
}

void TStreamDati::SetOptionFlag(unsigned n, bool on)
{
    const auto option = OptionBit(n, SecondFamily != 0);
    if (!option && n <= LastOption)
        return; // an option of the other family: nothing to write
    // The fuel-type message carries the option's value from before the change.
    if (n == FuelTypeOption)
        PostWindowMessage(MainWindow, WM_ECU_STATUS, GetOptionFlag(FuelTypeOption), esFuelType);
    // The curve options are read before the write, so the checks below can tell whether the write
    // really flipped them.
    const bool gasCurveBefore = GetOptionFlag(GasCurveOption);
    const bool reducerCurveBefore = GetOptionFlag(ReducerCurveOption);
    int32_t words[2] = {Flag1, Flag2};
    if (option)
        words[option->Word - 1] = WithBit(words[option->Word - 1], option->Bit, on);
    int32_t stored[2] = {Flag1, Flag2};
    // Both words go to parameter 3 together. On a failed write Flag1 and Flag2 keep their values;
    // otherwise they take what stored holds after the call.
    if (!WriteArrayThrough(stored, 2, Spec(OptionWordsParam, psWord), words, TMark::Ack))
        return;
    Flag1 = stored[0];
    Flag2 = stored[1];
    // A curve option re-encodes its temperatures only when it really changed: re-encoding through
    // an unchanged curve would shift them by the conversion's truncation.
    if (n == GasCurveOption && GetOptionFlag(GasCurveOption) != gasCurveBefore)
        ReencodeGasTemperatures();
    if (n == ReducerCurveOption && GetOptionFlag(ReducerCurveOption) != reducerCurveBefore)
        ReencodeReducerTemperatures(GetOptionFlag(ReducerCurveOption));
}

// Flag3 holds options 0 to 15 and Flag4 options 16 to 21 at bits 0 to 5, so option 18 is Flag4 bit
// 2; options above 21 read false.
bool TStreamDati::GetOptionFlag2(unsigned n) const
{
    if (n < 16)
        return (Flag3 >> n) & 1;
    if (n <= LastOption2)
        return (Flag4 >> (n - 16)) & 1;
    return false;
}

void TStreamDati::SetOptionFlag2(unsigned n, bool on)
{
    int32_t words[2] = {Flag3, Flag4};
    if (n < 16)
        words[0] = WithBit(words[0], static_cast<int>(n), on);
    else if (n <= LastOption2)
        words[1] = WithBit(words[1], static_cast<int>(n - 16), on);
    const int param = SecondFamily ? SecondFamilyOptionWords2Param : FirstFamilyOptionWords2Param;
    // Flag3 and Flag4 change only after a successful write-through, taking what stored then holds.
    int32_t stored[2] = {Flag3, Flag4};
    if (!WriteArrayThrough(stored, 2, Spec(param, psWord), words, TMark::Ack))
        return;
    Flag3 = stored[0];
    Flag4 = stored[1];
}

// Reads both words of parameter 3, or of the family's second parameter when secondSet is true. The
// cached pair is replaced only when the read succeeds.
bool TStreamDati::ReadOptionWordsFromEcu(bool secondSet)
{
    const int param = !secondSet ? OptionWordsParam
                                 : SecondFamily ? SecondFamilyOptionWords2Param : FirstFamilyOptionWords2Param;
    int32_t words[2] = {};
    if (!ReadArrayFromEcu(Spec(param, psWord), words, 2))
        return false;
    (secondSet ? Flag3 : Flag1) = words[0];
    (secondSet ? Flag4 : Flag2) = words[1];
    return true;
}

int TStreamDati::GetBankCount() const
{
    // A Flag1 of zero counts as two banks.
    return Flag1 & SingleBankBit ? 1 : 2;
}

void TStreamDati::SetBankCount(int banks)
{
    // Any count other than 2 sets the single-bank bit, so 0, 1 and 3 all mean one bank; Flag2 is
    // sent unchanged.
    const int32_t words[2] = {banks == 2 ? Flag1 & ~SingleBankBit : Flag1 | SingleBankBit, Flag2};
    int32_t stored[2] = {Flag1, Flag2};
    if (!WriteArrayThrough(stored, 2, Spec(OptionWordsParam, psWord), words, TMark::Ack))
        return;
    Flag1 = stored[0];
    Flag2 = stored[1];
}

bool TStreamDati::HasSecondBank() const
{
    // Agrees with GetBankCount: true exactly when the single-bank bit is clear.
    return !(Flag1 & SingleBankBit);
}
