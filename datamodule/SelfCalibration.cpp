/*
 * Drives the ECU's self-calibration through single commands sent over the data stream's protocol.
 * It keeps three pieces of state: the run's state, a busy flag, and the configuration's modified
 * mark as it was at the start. Start records the mark. Stop, StopOnErrors, GiveUp and Finish each
 * hold the busy flag and a TEcuOperation for their whole sequence, talk to the ECU, open the
 * session again and then put the mark back.
 */
#include "SelfCalibration.h"

#include "Clock.h"
#include "EcuOperation.h"
#include "StreamDati.h"

namespace {

constexpr uint8_t ApplyRestartCommand = 18;
constexpr uint8_t StartCommand = 19;
constexpr uint8_t StatusCommand = 20;
constexpr uint8_t StopCommand = 21;
constexpr int ReplyBytes = 2;

// Sets a flag for the length of a scope, whatever the waits inside it pump.
class TBusyScope
{
public:
    // The destructor clears the flag on every way out of the scope, early returns included.
    explicit TBusyScope(bool& flag) : Flag(flag) { Flag = true; }
    ~TBusyScope() { Flag = false; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    bool& Flag;
};

} // namespace

TSelfCalibration::TSelfCalibration(TStreamDati& data) : Data(data) {}

bool TSelfCalibration::Command(uint8_t command)
{
    ComSerGas* protocol = Data.Protocol();
    if (!protocol)
        return false;
    // The reply is discarded: only whether the send succeeded counts.
    uint8_t reply[ReplyBytes] = {};
    int length = 0;
    return protocol->SendCommand(command, reply, &length, ReplyBytes);
}

bool TSelfCalibration::Start()
{
    // The start command is sent only after the state and busy checks pass, thanks to the
    // short-circuit.
    if (FState == TState::Running || FBusy || !Command(StartCommand))
        return false;
    // The mark is recorded only once the ECU took the command, so a refused start leaves it
    // untouched.
    ModifiedBefore = Data.IsModified();
    FState = TState::Running;
    return true;
}

// The reply starts zeroed and counts only when it holds both bytes, so that a short reply never
// reads as error flags.
std::optional<TSelfCalibration::TStatus> TSelfCalibration::ReadStatus()
{
    ComSerGas* protocol = Data.Protocol();
    if (!protocol)
        return std::nullopt;
    uint8_t reply[ReplyBytes] = {};
    int length = 0;
    if (!protocol->SendCommand(StatusCommand, reply, &length, ReplyBytes) || length < ReplyBytes)
        return std::nullopt;
    // The step byte is read as signed, so 0xFF gives -1 rather than 255.
    return TStatus{static_cast<int8_t>(reply[0]), reply[1]};
}

int TSelfCalibration::ReadRpm(int fallback)
{
    int rpm = fallback;
    const bool read = Data.ReadFromEcu(
        [&](ComSerGas& p) { return p.ReadParam(TStreamDati::Spec(RpmVariable, psWord), &rpm); });
    // A failed read returns the fallback even if ReadParam wrote to rpm on the way.
    return read ? rpm : fallback;
}

bool TSelfCalibration::StopAndReconnect()
{
    // The stop command's result is ignored: the pause and the reconnect follow either way.
    Command(StopCommand);
    Sleep(StopPauseMs);
    return Data.Reconnect(ReconnectTimeoutMs);
}

void TSelfCalibration::RestoreMark()
{
    if (ModifiedBefore)
        Data.SetModified();
    else
        Data.ClearModified();
}

bool TSelfCalibration::Stop()
{
    const TBusyScope busy(FBusy);
    const TEcuOperation operation(Data);
    const bool back = StopAndReconnect();
    RestoreMark();
    FState = TState::Idle;
    return back;
}

bool TSelfCalibration::StopOnErrors(bool ended)
{
    const TBusyScope busy(FBusy);
    const TEcuOperation operation(Data);
    const bool back = StopAndReconnect();
    RestoreMark();
    FState = ended ? TState::Ended : TState::Idle;
    return back;
}

bool TSelfCalibration::GiveUp()
{
    return StopOnErrors(true);
}

TSelfCalibration::TEnd TSelfCalibration::Finish()
{
    const TBusyScope busy(FBusy);
    const TEcuOperation operation(Data);
    // Ended is set before any exchange, so the run counts as ended whatever the outcome below.
    FState = TState::Ended;
    ComSerGas* protocol = Data.Protocol();
    if (protocol) {
        uint8_t data[ReplyBytes] = {0};
        int length = 1;
        // The apply command's result is not checked; the pause and reconnect follow regardless.
        protocol->SendCommand(ApplyRestartCommand, data, &length, ReplyBytes);
    }
    Sleep(StopPauseMs);
    TEnd end = TEnd::Completed;
    // A failed reconnect is reported before anything else, and the K map is read only once the
    // session is open again.
    if (!Data.Reconnect(ReconnectTimeoutMs))
        end = TEnd::ReconnectFailed;
    else if (!Data.TransferAll(TStreamDati::tmReadEcu, "", 0, TStreamDati::grKMap, false))
        end = TEnd::KMapNotRead;
    RestoreMark();
    return end;
}
