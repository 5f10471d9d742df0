// A serial backend whose lines record what the transport does to them (settings, time-outs, modem
// lines, breaks) and answer from a script: what a pseudo-terminal cannot show.
#pragma once

#include "SerialBackend.h"

#include <deque>
#include <string>
#include <vector>

struct TFakeSerialState
{
    std::vector<std::string> Events;     // "settings 9600 8n1 dtr 1 rts 2", "dtr 1", "break on @1000" ...
    TSerialTimeouts Timeouts{7, 8, 9, 10, 11}; // what the port held before it was opened
    TSerialSettings Settings;
    std::deque<uint8_t> Input;           // bytes the far end sent
    std::vector<uint8_t> Output;         // bytes written
    std::vector<TSerialTimeouts> ReadTimeouts; // the time-outs in force at each read
    bool Cts = false;
    bool LinesAccepted = true;
    bool RejectSettings = false;
    bool RejectTimeouts = false;
    bool FailWrite = false;
    unsigned WriteLimit = ~0u;
    std::string OpenedPath;
    int Opens = 0;
};

class TFakeSerialBackend : public TSerialBackend
{
public:
    TFakeSerialBackend();
    ~TFakeSerialBackend() override;

    TFakeSerialBackend(const TFakeSerialBackend&) = delete;
    TFakeSerialBackend& operator=(const TFakeSerialBackend&) = delete;

    std::unique_ptr<TSerialLine> Open(const std::string& path) override;

    // The events since the last call.
    std::vector<std::string> TakeEvents();

    TFakeSerialState State;

private:
    TSerialBackend* Previous;
};
