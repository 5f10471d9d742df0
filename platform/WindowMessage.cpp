/*
 * Carries window messages as one custom Qt event type. Posting hands a heap event to Qt's queue,
 * sending delivers a stack event at once and reads back its Result, and AsWindowMessage lets a
 * receiver recognise the type.
 */
#include "WindowMessage.h"

#include <QCoreApplication>
#include <QObject>

TWindowMessageEvent::TWindowMessageEvent(unsigned message, uintptr_t wParam, intptr_t lParam)
    : QEvent(EventType()), Message(message), WParam(wParam), LParam(lParam)
{
}

QEvent::Type TWindowMessageEvent::EventType()
{
    // The static is initialised once, so every message shares the same registered type id.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostWindowMessage(QObject* window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (!window)
        return false;
    // postEvent takes ownership of the heap event and deletes it after delivery.
    QCoreApplication::postEvent(window, new TWindowMessageEvent(message, wParam, lParam));
    return true;
}

intptr_t SendWindowMessage(QObject* window, unsigned message, uintptr_t wParam, intptr_t lParam)
{
    if (!window)
        return 0;
    TWindowMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(window, &event);
    return event.Result;
}

TWindowMessageEvent* AsWindowMessage(QEvent* event)
{
    if (!event || event->type() != TWindowMessageEvent::EventType())
        return nullptr;
    return static_cast<TWindowMessageEvent*>(event);
}
