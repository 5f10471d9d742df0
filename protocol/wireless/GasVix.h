// The wireless stick transport: an FTDI device described as the wireless port, spoken to in
// packets (start byte, length, command, target, escaped payload). ECU frames travel in data
// packets to the remote module at the ECU; what the ECU line sends back arrives as plain bytes.
// The stick commands and the link management built on them live in VixCommands.cpp.
#pragma once

#include "VixRecords.h"
#include "transport/GasFtdi.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

constexpr uint8_t VixStartByte = 0xF0;
constexpr uint8_t VixReplyByte = 0x64;
constexpr uint8_t VixEscapeByte = 0xEF;

enum VixCmd : uint8_t
{
    VixCmdData = 0,
    VixCmdReadInfo = 1,
    VixCmdSetBaud = 2,
    VixCmdSetChannel = 3,
    VixCmdReadSettings = 5,
    VixCmdDiscover = 6,
    VixCmdConnect = 8,
    VixCmdLinkStatus = 9,
    VixCmdSetLinkTarget = 10,
    VixCmdGetChannel = 12,
    VixCmdDisconnect = 13,
    VixCmdStoreSettings = 14,
    VixCmdSetName = 15,
    VixCmdLinkQuality = 16,
    VixCmdChannelEnergy = 17,
    VixCmdSetPower = 19,
    VixCmdSetAddress = 22,
    VixCmdStartRemoteBoot = 25,
    VixCmdWriteCheckup = 26,
    VixCmdEnterBootLoader = 28,
    VixCmdPing = 31,
    VixCmdEcuLineMode = 34,
    VixCmdChangePin = 35,
    VixCmdReadPin = 36,
    VixCmdEnergyScan = 41,
};

// The target byte of a packet.
constexpr int VixStick = 0;
constexpr int VixRemote = 1;

class TGasVix : public TGasFtdi
{
public:
    // The port is always the wireless one; baud index and frame mode are those of the ECU line at
    // the remote module.
    TGasVix(int port, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl);
    ~TGasVix() override;

    int GetBaudIndex() override;
    int SetBaudIndex(int index) override;
    bool Open() override;
    void Close() override;
    bool Read(uint8_t* buf, unsigned len, int firstByteTimeout) override;
    bool Write(const uint8_t* buf, unsigned len, int attempt) override;
    void ClearFrameMode() override;
    void SetFrameMode() override;

    // One packet to the stick and, unless noReply, its reply. The length of the packet sent, or -1.
    int Exchange(uint8_t command, int target, bool skipConnectionCheck, bool noReply, int count,
                 const uint8_t* payload);

    // Stick and module information
    bool ReadLocalInfo();
    bool ReadRemoteInfo();
    bool ReadSettings(int target);
    bool ReadLinkStatus();
    int GetChannel();

    // Link management
    bool SetChannel(int channel);
    bool SetChannelPair(int channel);
    bool SetLinkTarget();
    bool ConnectRemote(bool setTarget);
    bool DisconnectRemote();
    bool StoreSettings();
    bool StoreRemoteSettings();
    bool SetName(const QString& name, int target);
    bool SetPower(int index, int target);
    bool SetLocalAddress(int address);
    bool SetRemoteAddress(int address);
    bool SetRemoteBaud(int baud);
    bool SetEcuLineMode(uint8_t value);
    bool ReadLinkQuality(int* level, int target);
    bool ReadChannelEnergy(int* level, int target);
    bool EnergyScan(uint8_t* values, uint8_t count);
    bool Ping(int target);
    bool SearchStickBaud();
    bool WakeStick();
    bool CheckChannel();

    // PIN: exactly 4 characters; four blanks stand for no PIN.
    bool ReadPin(QString& pin, int target);
    bool SendPinChange(const QString& current, const QString& next, int target);
    // 0 done; 1, 2 the module's change or store failed; 3, 4, 5 the stick's change, store or link
    // status failed. A failure leaves both PINs as they were.
    int ChangePin(const QString& current, const QString& next);
    int RemovePin(const QString& current);

    // Firmware preparation
    bool EnterBootLoader();
    bool WriteCheckupRegister();
    bool StartRemoteBoot();

    // Network scan and the node list
    void Scan(int first, int last);
    int ScanChannels(uint8_t command, int repeats, int first, int last);
    int ScanChannel(uint8_t command, int repeats);
    bool HasNode(const TVixNode& node) const;
    void AddNode(std::unique_ptr<TVixNode> node);
    void ClearNodes();
    void SelectNode(int index);
    void SelectNodeByName(const QString& name, unsigned address);

    int GetEnergyLevel() { return EnergyLevel; }
    int GetChannelChanges() { return ChannelChanges; }
    int GetScanRepeats() const { return ScanRepeats; }
    void SetScanRepeats(int repeats) { ScanRepeats = repeats; }
    const TVixLocalInfo& GetLocal() const { return Local; }
    TVixNode* GetCurrentNode() const { return CurrentNode; }
    const std::vector<std::unique_ptr<TVixNode>>& GetNodes() const { return Nodes; }
    const uint8_t* GetReply() const { return Reply.data(); }
    int GetReplyLength() const { return ReplyLength; }

    static bool IsValidAddress(int address) { return address >= 1 && address <= 65534; }
    static int PowerIndexOf(int code);

    // Called after each discovery request of a scan (repeats, request index) and after each
    // channel (repeats, channel index, found there); true stops the scan.
    std::function<bool(int, int)> OnScanProgress;
    std::function<bool(int, int, int)> OnChannelProgress;

    static constexpr int MaxPacket = 110;
    static constexpr int MaxPieceBytes = 100;  // ECU bytes in one data packet
    static constexpr uint32_t PieceGapMs = 30; // after each piece of a long frame
    static constexpr int StickBaudIndex = 9;   // the USB line to the stick starts at 115200 baud
    static constexpr int ChannelCount = 16;
    static constexpr int QuietLevel = -94; // energy level of a silent channel
    static constexpr int MaxChannelPasses = 16;

private:
    bool ComposePacket(uint8_t command, bool withTarget, int target, int count, const uint8_t* payload);
    bool AppendPacketByte(uint8_t b);
    bool ReadReplyByte(uint8_t& b);
    void AdvanceSequence();
    bool SendDataPiece(const uint8_t* bytes, unsigned count);
    unsigned PieceLength(const uint8_t* bytes, unsigned len) const;
    bool Command(uint8_t command, int target, std::initializer_list<uint8_t> payload = {});
    bool RemoteCommand(uint8_t command, std::initializer_list<uint8_t> payload = {});
    bool Tries(int count, const std::function<bool()>& step);
    bool LinkedToCurrentNode() const;
    int ReadEnergyOrQuiet();
    int QuietestChannel(int start);
    bool MoveModule(int channel, int start, bool& lost);
    void TakeEnergySamples(int channel);
    void UndoPinChange(const QString& current, const QString& next, int target, bool stored);

    int EcuBaudIndex;
    bool EcuFrameMode;
    int ScanRepeats = 10;
    std::array<uint8_t, MaxPacket> TxPacket{};
    int TxLength = 0;
    std::array<uint8_t, MaxPacket> Reply{};
    int ReplyLength = 0;
    int EnergyHistory[ChannelCount][3];
    int SampleIndex = 0;
    int EnergyLevel = 0;
    int EnergyThreshold = 22;
    int ChannelChanges = 0;
    uint8_t DataSequence = 0;
    std::array<uint8_t, 200> DataBuffer{};
    TVixLocalInfo Local;
    TVixNode* CurrentNode = nullptr;
    std::vector<std::unique_ptr<TVixNode>> Nodes;
};
