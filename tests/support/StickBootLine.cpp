/*
 * Simulates the device's serial line on a pseudo-terminal. TPtyServer hands host bytes to Take,
 * which works under Mutex: it drops them when the host's speed does not match the current mode,
 * echoes them in boot mode and appends them to Pending. It then serves complete frames with
 * ServeBoot, ServeStickApp or ServeModuleApp, looping while one returns true. A partial frame
 * waits for more bytes until the idle callback clears Pending after IdleMs. Answers go out through
 * Line, and Sim keeps the frames heard and the records accepted, for tests to read through State
 * or change through Edit.
 */
#include "StickBootLine.h"

#include <cerrno>
#include <cstdlib>
#include <numeric>


namespace {

constexpr int IdleMs = 30; // a frame left incomplete this long is dropped
constexpr uint8_t StartFrame = 0x93;
constexpr uint8_t RecordFrame = 'S';
constexpr uint8_t Ok = 0x53;
constexpr uint8_t Refused = 0xE0;
constexpr uint8_t Accepted = 0xA7;
constexpr uint8_t Error = 0xCA;
constexpr uint8_t PacketStart = 0xF0;
constexpr uint8_t AppReply = 0x64;

uint8_t SumOf(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    // The sum over [from, to) is computed in int and cut to its low byte, i.e. modulo 256.
    return static_cast<uint8_t>(std::accumulate(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(to), 0));
}

std::vector<uint8_t> WithSum(std::vector<uint8_t> bytes)
{
    // Appends the sum of all earlier bytes, e.g. {0x53, 1, 0} gets 0x54.
    bytes.push_back(SumOf(bytes, 0, bytes.size()));
    return bytes;
}

} // namespace

TStickBootLine::TStickBootLine(TDevice device) : Device(device) {}

TStickBootLine::~TStickBootLine()
{
    Stop();
}

bool TStickBootLine::Start()
{
    Line.OnHostBytes = [this](const uint8_t* bytes, size_t count) { Take(bytes, count); };
    Line.OnIdle = [this] {
        // OnIdle runs on the server thread while tests may be calling Edit, hence the lock.
        std::lock_guard lock(Mutex);
        Pending.clear();
    };
    return Line.Start(BootBaud, IdleMs);
}

void TStickBootLine::Stop()
{
    Line.Stop();
}

void TStickBootLine::Edit(const std::function<void(TStickBootState&)>& change)
{
    std::lock_guard lock(Mutex);
    change(Sim);
}

TStickBootState TStickBootLine::State() const
{
    std::lock_guard lock(Mutex);
    return Sim;
}

void TStickBootLine::EnterBootLoader()
{
    std::lock_guard lock(Mutex);
    Sim.InBootLoader = true;
    // Leftover application bytes are dropped so they are not parsed as boot frames.
    Pending.clear();
}

void TStickBootLine::Take(const uint8_t* bytes, size_t count)
{
    std::lock_guard lock(Mutex);
    const int listening = Sim.InBootLoader ? BootBaud : Sim.AppBaud;
    // Bytes at a speed the device is not listening at are neither echoed nor kept.
    if (HostBaud() != listening)
        return;
    if (Sim.InBootLoader)
        Send(std::vector<uint8_t>(bytes, bytes + count)); // the half-duplex line echoes
    Pending.insert(Pending.end(), bytes, bytes + count);
    for (;;) {
        const bool served = Sim.InBootLoader ? ServeBoot() : Device == Stick ? ServeStickApp() : ServeModuleApp();
        if (!served)
            return;
    }
}

// One boot-loader frame from the front of Pending, when it is complete.
bool TStickBootLine::ServeBoot()
{
    if (Pending.empty())
        return false;
    // Frame lengths: a start frame is 2 bytes; an S record is 3 plus its count byte (count 5 gives
    // 8); a first byte with low bits 7 gives 3 + (n - 1) + 1 for n = Pending[2] (n 4 gives 7, n 0
    // gives 4); otherwise 2 + (low bits) + 1, so first byte 0x02 gives 5.
    size_t length = 0;
    if (Pending[0] == StartFrame) {
        length = 2;
    } else if (Pending[0] == RecordFrame) {
        if (Pending.size() < 3)
            return false;
        length = 3u + Pending[2];
    } else if ((Pending[0] & 7) == 7) {
        if (Pending.size() < 3)
            return false;
        length = 3u + (Pending[2] > 0 ? Pending[2] - 1u : 0u) + 1u;
    } else {
        length = 2u + (Pending[0] & 7u) + 1u;
    }
    if (Pending.size() < length)
        return false;
    std::vector<uint8_t> frame(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(length));
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(length));
    Sim.Heard.push_back(frame);
    Send(BootAnswer(frame));
    return true;
}

std::vector<uint8_t> TStickBootLine::BootAnswer(const std::vector<uint8_t>& frame)
{
    if (frame[0] == StartFrame) {
        if (Sim.StartRefused || frame[1] != StartFrame)
            return {Refused, Refused};
        Sim.Records.clear();
        return {Accepted, Accepted};
    }
    if (frame[0] == RecordFrame) {
        const int position = static_cast<int>(Sim.Records.size()) + 1;
        // The bytes of a record from its count byte on must sum to 0xFF modulo 256.
        if (SumOf(frame, 2, frame.size()) != 0xFF)
            return {Refused, Refused};
        // The position is the number of accepted records plus one, so a refused record is tried
        // again at the same position; Refusals -1 is never counted down and refuses it every time.
        if (position == Sim.RefusedRecord && Sim.Refusals != 0) {
            if (Sim.Refusals > 0)
                --Sim.Refusals;
            return {Refused, Refused};
        }
        Sim.Records.push_back(frame);
        return {Accepted, Accepted};
    }
    // Other frames end with the sum of the bytes before it; a mismatch is answered with Error, the
    // command and 0x00, and an unknown command with Error and 0x10.
    if (SumOf(frame, 0, frame.size() - 1) != frame.back())
        return WithSum({Error, frame[1], 0x00});
    switch (frame[1]) {
    case 0x02:
        return WithSum({Ok, 6, Sim.Customer, 3, Sim.VersionMinor, Sim.VersionMajor, static_cast<uint8_t>(Device), 0});
    case 0x09:
        return WithSum({Ok, 1, Sim.InitStatus});
    default:
        return WithSum({Error, frame[1], 0x10});
    }
}

// Identity bytes 0..3 travel at positions 5, 3, 2 and 1 of the application's answer.
std::vector<uint8_t> TStickBootLine::AppIdentityBytes() const
{
    return {0, Sim.VersionMajor, Sim.VersionMinor, static_cast<uint8_t>(Device), 0, Sim.Customer, 0, 0};
}

// F0 03 command 00 checksum; the answer is 0x64, its length and the payload.
bool TStickBootLine::ServeStickApp()
{
    // Bytes before a packet start are noise and are discarded.
    while (!Pending.empty() && Pending[0] != PacketStart)
        Pending.erase(Pending.begin());
    if (Pending.size() < 5)
        return false;
    std::vector<uint8_t> packet(Pending.begin(), Pending.begin() + 5);
    // A packet whose five bytes do not sum to zero loses only its first byte; returning true makes
    // Take search again from the next start byte.
    if (SumOf(packet, 0, packet.size()) != 0) {
        Pending.erase(Pending.begin());
        return true;
    }
    Pending.erase(Pending.begin(), Pending.begin() + 5);
    Sim.Heard.push_back(packet);
    std::vector<uint8_t> payload;
    if (packet[2] == 1)
        payload = AppIdentityBytes();
    std::vector<uint8_t> reply = payload;
    // The length byte counts the payload plus these two bytes, so an empty payload answers 64 02.
    reply.insert(reply.begin(), {AppReply, static_cast<uint8_t>(payload.size() + 2)});
    Send(reply);
    // Command 28 switches to the boot loader after the reply is sent, so later bytes must come at
    // BootBaud.
    if (packet[2] == 28)
        Sim.InBootLoader = true;
    return true;
}

// Total length, command, data, checksum; a byte too short for a packet (the wake-up zero) is
// passed over. Identity is answered with its length, 0x64 and length - 1 bytes; the two boot
// commands with 01 64.
bool TStickBootLine::ServeModuleApp()
{
    // A byte below 3 cannot be a packet length and is skipped.
    while (!Pending.empty() && Pending[0] < 3)
        Pending.erase(Pending.begin());
    // Waits until Pending holds as many bytes as the length byte says.
    if (Pending.empty() || Pending.size() < Pending[0])
        return false;
    const size_t length = Pending[0];
    std::vector<uint8_t> packet(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(length));
    if (SumOf(packet, 0, packet.size()) != 0) {
        Pending.erase(Pending.begin());
        return true;
    }
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(length));
    Sim.Heard.push_back(packet);
    switch (packet[1]) {
    case 1: {
        const std::vector<uint8_t> identity = AppIdentityBytes();
        std::vector<uint8_t> reply = identity;
        // The eight identity bytes are preceded by 9 and 0x64.
        reply.insert(reply.begin(), {static_cast<uint8_t>(identity.size() + 1), AppReply});
        Send(reply);
        break;
    }
    case 15:
        Sim.ModuleStep1 = true;
        Send({1, AppReply});
        break;
    case 4:
        Send({1, AppReply});
        // Command 4 enters the boot loader only once 15 has been taken first; ModuleStep1 stays
        // set afterwards.
        if (Sim.ModuleStep1)
            Sim.InBootLoader = true;
        break;
    default:
        break;
    }
    return true;
}

void TStickBootLine::Send(const std::vector<uint8_t>& bytes)
{
    Line.Write(bytes);
}

int TStickBootLine::HostBaud() const
{
    return Line.HostBaud();
}
