// The safe save of a file: the new content goes into a new file beside the target, which replaces
// the old file only once it is complete and on disk.
#pragma once

#include "PlatformExport.h"

#include <QByteArrayView>
#include <QString>

// Replaces the file at path with bytes. False, with the old file unchanged and no new file left
// behind, when the folder cannot take the new file, a write fails, or the target exists and is
// not writable (a file marked read-only stays protected, as it is against an in-place write).
PLATFORM_API bool ReplaceFileWith(const QString& path, QByteArrayView bytes);
