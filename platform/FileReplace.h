// The safe save of a file: the new content goes into a new file beside the target, which replaces
// the old file only once it is complete and on disk.
#pragma once

#include "PlatformExport.h"

#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

// Replaces the file at path with bytes. False, with the old file unchanged and no new file left
// behind, when the folder cannot take the new file, a write fails, or the target exists and is
// not writable (a file marked read-only stays protected, as it is against an in-place write).
PLATFORM_API bool ReplaceFileWith(const QString& path, QByteArrayView bytes);

// The system calls of a replace that put data on disk, in one place so that a test can make each
// of them fail in turn. Set returns the calls in force before.
struct TFileReplaceCalls
{
    ssize_t (*Write)(int fd, const void* data, size_t count);
    int (*Sync)(int fd);
};
PLATFORM_API TFileReplaceCalls SetFileReplaceCalls(const TFileReplaceCalls& calls);
