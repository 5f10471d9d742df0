// Window messages between objects: a window handle is a QObject*, a message travels as one event
// type carrying (message, wParam, lParam). Posting is queued and safe from any thread; sending is
// delivered at once on the caller's thread.
#pragma once

#include "PlatformExport.h"

#include <QEvent>

#include <cstdint>

class QObject;

class PLATFORM_API TWindowMessageEvent : public QEvent
{
public:
    TWindowMessageEvent(unsigned message, uintptr_t wParam, intptr_t lParam);

    static QEvent::Type EventType();

    unsigned Message;
    uintptr_t WParam;
    intptr_t LParam;
    intptr_t Result = 0; // what the receiver answers to a sent message
};

// Queues the message for the receiver's thread; false when there is no receiver.
PLATFORM_API bool PostWindowMessage(QObject* window, unsigned message, uintptr_t wParam, intptr_t lParam);

// Delivers the message at once and returns the receiver's Result (0 without a receiver).
PLATFORM_API intptr_t SendWindowMessage(QObject* window, unsigned message, uintptr_t wParam, intptr_t lParam);

// The message an event carries, or null when the event is not a window message.
PLATFORM_API TWindowMessageEvent* AsWindowMessage(QEvent* event);
