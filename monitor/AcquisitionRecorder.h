// A recording under way: the temporary file in the acquisition folder, created exclusively and
// private to the user, written row by row, and at the end saved over the chosen name or deleted.
// The layout (one or two banks) is fixed by the header, and every row follows it.
#pragma once

#include "AcquisitionFile.h"

#include <QFile>
#include <QString>

#include <cstdint>

class TAcquisitionRecorder
{
public:
    ~TAcquisitionRecorder();

    // Creates the folder when missing and the temporary file "__acqtmp<n>.acq" with the smallest
    // free n, and writes the header. False when no temporary file could be created.
    bool Start(const QString& folder, bool twoBanks, const QDateTime& now, uint32_t startTick);
    // One row, its time taken from tick; nothing without an open file.
    void WriteRow(TAcquisitionRow row, uint32_t tick);
    // Closes the file; the temporary file stays until it is saved or discarded.
    void Close();
    bool IsOpen() const { return File.isOpen(); }
    // False when a row could not be written completely.
    bool WriteFailed() const { return Failed; }

    // Replaces target with the recording (atomically, through a new file beside it) and deletes
    // the temporary file. False, with the target and the temporary file unchanged, when the
    // recording cannot be read or the target cannot be replaced.
    bool SaveAs(const QString& target);
    void Discard();

    const QString& TempName() const { return Temp; }

private:
    QFile File;
    QString Temp;
    bool TwoBanks = false;
    bool Failed = false;
    uint32_t StartTick = 0;
};
