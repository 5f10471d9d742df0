// The abstract transport: every byte between the protocol object and the ECU, the wireless stick
// or a boot loader passes through one of these. The 23 operations are in slot order.
#pragma once

#include <cstdint>
#include <string>

class TGasDevice
{
public:
    // The creator's ErrorFlags word; the transport only ever ORs its bits into it.
    explicit TGasDevice(uint32_t* errorFlags, const char* name);
    virtual ~TGasDevice() = default;

    TGasDevice(const TGasDevice&) = delete;
    TGasDevice& operator=(const TGasDevice&) = delete;

    virtual int GetPort() = 0;                                            // 0
    virtual int SetPort(int port) = 0;                                    // 1
    virtual int GetBaudIndex() = 0;                                       // 2
    virtual int SetBaudIndex(int index) = 0;                              // 3
    virtual void SetDtrControl(int mode) = 0;                             // 4
    virtual void SetRtsControl(int mode) = 0;                             // 5
    virtual void SetTimeout(int ms) = 0;                                  // 6
    virtual int GetTimeout() = 0;                                         // 7
    virtual bool Open() = 0;                                              // 8
    virtual void Close() = 0;                                             // 9
    virtual bool IsOpen() = 0;                                            // 10
    virtual bool Read(uint8_t* buf, unsigned len, int firstByteTimeout) = 0; // 11
    virtual bool Write(const uint8_t* buf, unsigned len, int attempt) = 0;   // 12
    virtual int InQueueCount() = 0;                                       // 13
    virtual bool SendBreak(int ms) = 0;                                   // 14
    virtual void SetBreakTime(int ms) = 0;                                // 15
    virtual int GetBreakTime() = 0;                                       // 16
    virtual bool SetDtr(bool level) = 0;                                  // 17
    virtual bool SetRts(bool level) = 0;                                  // 18
    virtual bool GetCts() = 0;                                            // 19
    virtual void ClearFrameMode() = 0;                                    // 20
    virtual void SetFrameMode() = 0;                                      // 21
    virtual bool IsFrameMode() = 0;                                       // 22

    static constexpr int MaxNameLength = 50;

protected:
    std::string Name;          // the transport kind, at most 50 characters
    int Port = -1;             // COM index 0..255, or 2000 / 3000 for the USB transports
    int BaudIndex = -1;        // index into BaudRateTable, valid 2..9
    int ReadTimeout = 100;     // ms, base of the read time-outs
    uint32_t* ErrorFlagsRef;   // the creator's ErrorFlags word
    bool Opened = false;
    bool FrameMode = true;
    int DtrControl = 0;        // 0 disable, 1 enable, 2 handshake
    int RtsControl = 0;        // 0 disable, 1 enable, 2 handshake, 3 toggle
    bool DtrState = false;     // last requested levels, applied again on every set-up
    bool RtsState = false;
    int BreakTime = 0;         // ms, default duration of a break

    void AddError(uint32_t bits) { *ErrorFlagsRef |= bits; }
};
