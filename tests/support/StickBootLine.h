// The serial line of the wireless stick or of its remote module, as the boot-loader client sees it:
// the slave of a pseudo-terminal, served by a thread. The device runs its application (stick
// packets or module packets, no echo, at AppBaud) or its boot loader (echoed frames at 9600 baud:
// identity, initialisation, start and S-record frames). A line speed the device does not listen
// at is noise to it.
//     TStickBootLine line(TStickBootLine::Stick);
//     line.Start();
//     TSerialPortsEnvironment ports({line.SlavePath()});
// Every public call is safe from any thread.
#pragma once

#include "PtyServer.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TStickBootState
{
    bool InBootLoader = false;
    int AppBaud = 9600;         // the application listens here
    uint8_t Customer = 0x21;    // identity byte 0 of the application
    uint8_t VersionMajor = 2;   // identity bytes 3 and 2
    uint8_t VersionMinor = 7;
    uint8_t InitStatus = 0;     // answer to the initialisation
    bool StartRefused = false;
    int RefusedRecord = 0;      // this record (1 = the first after the start) is refused
    int Refusals = 0;           // this many times; -1 for good
    bool ModuleStep1 = false;   // the module took the first of its two boot commands

    std::vector<std::vector<uint8_t>> Records; // accepted record frames, in order
    std::vector<std::vector<uint8_t>> Heard;   // every frame or packet understood, in order
};

class TStickBootLine
{
public:
    enum TDevice { Stick = 1, Module = 2 };

    explicit TStickBootLine(TDevice device);
    ~TStickBootLine();
    TStickBootLine(const TStickBootLine&) = delete;
    TStickBootLine& operator=(const TStickBootLine&) = delete;

    bool Start();
    void Stop();
    std::string SlavePath() const { return Line.SlavePath(); }

    void Edit(const std::function<void(TStickBootState&)>& change);
    TStickBootState State() const;
    // The device restarts into its boot loader, as on the stick's command over the radio link.
    void EnterBootLoader();

    static constexpr int BootBaud = 9600;

private:
    void Take(const uint8_t* bytes, size_t count);
    bool ServeBoot();
    bool ServeStickApp();
    bool ServeModuleApp();
    std::vector<uint8_t> BootAnswer(const std::vector<uint8_t>& frame);
    std::vector<uint8_t> AppIdentityBytes() const;
    void Send(const std::vector<uint8_t>& bytes);
    int HostBaud() const;

    TDevice Device;
    mutable std::mutex Mutex;
    TStickBootState Sim;
    std::vector<uint8_t> Pending;

    TPtyServer Line; // last: its thread stops before the state it serves goes
};
