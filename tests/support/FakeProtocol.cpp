/*
 * Implements the scripted protocol object. Every override first logs its name and arguments
 * through Record, so failed calls are logged too. It then takes its answer from Result, which pops
 * the operation's scripted queue, then falls back to the preset default, then to the caller's
 * fallback. Boolean operations go through Succeeds, whose fallback is 1, so an unscripted
 * operation succeeds. Reads copy from the Params and Blocks maps, and writes store into Params
 * only when acknowledged, so a refused write leaves the stored values unchanged; some operations
 * also update state fields that the matching getters later return.
 */
#include "FakeProtocol.h"

#include <algorithm>

namespace {

// Widens a pointer to a signed 64-bit number so that callback contexts and window handles fit in
// the int64_t argument list of a logged call.
int64_t Address(const void* pointer)
{
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pointer));
}

} // namespace

// A null text is logged as an empty string, so a call with null text and one with empty text log
// alike.
void TFakeProtocol::Record(const char* name, std::vector<int64_t> args, const wchar_t* text)
{
    Log.push_back({name, std::move(args), text ? std::wstring(text) : std::wstring()});
}

// Each call consumes at most one scripted entry, and a used-up queue behaves like no script.
// Example: after Answer("Connect", 0), the first Connect gets 0 and fails, and the next one gets
// the default or the fallback 1.
int TFakeProtocol::Result(const char* name, int fallback)
{
    auto scripted = Script.find(name);
    if (scripted != Script.end() && !scripted->second.empty()) {
        const int result = scripted->second.front();
        scripted->second.pop_front();
        return result;
    }
    const auto preset = Defaults.find(name);
    return preset == Defaults.end() ? fallback : preset->second;
}

// Names come in call order, with repeats, including those of getters such as IsConnected.
std::vector<std::string> TFakeProtocol::CallNames() const
{
    std::vector<std::string> names;
    for (const TProtocolCall& call : Log)
        names.push_back(call.Name);
    return names;
}

// Returns a copy; an id never set or stored yields an empty vector.
std::vector<int> TFakeProtocol::Param(uint8_t id) const
{
    const auto found = Params.find(id);
    return found == Params.end() ? std::vector<int>() : found->second;
}

// A non-array spec counts one element; an array spec counts ParamCountOf(spec), but at least 1, so
// an array spec with a count of 0 still moves one element.
int TFakeProtocol::ElementCount(ParamSpec spec)
{
    return (spec & psArray) ? std::max(1, ParamCountOf(spec)) : 1;
}

// A negative index or null values stores nothing. The parameter grows with zeros to fit and never
// shrinks, and elements past the written range are kept. Example: index 3 and count 1 on an empty
// parameter gives {0, 0, 0, value}.
void TFakeProtocol::Store(ParamSpec spec, int index, const int* values, int count)
{
    if (index < 0 || !values)
        return;
    std::vector<int>& param = Params[ParamIdOf(spec)];
    if (param.size() < static_cast<size_t>(index + count))
        param.resize(index + count);
    std::copy_n(values, count, param.begin() + index);
}

// At most EcuIdentitySize bytes are copied; if fewer identity bytes are set, the rest of the
// caller's buffer is left as it was. A null buffer still gets the scripted result.
bool TFakeProtocol::Identity(const char* name, uint8_t* identity)
{
    const bool ok = Succeeds(name);
    if (ok && identity)
        std::copy_n(IdentityBytes.begin(), std::min<size_t>(IdentityBytes.size(), EcuIdentitySize), identity);
    return ok;
}

int TFakeProtocol::GetPort() { Record("GetPort"); return Port; }
// The answer both is returned and becomes the current port, so a scripted value replaces the
// requested one; unscripted, the requested port is echoed and kept.
int TFakeProtocol::SetPort(int port) { Record("SetPort", {port}); return Port = Result("SetPort", port); }
int TFakeProtocol::AssignPort(int port) { Record("AssignPort", {port}); return Port = Result("AssignPort", port); }
int TFakeProtocol::GetBaudIndex() { Record("GetBaudIndex"); return Baud; }

// Baud changes whenever the index is valid, whatever the scripted answer is. Unscripted, the
// answer is the index itself, or -1 for an invalid index.
int TFakeProtocol::SetBaudIndex(int index)
{
    Record("SetBaudIndex", {index});
    if (IsValidBaudIndex(index))
        Baud = index;
    return Result("SetBaudIndex", IsValidBaudIndex(index) ? index : -1);
}

void TFakeProtocol::SetDtrControl(int mode) { Record("SetDtrControl", {mode}); }
void TFakeProtocol::SetRtsControl(int mode) { Record("SetRtsControl", {mode}); }
// The requested line state is only logged, not kept.
bool TFakeProtocol::SetDtr(bool on) { Record("SetDtr", {on}); return Succeeds("SetDtr"); }
bool TFakeProtocol::SetRts(bool on) { Record("SetRts", {on}); return Succeeds("SetRts"); }
// PortOpen follows the answer, so a failing OpenPort also marks an already open port as closed.
bool TFakeProtocol::OpenPort() { Record("OpenPort"); return PortOpen = Succeeds("OpenPort"); }
// Closing the port also drops the connection state.
void TFakeProtocol::ClosePort() { Record("ClosePort"); PortOpen = Connected = false; }
// Always returns null, so callers that use the device must handle its absence.
TGasDevice* TFakeProtocol::GetDevice() { Record("GetDevice"); return nullptr; }
void TFakeProtocol::SetCaption(const wchar_t* text) { Record("SetCaption", {}, text); }
void TFakeProtocol::SetMessage(const wchar_t* text, int index) { Record("SetMessage", {index}, text); }
// Only the callback's context pointer is logged, not its function.
void TFakeProtocol::SetStatusCallback(StatusCallback callback) { Record("SetStatusCallback", {Address(callback.Context)}); }
void TFakeProtocol::SetProgressCallback(ProgressCallback callback) { Record("SetProgressCallback", {Address(callback.Context)}); }
void TFakeProtocol::SetNotifyWindow(WindowHandle window) { Record("SetNotifyWindow", {Address(window)}); }
void TFakeProtocol::SetSpareCallback(SpareCallback callback) { Record("SetSpareCallback", {Address(callback.Context)}); }
void TFakeProtocol::EnableAutoReconnect() { Record("EnableAutoReconnect"); }
void TFakeProtocol::DisableAutoReconnect() { Record("DisableAutoReconnect"); }
void TFakeProtocol::EnableNoHandshake() { Record("EnableNoHandshake"); }
void TFakeProtocol::DisableNoHandshake() { Record("DisableNoHandshake"); }
void TFakeProtocol::EnableCloseOnDisconnect() { Record("EnableCloseOnDisconnect"); }
void TFakeProtocol::DisableCloseOnDisconnect() { Record("DisableCloseOnDisconnect"); }
void TFakeProtocol::EnableQuietMode() { Record("EnableQuietMode"); }
void TFakeProtocol::DisableQuietMode() { Record("DisableQuietMode"); }
void TFakeProtocol::DisableFrameMode() { Record("DisableFrameMode"); }
void TFakeProtocol::EnableFrameMode() { Record("EnableFrameMode"); }

// A zero or negative time-out is logged but ignored, so ReplyTimeout keeps its previous value.
void TFakeProtocol::SetReplyTimeout(int ms)
{
    Record("SetReplyTimeout", {ms});
    if (ms > 0)
        ReplyTimeout = ms;
}

int TFakeProtocol::GetReplyTimeout() { Record("GetReplyTimeout"); return ReplyTimeout; }
void TFakeProtocol::SetBusyDelay(int ms) { Record("SetBusyDelay", {ms}); }
void TFakeProtocol::SetRetries(int n) { Record("SetRetries", {n}); Retries = n; }
int TFakeProtocol::GetRetries() { Record("GetRetries"); return Retries; }
bool TFakeProtocol::Identify(uint8_t* identity) { Record("Identify"); return Identity("Identify", identity); }
// Connected follows the answer, so a failing Connect also clears an existing connection.
bool TFakeProtocol::Connect() { Record("Connect"); return Connected = Succeeds("Connect"); }
void TFakeProtocol::Disconnect() { Record("Disconnect"); Connected = false; }

// A null len is logged as -1. The data buffer and *len are left untouched, so a caller sees its
// own request length as the reply length.
bool TFakeProtocol::SendCommand(uint8_t cmd, uint8_t* data, int* len, int maxReply)
{
    Record("SendCommand", {cmd, len ? *len : -1, maxReply});
    return Succeeds("SendCommand");
}

bool TFakeProtocol::SendCommand5(int a, int b) { Record("SendCommand5", {a, b}); return Succeeds("SendCommand5"); }
bool TFakeProtocol::SetBaudDivisor(int divisor) { Record("SetBaudDivisor", {divisor}); return Succeeds("SetBaudDivisor"); }
bool TFakeProtocol::SetEcuBaud(int baud) { Record("SetEcuBaud", {baud}); return Succeeds("SetEcuBaud"); }

// Copies the lesser of the stored count and ElementCount(spec), leaving the rest of out untouched.
// Example: stored {5, 6} for an array spec of 4 sets out[0] = 5 and out[1] = 6 only. An unknown
// parameter copies nothing yet still succeeds.
bool TFakeProtocol::ReadParam(ParamSpec spec, int* out)
{
    Record("ReadParam", {spec});
    if (!Succeeds("ReadParam"))
        return false;
    const std::vector<int> values = Param(ParamIdOf(spec));
    if (out)
        std::copy_n(values.begin(), std::min<size_t>(values.size(), ElementCount(spec)), out);
    return true;
}

// An index outside the stored values leaves *out untouched but still reports success.
bool TFakeProtocol::ReadParamAt(ParamSpec spec, int* out, int index)
{
    Record("ReadParamAt", {spec, index});
    if (!Succeeds("ReadParamAt"))
        return false;
    const std::vector<int> values = Param(ParamIdOf(spec));
    if (out && index >= 0 && static_cast<size_t>(index) < values.size())
        *out = values[index];
    return true;
}

// Only logs and answers; *out is never written.
bool TFakeProtocol::ReadParamAt2(ParamSpec spec, int* out, int i1, int i2)
{
    Record("ReadParamAt2", {spec, i1, i2});
    return Succeeds("ReadParamAt2");
}

// A block never set, or a null buffer or len, succeeds without touching them. Otherwise the copy
// is capped by both *len and the block size, and *len becomes the count. Example: *len = 8 with a
// 5-byte block copies 5 and sets *len to 5.
bool TFakeProtocol::ReadBlock(int blockId, uint8_t* buffer, int* len)
{
    Record("ReadBlock", {blockId, len ? *len : -1});
    if (!Succeeds("ReadBlock"))
        return false;
    const auto found = Blocks.find(blockId);
    if (found == Blocks.end() || !buffer || !len)
        return true;
    const int count = std::min<int>(*len, static_cast<int>(found->second.size()));
    std::copy_n(found->second.begin(), count, buffer);
    *len = count;
    return true;
}

// Only logs and answers; *out is never written.
bool TFakeProtocol::ReadMemory(uint8_t mode, int address, int* out)
{
    Record("ReadMemory", {mode, address});
    return Succeeds("ReadMemory");
}

// Stores ElementCount(spec) values from index 0, so values must hold at least that many ints.
bool TFakeProtocol::WriteParamArray(ParamSpec spec, const int* values)
{
    Record("WriteParamArray", {spec});
    const bool ok = Succeeds("WriteParamArray");
    if (ok)
        Store(spec, 0, values, ElementCount(spec));
    return ok;
}

bool TFakeProtocol::WriteParam(ParamSpec spec, int value)
{
    Record("WriteParam", {spec, value});
    const bool ok = Succeeds("WriteParam");
    if (ok)
        Store(spec, 0, &value, 1);
    return ok;
}

bool TFakeProtocol::WriteParamAt(ParamSpec spec, int index, int value)
{
    Record("WriteParamAt", {spec, index, value});
    const bool ok = Succeeds("WriteParamAt");
    if (ok)
        Store(spec, index, &value, 1);
    return ok;
}

// The write is acknowledged but nothing is stored, so a later read of this parameter does not see
// it.
bool TFakeProtocol::WriteParamAt2(ParamSpec spec, int i1, int i2, int value)
{
    Record("WriteParamAt2", {spec, i1, i2, value});
    return Succeeds("WriteParamAt2");
}

// Like WriteParamArray, but starting at index; the parameter grows with zeros up to index when
// needed.
bool TFakeProtocol::WriteParamArrayAt(ParamSpec spec, const int* values, int index)
{
    Record("WriteParamArrayAt", {spec, index});
    const bool ok = Succeeds("WriteParamArrayAt");
    if (ok)
        Store(spec, index, values, ElementCount(spec));
    return ok;
}

bool TFakeProtocol::WriteMemory(uint8_t mode, int address, int value)
{
    Record("WriteMemory", {mode, address, value});
    return Succeeds("WriteMemory");
}

// Answers 0 unless scripted.
int TFakeProtocol::GetParamSize(int id, int indexCount) { Record("GetParamSize", {id, indexCount}); return Result("GetParamSize", 0); }
bool TFakeProtocol::FindInterface(uint8_t* identity) { Record("FindInterface"); return Identity("FindInterface", identity); }
bool TFakeProtocol::FindEcu(uint8_t* identity) { Record("FindEcu"); return Identity("FindEcu", identity); }
bool TFakeProtocol::FindEcuOrBootLoader() { Record("FindEcuOrBootLoader"); return Succeeds("FindEcuOrBootLoader"); }
// Connected follows the answer, as in Connect.
bool TFakeProtocol::IdentifyAndConnect() { Record("IdentifyAndConnect"); return Connected = Succeeds("IdentifyAndConnect"); }
bool TFakeProtocol::IsPortOpen() { Record("IsPortOpen"); return PortOpen; }
bool TFakeProtocol::IsConnected() { Record("IsConnected"); return Connected; }
int TFakeProtocol::GetErrorFlags() { Record("GetErrorFlags"); return ErrorFlags; }
// False unless a nonzero answer is scripted or set as the default.
bool TFakeProtocol::HasWirelessPort() { Record("HasWirelessPort"); return Result("HasWirelessPort", 0) != 0; }
void TFakeProtocol::ShowWirelessManager() { Record("ShowWirelessManager"); }
bool TFakeProtocol::WaitParamReady(ParamSpec spec, int timeoutMs) { Record("WaitParamReady", {spec, timeoutMs}); return Succeeds("WaitParamReady"); }
int TFakeProtocol::GetProgramTimeout() { Record("GetProgramTimeout"); return ProgramTimeout; }
void TFakeProtocol::SetProgramTimeout(int ms) { Record("SetProgramTimeout", {ms}); ProgramTimeout = ms; }
void TFakeProtocol::EnableBootBaudSwitch() { Record("EnableBootBaudSwitch"); }
void TFakeProtocol::DisableBootBaudSwitch() { Record("DisableBootBaudSwitch"); }
int TFakeProtocol::GetBootBaudIndex() { Record("GetBootBaudIndex"); return BootBaud; }

// Unlike SetBaudIndex, any index is kept, but only when the answer succeeds.
bool TFakeProtocol::SetBootBaudIndex(int index)
{
    Record("SetBootBaudIndex", {index});
    const bool ok = Succeeds("SetBootBaudIndex");
    if (ok)
        BootBaud = index;
    return ok;
}

// The file name is not logged, and useDiscovery is logged as 0 or 1. The answer defaults to 0, not
// to the 1 of the boolean operations.
int TFakeProtocol::ProgramFileSrec(const char*, int bootSpec, int reserved, bool useDiscovery)
{
    Record("ProgramFileSrec", {bootSpec, reserved, useDiscovery});
    return Result("ProgramFileSrec", 0);
}

int TFakeProtocol::ProgramFileHex(const char*, int bootSpec, int reserved, bool useDiscovery)
{
    Record("ProgramFileHex", {bootSpec, reserved, useDiscovery});
    return Result("ProgramFileHex", 0);
}

int TFakeProtocol::ProgramBufferSrec(const FirmwareBlock*, int bootSpec, int reserved, bool useDiscovery)
{
    Record("ProgramBufferSrec", {bootSpec, reserved, useDiscovery});
    return Result("ProgramBufferSrec", 0);
}

int TFakeProtocol::ProgramBufferHex(const FirmwareBlock*, int bootSpec, int reserved, bool useDiscovery)
{
    Record("ProgramBufferHex", {bootSpec, reserved, useDiscovery});
    return Result("ProgramBufferHex", 0);
}

bool TFakeProtocol::CheckBootLoader(int bootSpec) { Record("CheckBootLoader", {bootSpec}); return Succeeds("CheckBootLoader"); }
