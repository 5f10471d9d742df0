/*
 * Runs the simulated ECU on a serial line in a worker thread. Start opens the port and a wake
 * pipe. Run polls the pipe, the line and a close-watch descriptor, and Serve echoes each byte
 * while feeding it to the parser. Each completed frame is answered through Reply, which consults
 * the fault plan and then the model. The model, parser, faults and trace are shared with the
 * caller's thread under Mutex, which every setter and getter takes. A process-wide map from line
 * path to simulator lets TallyOf report on a line while it is served.
 */
#include "EcuSimulator.h"

#include "EcuReply.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <unistd.h>

namespace {
// How long to wait before looking again while no host has the line open.
constexpr int IdlePollMs = 10;
// A host that is gone may still hold the line's lock for a moment: how often, and how many times,
// to look again before its exclusive flag is cleared.
constexpr int ReleasePollMs = 10;
// With 10 ms between looks, a closed host's line is retried for about one second before giving up.
constexpr int ReleaseAttempts = 100;

// The simulators that are serving, by the path of their line.
std::mutex ServingMutex;
// Holds raw pointers: Stop removes an entry before its object is destroyed, and TallyOf
// dereferences them only under ServingMutex.
std::map<std::string, const TEcuSimulator*> Serving;
}

TEcuSimulator::TEcuSimulator() = default;

TEcuSimulator::~TEcuSimulator()
{
    Stop();
}

bool TEcuSimulator::Start()
{
    // A second Start while the worker runs opens nothing and reports success.
    if (Worker.joinable())
        return true;
    int wake[2];
    // If the port or the pipe fails, the port is closed again, and no thread or registration is
    // left behind.
    if (!Port.Open() || ::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        Port.Close();
        return false;
    }
    WakeRead = wake[0];
    WakeWrite = wake[1];
    Worker = std::thread(&TEcuSimulator::Run, this);
    // Registration follows the thread's start, so TallyOf finds the simulator only once it is
    // serving.
    std::lock_guard lock(ServingMutex);
    Serving[Port.SlavePath()] = this;
    return true;
}

// Unregisters first, so TallyOf no longer reaches this object, then wakes and joins the worker and
// closes everything.
void TEcuSimulator::Stop()
{
    {
        std::lock_guard lock(ServingMutex);
        const auto found = Serving.find(Port.SlavePath());
        // Erases only when the entry still points here, so another simulator that since took the
        // same path keeps its registration.
        if (found != Serving.end() && found->second == this)
            Serving.erase(found);
    }
    if (Worker.joinable()) {
        const uint8_t stop = 1;
        // Any byte on the pipe makes Run's poll report the wake descriptor and return.
        [[maybe_unused]] auto written = ::write(WakeWrite, &stop, 1);
        Worker.join();
    }
    // Resetting to -1 keeps a later Stop or the destructor from closing the descriptors twice.
    for (int* fd : {&WakeRead, &WakeWrite}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    Port.Close();
}

std::string TEcuSimulator::SlavePath() const
{
    return Port.SlavePath();
}

std::optional<TLineTally> TEcuSimulator::TallyOf(const std::string& slavePath)
{
    std::lock_guard lock(ServingMutex);
    const auto found = Serving.find(slavePath);
    if (found == Serving.end())
        return std::nullopt;
    const TEcuSimulator& sim = *found->second;
    TLineTally tally;
    tally.Handled = sim.Handled.load();
    tally.Sent = sim.Port.BytesSent();
    // Idle needs every byte taken from the line to be handled and none waiting: Handled 12,
    // BytesTaken 12 and Waiting 0 count as idle.
    tally.Idle = sim.Port.BytesTaken() == tally.Handled && sim.Port.Waiting() == 0;
    return tally;
}

// True when the stop byte arrived within the timeout; Run uses it as an idle sleep that still ends
// at once on Stop.
bool TEcuSimulator::WaitForWake(int timeoutMs)
{
    pollfd wake{WakeRead, POLLIN, 0};
    return ::poll(&wake, 1, timeoutMs) > 0;
}

void TEcuSimulator::Run()
{
    using namespace std::chrono;
    uint8_t buffer[256];
    int releaseAttempts = 0; // left, while a closed host's line is still to be released
    for (;;) {
        // -1 lets poll wait without limit while no frame is half received.
        int timeoutMs = -1;
        {
            std::lock_guard lock(Mutex);
            if (Parser.InFrame()) {
                const auto left = duration_cast<milliseconds>(LastByte + FrameGap - steady_clock::now());
                // Waits until the gap after the last byte has run out, plus 1 ms so poll wakes
                // after it and not just before: 3 ms left waits 4, and an expired gap waits 1.
                timeoutMs = static_cast<int>(std::max<milliseconds::rep>(left.count(), 0) + 1);
            }
        }
        if (releaseAttempts > 0)
            timeoutMs = timeoutMs < 0 ? ReleasePollMs : std::min(timeoutMs, ReleasePollMs);
        pollfd fds[3] = {{WakeRead, POLLIN, 0}, {Port.Fd(), POLLIN, 0}, {Port.CloseWatchFd(), POLLIN, 0}};
        const int ready = ::poll(fds, 3, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll failure other than EINTR, or the stop byte, ends the worker.
        if (ready < 0 || fds[0].revents)
            return;
        if (fds[2].revents)
            releaseAttempts = ReleaseAttempts;
        // Each pass retries until the release succeeds or the attempts run out.
        if (releaseAttempts > 0)
            releaseAttempts = Port.ReleaseAbandonedLine() ? 0 : releaseAttempts - 1;
        // Without line data, a partial frame whose gap has passed is discarded so the next byte
        // starts a new frame.
        if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            std::lock_guard lock(Mutex);
            if (steady_clock::now() - LastByte >= FrameGap)
                Parser.Reset();
            continue;
        }
        // POLLHUP or POLLERR without POLLIN counts as nothing read.
        const size_t got = fds[1].revents & POLLIN ? Port.Read(buffer, sizeof buffer) : 0;
        if (got > 0) {
            Serve(buffer, got);
            // Counted after Serve, so TallyOf reports Idle only once the bytes have been answered.
            Handled += got;
        } else if (WaitForWake(IdlePollMs)) // no host has the slave side open
            return;
    }
}

// Echoes each byte; when a byte completes a frame, the echo so far goes out before the reply.
void TEcuSimulator::Serve(const uint8_t* bytes, size_t count)
{
    // Echo bytes collect across the chunk and are flushed at each frame end and once after the
    // loop, so bytes after the last frame are still echoed.
    std::vector<uint8_t> echo;
    for (size_t i = 0; i < count; ++i) {
        std::vector<uint8_t> reply;
        bool frameDone = false;
        bool paced = false;
        uint8_t back = bytes[i];
        {
            // The lock covers parsing and building the reply but not the port writes, so a slow
            // paced write doesn't hold up the other thread's setters.
            std::lock_guard lock(Mutex);
            LastByte = std::chrono::steady_clock::now();
            paced = Paced;
            // The frame and the host's baud are recorded in the trace even when a fault keeps the
            // reply back.
            if (Parser.Feed(bytes[i])) {
                frameDone = true;
                const TEcuRequest request = Parser.Take();
                const int hostBaud = Port.Baud();
                Frames.push_back(request.Bytes);
                FrameBauds.push_back(hostBaud);
                // One fault step is consumed per completed frame, so fault counts measure frames,
                // not bytes.
                const TFrameFaults faults = Faults.NextFrame();
                // Only the echo of the frame's last byte is garbled.
                if (faults.GarbleEcho)
                    back ^= 0xFF;
                reply = Reply(request, faults, hostBaud);
            }
        }
        echo.push_back(back);
        if (frameDone) {
            Port.Write(echo.data(), echo.size(), paced);
            echo.clear();
            Port.Write(reply.data(), reply.size(), paced);
        }
    }
    // The trailing echo may be empty when the chunk ended exactly on a frame.
    bool paced = false;
    {
        std::lock_guard lock(Mutex);
        paced = Paced;
    }
    Port.Write(echo.data(), echo.size(), paced);
}

std::vector<uint8_t> TEcuSimulator::Reply(const TEcuRequest& request, const TFrameFaults& faults, int hostBaud)
{
    const int listening = Model.ListeningBaud();
    // Answers nothing when the frame is silenced, or when a boot loader listens at one speed and
    // the host sends at another, such as a loader at 19200 and a host at 9600.
    if (faults.Silent || (listening != 0 && listening != hostBaud))
        return {};
    std::vector<uint8_t> reply;
    // Busy and Reject answer before the model, so a faulted frame leaves the model's state
    // unchanged.
    if (faults.Busy) {
        reply = TEcuReply::Busy(request.Id);
    } else if (faults.Reject) {
        reply = TEcuReply::Error(request.Id, faults.RejectDetail);
    } else {
        reply = Model.Answer(request, Faults.ArrayExtraBytes());
    }
    // Adding one spoils only the checksum byte, wrapping 255 to 0; an empty reply has nothing to
    // spoil.
    if (faults.BadChecksum && !reply.empty())
        ++reply.back();
    return reply;
}

void TEcuSimulator::SetPacing(bool on)
{
    std::lock_guard lock(Mutex);
    Paced = on;
}

void TEcuSimulator::SetFrameGap(std::chrono::milliseconds gap)
{
    std::lock_guard lock(Mutex);
    FrameGap = gap;
}

// The change runs with the lock held, so the worker never sees the model halfway through it.
void TEcuSimulator::Edit(const std::function<void(TEcuModel&)>& change)
{
    std::lock_guard lock(Mutex);
    change(Model);
}

void TEcuSimulator::SetIdentity(std::vector<uint8_t> identity)
{
    std::lock_guard lock(Mutex);
    Model.Identity = std::move(identity);
}

void TEcuSimulator::DefineParam(TEcuParam param)
{
    std::lock_guard lock(Mutex);
    Model.Params.Define(std::move(param));
}

bool TEcuSimulator::SetParam(uint8_t id, int index, int value)
{
    std::lock_guard lock(Mutex);
    TEcuParam* p = Model.Params.Find(id, Model.Family);
    // Looks up the parameter for the model's current family; an unknown id or an index outside 0
    // to Count-1 returns false and changes nothing.
    if (!p || index < 0 || index >= p->Count)
        return false;
    // A negative value becomes its two's-complement uint32_t, so -1 is stored from 0xFFFFFFFF.
    p->Store(index, static_cast<uint32_t>(value));
    return true;
}

int TEcuSimulator::Param(uint8_t id, int index) const
{
    std::lock_guard lock(Mutex);
    const TEcuParam* p = Model.Params.Find(id, Model.Family);
    // An unknown id or an out-of-range index reads as 0, indistinguishable from a stored 0.
    return p && index >= 0 && index < p->Count ? p->Value(index) : 0;
}

void TEcuSimulator::SetBlock(uint8_t id, std::vector<uint8_t> bytes)
{
    std::lock_guard lock(Mutex);
    Model.SetBlock(id, std::move(bytes));
}

void TEcuSimulator::SetMemory(uint32_t address, uint8_t value)
{
    std::lock_guard lock(Mutex);
    Model.SetMemory(address, value);
}

uint8_t TEcuSimulator::Memory(uint32_t address) const
{
    std::lock_guard lock(Mutex);
    return Model.Memory(address);
}

bool TEcuSimulator::SessionOpen() const
{
    std::lock_guard lock(Mutex);
    return Model.SessionOpen;
}

uint8_t TEcuSimulator::TestOutputs() const
{
    std::lock_guard lock(Mutex);
    return Model.TestOutputs;
}

void TEcuSimulator::EnterBootLoader()
{
    std::lock_guard lock(Mutex);
    Model.EnterBootLoader();
}

bool TEcuSimulator::InBootLoader() const
{
    std::lock_guard lock(Mutex);
    return Model.InBootLoader;
}

void TEcuSimulator::InjectSilence(int frames)
{
    std::lock_guard lock(Mutex);
    Faults.InjectSilence(frames);
}

void TEcuSimulator::InjectBusy(int frames)
{
    std::lock_guard lock(Mutex);
    Faults.InjectBusy(frames);
}

void TEcuSimulator::InjectReject(uint8_t detail, int frames)
{
    std::lock_guard lock(Mutex);
    Faults.InjectReject(detail, frames);
}

void TEcuSimulator::InjectBadChecksum(int frames)
{
    std::lock_guard lock(Mutex);
    Faults.InjectBadChecksum(frames);
}

void TEcuSimulator::GarbleEcho(int frames)
{
    std::lock_guard lock(Mutex);
    Faults.GarbleEcho(frames);
}

void TEcuSimulator::DelayFaults(int frames)
{
    std::lock_guard lock(Mutex);
    Faults.DelayFaults(frames);
}

void TEcuSimulator::OverlongArrayReply(size_t extraBytes)
{
    std::lock_guard lock(Mutex);
    Faults.OverlongArrayReply(extraBytes);
}

void TEcuSimulator::DropLineAfter(int frames)
{
    std::lock_guard lock(Mutex);
    Faults.DropLineAfter(frames);
}

void TEcuSimulator::RestoreLine()
{
    std::lock_guard lock(Mutex);
    Faults.RestoreLine();
}

void TEcuSimulator::ClearFaults()
{
    std::lock_guard lock(Mutex);
    Faults.Clear();
}

std::vector<std::vector<uint8_t>> TEcuSimulator::Trace() const
{
    std::lock_guard lock(Mutex);
    // Returns a copy, so the caller can read it while the worker keeps appending.
    return Frames;
}

std::vector<int> TEcuSimulator::TraceBauds() const
{
    std::lock_guard lock(Mutex);
    return FrameBauds;
}

void TEcuSimulator::ClearTrace()
{
    std::lock_guard lock(Mutex);
    // Both lists are cleared together, so Trace and TraceBauds stay aligned index for index.
    Frames.clear();
    FrameBauds.clear();
}
