// The diagnosis error and enable words and the diagnosis action table; each family keeps them
// under its own parameter numbers.
#include "StreamDati.h"

namespace {

// Each family stores the error words, enable words and action table under its own parameter, and
// every method below picks the parameter from SecondFamily.
constexpr int FirstFamilyErrorParam = 29;
constexpr int SecondFamilyErrorParam = 57;
constexpr int FirstFamilyEnableParam = 28;
constexpr int SecondFamilyEnableParam = 58;
constexpr int FirstFamilyActionParam = 31;
constexpr int SecondFamilyActionParam = 49;
constexpr unsigned DiagnosisWords = 5;
// The 3×3 action table lies row-major in Azione: row 1, column 2 is element 5.
constexpr unsigned ActionSide = 3;
constexpr int ErrorWordsKind = 1;
constexpr int EnableWordsKind = 2;

} // namespace

int TStreamDati::GetDiagnosisWord(unsigned i, int kind)
{
    if (i >= DiagnosisWords)
        return 0;
    // Error words are read from the ECU on every call, and the cached word is returned whatever
    // that read gave. Enable words come from the cache alone. An index of 5 or more, or an unknown
    // kind, gives 0.
    if (kind == ErrorWordsKind) {
        ReadErrorWords();
        return ErrorWords[i];
    }
    return kind == EnableWordsKind ? Abilitazione[i] : 0;
}

bool TStreamDati::ReadErrorWords()
{
    const int param = SecondFamily ? SecondFamilyErrorParam : FirstFamilyErrorParam;
    return ReadArrayFromEcu(Spec(param), ErrorWords, DiagnosisWords);
}

void TStreamDati::SetDiagnosisWord(unsigned i, int kind, int value)
{
    // SetModified runs before any check, so a refused index still marks the data modified. An
    // unknown kind only clears the official flag.
    SetModified();
    if (kind != ErrorWordsKind && kind != EnableWordsKind) {
        if (IsOfficialConfig())
            SetOfficialConfig(false);
        return;
    }
    if (i >= DiagnosisWords)
        return;
    const bool second = SecondFamily != 0;
    if (kind == ErrorWordsKind)
        WriteElementThrough(ErrorWords[i], Spec(second ? SecondFamilyErrorParam : FirstFamilyErrorParam),
                            static_cast<int>(i), value, TMark::First);
    else
        WriteElementThrough(Abilitazione[i], Spec(second ? SecondFamilyEnableParam : FirstFamilyEnableParam),
                            static_cast<int>(i), value, TMark::First);
}

int TStreamDati::GetDiagnosisAction(unsigned row, unsigned col) const
{
    // A row or column of 3 or more reads as 0.
    return row < ActionSide && col < ActionSide ? Azione[row * ActionSide + col] : 0;
}

void TStreamDati::SetDiagnosisAction(unsigned row, unsigned col, int value)
{
    SetModified();
    if (row >= ActionSide || col >= ActionSide)
        return;
    const int param = SecondFamily ? SecondFamilyActionParam : FirstFamilyActionParam;
    // The same row-major cell is handed over with its row and column, under the parameter of the
    // current family.
    WriteCellThrough(Azione[row * ActionSide + col], Spec(param), static_cast<int>(row), static_cast<int>(col), value,
                     TMark::First);
}
