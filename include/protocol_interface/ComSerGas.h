// The binary interface between a protocol library and its hosts: the shared types, the two window
// messages, the abstract protocol object ComSerGas with its 73 operations in slot order, and the
// three exported functions. The slot order and the export names are the contract; both the
// library and the program include this one header.
#pragma once

#include <cstdint>

class QObject;
class TGasDevice;

// A window handle is the receiving object; messages reach it as posted or sent events.
using WindowHandle = QObject*;

// ---------------------------------------------------------------------------------------------
// Parameter specification: id in bits 0-7, flags, and the element count of array writes.
using ParamSpec = uint32_t;

enum : ParamSpec {
    psIdMask = 0xFF,
    psArray = 0x100,   // read as a whole array
    psWord = 0x200,    // 16-bit elements, low byte first
    psSigned = 0x400,  // reads sign-extend
    psCountShift = 12, // element count of array writes, bits 12-19
    psCountMask = 0xFF000,
};

constexpr uint8_t ParamIdOf(ParamSpec spec) { return static_cast<uint8_t>(spec & psIdMask); }
constexpr int ParamCountOf(ParamSpec spec) { return static_cast<int>((spec & psCountMask) >> psCountShift); }

// ---------------------------------------------------------------------------------------------
// ECU identity: the 6 bytes Identify and discovery fill.
constexpr int EcuIdentitySize = 6;
using EcuIdentity = uint8_t[EcuIdentitySize];

enum TEcuIdentityByte {
    eiCustomer = 0,
    eiEcuType = 1,    // 3: the ECU runs its boot loader, its type is then in byte 4
    eiMinor = 2,      // firmware minor version
    eiMajor = 3,      // firmware major version; in a boot-loader answer bit 7 = encrypted firmware
    eiBootEcuType = 4,
    eiExtra = 5,
};
constexpr uint8_t EcuTypeBootLoader = 3;
constexpr uint8_t EncryptedFirmwareBit = 0x80;

// ---------------------------------------------------------------------------------------------
// ErrorFlags: the word GetErrorFlags returns for the last request. Hosts treat any bit other than
// efEcuRejected as a failure, and efEcuRejected alone as "not supported by this ECU".
enum : uint32_t {
    efShortIo = 0x0001,
    efEcuError = 0x0002,
    efEcuRejected = 0x0004,
    efEchoMismatch = 0x0008,
    efChecksum = 0x0010,
    efNoReply = 0x0020,
    efDisconnected = 0x0040,
    efWriteFailed = 0x0080,
    efBusy = 0x0100,
    efPortFailed = 0x0400,
    efBadChannel = 0x1000,
    efNoWirelessLink = 0x2000,
    efRemoteNotConnected = 0x4000,
};

// ---------------------------------------------------------------------------------------------
// The ECU wire: request groups, control command codes, reply status bytes and the byte that
// opens a session. The library and the ECU simulator both build on these values.
enum TFrameGroup : uint8_t {
    fgCommand = 0,
    fgReadParam = 1,
    fgWriteParam = 2,
    fgReadArray = 5,
    fgWriteArray = 6,
    fgReadBlock = 9,
    fgReadMemory = 13,
    fgWriteMemory = 14,
};

enum : uint8_t {
    EcuCmdConnect = 0,
    EcuCmdDisconnect = 1,
    EcuCmdIdentify = 2,
    EcuCmdBootDivisor = 3,
    EcuCmdBootStatus = 9,
    EcuCmdBootState = 10,
    EcuCmdSetBaud = 25,
};

enum : uint8_t {
    ReplyOk = 0x53,
    ReplyBusy = 0x96,
    ReplyError = 0xCA,
};

constexpr uint8_t SessionStartConstant = 0xA5;

// Values of the ready parameter and of the boot loader's state.
constexpr uint8_t EcuReady = 0xAC;
constexpr uint8_t BootStateBusy = 0xF0;

// ---------------------------------------------------------------------------------------------
// Port numbers reported by GetPort.
constexpr int PortNone = -1;
constexpr int PortFtdiCable = 2000;
constexpr int PortWireless = 3000;
constexpr int MaxComIndex = 254;

// Baud index: an index into BaudRateTable; only 2..9 are accepted by the setters.
using BaudIndex = int;
constexpr int BaudRateTable[10] = {110, 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr BaudIndex DefaultBaudIndex = 5;
constexpr BaudIndex MinBaudIndex = 2;
constexpr BaudIndex MaxBaudIndex = 9;
constexpr bool IsValidBaudIndex(int index) { return index >= MinBaudIndex && index <= MaxBaudIndex; }

// ---------------------------------------------------------------------------------------------
// Reports to a host that registered no window: a function with a context pointer.
struct StatusCallback
{
    void (*Function)(void* context, int kind, int value) = nullptr;
    void* Context = nullptr;
    explicit operator bool() const { return Function != nullptr; }
    void operator()(int kind, int value) const
    {
        if (Function)
            Function(Context, kind, value);
    }
};
using ProgressCallback = StatusCallback; // called with (percent, 0)
using SpareCallback = StatusCallback;    // stored, never invoked

// ---------------------------------------------------------------------------------------------
// Window messages shared by the library, the data module and the windows.
constexpr unsigned WM_APP = 0x8000;
constexpr unsigned WM_ECU_STATUS = WM_APP + 400;   // lParam: TEcuStatusKind, wParam: a value
constexpr unsigned WM_ECU_PROGRESS = WM_APP + 401; // wParam: percent 0..100, lParam: 0

enum TEcuStatusKind {
    esDisconnected = 0, // ErrorFlags word
    esConnected = 1,    // ErrorFlags word (0)
    esConfigName = 2,
    esEcuFound = 3,
    esSaveRequest = 4,
    esPortProbe = 5, // COM index
    esFuelType = 6,  // previous value of option 1
    esStatusWord = 7,
    esErrorState = 9,
    esLinkLost = 10,
};

// ---------------------------------------------------------------------------------------------
// A firmware image in memory: a 4-byte little-endian length, then that many bytes of record text
// with lines separated by CR LF.
struct FirmwareBlock
{
    int32_t Length;
    const char* Text() const { return reinterpret_cast<const char*>(this + 1); }
};
static_assert(sizeof(FirmwareBlock) == 4);

// ---------------------------------------------------------------------------------------------
// The protocol object. Slot numbers are in the comments; the order is the contract.
class ComSerGas
{
public:
    virtual ~ComSerGas() = default;

    virtual int GetPort() = 0;                                             // 0
    virtual int SetPort(int port) = 0;                                     // 1
    virtual int AssignPort(int port) = 0;                                  // 2
    virtual int GetBaudIndex() = 0;                                        // 3
    virtual int SetBaudIndex(int index) = 0;                               // 4
    virtual void SetDtrControl(int mode) = 0;                              // 5
    virtual void SetRtsControl(int mode) = 0;                              // 6
    virtual bool SetDtr(bool on) = 0;                                      // 7
    virtual bool SetRts(bool on) = 0;                                      // 8
    virtual bool OpenPort() = 0;                                           // 9
    virtual void ClosePort() = 0;                                          // 10
    virtual TGasDevice* GetDevice() = 0;                                   // 11
    virtual void SetCaption(const wchar_t* text) = 0;                      // 12
    virtual void SetMessage(const wchar_t* text, int index) = 0;           // 13
    virtual void SetStatusCallback(StatusCallback callback) = 0;           // 14
    virtual void SetProgressCallback(ProgressCallback callback) = 0;       // 15
    virtual void SetNotifyWindow(WindowHandle window) = 0;                 // 16
    virtual void SetSpareCallback(SpareCallback callback) = 0;             // 17
    virtual void EnableAutoReconnect() = 0;                                // 18
    virtual void DisableAutoReconnect() = 0;                               // 19
    virtual void EnableNoHandshake() = 0;                                  // 20
    virtual void DisableNoHandshake() = 0;                                 // 21
    virtual void EnableCloseOnDisconnect() = 0;                            // 22
    virtual void DisableCloseOnDisconnect() = 0;                           // 23
    virtual void EnableQuietMode() = 0;                                    // 24
    virtual void DisableQuietMode() = 0;                                   // 25
    virtual void DisableFrameMode() = 0;                                   // 26
    virtual void EnableFrameMode() = 0;                                    // 27
    virtual void SetReplyTimeout(int ms) = 0;                              // 28
    virtual int GetReplyTimeout() = 0;                                     // 29
    virtual void SetBusyDelay(int ms) = 0;                                 // 30
    virtual void SetRetries(int n) = 0;                                    // 31
    virtual int GetRetries() = 0;                                          // 32
    virtual bool Identify(uint8_t* identity) = 0;                          // 33
    virtual bool Connect() = 0;                                            // 34
    virtual void Disconnect() = 0;                                         // 35
    virtual bool SendCommand(uint8_t cmd, uint8_t* data, int* len, int maxReply) = 0; // 36
    virtual bool SendCommand5(int a, int b) = 0;                           // 37
    virtual bool SetBaudDivisor(int divisor) = 0;                          // 38
    virtual bool SetEcuBaud(int baud) = 0;                                 // 39
    virtual bool ReadParam(ParamSpec spec, int* out) = 0;                  // 40
    virtual bool ReadParamAt(ParamSpec spec, int* out, int index) = 0;     // 41
    virtual bool ReadParamAt2(ParamSpec spec, int* out, int i1, int i2) = 0; // 42
    virtual bool ReadBlock(int blockId, uint8_t* buffer, int* len) = 0;    // 43
    virtual bool ReadMemory(uint8_t mode, int address, int* out) = 0;      // 44
    virtual bool WriteParamArray(ParamSpec spec, const int* values) = 0;   // 45
    virtual bool WriteParam(ParamSpec spec, int value) = 0;                // 46
    virtual bool WriteParamAt(ParamSpec spec, int index, int value) = 0;   // 47
    virtual bool WriteParamAt2(ParamSpec spec, int i1, int i2, int value) = 0; // 48
    virtual bool WriteParamArrayAt(ParamSpec spec, const int* values, int index) = 0; // 49
    virtual bool WriteMemory(uint8_t mode, int address, int value) = 0;    // 50
    virtual int GetParamSize(int id, int indexCount) = 0;                  // 51
    virtual bool FindInterface(uint8_t* identity) = 0;                     // 52
    virtual bool FindEcu(uint8_t* identity) = 0;                           // 53
    virtual bool FindEcuOrBootLoader() = 0;                                // 54
    virtual bool IdentifyAndConnect() = 0;                                 // 55
    virtual bool IsPortOpen() = 0;                                         // 56
    virtual bool IsConnected() = 0;                                        // 57
    virtual int GetErrorFlags() = 0;                                       // 58
    virtual bool HasWirelessPort() = 0;                                    // 59
    virtual void ShowWirelessManager() = 0;                                // 60
    virtual bool WaitParamReady(ParamSpec spec, int timeoutMs) = 0;        // 61
    virtual int GetProgramTimeout() = 0;                                   // 62
    virtual void SetProgramTimeout(int ms) = 0;                            // 63
    virtual void EnableBootBaudSwitch() = 0;                               // 64
    virtual void DisableBootBaudSwitch() = 0;                              // 65
    virtual int GetBootBaudIndex() = 0;                                    // 66
    virtual bool SetBootBaudIndex(int index) = 0;                          // 67
    virtual int ProgramFileSrec(const char* fileName, int bootSpec, int reserved, bool useDiscovery) = 0; // 68
    virtual int ProgramFileHex(const char* fileName, int bootSpec, int reserved, bool useDiscovery) = 0;  // 69
    virtual int ProgramBufferSrec(const FirmwareBlock* block, int bootSpec, int reserved,
                                  bool useDiscovery) = 0; // 70
    virtual int ProgramBufferHex(const FirmwareBlock* block, int bootSpec, int reserved,
                                 bool useDiscovery) = 0; // 71
    virtual bool CheckBootLoader(int bootSpec) = 0;      // 72
};

// ---------------------------------------------------------------------------------------------
// The three exports of a protocol library, looked up by these names.
extern "C" {
using CreateClassInstanceFn = ComSerGas* (*)();
using DestroyClassInstanceFn = void (*)(ComSerGas* object);
using GetDLLVersionFn = bool (*)(int version[4]);
}

constexpr const char* CreateClassInstanceName = "_CreateClassInstance";
constexpr const char* DestroyClassInstanceName = "_DestroyClassInstance";
constexpr const char* GetDLLVersionName = "_GetDLLVersion";
