/*
 * Counts device changes in a process-wide atomic and, through a folder watcher, posts
 * WM_DEVICECHANGE to a window whenever the watched folder changes.
 */
#include "DeviceChange.h"

#include "WindowMessage.h"

#include <QFileSystemWatcher>

#include <atomic>

namespace {
std::atomic<unsigned> deviceChanges{0};
} // namespace

unsigned DeviceChangeCount()
{
    return deviceChanges.load();
}

void NoteDeviceChange()
{
    ++deviceChanges;
}

TDeviceChangeNotifier::TDeviceChangeNotifier(QObject* window, const QString& folder)
    : QObject(window)
    , Window(window)
    , Watcher(new QFileSystemWatcher(this))
{
    Watcher->addPath(folder);
    connect(Watcher, &QFileSystemWatcher::directoryChanged, this, &TDeviceChangeNotifier::Notify);
}

void TDeviceChangeNotifier::Notify()
{
    // Counts before posting, so a handler of the message already sees the new count.
    NoteDeviceChange();
    PostWindowMessage(Window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
}
