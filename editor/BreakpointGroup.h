// One group of the breakpoint editors: the entries of one map axis, their limits, the error text
// shown when the axis does not rise strictly, and the data module's setter of a breakpoint. The
// editors check and write their groups in order, each written before the next is checked.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QGroupBox;
class QWidget;
class TNumericEdit;

struct TBreakpointGroup
{
    TBreakpointGroup(int count, bool whole, double min, double max, int errorText)
        : Count(count), Whole(whole), Min(min), Max(max), ErrorText(errorText)
    {
    }
    QGroupBox* Box = nullptr;
    std::vector<TNumericEdit*> Entries;
    int Count = 0;          // the entries that hold breakpoints of the map
    bool Whole = false;     // read as whole numbers
    double Min = 0;
    double Max = 0;
    int ErrorText = 0;      // text id
    bool Checked = true;    // a hidden group is neither checked nor written
    std::function<void(int index, double value)> Write;

    // Builds the entries (count of them, all of this precision and length) in a grid of one column.
    void Build(QWidget* owner, const char* boxName, const QString& caption, const char* entryName,
               const char* labelName, int entries, double precision, int maxLength);
    // The value of entry i as OK reads it: limited to the group's range.
    double Value(int i) const;
    // The first entry of the first pair that does not rise, or -1.
    int FirstDisorder() const;
};

// OK of a breakpoint editor: checks each checked group in turn and writes it; at the first group
// out of order shows its error (stop icon, the program's title), focuses the entry and returns
// false, leaving the groups before it written.
bool CheckAndWriteBreakpoints(QWidget* dialog, std::vector<TBreakpointGroup>& groups);
