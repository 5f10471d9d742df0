/*
 * Tests window messages carried on Qt events. PostWindowMessage queues a message for a QObject,
 * SendWindowMessage delivers it at once and returns the receiver's answer, and AsWindowMessage
 * pulls the message out of an event. TReceiver records each message its event handler sees and
 * writes Answer into the event's Result; that value is what the send returns. A posted message
 * only arrives once QCoreApplication::processEvents runs.
 */
#include "WindowMessage.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct TReceived
{
    unsigned Message;
    uintptr_t WParam;
    intptr_t LParam;
};

class TReceiver : public QObject
{
public:
    std::vector<TReceived> Messages;
    intptr_t Answer = 0;

    bool event(QEvent* event) override
    {
        // Any other event goes on to QObject::event.
        if (TWindowMessageEvent* message = AsWindowMessage(event)) {
            Messages.push_back({message->Message, message->WParam, message->LParam});
            // SendWindowMessage hands this back to its caller, so with Answer set to 42 the send
            // test expects 42.
            message->Result = Answer;
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

TEST(WindowMessage, PostedMessageArrivesOnlyWhenEventsAreProcessed)
{
    TReceiver receiver;
    ASSERT_TRUE(PostWindowMessage(&receiver, 0x8190, 0x10, 0));
    EXPECT_TRUE(receiver.Messages.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.Messages.size(), 1u);
    EXPECT_EQ(receiver.Messages[0].Message, 0x8190u);
    EXPECT_EQ(receiver.Messages[0].WParam, 0x10u);
    EXPECT_EQ(receiver.Messages[0].LParam, 0);
}

TEST(WindowMessage, SentMessageIsDeliveredAtOnceWithTheReceiversAnswer)
{
    TReceiver receiver;
    receiver.Answer = 42;
    EXPECT_EQ(SendWindowMessage(&receiver, 0x8191, 55, 0), 42);
    ASSERT_EQ(receiver.Messages.size(), 1u);
    EXPECT_EQ(receiver.Messages[0].WParam, 55u);
}

TEST(WindowMessage, NoReceiverMeansNothingIsDelivered)
{
    EXPECT_FALSE(PostWindowMessage(nullptr, 0x8190, 1, 1));
    EXPECT_EQ(SendWindowMessage(nullptr, 0x8190, 1, 1), 0);
}

TEST(WindowMessage, MessagePostedFromAnotherThreadArrivesOnTheReceiversThread)
{
    TReceiver receiver;
    QThread* poster = QThread::create([&receiver] { PostWindowMessage(&receiver, 0x8190, 3, 5); });
    poster->start();
    // The poster thread has finished and been deleted before processEvents runs, so the message is
    // already queued when events are processed.
    poster->wait();
    delete poster;
    QCoreApplication::processEvents();
    ASSERT_EQ(receiver.Messages.size(), 1u);
    EXPECT_EQ(receiver.Messages[0].LParam, 5);
}

TEST(WindowMessage, OtherEventsAreNotWindowMessages)
{
    QEvent other(QEvent::User);
    EXPECT_EQ(AsWindowMessage(&other), nullptr);
    EXPECT_EQ(AsWindowMessage(nullptr), nullptr);
}
