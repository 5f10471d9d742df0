// A window that records the WM_ECU_STATUS and WM_ECU_PROGRESS messages it receives, posted or
// sent, in order of arrival.
#pragma once

#include "ComSerGas.h"

#include <QObject>

#include <cstdint>
#include <utility>
#include <vector>

class TRecordingStatusSink : public QObject
{
    Q_OBJECT

public:
    struct TMessage
    {
        unsigned Message;
        uintptr_t WParam;
        intptr_t LParam;
    };

    using QObject::QObject;

    // Delivers the messages posted to this window so far.
    void DeliverPosted();

    const std::vector<TMessage>& Messages() const { return Received; }
    // (kind, value) of every WM_ECU_STATUS, in order.
    std::vector<std::pair<int, int>> Statuses() const;
    // wParam of every WM_ECU_PROGRESS, in order.
    std::vector<int> Progress() const;
    void Clear() { Received.clear(); }

protected:
    bool event(QEvent* event) override;

private:
    std::vector<TMessage> Received;
};
