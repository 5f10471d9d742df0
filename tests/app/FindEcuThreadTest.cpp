// The background search on its own: one "ECU found" for an answering ECU, with the port free again
// by then; no report and a prompt stop while nothing answers.
#include "EcuSimulator.h"
#include "FindEcuThread.h"
#include "SerialPort.h"
#include "SerialPortsEnvironment.h"
#include "WindowMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

// Records the window messages it receives, and whether the port was free when the first came.
class TMessageRecorder : public QObject
{
public:
    explicit TMessageRecorder(std::string port = {}) : Port(std::move(port)) {}

    bool event(QEvent* event) override
    {
        TWindowMessageEvent* message = AsWindowMessage(event);
        if (!message)
            return QObject::event(event);
        if (Messages.empty() && !Port.empty())
            PortFreeAtFirst = TSerialPort::Open(Port) != nullptr;
        Messages.emplace_back(message->Message, message->WParam, message->LParam);
        return true;
    }

    std::vector<std::tuple<unsigned, uintptr_t, intptr_t>> Messages;
    bool PortFreeAtFirst = false;

private:
    std::string Port;
};

} // namespace

TEST(FindEcuThread, PostsOneEcuFoundWithThePortClosedAndEnds)
{
    TEcuSimulator sim;
    ASSERT_TRUE(sim.Start());
    sim.SetIdentity({0x12, 55, 7, 4, 0, 0});
    TSerialPortsEnvironment ports({sim.SlavePath()});
    TMessageRecorder owner(sim.SlavePath());

    TFindEcuThread thread(false, &owner);
    ASSERT_NE(thread.Protocol, nullptr);
    ASSERT_TRUE(thread.wait(20000));
    QCoreApplication::sendPostedEvents(&owner);

    using TMessage = std::tuple<unsigned, uintptr_t, intptr_t>;
    EXPECT_EQ(owner.Messages, (std::vector<TMessage>{{WM_ECU_STATUS, 0, esEcuFound}}));
    EXPECT_TRUE(owner.PortFreeAtFirst);
}

TEST(FindEcuThread, WithNothingToFindItReportsNothingAndStopsOnRequest)
{
    TSerialPortsEnvironment ports({});
    TMessageRecorder owner;
    {
        TFindEcuThread thread(false, &owner);
        EXPECT_FALSE(thread.wait(50)); // it keeps searching
        thread.TerminateAndWait();
        EXPECT_TRUE(thread.isFinished());
    }
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_TRUE(owner.Messages.empty());
}
