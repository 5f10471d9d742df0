// A wireless stick for tests: the stick's USB side is the slave of a pseudo-terminal, which a fake
// FTDI device attaches (the rate the transport sets reaches the simulator through it):
//     TStickSimulator stick;
//     stick.Start();
//     driver.AddDevice("VIX Wireless Port").AttachTty(stick.SlavePath());
// A thread reads the packets, answers the stick's commands, plays the remote module and the other
// radio devices in reach, and passes the ECU bytes of data packets to an ECU line (the slave of
// the ECU simulator's pseudo-terminal), sending back, as plain bytes, whatever that line answers.
// Every public call is safe from any thread.
#pragma once

#include "PtyServer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One radio device: the stick, the remote module or a bystander that answers scans.
struct TStickRadio
{
    uint16_t Address = 0;
    std::string Name;
    std::string Pin = "    "; // four blanks: no PIN
    int Channel = 11;
    uint8_t PowerCode = 76;
    uint16_t Partner = 0; // the device it is linked with, 0 for none
    std::array<uint8_t, 10> Identity = {3, 1, 4, 0x15, 0x92, 0, 0, 0, 0, 0}; // versions and further bytes
    int Stores = 0;                                                          // settings stored
};

struct TStickState
{
    TStickRadio Stick{.Address = 0x0101, .Name = "STICK"};
    int StickBaud = 115200; // the USB line speed at which the stick understands packets
    uint16_t LinkTarget = 0x0202;
    bool Linked = false; // a connect request reached the module

    TStickRadio Module{.Address = 0x0202, .Name = "MODULE"};
    bool ModulePowered = true;
    int EcuBaud = 9600;
    uint8_t EcuLineMode = 0; // 1 byte mode, 0 frame mode

    std::vector<TStickRadio> Bystanders;
    std::array<int, 16> Energy; // level per channel in dBm, -94 for a silent one
    int LinkQuality = -40;

    TStickState() { Energy.fill(-94); }

    // The module answers over the radio: connected, powered, on the stick's channel, still the
    // device the stick links with.
    bool LinkUp() const
    {
        return Linked && ModulePowered && Module.Channel == Stick.Channel && Module.Address == LinkTarget;
    }
};

// A packet as the stick received it.
struct TStickPacket
{
    std::vector<uint8_t> Raw; // as on the line, escapes included
    uint8_t Command = 0;
    int Target = -1;              // -1 for a data packet
    std::vector<uint8_t> Payload; // unescaped
};

class TStickSimulator
{
public:
    TStickSimulator();
    ~TStickSimulator();
    TStickSimulator(const TStickSimulator&) = delete;
    TStickSimulator& operator=(const TStickSimulator&) = delete;

    bool Start();
    void Stop();
    std::string SlavePath() const { return Line.SlavePath(); }

    // Puts the module on an ECU line: a terminal opened in raw mode.
    bool AttachEcu(const std::string& ttyPath);

    void Edit(const std::function<void(TStickState&)>& change);
    TStickState State() const;

    // The next `times` packets with this command and target get these reply bytes, as they are,
    // in place of the stick's answer (nothing at all: no answer). A target of -1 matches any.
    void Answer(uint8_t command, int target, std::vector<uint8_t> raw, int times = 1);
    void Silence(uint8_t command, int target, int times = 1) { Answer(command, target, {}, times); }

    // Called when the stick is told to restart into its boot loader (device 1) or the module is
    // (device 2), from the simulator's thread.
    void OnBootRequest(std::function<void(int device)> hook);

    std::vector<TStickPacket> Packets() const;
    void ClearPackets();
    // The packets of one command, in order.
    std::vector<TStickPacket> PacketsOf(uint8_t command) const;

private:
    struct TOverride
    {
        uint8_t Command;
        int Target;
        std::vector<uint8_t> Raw;
        int Times;
    };

    void TakeBytes(const uint8_t* bytes, size_t count);
    bool ParsePacket(TStickPacket& packet, size_t& used) const;
    void Handle(const TStickPacket& packet);
    std::optional<std::vector<uint8_t>> FromStick(const TStickPacket& packet);
    std::optional<std::vector<uint8_t>> FromRadio(const TStickPacket& packet);
    void SetEcuSpeed(int baud);
    // The ECU line has answered every byte passed to it, and its answers have been passed on.
    bool EcuQuiet() const;
    int HostBaud() const;

    mutable std::mutex Mutex;
    TStickState Sim;
    std::vector<TOverride> Overrides;
    std::function<void(int)> BootHook;
    std::vector<TStickPacket> Log;
    std::vector<uint8_t> Pending;
    int DiscoverTurn = 0;

    int Ecu = -1;
    std::string EcuPath;
    uint64_t EcuWritten = 0; // counted from the ECU line's own tally when it was attached
    uint64_t EcuTaken = 0;
    TPtyServer Line; // last: its thread stops before the state it serves goes
};
