// The ECU simulator: a pseudo-terminal served by a thread of its own. Every byte from the host
// is echoed (the line is half-duplex), each request frame is traced, checked and answered by the
// ECU model, unless a fault says otherwise. A frame sent at another line speed than the one the
// ECU listens at (its boot loader after a speed divisor) is traced but not understood, so not
// answered. Every public call is safe from any thread.
#pragma once

#include "EcuModel.h"
#include "FaultPlan.h"
#include "PtyPort.h"
#include "RequestParser.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What a simulator has done on its line: the bytes from the host it has read and answered in
// full, and the bytes it has sent to the host; idle when no byte from the host waits or is being
// answered.
struct TLineTally
{
    uint64_t Handled = 0;
    uint64_t Sent = 0;
    bool Idle = true;
};

class TEcuSimulator
{
public:
    TEcuSimulator();
    ~TEcuSimulator();
    TEcuSimulator(const TEcuSimulator&) = delete;
    TEcuSimulator& operator=(const TEcuSimulator&) = delete;

    // Creates the pseudo-terminal and starts serving it; false when no terminal could be made.
    bool Start();
    void Stop();
    std::string SlavePath() const;

    // The tally of the simulator serving the line at this path, if one is. Handled is taken
    // before Sent, so Sent holds every answer to the bytes counted as handled.
    static std::optional<TLineTally> TallyOf(const std::string& slavePath);

    // Output at the line speed that the host set (off: every answer at once).
    void SetPacing(bool on);
    // A frame left incomplete for this long is dropped, so the next byte starts a new one.
    void SetFrameGap(std::chrono::milliseconds gap);

    // The ECU itself, under the simulator's lock: identity, family, parameters, blocks, memory,
    // commands. The function must not call back into the simulator.
    void Edit(const std::function<void(TEcuModel&)>& change);
    void SetIdentity(std::vector<uint8_t> identity);
    void DefineParam(TEcuParam param);
    bool SetParam(uint8_t id, int index, int value);
    int Param(uint8_t id, int index = 0) const; // sign-extended as defined; 0 when unknown
    void SetBlock(uint8_t id, std::vector<uint8_t> bytes);
    void SetMemory(uint32_t address, uint8_t value);
    uint8_t Memory(uint32_t address) const;
    bool SessionOpen() const;
    // The outputs a component test has switched on (TestOutput... bits).
    uint8_t TestOutputs() const;
    // Restarts the ECU into its boot loader, as the entry write does; set it up through Edit.
    void EnterBootLoader();
    bool InBootLoader() const;

    // Faults, see TFaultPlan.
    void InjectSilence(int frames);
    void InjectBusy(int frames);
    void InjectReject(uint8_t detail, int frames);
    void InjectBadChecksum(int frames);
    void GarbleEcho(int frames);
    void DelayFaults(int frames);
    void OverlongArrayReply(size_t extraBytes);
    void DropLineAfter(int frames);
    void RestoreLine();
    void ClearFaults();

    // The request frames received, byte for byte, in order.
    std::vector<std::vector<uint8_t>> Trace() const;
    // The host's line speed (baud) at the end of each traced frame.
    std::vector<int> TraceBauds() const;
    void ClearTrace();

private:
    void Run();
    void Serve(const uint8_t* bytes, size_t count);
    std::vector<uint8_t> Reply(const TEcuRequest& request, const TFrameFaults& faults, int hostBaud);
    bool WaitForWake(int timeoutMs);

    mutable std::mutex Mutex;
    TEcuModel Model;
    TFaultPlan Faults;
    TRequestParser Parser;
    std::vector<std::vector<uint8_t>> Frames;
    std::vector<int> FrameBauds;
    bool Paced = false;
    std::chrono::milliseconds FrameGap{500};
    std::chrono::steady_clock::time_point LastByte;

    TPtyPort Port;
    std::atomic<uint64_t> Handled{0};
    int WakeRead = -1;
    int WakeWrite = -1;
    std::thread Worker;
};
