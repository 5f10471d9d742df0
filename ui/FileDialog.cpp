/*
 * Execute counts itself open for AnyOpen while a test's runner or the real Qt dialog runs, and
 * then adds DefaultExt to a chosen name without a suffix. RunQtDialog maps the settings onto a
 * QFileDialog and writes the chosen file and filter back into the same object.
 */
#include "FileDialog.h"

#include "DepthScope.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

TFileDialog::TRunner& Runner()
{
    // One runner is shared by every dialog; an empty runner means the real Qt dialog.
    static TFileDialog::TRunner runner;
    return runner;
}

// "description|pattern|..." as Qt name filters "description (pattern)".
QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // A trailing description without a pattern is dropped: "Text|*.txt|All|*" gives "Text (*.txt)"
    // and "All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i].trimmed() + QStringLiteral(" (") + parts[i + 1].trimmed() + u')';
    return filters;
}

} // namespace

TFileDialog::TRunner TFileDialog::SetRunner(TRunner runner)
{
    TRunner previous = Runner();
    Runner() = std::move(runner);
    return previous;
}

bool TFileDialog::Execute()
{
    bool chosen = false;
    {
        // The scope ends before the extension is added, so OpenCount falls as soon as the runner
        // returns.
        const TDepthScope open(OpenCount);
        chosen = Runner() ? Runner()(*this) : RunQtDialog(*this);
    }
    if (!chosen || FileName.isEmpty())
        return false;
    // "report" becomes "report." plus DefaultExt; a name that already has any suffix is kept as it
    // is.
    if (!DefaultExt.isEmpty() && QFileInfo(FileName).suffix().isEmpty())
        FileName += u'.' + DefaultExt;
    return true;
}

bool TFileDialog::RunQtDialog(TFileDialog& d)
{
    QFileDialog dialog(d.Owner, d.Title, d.InitialDir);
    const QStringList filters = NameFilters(d.Filter);
    dialog.setNameFilters(filters);
    if (d.FilterIndex >= 1 && d.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[d.FilterIndex - 1]);
    dialog.setAcceptMode(d.Kind == Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(d.Kind == Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(d.DefaultExt);
    if (!d.FileName.isEmpty())
        dialog.selectFile(d.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    d.FileName = dialog.selectedFiles().first();
    // A filter not found in the list gives indexOf -1, which maps to 1.
    d.FilterIndex = std::max(1, int(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return true;
}
