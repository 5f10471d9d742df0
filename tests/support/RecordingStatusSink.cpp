/*
 * Records WM_ECU_STATUS and WM_ECU_PROGRESS window-message events in order of arrival and passes
 * other events to QObject. Statuses and Progress filter that record by message.
 */
#include "RecordingStatusSink.h"

#include "WindowMessage.h"

#include <QCoreApplication>

void TRecordingStatusSink::DeliverPosted()
{
    // Delivers only this object's pending events of the window-message type, synchronously, so a
    // test sees posted messages without running an event loop.
    QCoreApplication::sendPostedEvents(this, TWindowMessageEvent::EventType());
}

std::vector<std::pair<int, int>> TRecordingStatusSink::Statuses() const
{
    std::vector<std::pair<int, int>> statuses;
    for (const TMessage& message : Received)
        if (message.Message == WM_ECU_STATUS)
            statuses.emplace_back(static_cast<int>(message.LParam), static_cast<int>(message.WParam));
    return statuses;
}

std::vector<int> TRecordingStatusSink::Progress() const
{
    std::vector<int> progress;
    for (const TMessage& message : Received)
        if (message.Message == WM_ECU_PROGRESS)
            progress.push_back(static_cast<int>(message.WParam));
    return progress;
}

bool TRecordingStatusSink::event(QEvent* event)
{
    TWindowMessageEvent* message = AsWindowMessage(event);
    if (!message)
        return QObject::event(event);
    if (message->Message == WM_ECU_STATUS || message->Message == WM_ECU_PROGRESS)
        Received.push_back({message->Message, message->WParam, message->LParam});
    // A window message of any other kind is still reported as handled but is not recorded.
    return true;
}
