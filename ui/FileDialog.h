// A file dialog described by its settings and run on demand: the open and save dialogs of the
// windows. Filters are written as pairs "description|pattern|description|pattern"; FilterIndex
// counts from 1. Tests replace the runner so that no real dialog opens.
#pragma once

#include <QString>

#include <functional>

class QWidget;

class TFileDialog
{
public:
    enum TKind { Open, Save };
    using TRunner = std::function<bool(TFileDialog& dialog)>;

    TFileDialog(QWidget* owner, TKind kind) : Owner(owner), Kind(kind) {}

    // Runs the dialog; true when the user chose a file, which is then in FileName (with the
    // default extension added when the name has none) and its filter in FilterIndex.
    bool Execute();

    // Replaces the runner (an empty one restores the real dialog) and returns the previous one.
    static TRunner SetRunner(TRunner runner);
    // True while a file dialog waits for the installer (also a test's runner).
    static bool AnyOpen() { return OpenCount > 0; }

    QWidget* Owner;
    TKind Kind;
    QString Title;
    QString Filter;
    int FilterIndex = 1;
    QString DefaultExt;
    QString InitialDir;
    QString FileName;

private:
    static bool RunQtDialog(TFileDialog& dialog);

    static inline int OpenCount = 0;
};
