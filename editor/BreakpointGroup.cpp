/*
 * Builds one column of numeric entries per axis, reads each entry clamped to its group's range,
 * finds the first pair that does not rise, and on OK checks and writes the groups through each
 * group's Write callback. Value is the one reading used both for the order check and for the
 * write, so what passed the check is what gets written.
 */
#include "BreakpointGroup.h"

#include "MessageBox.h"
#include "NumericEdit.h"
#include "ResourceFunctions.h"
#include "StreamDati.h"
#include "Translator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cmath>

void TBreakpointGroup::Build(QWidget* owner, const char* boxName, const QString& caption, const char* entryName,
                             const char* labelName, int entries, double precision, int maxLength)
{
    Box = new QGroupBox(caption, owner);
    Box->setObjectName(QLatin1String(boxName));
    auto* grid = new QGridLayout(Box);
    // Entries may outnumber Count; only the first Count are checked and written.
    for (int i = 0; i < entries; ++i) {
        auto* label = new QLabel(QString::number(i + 1), Box);
        // Labels are named and numbered from 1 while entries are named from 0, so label N sits
        // beside entry N-1.
        label->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(labelName)).arg(i + 1));
        auto* entry = new TNumericEdit(Box);
        entry->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(entryName)).arg(i));
        entry->SetPrecision(precision);
        entry->SetMinValue(Min);
        entry->SetMaxValue(Max);
        entry->SetValidation(false);
        entry->setMaxLength(maxLength);
        grid->addWidget(label, i, 0);
        grid->addWidget(entry, i, 1);
        // Chains each entry to the one below; the last entry gets no next control.
        if (!Entries.empty())
            Entries.back()->SetNextControl(entry);
        Entries.push_back(entry);
    }
}

// The entries limit a value only when Enter is pressed in them; OK takes what will be written.
double TBreakpointGroup::Value(int i) const
{
    // Out-of-range text is limited here: with Min 0 and Max 100, a typed 120 reads as 100.
    const double typed = Whole ? Entries[i]->IntValue() : Entries[i]->Value();
    return std::clamp(typed, Min, Max);
}

int TBreakpointGroup::FirstDisorder() const
{
    for (int i = 1; i < Count; ++i)
        if (!(Value(i) > Value(i - 1)))
            return i - 1;
    return -1;
}

bool CheckAndWriteBreakpoints(QWidget* dialog, std::vector<TBreakpointGroup>& groups)
{
    for (TBreakpointGroup& group : groups) {
        if (!group.Checked)
            continue;
        const int wrong = group.FirstDisorder();
        if (wrong >= 0) {
            ShowMessageBox(dialog, StreamDati->Translator->GetString(group.ErrorText), ResourceAppName(),
                           MB_OK | MB_ICONSTOP);
            // Only a visible entry is given the focus.
            if (group.Entries[wrong]->isVisible())
                group.Entries[wrong]->setFocus();
            return false;
        }
        for (int i = 0; i < group.Count; ++i)
            group.Write(i, group.Value(i));
    }
    return true;
}
