// The live poll: reads what a window asked for (parameter 0 or a data block), restores a lost
// link for a few seconds, notices another ECU on the link, and reports the status word and the
// error state to the main window.
#include "StreamDati.h"

#include "Clock.h"
#include "EcuOperation.h"
#include "MessageBox.h"
#include "ResourceFunctions.h"
#include "WindowMessage.h"

#include <algorithm>

namespace {
constexpr uint32_t LinkRestoreMs = 4000;
constexpr uint32_t LinkRetryMs = 500;
constexpr int FirstFamilyStatusParam = 172;
constexpr int SecondFamilyStatusParam = 178;
const QString LinkLostSuffix = QStringLiteral(" 2.");
} // namespace

void TStreamDati::TimerIOTimer()
{
    if (TransferBusy)
        return;
    const TEcuOperation operation(*this);
    ComSerGas* protocol = Protocol();
    if (!protocol || !protocol->IsConnected()) {
        ClearLiveBuffer();
        return;
    }
    const bool ecuCheck = LiveRequest == DefaultLiveRequest();
    if (ecuCheck)
        std::copy(std::begin(LiveBlock), std::end(LiveBlock), PreviousLiveBlock);
    if (!ReadLiveRequest(*protocol) && !RestoreLiveLink(*protocol)) {
        ReportLinkLost(MB_ICONSTOP);
        return;
    }
    if (ecuCheck)
        CheckEcuOnLink(*protocol);
    PreviousLiveRequest = LiveRequest;
}

// Without a link there is no engine data: the frame reads as zeros, at the length it had.
void TStreamDati::ClearLiveBuffer()
{
    std::fill_n(LiveBuffer, std::clamp(LiveBufferLength, 0, LiveBufferSize), 0);
}

// The block read gets the buffer's whole capacity every time, so a long frame cannot make the
// next read write past the buffer; the length kept is what the buffer really holds, and the rest
// of the buffer is cleared so that every frame is decoded from its own bytes alone.
bool TStreamDati::ReadLiveRequest(ComSerGas& protocol)
{
    if (LiveRequest == DefaultLiveRequest())
        return protocol.ReadParam(static_cast<ParamSpec>(LiveRequest), LiveBlock);
    int length = LiveBufferSize;
    if (!protocol.ReadBlock(LiveRequest, LiveBuffer, &length))
        return false;
    LiveBufferLength = std::clamp(length, 0, LiveBufferSize);
    // Bytes a short frame did not bring are not left over from an earlier one.
    std::fill(LiveBuffer + LiveBufferLength, LiveBuffer + LiveBufferSize, 0);
    return true;
}

// Connects again at once and then every half second for a few seconds, without the library's own
// boxes; after a connect the request is read once more. False when no connect succeeded.
bool TStreamDati::RestoreLiveLink(ComSerGas& protocol)
{
    protocol.EnableQuietMode();
    bool connected = protocol.Connect();
    if (!connected) {
        const uint32_t start = GetTickCount();
        while (!connected && GetTickCount() - start < LinkRestoreMs) {
            Sleep(LinkRetryMs);
            connected = protocol.Connect();
        }
    }
    protocol.DisableQuietMode();
    if (connected)
        ReadLiveRequest(protocol);
    return connected;
}

// Parameter 0 changed between two polls of it: another ECU answers. Either that or a failed
// status-word read ends the session; the link loss is reported once per poll.
void TStreamDati::CheckEcuOnLink(ComSerGas& protocol)
{
    const auto differs = std::mismatch(std::begin(LiveBlock), std::end(LiveBlock), PreviousLiveBlock);
    EcuChanged = differs.first != std::end(LiveBlock) ? 1 : 0;
    const bool anotherEcu = PreviousLiveRequest == LiveRequest && EcuChanged;
    if (anotherEcu) {
        protocol.Disconnect();
        ReportLinkLost(MB_ICONINFORMATION);
    }
    int status = 0;
    const int param = SecondFamily ? SecondFamilyStatusParam : FirstFamilyStatusParam;
    const bool statusRead = protocol.ReadParam(Spec(param, psWord), &status);
    if (!statusRead && (protocol.GetErrorFlags() & ~efEcuRejected) && !anotherEcu) {
        protocol.Disconnect();
        ReportLinkLost(MB_ICONINFORMATION);
    }
    PostWindowMessage(MainWindow, WM_ECU_STATUS, static_cast<uint16_t>(status), esStatusWord);
    PollErrorState();
}

void TStreamDati::ReportLinkLost(unsigned icon)
{
    // The cable may reach another ECU next: what the cache holds of this one's own values stays
    // here.
    ForgetEcuOwnedValues();
    // The windows show the session gone, without the last engine values, before the box waits.
    ClearLiveBuffer();
    SendWindowMessage(MainWindow, WM_ECU_STATUS, 0, esDisconnected);
    ShowMessageBox(nullptr, MessDllErrReply + LinkLostSuffix, ResourceAppName(), MB_OK | icon);
    PostWindowMessage(MainWindow, WM_ECU_STATUS, 0, esLinkLost);
}
