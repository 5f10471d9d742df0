// Ending and re-opening the ECU session after the ECU restarted, and waiting for it to be ready.
#include "StreamDati.h"

#include "Clock.h"

namespace {
constexpr uint32_t RestartPauseMs = 800;
constexpr uint32_t ConnectRetryMs = 500;
constexpr uint32_t ReadyPollMs = 500;
constexpr unsigned ReadyTimeoutMs = 30000;
constexpr int ReadyParam = 2;
} // namespace

// Returns false without a protocol object. It returns true only when a connect succeeds within
// timeoutMs and the ECU then reports ready within 30 seconds.
bool TStreamDati::Reconnect(unsigned timeoutMs)
{
    ComSerGas* protocol = Protocol();
    if (!protocol)
        return false;
    protocol->Disconnect();
    // The poll timer is stopped while the link is rebuilt, and it is started again afterwards only
    // if it had been running, whatever the result.
    const bool timerWasOn = TimerIO->isActive();
    if (timerWasOn)
        TimerIO->stop();
    Sleep(RestartPauseMs);
    protocol->EnableQuietMode();
    bool connected = protocol->Connect();
    if (!connected) {
        const uint32_t start = GetTickCount();
        // After the first connect fails, it retries every half second until timeoutMs has passed
        // since the first retry began.
        while (!connected && GetTickCount() - start < timeoutMs) {
            Sleep(ConnectRetryMs);
            connected = protocol->Connect();
        }
    }
    protocol->DisableQuietMode();
    const bool result = connected && WaitEcuReady(ReadyTimeoutMs);
    if (timerWasOn)
        TimerIO->start();
    return result;
}

bool TStreamDati::WaitEcuReady(unsigned timeoutMs)
{
    ComSerGas* protocol = Protocol();
    if (!protocol)
        return false;
    int value = 0;
    protocol->ReadParam(Spec(ReadyParam), &value);
    const uint32_t start = GetTickCount();
    // Polls parameter 2 every half second until it equals EcuReady or the time runs out; the last
    // value read decides the result.
    while (value != EcuReady && GetTickCount() - start < timeoutMs) {
        Sleep(ReadyPollMs);
        protocol->ReadParam(Spec(ReadyParam), &value);
    }
    return value == EcuReady;
}
