#include "DeviceChange.h"

#include "WindowMessage.h"

#include <QFileSystemWatcher>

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
    PostWindowMessage(Window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
}
