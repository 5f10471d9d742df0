// A scripted protocol object: it logs every call with its arguments, answers each operation from
// a queue of scripted results (then from its default, success unless set), and keeps a small
// ECU of parameters and blocks that reads copy from and acknowledged writes store into.
#pragma once

#include "ComSerGas.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// One logged call: Name is the same key that Answer and SetDefaultAnswer script, and the arguments
// are widened to int64_t.
struct TProtocolCall
{
    std::string Name;
    std::vector<int64_t> Args;
    std::wstring Text; // SetCaption, SetMessage
};

class TFakeProtocol : public ComSerGas
{
public:
    // The next call of the operation answers result (a bool operation: 0 fails); then the next
    // scripted result, and so on.
    void Answer(const std::string& operation, int result) { Script[operation].push_back(result); }
    // What the operation answers once its script is used up.
    void SetDefaultAnswer(const std::string& operation, int result) { Defaults[operation] = result; }

    // Returned as is by GetErrorFlags.
    void SetErrorFlags(int flags) { ErrorFlags = flags; }
    // The bytes that Identify, FindInterface and FindEcu copy out when they succeed, cut to
    // EcuIdentitySize.
    void SetIdentity(const std::vector<uint8_t>& identity) { IdentityBytes = identity; }
    // Replaces every value of the parameter; ReadParam and ReadParamAt read from here, and
    // acknowledged writes store into it.
    void SetParam(uint8_t id, std::vector<int> values) { Params[id] = std::move(values); }
    // Lets a test check what acknowledged writes stored.
    std::vector<int> Param(uint8_t id) const;
    // ReadBlock copies from this block, capped by the caller's length.
    void SetBlock(int id, std::vector<uint8_t> bytes) { Blocks[id] = std::move(bytes); }

    // Every override logs itself, getters included, so tests that count calls see those too.
    const std::vector<TProtocolCall>& Calls() const { return Log; }
    std::vector<std::string> CallNames() const;
    // Clears only the log; scripts, defaults, stored values and state fields stay.
    void ClearCalls() { Log.clear(); }

    // Public so that a test can set it directly. Connect and IdentifyAndConnect set it from their
    // answer, while Disconnect and ClosePort clear it; IsConnected returns it.
    bool Connected = false;
    // OpenPort sets it from its answer and ClosePort clears it; IsPortOpen returns it.
    bool PortOpen = false;

    int GetPort() override;
    int SetPort(int port) override;
    int AssignPort(int port) override;
    int GetBaudIndex() override;
    int SetBaudIndex(int index) override;
    void SetDtrControl(int mode) override;
    void SetRtsControl(int mode) override;
    bool SetDtr(bool on) override;
    bool SetRts(bool on) override;
    bool OpenPort() override;
    void ClosePort() override;
    TGasDevice* GetDevice() override;
    void SetCaption(const wchar_t* text) override;
    void SetMessage(const wchar_t* text, int index) override;
    void SetStatusCallback(StatusCallback callback) override;
    void SetProgressCallback(ProgressCallback callback) override;
    void SetNotifyWindow(WindowHandle window) override;
    void SetSpareCallback(SpareCallback callback) override;
    void EnableAutoReconnect() override;
    void DisableAutoReconnect() override;
    void EnableNoHandshake() override;
    void DisableNoHandshake() override;
    void EnableCloseOnDisconnect() override;
    void DisableCloseOnDisconnect() override;
    void EnableQuietMode() override;
    void DisableQuietMode() override;
    void DisableFrameMode() override;
    void EnableFrameMode() override;
    void SetReplyTimeout(int ms) override;
    int GetReplyTimeout() override;
    void SetBusyDelay(int ms) override;
    void SetRetries(int n) override;
    int GetRetries() override;
    bool Identify(uint8_t* identity) override;
    bool Connect() override;
    void Disconnect() override;
    bool SendCommand(uint8_t cmd, uint8_t* data, int* len, int maxReply) override;
    bool SendCommand5(int a, int b) override;
    bool SetBaudDivisor(int divisor) override;
    bool SetEcuBaud(int baud) override;
    bool ReadParam(ParamSpec spec, int* out) override;
    bool ReadParamAt(ParamSpec spec, int* out, int index) override;
    bool ReadParamAt2(ParamSpec spec, int* out, int i1, int i2) override;
    bool ReadBlock(int blockId, uint8_t* buffer, int* len) override;
    bool ReadMemory(uint8_t mode, int address, int* out) override;
    bool WriteParamArray(ParamSpec spec, const int* values) override;
    bool WriteParam(ParamSpec spec, int value) override;
    bool WriteParamAt(ParamSpec spec, int index, int value) override;
    bool WriteParamAt2(ParamSpec spec, int i1, int i2, int value) override;
    bool WriteParamArrayAt(ParamSpec spec, const int* values, int index) override;
    bool WriteMemory(uint8_t mode, int address, int value) override;
    int GetParamSize(int id, int indexCount) override;
    bool FindInterface(uint8_t* identity) override;
    bool FindEcu(uint8_t* identity) override;
    bool FindEcuOrBootLoader() override;
    bool IdentifyAndConnect() override;
    bool IsPortOpen() override;
    bool IsConnected() override;
    int GetErrorFlags() override;
    bool HasWirelessPort() override;
    void ShowWirelessManager() override;
    bool WaitParamReady(ParamSpec spec, int timeoutMs) override;
    int GetProgramTimeout() override;
    void SetProgramTimeout(int ms) override;
    void EnableBootBaudSwitch() override;
    void DisableBootBaudSwitch() override;
    int GetBootBaudIndex() override;
    bool SetBootBaudIndex(int index) override;
    int ProgramFileSrec(const char* fileName, int bootSpec, int reserved, bool useDiscovery) override;
    int ProgramFileHex(const char* fileName, int bootSpec, int reserved, bool useDiscovery) override;
    int ProgramBufferSrec(const FirmwareBlock* block, int bootSpec, int reserved, bool useDiscovery) override;
    int ProgramBufferHex(const FirmwareBlock* block, int bootSpec, int reserved, bool useDiscovery) override;
    bool CheckBootLoader(int bootSpec) override;

private:
    // Logs before the operation answers, so refused calls appear in the log.
    void Record(const char* name, std::vector<int64_t> args = {}, const wchar_t* text = nullptr);
    int Result(const char* name, int fallback);
    // Any nonzero answer counts as success, and the fallback of 1 makes unscripted operations
    // succeed.
    bool Succeeds(const char* name) { return Result(name, 1) != 0; }
    bool Identity(const char* name, uint8_t* identity);
    void Store(ParamSpec spec, int index, const int* values, int count);
    static int ElementCount(ParamSpec spec);

    // One first-in, first-out queue per operation name, consumed one entry per call by Result.
    std::map<std::string, std::deque<int>> Script;
    std::map<std::string, int> Defaults;
    std::vector<TProtocolCall> Log;
    // Keyed by ParamIdOf(spec), so specs that share an id share their stored values.
    std::map<uint8_t, std::vector<int>> Params;
    std::map<int, std::vector<uint8_t>> Blocks;
    std::vector<uint8_t> IdentityBytes;
    int ErrorFlags = 0;
    int Port = PortNone;
    int Baud = DefaultBaudIndex;
    int BootBaud = DefaultBaudIndex;
    // Stays 0 until a positive time-out is set.
    int ReplyTimeout = 0;
    int Retries = 0;
    int ProgramTimeout = 0;
};
