// Device nodes that come and go reach the window as WM_DEVICECHANGE with DBT_DEVNODES_CHANGED.
#include "DeviceChange.h"
#include "WindowMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {

class TWindow : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (TWindowMessageEvent* message = AsWindowMessage(event)) {
            Messages.emplace_back(message->Message, message->WParam);
            return true;
        }
        return QObject::event(event);
    }
    std::vector<std::pair<unsigned, uintptr_t>> Messages;
};

// Handles events until the window got a message; a bound of real time guards against a hang.
bool WaitForMessage(const TWindow& window)
{
    QDeadlineTimer bound(10000);
    while (window.Messages.empty() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !window.Messages.empty();
}

} // namespace

// Each change is also counted, so that kept device lists know to read the system again.
TEST(DeviceChangeNotifier, NodeAddedOrRemovedPostsDevNodesChanged)
{
    QTemporaryDir devices;
    ASSERT_TRUE(devices.isValid());
    TWindow window;
    new TDeviceChangeNotifier(&window, devices.path());
    const unsigned changesBefore = DeviceChangeCount();

    QFile node(devices.filePath(QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    ASSERT_TRUE(WaitForMessage(window));
    EXPECT_EQ(window.Messages.front(), (std::pair<unsigned, uintptr_t>{WM_DEVICECHANGE, DBT_DEVNODES_CHANGED}));
    EXPECT_GT(DeviceChangeCount(), changesBefore);

    window.Messages.clear();
    ASSERT_TRUE(node.remove());
    EXPECT_TRUE(WaitForMessage(window));
}
