/*
 * Simulates the wireless stick and its remote module on a pseudo-terminal that starts at 115200
 * baud. TPtyServer's thread passes host bytes to TakeBytes, which works under Mutex: it cuts
 * complete packets out of Pending, logs them and hands them to Handle. Handle answers from a
 * queued override, or from FromStick or FromRadio depending on the target, and writes the reply
 * through Line. Data packets go to an attached ECU descriptor while the link is up, and bytes from
 * that descriptor return to the host through OnExtraBytes. EcuWritten and EcuTaken, set against
 * the ECU's own far-end tally, let this end report quiet only once the ECU has settled too.
 */
#include "StickSimulator.h"

#include "FarEnd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr uint8_t StartByte = 0xF0;
constexpr uint8_t ReplyByte = 0x64;
constexpr uint8_t EscapeByte = 0xEF;
constexpr int IdleMs = 50; // a packet left incomplete this long is dropped
// A PIN equal to four spaces counts as no PIN.
const std::string NoPin = "    ";

void AddWord(std::vector<uint8_t>& bytes, int value)
{
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    // Little-endian: 0x1234 becomes 34 12.
    bytes.push_back(static_cast<uint8_t>(value >> 8 & 0xFF));
}

// Name, its zero, the PIN byte and four further bytes, as every identity answer ends.
void AddNameAndPin(std::vector<uint8_t>& bytes, const TStickRadio& radio)
{
    bytes.insert(bytes.end(), radio.Name.begin(), radio.Name.end());
    bytes.push_back(0);
    // The PIN flag is 1 for any PIN other than four spaces.
    bytes.push_back(radio.Pin != NoPin ? 1 : 0);
    bytes.insert(bytes.end(), {0xA1, 0xA2, 0xA3, 0xA4});
}

std::vector<uint8_t> ReplyOf(std::vector<uint8_t> payload)
{
    // The length counts the payload plus two header bytes; a three-byte payload is sent as 64 05
    // and the payload.
    payload.insert(payload.begin(), {ReplyByte, static_cast<uint8_t>(payload.size() + 2)});
    return payload;
}

std::vector<uint8_t> Settings(int speed, uint8_t powerCode)
{
    std::vector<uint8_t> bytes{0, 2, 3, 4, 1};
    // The line speed travels halved in a little-endian word: 115200 becomes 57600, sent as 00 E1.
    AddWord(bytes, speed / 2);
    bytes.push_back(powerCode);
    bytes.push_back(9);
    return bytes;
}

std::string Text(const std::vector<uint8_t>& payload, size_t from, size_t count)
{
    std::string text;
    // Copying stops at count bytes, at the payload's end or at a zero byte, whichever comes first.
    for (size_t i = from; i < from + count && i < payload.size() && payload[i] != 0; ++i)
        text.push_back(static_cast<char>(payload[i]));
    return text;
}

} // namespace

TStickSimulator::TStickSimulator() = default;

TStickSimulator::~TStickSimulator()
{
    Stop();
}

bool TStickSimulator::Start()
{
    Line.OnHostBytes = [this](const uint8_t* bytes, size_t count) { TakeBytes(bytes, count); };
    Line.OnIdle = [this] {
        std::lock_guard lock(Mutex);
        Pending.clear();
    };
    Line.ExtraFd = [this] {
        std::lock_guard lock(Mutex);
        // Ecu is read under the lock because AttachEcu may replace it from a test thread between
        // polls.
        return Ecu;
    };
    // What the ECU answers goes back to the host while the radio link is up.
    Line.OnExtraBytes = [this](const uint8_t* bytes, size_t count) {
        std::lock_guard lock(Mutex);
        // With the link down the ECU's bytes are dropped, but EcuTaken still counts them, so the
        // quiet check treats them as consumed.
        if (Sim.LinkUp())
            Line.Write(std::vector<uint8_t>(bytes, bytes + count));
        EcuTaken += count;
    };
    Line.PartnersQuiet = [this] { return EcuQuiet(); };
    return Line.Start(115200, IdleMs);
}

void TStickSimulator::Stop()
{
    Line.Stop();
    // The descriptor closes only after Line.Stop has joined the thread, so the worker is not
    // polling it when it goes.
    if (Ecu >= 0)
        ::close(Ecu);
    Ecu = -1;
}

bool TStickSimulator::AttachEcu(const std::string& ttyPath)
{
    const int fd = ::open(ttyPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::lock_guard lock(Mutex);
    // The ECU line is set raw at the current EcuBaud; a later command 2 changes it through
    // SetEcuSpeed.
    MakeRawLine(fd, Sim.EcuBaud);
    if (Ecu >= 0)
        ::close(Ecu);
    Ecu = fd;
    EcuPath = ttyPath;
    const TFarEndTally ecu = FarEndTally(ttyPath).value_or(TFarEndTally{});
    // The baselines start at the ECU's current tally, so what that far end handled or sent before
    // attaching is not counted as owed.
    EcuWritten = ecu.Handled;
    EcuTaken = ecu.Sent;
    return true;
}

bool TStickSimulator::EcuQuiet() const
{
    std::lock_guard lock(Mutex);
    if (Ecu < 0)
        return true;
    const auto ecu = FarEndTally(EcuPath);
    // Quiet also when the ECU has no registered tally; otherwise it must have handled every byte
    // written here, be quiet itself and have sent nothing not yet taken. EcuWritten 20 with
    // Handled 18 is not quiet.
    return !ecu || (ecu->Handled >= EcuWritten && ecu->Quiet && ecu->Sent <= EcuTaken);
}

void TStickSimulator::Edit(const std::function<void(TStickState&)>& change)
{
    std::lock_guard lock(Mutex);
    change(Sim);
}

TStickState TStickSimulator::State() const
{
    std::lock_guard lock(Mutex);
    return Sim;
}

void TStickSimulator::Answer(uint8_t command, int target, std::vector<uint8_t> raw, int times)
{
    std::lock_guard lock(Mutex);
    // A target below 0 matches any target; the raw bytes are later sent as they are, without a
    // reply header.
    Overrides.push_back({command, target, std::move(raw), times});
}

void TStickSimulator::OnBootRequest(std::function<void(int device)> hook)
{
    std::lock_guard lock(Mutex);
    BootHook = std::move(hook);
}

std::vector<TStickPacket> TStickSimulator::Packets() const
{
    std::lock_guard lock(Mutex);
    return Log;
}

void TStickSimulator::ClearPackets()
{
    std::lock_guard lock(Mutex);
    Log.clear();
}

std::vector<TStickPacket> TStickSimulator::PacketsOf(uint8_t command) const
{
    std::vector<TStickPacket> packets;
    // The log is copied under the lock and filtered without it.
    for (const TStickPacket& packet : Packets()) {
        if (packet.Command == command)
            packets.push_back(packet);
    }
    return packets;
}

void TStickSimulator::TakeBytes(const uint8_t* bytes, size_t count)
{
    std::lock_guard lock(Mutex);
    Pending.insert(Pending.end(), bytes, bytes + count);
    for (;;) {
        const auto start = std::find(Pending.begin(), Pending.end(), StartByte);
        // Bytes before the first start byte are discarded.
        Pending.erase(Pending.begin(), start);
        TStickPacket packet;
        size_t used = 0;
        // An incomplete packet stays in Pending until more bytes arrive or OnIdle clears it.
        if (Pending.empty() || !ParsePacket(packet, used))
            return;
        Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(used));
        // At another line speed the stick sees only noise.
        if (HostBaud() != Sim.StickBaud)
            continue;
        Log.push_back(packet);
        Handle(packet);
    }
}

// Start byte, length, command, then length - 2 bytes before escaping: the target (not in data
// packets) and the payload.
bool TStickSimulator::ParsePacket(TStickPacket& packet, size_t& used) const
{
    if (Pending.size() < 3)
        return false;
    // The length counts the command and the unescaped bytes after it, less one: rest collects
    // length - 2 bytes. EF 00 stands for EF, and EF followed by any other byte stands for F0. Thus
    // F0 04 01 01 EF 01 gives command 1, rest {01, F0} and used 6.
    const size_t length = Pending[1];
    packet.Command = Pending[2];
    size_t i = 3;
    std::vector<uint8_t> rest;
    while (rest.size() + 2 < length) {
        if (i >= Pending.size())
            return false;
        uint8_t b = Pending[i++];
        if (b == EscapeByte) {
            if (i >= Pending.size())
                return false;
            b = Pending[i++] == 0 ? EscapeByte : StartByte;
        }
        rest.push_back(b);
    }
    used = i;
    packet.Raw.assign(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(i));
    // For data packets (command 0) every byte stays payload; otherwise the first byte is the
    // target.
    if (packet.Command != 0 && !rest.empty()) {
        packet.Target = rest.front();
        rest.erase(rest.begin());
    }
    packet.Payload = std::move(rest);
    return true;
}

void TStickSimulator::Handle(const TStickPacket& packet)
{
    if (packet.Command == 0) {
        // The first payload byte is not forwarded; nothing is written without the link up and an
        // ECU attached.
        if (Sim.LinkUp() && Ecu >= 0 && !packet.Payload.empty())
            EcuWritten += WriteAllTo(Ecu, std::vector<uint8_t>(packet.Payload.begin() + 1, packet.Payload.end()));
        return;
    }
    for (auto it = Overrides.begin(); it != Overrides.end(); ++it) {
        // The first matching override wins and is used at least once: Times 1 or less removes it
        // after this answer.
        if (it->Command == packet.Command && (it->Target < 0 || it->Target == packet.Target)) {
            const std::vector<uint8_t> raw = it->Raw;
            // raw was copied before the erase, which invalidates it; the return follows at once,
            // so the iterator is not used again.
            if (--it->Times <= 0)
                Overrides.erase(it);
            Line.Write(raw);
            return;
        }
    }
    // Target 1 goes over the radio and any other target to the stick; no value means no reply at
    // all.
    if (const auto reply = packet.Target == 1 ? FromRadio(packet) : FromStick(packet))
        Line.Write(ReplyOf(*reply));
}

// Commands the stick answers itself.
std::optional<std::vector<uint8_t>> TStickSimulator::FromStick(const TStickPacket& packet)
{
    const std::vector<uint8_t>& in = packet.Payload;
    TStickRadio& stick = Sim.Stick;
    std::vector<uint8_t> out;
    switch (packet.Command) {
    case 1:
        out.assign(stick.Identity.begin(), stick.Identity.end());
        AddWord(out, stick.Address);
        AddNameAndPin(out, stick);
        return out;
    case 3:
        // Channels run from 0 to 15; anything else gets no answer.
        if (in.empty() || in[0] > 15)
            return std::nullopt;
        stick.Channel = in[0];
        return out;
    case 5:
        return Settings(Sim.StickBaud, stick.PowerCode);
    case 9:
        AddWord(out, Sim.LinkTarget);
        out.push_back(Sim.LinkUp() ? 1 : 2);
        return out;
    case 10:
        if (in.size() < 2)
            return std::nullopt;
        Sim.LinkTarget = static_cast<uint16_t>(in[0] | in[1] << 8);
        return out;
    case 12:
        out.push_back(static_cast<uint8_t>(stick.Channel));
        return out;
    case 17:
        // The energy level is added to 65535 and sent as a word, so level -40 becomes 65495 (D7
        // FF).
        AddWord(out, 65535 + Sim.Energy[static_cast<size_t>(stick.Channel)]);
        return out;
    case 41:
        for (int level : Sim.Energy)
            out.push_back(static_cast<uint8_t>(-level));
        return out;
    case 28:
        // The hook runs on the server thread with Mutex held, so it must not call this simulator's
        // locking methods.
        if (BootHook)
            BootHook(1);
        return out;
    case 31:
        return out;
    case 36:
        out.assign(stick.Pin.begin(), stick.Pin.end());
        return out;
    }
    // Commands that the stick and the module both know.
    switch (packet.Command) {
    case 14:
        ++stick.Stores;
        return out;
    case 15:
        stick.Name = Text(in, 0, 10);
        return out;
    case 19:
        if (in.empty())
            return std::nullopt;
        stick.PowerCode = in[0];
        return out;
    case 22:
        // The new address must follow the byte 0xEC.
        if (in.size() < 3 || in[0] != 0xEC)
            return std::nullopt;
        stick.Address = static_cast<uint16_t>(in[1] | in[2] << 8);
        return out;
    case 35:
        // The old PIN (four bytes) must match before the next four bytes become the PIN.
        if (in.size() < 8 || Text(in, 0, 4) != stick.Pin)
            return std::nullopt;
        stick.Pin = Text(in, 4, 4);
        return out;
    }
    return std::nullopt;
}

// Commands to target 1: the module over the radio, or, for a discovery, every device in reach.
std::optional<std::vector<uint8_t>> TStickSimulator::FromRadio(const TStickPacket& packet)
{
    const std::vector<uint8_t>& in = packet.Payload;
    TStickRadio& module = Sim.Module;
    std::vector<uint8_t> out;
    if (packet.Command == 6) {
        std::vector<const TStickRadio*> inReach;
        if (Sim.ModulePowered && module.Channel == Sim.Stick.Channel)
            inReach.push_back(&module);
        for (const TStickRadio& other : Sim.Bystanders) {
            if (other.Channel == Sim.Stick.Channel)
                inReach.push_back(&other);
        }
        if (inReach.empty())
            return std::nullopt;
        // DiscoverTurn rotates the answer: with the module and one bystander in reach, successive
        // discoveries alternate between them.
        const TStickRadio& device = *inReach[static_cast<size_t>(DiscoverTurn++) % inReach.size()];
        AddWord(out, device.Address);
        out.push_back(device.Partner != 0 ? 1 : 0);
        AddWord(out, device.Partner);
        AddNameAndPin(out, device);
        return out;
    }
    if (packet.Command == 8) {
        // The stick asks the module at that address for a link; the stick answers either way.
        const int address = in.size() >= 2 ? in[0] | in[1] << 8 : -1;
        // The link forms only when the module is powered, shares the stick's channel, has that
        // address and shares the stick's PIN; the empty reply is sent either way.
        if (Sim.ModulePowered && module.Channel == Sim.Stick.Channel && module.Address == address &&
            module.Pin == Sim.Stick.Pin) {
            Sim.Linked = true;
            module.Partner = Sim.Stick.Address;
        }
        return out;
    }
    // Every remaining radio command needs an established link.
    if (!Sim.LinkUp())
        return std::nullopt;
    switch (packet.Command) {
    case 1:
        out.assign(module.Identity.begin(), module.Identity.end());
        AddWord(out, module.Partner);
        AddWord(out, module.Address);
        AddNameAndPin(out, module);
        return out;
    case 2:
        if (in.size() < 2)
            return std::nullopt;
        // The word carries half the baud, so 00 E1 (57600) sets 115200, applied to the ECU line at
        // once.
        Sim.EcuBaud = (in[0] | in[1] << 8) * 2;
        SetEcuSpeed(Sim.EcuBaud);
        return out;
    case 3:
        if (in.empty() || in[0] > 15)
            return std::nullopt;
        module.Channel = in[0];
        return out;
    case 5:
        return Settings(Sim.EcuBaud, module.PowerCode);
    case 13:
        Sim.Linked = false;
        module.Partner = 0;
        return out;
    case 14:
        ++module.Stores;
        return out;
    case 15:
        module.Name = Text(in, 0, 10);
        return out;
    case 16:
        // Link quality is sent like channel energy, as a word 65535 + level.
        AddWord(out, 65535 + Sim.LinkQuality);
        return out;
    case 19:
        if (in.empty())
            return std::nullopt;
        module.PowerCode = in[0];
        return out;
    case 22:
        if (in.size() < 3 || in[0] != 0xEC)
            return std::nullopt;
        module.Address = static_cast<uint16_t>(in[1] | in[2] << 8);
        return out;
    case 25:
        // The hook is told 2 for the module, as against 1 for the stick.
        if (BootHook)
            BootHook(2);
        return out;
    case 26:
    case 31:
        return out;
    case 34:
        if (in.empty())
            return std::nullopt;
        Sim.EcuLineMode = in[0];
        return out;
    case 35:
        if (in.size() < 8 || Text(in, 0, 4) != module.Pin)
            return std::nullopt;
        module.Pin = Text(in, 4, 4);
        return out;
    }
    return std::nullopt;
}

void TStickSimulator::SetEcuSpeed(int baud)
{
    if (Ecu >= 0)
        MakeRawLine(Ecu, baud);
}

int TStickSimulator::HostBaud() const
{
    return Line.HostBaud();
}
