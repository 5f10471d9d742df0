// TProtoGas: the protocol library's implementation of ComSerGas. Its settings and message table
// live in ProtoGas.cpp; the ECU commands, discovery and firmware programming work on the same
// fields in sources of their own.
#pragma once

#include "ComSerGas.h"
#include "FirmwareLineSource.h"
#include "FtdiDriver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Requests are only taken by reference here, so a declaration is enough.
class TFrameRequest;

// Owns at most one transport in Device. The port and line calls shown go through it, and while it
// is null they fail or report stored values.
class TProtoGas : public ComSerGas
{
public:
    // The baud index is stored unchecked as PortBaud and is what GetBaudIndex reports while there
    // is no transport.
    explicit TProtoGas(int baudIndex);
    ~TProtoGas() override;

    // Copying is forbidden because the object deletes Device; two copies would delete the same
    // transport.
    TProtoGas(const TProtoGas&) = delete;
    TProtoGas& operator=(const TProtoGas&) = delete;

    // Port and line settings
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

    // Texts and reports
    void SetCaption(const wchar_t* text) override;
    void SetMessage(const wchar_t* text, int index) override;
    void SetStatusCallback(StatusCallback callback) override;
    void SetProgressCallback(ProgressCallback callback) override;
    void SetNotifyWindow(WindowHandle window) override;
    void SetSpareCallback(SpareCallback callback) override;

    // Behaviour flags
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

    // Time-outs and retries
    void SetReplyTimeout(int ms) override;
    int GetReplyTimeout() override;
    void SetBusyDelay(int ms) override;
    void SetRetries(int n) override;
    int GetRetries() override;

    // ECU commands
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

    // Discovery and state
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

    // Firmware programming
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

    // Read access for the library's own dialogs and for tests.
    const std::wstring& GetCaption() const { return Caption; }
    const std::vector<std::wstring>& GetMessages() const { return Messages; }

    // Capacity in bytes of both TxBuffer and RxBuffer.
    static constexpr int FrameBufferSize = 200;
    // Upper limit that SetRetries accepts; larger values are ignored.
    static constexpr int MaxRetries = 99;
    // Upper limit in ms that SetBusyDelay accepts.
    static constexpr int MaxBusyDelay = 10000;

private:
    // Firmware result codes (the int result of slots 68 to 71).
    enum TProgramResult { prDone = 0, prNoBootLoader = -1, prNoBootStatus = -2, prStartRefused = -3,
                          prEmptyBlock = -4, prEncryptionMismatch = -5, prLineFailedBase = -1000 };

    // Frame layer
    bool LineBlocked() const;
    void BeginFrame();
    bool SendByte(uint8_t b);
    bool SendWord(uint16_t w);
    void EndFrame(bool appendChecksum, int attempt);
    bool ReadStatus();
    uint8_t ReadByte(int firstByteTimeout);
    uint16_t ReadWord(int firstByteTimeout);
    bool VerifyChecksum();
    bool ShouldRetry(int& attempt);
    void RestoreSession();
    void CloseSession();
    void ReportSession();
    int ShowLibraryMessage(const std::wstring& text, unsigned flags);

    // Requests
    bool Sendable(const TFrameRequest& request);
    void SendRequest(const TFrameRequest& request, int attempt);
    bool Exchange(const TFrameRequest& request, const std::function<bool()>& readReply);
    bool ReadEmptyReply();
    bool ReadScalarReply(ParamSpec spec, int* out);
    bool ReadArrayReply(ParamSpec spec, int* out);
    bool HasOpenSession();
    bool HasOpenedTransport();
    bool Refuse();

    // Discovery
    enum class TAcceptance { AnyEcu, SameEcu, EcuOrReadyBootLoader };
    enum class TProbe { Accepted, Refused, NoAnswer };
    bool Discover(TAcceptance rule, uint8_t* identity);
    void DropDevice();
    bool IsUsbCapableWindows();
    bool ProbeCable(TAcceptance rule, uint8_t* identity);
    bool ProbeStick(TAcceptance rule, uint8_t* identity);
    bool ProbeComPorts(TAcceptance rule, uint8_t* identity);
    void ReportPortProbe(int index);
    TProbe IdentifyAccepted(TAcceptance rule, uint8_t* identity);
    bool BootLoaderReady(bool waitWhenBusy);
    bool ReadBootState(uint8_t& state);

    // Firmware programming
    enum class TRecordMode { Srecord, IntelHex };
    int ProgramFirmware(TFirmwareLineSource& source, int bootSpec, TRecordMode mode);
    int CheckImage(TFirmwareLineSource& source, TRecordMode mode);
    int Download(TFirmwareLineSource& source, const std::string& firstLine, int bootSpec, TRecordMode mode);
    void SaveBaudSettings();
    void RestoreBaudSettings();
    void SetTransportBaud(int index);
    bool ReachEcu(uint8_t* identity);
    bool ReachSwitchedBootLoader(uint8_t* identity, int switchIndex, const std::function<bool()>& reach);
    bool EnterBootLoader(int bootSpec);
    bool SwitchBootSpeed(const uint8_t* identity);
    bool SendDivisorOf(int baudIndex);
    int ReadBootLoaderStatus();
    bool StartProgramming();
    void CleanUpBootLoader();
    void LeaveAfterMismatch();
    bool SendRecordLine(const std::string& line, TRecordMode mode);
    bool SendSrecordLine(const std::string& line);
    bool SendHexLine(const std::string& line);
    bool SendRecordFrame(const std::vector<uint8_t>& frame);
    void ReportProgress(int percent);

    TFtdiPassList UsbDevices; // what the USB stages of a search list and open through
    // Owned by this object; it is closed and deleted by ClosePort and the destructor, and is null
    // while there is no transport.
    TGasDevice* Device = nullptr;
    // Error bits returned by GetErrorFlags. A transport given its address clears it on
    // construction and on open, and only ORs bits into it otherwise.
    uint32_t ErrorFlags = 0;
    uint8_t Checksum = 0;
    // A frame is held in TxBuffer as TxLength bytes, at most FrameBufferSize of them.
    uint8_t TxBuffer[FrameBufferSize] = {};
    uint8_t RxBuffer[FrameBufferSize] = {};
    int TxLength = 0;
    // Reply time-out in ms; SetReplyTimeout keeps it positive.
    int ReplyTimeout = 1000;
    // Delay in ms, kept between 0 and MaxBusyDelay by SetBusyDelay.
    int BusyDelay = 400;
    // Kept between 0 and MaxRetries by SetRetries.
    int Retries = 5;
    std::wstring Caption = L"Modulo di comunicazione seriale";
    bool NotifySuppressed = false;
    WindowHandle NotifyWindow = nullptr;
    StatusCallback OnStatus;
    ProgressCallback OnProgress;
    SpareCallback OnSpare;
    // One text per TMessageIndex slot, MessageCount in all, copied from DefaultMessageTable by the
    // constructor.
    std::vector<std::wstring> Messages;
    // The baud index reported while there is no transport. After SetBaudIndex with a transport, it
    // holds the transport's result, which can be -1.
    int PortBaud;
    int BootBaud = DefaultBaudIndex;
    int SavedPortBaud = DefaultBaudIndex;
    int SavedBootBaud = DefaultBaudIndex;
    // Line settings kept in normalized form: DTR 0 to 2, RTS 0 to 3. They are passed to Device
    // when set, and the constructor does not check the baud index.
    bool FrameMode = true;
    int DtrControl = 0;
    int RtsControl = 0;
    // Reported by IsConnected.
    bool Connected = false;
    bool Connecting = false;
    bool EarlyBootLoader = false;
    bool UseDiscovery = false;
    bool BootBaudSwitch = true;
    // Time-out in ms returned by GetProgramTimeout, 8000 until it is changed.
    int ProgramTimeout = 8000;
    bool AutoReconnect = false;
    bool NoHandshake = false;
    bool QuietMode = false;
    // Starts enabled; the Enable and Disable pair switches it.
    bool CloseOnDisconnect = true;
    bool EcuEncrypted = false;
};
