// The boot-loader client of the wireless stick and of its remote module, over a serial port. It
// brings a device from its application into its boot loader and sends an image record by record.
// Three framings share the line: boot-loader frames (as to the ECU's boot loader, echoed), the
// stick application's packets and the module application's packets (both with a zero-sum
// checksum and no echo).
#pragma once

#include "ComSerGas.h"
#include "transport/GasCom.h"

#include <array>
#include <cstdint>
#include <string>

class TGasVixProg : public TGasCom
{
public:
    TGasVixProg(int port, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl);

    // Which device a boot loader or an application belongs to.
    static constexpr int TargetStick = 1;
    static constexpr int TargetModule = 2;

    // Results of Program; 100 + n: record line n was not accepted.
    enum TResult {
        prDone = 0,
        prEmptyBlock = 1,
        prNotStickImage = 2,
        prNoBootLoader = 3,
        prInitRefused = 4,
        prStartRefused = 5,
        prRecordFailed = 100,
    };

    // Six identity bytes: byte 1 is 1 (stick application), 2 (module application) or 3 (a boot
    // loader); for a boot loader byte 4 is the device it belongs to.
    bool IdentifyBootLoader(uint8_t* id);
    bool CheckInBootLoader();
    bool InitProgramming();
    bool StartProgramming();
    bool SendRecord(const char* line, int length);
    bool IdentifyStick(uint8_t* id);
    bool StickToBootLoader();
    bool IdentifyModule(uint8_t* id);
    bool ModuleBootStep1();
    bool ModuleBootStep2();

    bool EnterBootLoader(int target);
    int Program(const FirmwareBlock* block);

    static constexpr int Tries = 4;
    static constexpr int BootBaudIndex = 5;       // 9600 baud
    static constexpr int FastBaudIndex = 9;       // 115200 baud
    static constexpr int InitReplyTimeoutMs = 2000;
    static constexpr int RecordReplyTimeoutMs = 1000;
    static constexpr uint32_t SettleMs = 100;     // after a device restarted into its boot loader

private:
    void BeginRequest();
    bool Append(uint8_t b);
    bool AppendSum();
    bool AppendZeroSum();
    // Writes the request and compares its echo.
    bool SendEchoed();
    bool SendPlain();
    uint8_t ReadByte(int firstByteTimeout);
    // A boot-loader reply after 0x53 or 0xCA: its data bytes into RxBuffer, its checksum checked.
    bool ReadBootReply(int firstByteTimeout, int dataBytes, int* count = nullptr);
    bool ReadStickReply();
    bool ReadModuleAck();
    bool SendBreaks();
    void IdentityFrom(const uint8_t* bytes, uint8_t* id) const;
    bool BootLoaderOf(int target);

    std::array<uint8_t, 200> TxBuffer{};
    std::array<uint8_t, 200> RxBuffer{};
    unsigned TxLength = 0;
    uint8_t Sum = 0;
};
