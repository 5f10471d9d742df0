// Device arrival and removal as a window message: the device folder is watched, and every change of
// its nodes posts WM_DEVICECHANGE with DBT_DEVNODES_CHANGED to the window. Every change heard is
// also counted, so that lists of devices kept by the process know when to read the system again.
#pragma once

#include "PlatformExport.h"

#include <QObject>
#include <QString>

class QFileSystemWatcher;

constexpr unsigned WM_DEVICECHANGE = 0x0219;
constexpr unsigned DBT_DEVNODES_CHANGED = 0x0007;

// The number of device changes heard so far in this process; a list of devices read while the count
// stood at another value may be out of date.
PLATFORM_API unsigned DeviceChangeCount();
// Counts a change of the devices; the notifier does this before it posts its message.
PLATFORM_API void NoteDeviceChange();

class PLATFORM_API TDeviceChangeNotifier : public QObject
{
    Q_OBJECT

public:
    // Watches folder (the device nodes) for the window; the window must outlive the notifier.
    explicit TDeviceChangeNotifier(QObject* window, const QString& folder = QStringLiteral("/dev"));

private:
    void Notify();

    QObject* Window;
    QFileSystemWatcher* Watcher;
};
