// A protocol library for the connector's tests: the three exports and an object that reports the
// calls the connector makes at shutdown through its status callback. Built under several names
// with different version records; RECORDING_NO_VERSION_EXPORT leaves out _GetDLLVersion and
// RECORDING_NO_OBJECT makes _CreateClassInstance answer no object.
#include "ComSerGas.h"
#include "Library.h"
#include "RecordedCall.h"
#include "VersionRecord.h"

// C linkage and default visibility keep the export names unmangled and visible, so a loader can
// find them by name.
#define RECORDING_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Only the calls made around shutdown do anything here; each report passes a TRecordedCall kind to
// the stored status callback.
class TRecordingProtocol : public ComSerGas
{
public:
    // The destructor reports last, so a test can tell the object was really deleted and in what
    // order relative to the other calls.
    ~TRecordingProtocol() override { Report(rcDestroyed); }

    void ClosePort() override { Report(rcClosePort); }
    // Connect only sets the state and reports nothing, so a test can start from a connected object
    // and record just the later calls.
    bool Connect() override
    {
        Connected = true;
        return true;
    }
    // Disconnect is reported first and then clears the state, so a later IsConnected answers
    // false.
    void Disconnect() override
    {
        Report(rcDisconnect);
        Connected = false;
    }
    // Each query is reported before the current state is returned, so a test sees both the call
    // and what it answered.
    bool IsConnected() override
    {
        Report(rcIsConnected);
        return Connected;
    }
    // Report sends every record through this callback, so the caller sets it before any reporting
    // call, including destruction.
    void SetStatusCallback(StatusCallback callback) override { Recorder = callback; }

    // The remaining overrides answer zero, false or null, or do nothing, so any other call leaves
    // no trace in the record.
    int GetPort() override { return 0; }
    int SetPort(int) override { return 0; }
    int AssignPort(int) override { return 0; }
    int GetBaudIndex() override { return 0; }
    int SetBaudIndex(int) override { return 0; }
    void SetDtrControl(int) override { }
    void SetRtsControl(int) override { }
    bool SetDtr(bool) override { return false; }
    bool SetRts(bool) override { return false; }
    bool OpenPort() override { return false; }
    TGasDevice* GetDevice() override { return nullptr; }
    void SetCaption(const wchar_t*) override { }
    void SetMessage(const wchar_t*, int) override { }
    void SetProgressCallback(ProgressCallback) override { }
    void SetNotifyWindow(WindowHandle) override { }
    void SetSpareCallback(SpareCallback) override { }
    void EnableAutoReconnect() override { }
    void DisableAutoReconnect() override { }
    void EnableNoHandshake() override { }
    void DisableNoHandshake() override { }
    void EnableCloseOnDisconnect() override { }
    void DisableCloseOnDisconnect() override { }
    void EnableQuietMode() override { }
    void DisableQuietMode() override { }
    void DisableFrameMode() override { }
    void EnableFrameMode() override { }
    void SetReplyTimeout(int) override { }
    int GetReplyTimeout() override { return 0; }
    void SetBusyDelay(int) override { }
    void SetRetries(int) override { }
    int GetRetries() override { return 0; }
    bool Identify(uint8_t*) override { return false; }
    bool SendCommand(uint8_t, uint8_t*, int*, int) override { return false; }
    bool SendCommand5(int, int) override { return false; }
    bool SetBaudDivisor(int) override { return false; }
    bool SetEcuBaud(int) override { return false; }
    bool ReadParam(ParamSpec, int*) override { return false; }
    bool ReadParamAt(ParamSpec, int*, int) override { return false; }
    bool ReadParamAt2(ParamSpec, int*, int, int) override { return false; }
    bool ReadBlock(int, uint8_t*, int*) override { return false; }
    bool ReadMemory(uint8_t, int, int*) override { return false; }
    bool WriteParamArray(ParamSpec, const int*) override { return false; }
    bool WriteParam(ParamSpec, int) override { return false; }
    bool WriteParamAt(ParamSpec, int, int) override { return false; }
    bool WriteParamAt2(ParamSpec, int, int, int) override { return false; }
    bool WriteParamArrayAt(ParamSpec, const int*, int) override { return false; }
    bool WriteMemory(uint8_t, int, int) override { return false; }
    int GetParamSize(int, int) override { return 0; }
    bool FindInterface(uint8_t*) override { return false; }
    bool FindEcu(uint8_t*) override { return false; }
    bool FindEcuOrBootLoader() override { return false; }
    bool IdentifyAndConnect() override { return false; }
    bool IsPortOpen() override { return false; }
    int GetErrorFlags() override { return 0; }
    bool HasWirelessPort() override { return false; }
    void ShowWirelessManager() override { }
    bool WaitParamReady(ParamSpec, int) override { return false; }
    int GetProgramTimeout() override { return 0; }
    void SetProgramTimeout(int) override { }
    void EnableBootBaudSwitch() override { }
    void DisableBootBaudSwitch() override { }
    int GetBootBaudIndex() override { return 0; }
    bool SetBootBaudIndex(int) override { return false; }
    int ProgramFileSrec(const char*, int, int, bool) override { return 0; }
    int ProgramFileHex(const char*, int, int, bool) override { return 0; }
    int ProgramBufferSrec(const FirmwareBlock*, int, int, bool) override { return 0; }
    int ProgramBufferHex(const FirmwareBlock*, int, int, bool) override { return 0; }
    bool CheckBootLoader(int) override { return false; }

private:
    // The call kind goes in the first argument; the second is always 0.
    void Report(TRecordedCall call) const { Recorder(call, 0); }

    StatusCallback Recorder;
    bool Connected = false;
};

} // namespace

// Each call returns a new object that the caller hands back to _DestroyClassInstance.
RECORDING_EXPORT ComSerGas* _CreateClassInstance()
{
#ifdef RECORDING_NO_OBJECT
    return nullptr;
#else
    return new TRecordingProtocol;
#endif
}

RECORDING_EXPORT void _DestroyClassInstance(ComSerGas* object)
{
    // Deleting through the base pointer still runs the derived destructor, since its override
    // requires a virtual base destructor, so rcDestroyed is reported.
    delete object;
}

#ifndef RECORDING_NO_VERSION_EXPORT
RECORDING_EXPORT bool _GetDLLVersion(int version[4])
{
    // The address of this export is used so that the file found is this library itself and not the
    // program loading it. Each copy built under another name then reports its own version record.
    // An empty name fails without reading.
    const std::string file = ModuleFileOf(reinterpret_cast<const void*>(&_GetDLLVersion));
    return !file.empty() && ReadFileVersion(file, version);
}
#endif
