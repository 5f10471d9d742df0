// The commands of the wireless stick and its remote module, and the link management built on them:
// information, settings, connection, addresses, PIN, network scan and the channel check.
#include "GasVix.h"

#include "CodePage.h"
#include "ComSerGas.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t AddressSelector = 0xEC;
// The base of the energy-scan values, and the value given to channels the scan does not report.
constexpr uint8_t NoScanValue = 95;
constexpr int PinLength = 4;
// Nine characters leave room for a terminating zero in the ten-byte name arrays.
constexpr int MaxNameChars = 9;
// The partner address recorded for a discovered node that reports no connection.
constexpr int NotLinked = 0xFFFF;
// Four spaces, used in place of an empty PIN.
const QString NoPin = QStringLiteral("    ");

// A reply payload read within its length: bytes past the end read as 0.
class TReplyView
{
public:
    // Keeps only a pointer to the reply, so the reply buffer has to outlive the view.
    TReplyView(const uint8_t* data, int length) : Data(data), Length(length) {}

    uint8_t Byte(int i) const { return i >= 0 && i < Length ? Data[i] : 0; }
    // Little-endian: bytes 0x34, 0x12 give 0x1234, and a word cut off by the end takes 0 as its
    // high byte.
    int Word(int i) const { return Byte(i) | Byte(i + 1) << 8; }

    // The name from `at` up to a zero byte or the end; a non-printable character leaves a zero in
    // its place. Returns the position of the PIN byte that follows the name's zero.
    int Name(int at, char (&name)[10]) const
    {
        // Clearing the array first means a skipped character ends the name early when it is read
        // as a string.
        std::fill(std::begin(name), std::end(name), '\0');
        int i = at;
        for (int n = 0; i < Length && Data[i] != 0; ++i, ++n) {
            if (n < MaxNameChars && Data[i] >= 0x20 && Data[i] < 0x7F)
                name[n] = static_cast<char>(Data[i]);
        }
        // The name "AB" at 12 (bytes 'A', 'B', 0) returns 15. With no zero before the end the
        // result is Length + 1, and the PIN then reads as zeros.
        return i + 1;
    }

    template <typename TRecord> void Version(TRecord& record) const
    {
        record.VersionH = Byte(0);
        record.VersionF = Byte(1);
        record.VersionP = Byte(2);
        // Byte 0..2 are single values, 3..4 a word and 5..9 the further bytes.
        record.VersionM = Word(3);
        for (int i = 0; i < 5; ++i)
            record.FurtherBytes[static_cast<size_t>(i)] = Byte(5 + i);
    }

    template <typename TRecord> void Pin(TRecord& record, int at) const
    {
        // The name is protected only when the flag byte equals 1; the four PIN bytes follow it.
        record.PinProtected = Byte(at) == 1;
        for (int i = 0; i < 4; ++i)
            record.PinBytes[static_cast<size_t>(i)] = Byte(at + 1 + i);
    }

private:
    const uint8_t* Data;
    int Length;
};

uint8_t Low(int value)
{
    // Low and High split a value little-endian: 0x1234 gives 0x34 and 0x12.
    return static_cast<uint8_t>(value & 0xFF);
}

uint8_t High(int value)
{
    return static_cast<uint8_t>(value >> 8 & 0xFF);
}

uint8_t PowerIndexByte(int code)
{
    const int index = TGasVix::PowerIndexOf(code);
    // A code missing from the power table becomes 255.
    return index < 0 ? 255 : static_cast<uint8_t>(index);
}

} // namespace

int TGasVix::PowerIndexOf(int code)
{
    const auto found = std::find(VixPowerTable.begin(), VixPowerTable.end(), code);
    // Linear search: the first matching entry wins, and -1 means not found.
    return found == VixPowerTable.end() ? -1 : static_cast<int>(found - VixPowerTable.begin());
}

bool TGasVix::Command(uint8_t command, int target, std::initializer_list<uint8_t> payload)
{
    // Only a positive Exchange result counts as success. The payload points into the initializer
    // list, which lives until the call returns.
    return Exchange(command, target, false, false, static_cast<int>(payload.size()), payload.begin()) > 0;
}

bool TGasVix::RemoteCommand(uint8_t command, std::initializer_list<uint8_t> payload)
{
    return Command(command, VixRemote, payload);
}

bool TGasVix::Tries(int count, const std::function<bool()>& step)
{
    // Stops at the first success; a count of 0 or less returns false without calling step.
    for (int i = 0; i < count; ++i) {
        if (step())
            return true;
    }
    return false;
}

// ---- Information ---------------------------------------------------------------------------

bool TGasVix::ReadLocalInfo()
{
    if (!Command(VixCmdReadInfo, VixStick))
        return false;
    const TReplyView reply(Reply.data(), ReplyLength);
    reply.Version(Local);
    // Stick layout: version in bytes 0..9, its address at 10, the name from 12, then the PIN flag
    // and bytes.
    Local.Address = reply.Word(10);
    reply.Pin(Local, reply.Name(12, Local.Name));
    // Also refreshes the link status, the channel and the settings; channel 0 passes, because only
    // -1 means failure.
    return ReadLinkStatus() && GetChannel() >= 0 && ReadSettings(VixStick);
}

bool TGasVix::ReadRemoteInfo()
{
    // Needs a current node that is the linked one and a link that is up.
    if (!LinkedToCurrentNode() || !Local.LinkUp || !RemoteCommand(VixCmdReadInfo))
        return false;
    const TReplyView reply(Reply.data(), ReplyLength);
    reply.Version(*CurrentNode);
    CurrentNode->PartnerAddress = reply.Word(10);
    // The module's layout has its partner address at 10 and its own at 12, so its name starts at
    // 14.
    CurrentNode->Address = static_cast<unsigned>(reply.Word(12));
    reply.Pin(*CurrentNode, reply.Name(14, CurrentNode->Name));
    if (!ReadSettings(VixRemote))
        return false;
    // The reply carries no channel, so the stick's channel is recorded.
    CurrentNode->Channel = Local.Channel;
    return true;
}

bool TGasVix::ReadSettings(int target)
{
    if (!Command(VixCmdReadSettings, target))
        return false;
    const TReplyView reply(Reply.data(), ReplyLength);
    // Byte 2 = 50 and byte 3 = 20 give a scale of 2.0 and a product of 100.0. A word of 57600
    // gives 115200, the inverse of the halving in SetRemoteBaud.
    const double scale = reply.Byte(3) * 0.1;
    const double product = reply.Byte(2) * scale;
    const int speed = reply.Word(5) * 2;
    if (target == VixStick) {
        // The stick sets its flag when byte 0 is not 1; the module takes byte 4 instead.
        Local.SettingFlag = reply.Byte(0) != 1;
        Local.SettingByte1 = reply.Byte(1);
        Local.SettingProduct = product;
        Local.SettingScale = scale;
        Local.StickBaud = speed;
        Local.PowerIndex = PowerIndexByte(reply.Byte(7));
    } else if (CurrentNode) {
        CurrentNode->SettingByte1 = reply.Byte(1);
        CurrentNode->SettingProduct = product;
        CurrentNode->SettingScale = scale;
        CurrentNode->SettingFlag = reply.Byte(4) != 0;
        CurrentNode->BaudRate = speed;
        CurrentNode->PowerIndex = PowerIndexByte(reply.Byte(7));
        CurrentNode->SettingByte8 = reply.Byte(8);
    }
    return true;
}

bool TGasVix::ReadLinkStatus()
{
    if (!Command(VixCmdLinkStatus, VixStick))
        return false;
    const TReplyView reply(Reply.data(), ReplyLength);
    // The linked address is in bytes 0..1 and the link-up flag is byte 2, which must equal 1.
    Local.LinkedAddress = static_cast<unsigned>(reply.Word(0));
    Local.LinkUp = reply.Byte(2) == 1;
    return true;
}

int TGasVix::GetChannel()
{
    if (!Command(VixCmdGetChannel, VixStick))
        return -1;
    Local.Channel = TReplyView(Reply.data(), ReplyLength).Byte(0);
    return static_cast<int>(Local.Channel);
}

bool TGasVix::ReadLinkQuality(int* level, int target)
{
    if (!Command(VixCmdLinkQuality, target))
        return false;
    *level = TReplyView(Reply.data(), ReplyLength).Word(0) - 65535;
    return true;
}

bool TGasVix::ReadChannelEnergy(int* level, int target)
{
    if (!Command(VixCmdChannelEnergy, target))
        return false;
    *level = TReplyView(Reply.data(), ReplyLength).Word(0) - 65535;
    return true;
}

bool TGasVix::EnergyScan(uint8_t* values, uint8_t count)
{
    if (!Command(VixCmdEnergyScan, VixStick))
        return false;
    const TReplyView reply(Reply.data(), ReplyLength);
    // Fills at most ChannelCount and count entries; a reply byte of 20 becomes 75.
    for (int i = 0; i < ChannelCount && i < count; ++i)
        values[i] = static_cast<uint8_t>(NoScanValue - reply.Byte(i));
    return true;
}

bool TGasVix::Ping(int target)
{
    return Command(VixCmdPing, target);
}

// ---- Channel, link target and connection ---------------------------------------------------

bool TGasVix::SetChannel(int channel)
{
    if (channel < 0 || channel >= ChannelCount) {
        *ErrorFlagsRef = efBadChannel;
        return false;
    }
    // The channel is confirmed by reading it back.
    return Command(VixCmdSetChannel, VixStick, {static_cast<uint8_t>(channel)}) && GetChannel() == channel;
}

bool TGasVix::SetLinkTarget()
{
    if (!CurrentNode)
        return false;
    const int address = static_cast<int>(CurrentNode->Address);
    // Confirmed through the link status: the stick has to report the node's address as its link.
    return Command(VixCmdSetLinkTarget, VixStick, {Low(address), High(address)}) && ReadLinkStatus() &&
           Local.LinkedAddress == CurrentNode->Address;
}

bool TGasVix::ConnectRemote(bool setTarget)
{
    if (!CurrentNode)
        return false;
    // Cleared first so that any failure below leaves the pair marked as disconnected.
    Local.LinkUp = false;
    CurrentNode->Connected = false;
    EnergyLevel = 0;
    if (setTarget && !SetLinkTarget())
        return false;
    // The channel is changed only when the stick is not already on the node's channel.
    if (GetChannel() != static_cast<int>(CurrentNode->Channel) &&
        !SetChannel(static_cast<int>(CurrentNode->Channel)))
        return false;
    const int address = static_cast<int>(CurrentNode->Address);
    const uint8_t payload[2] = {Low(address), High(address)};
    // Up to three connect requests. A negative Exchange result or a failed status read ends the
    // loop, as does either a matching linked address or an up link.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (Exchange(VixCmdConnect, VixRemote, true, false, 2, payload) < 0 || !ReadLinkStatus() ||
            Local.LinkedAddress == CurrentNode->Address || Local.LinkUp)
            break;
    }
    // Success needs both the matching address and the up link.
    if (Local.LinkedAddress != CurrentNode->Address || !Local.LinkUp)
        return false;
    CurrentNode->Connected = true;
    CurrentNode->PartnerAddress = Local.Address;
    return true;
}

bool TGasVix::DisconnectRemote()
{
    // When the node is not the linked one, nothing is sent and the call counts as done.
    if (!LinkedToCurrentNode())
        return true;
    if (!RemoteCommand(VixCmdDisconnect))
        return false;
    CurrentNode->Connected = false;
    return ReadLinkStatus();
}

bool TGasVix::SetChannelPair(int channel)
{
    const uint8_t value = static_cast<uint8_t>(channel);
    // The module is moved first and the stick follows once the module confirms.
    if (Tries(5, [&] { return RemoteCommand(VixCmdSetChannel, {value}); })) {
        if (!SetChannel(channel))
            return false;
    } else {
        // The module may have moved without its answer arriving: look for it on the new channel.
        if (Tries(3, [&] { return Ping(VixRemote); }))
            return false;
        if (!SetChannel(channel) || !Tries(5, [&] { return Ping(VixRemote); }))
            return false;
    }
    EnergyLevel = 0;
    // Re-reading the module confirms it shares the stick's channel before both sides store their
    // settings.
    if (!ReadRemoteInfo() || CurrentNode->Channel != Local.Channel || !StoreRemoteSettings())
        return false;
    return StoreSettings();
}

// ---- Settings ------------------------------------------------------------------------------

bool TGasVix::StoreSettings()
{
    return Command(VixCmdStoreSettings, VixStick);
}

bool TGasVix::StoreRemoteSettings()
{
    return Tries(3, [&] { return RemoteCommand(VixCmdStoreSettings); });
}

bool TGasVix::SetName(const QString& name, int target)
{
    // Cut to nine bytes and zero-padded to ten, so "Garage" is sent as six bytes and four zeros.
    const QByteArray bytes = ToWindows1252(name).left(MaxNameChars);
    uint8_t payload[10] = {};
    std::copy(bytes.begin(), bytes.end(), payload);
    return Exchange(VixCmdSetName, target, false, false, sizeof payload, payload) > 0;
}

bool TGasVix::SetPower(int index, int target)
{
    if (index < 0 || index >= static_cast<int>(VixPowerTable.size()))
        return false;
    // Sends the table entry, not the index.
    return Command(VixCmdSetPower, target, {VixPowerTable[static_cast<size_t>(index)]});
}

// Addresses outside 1..65534 are refused as given, never cut to 16 bits.
bool TGasVix::SetLocalAddress(int address)
{
    if (!IsValidAddress(address))
        return false;
    // The new address is stored and then read back through ReadLocalInfo.
    return Command(VixCmdSetAddress, VixStick, {AddressSelector, Low(address), High(address)}) &&
           StoreSettings() && ReadLocalInfo();
}

bool TGasVix::SetRemoteAddress(int address)
{
    // Needs a connected current node, a valid linked address and a valid new address.
    if (!CurrentNode || !IsValidAddress(static_cast<int>(Local.LinkedAddress)) || !IsValidAddress(address) ||
        !CurrentNode->Connected)
        return false;
    const unsigned previous = Local.LinkedAddress;
    if (!RemoteCommand(VixCmdSetAddress, {AddressSelector, Low(address), High(address)}))
        return false;
    // Updated before retargeting, because SetLinkTarget links to CurrentNode->Address.
    Local.LinkedAddress = static_cast<unsigned>(address);
    CurrentNode->Address = static_cast<unsigned>(address);
    if (!Tries(3, [&] { return SetLinkTarget(); }))
        return false;
    // When storing fails, the old address is restored and the stick is retargeted to it; that
    // result is not checked.
    if (!Tries(3, [&] { return StoreRemoteSettings(); })) {
        Local.LinkedAddress = previous;
        CurrentNode->Address = previous;
        SetLinkTarget();
        return false;
    }
    return StoreSettings();
}

bool TGasVix::SetRemoteBaud(int baud)
{
    if (baud < 0 || baud > 115200)
        return false;
    // The value is halved: 115200 becomes 57600 = 0xE100 and is sent as 0x00, 0xE1.
    const int half = baud / 2;
    return RemoteCommand(VixCmdSetBaud, {Low(half), High(half)});
}

bool TGasVix::SetEcuLineMode(uint8_t value)
{
    return RemoteCommand(VixCmdEcuLineMode, {value});
}

bool TGasVix::SearchStickBaud()
{
    const int saved = BaudIndex;
    for (int index = 5; index <= 8; ++index) {
        // A rate counts only when SetBaudIndex reports the index it was asked for and the stick
        // answers there; otherwise the saved index comes back.
        if (TGasFtdi::SetBaudIndex(index) == index && Ping(VixStick)) {
            Local.StickBaud = BaudRateTable[index];
            return true;
        }
    }
    TGasFtdi::SetBaudIndex(saved);
    return false;
}

bool TGasVix::WakeStick()
{
    for (int i = 0; i < 6; ++i)
        SendBreak(10);
    // After the six 10 ms breaks, success means CTS is not asserted.
    return !GetCts();
}

// ---- PIN -----------------------------------------------------------------------------------

bool TGasVix::ReadPin(QString& pin, int target)
{
    if (!Command(VixCmdReadPin, target))
        return false;
    const TReplyView reply(Reply.data(), ReplyLength);
    QByteArray bytes;
    // Exactly four bytes are taken, and any the reply lacks become zero characters.
    for (int i = 0; i < PinLength; ++i)
        bytes.append(static_cast<char>(reply.Byte(i)));
    pin = FromWindows1252(bytes);
    return true;
}

bool TGasVix::SendPinChange(const QString& current, const QString& next, int target)
{
    // Both PINs must be exactly four characters; the current PIN's bytes go first, then the new
    // one's.
    if (current.size() != PinLength || next.size() != PinLength)
        return false;
    const QByteArray bytes = ToWindows1252(current) + ToWindows1252(next);
    return Exchange(VixCmdChangePin, target, false, false, static_cast<int>(bytes.size()),
                    reinterpret_cast<const uint8_t*>(bytes.constData())) > 0;
}

// The module changes first, then the stick. When a later step fails, what was already changed is
// changed back, so that module and stick keep a common PIN.
int TGasVix::ChangePin(const QString& current, const QString& next)
{
    const QString from = current.isEmpty() ? NoPin : current;
    const QString to = next.isEmpty() ? NoPin : next;
    // The module is included only while it is linked and the link is up; otherwise only the stick
    // changes.
    const bool remote = LinkedToCurrentNode() && Local.LinkUp;
    if (remote) {
        // Codes: 1 the module refused, 2 the module failed to store, 3 the stick refused, 4 the
        // stick failed to store, 5 the final status read failed, with nothing undone.
        if (!SendPinChange(from, to, VixRemote))
            return 1;
        if (!StoreRemoteSettings()) {
            UndoPinChange(from, to, VixRemote, false);
            return 2;
        }
    }
    int code = 0;
    if (!SendPinChange(from, to, VixStick)) {
        code = 3;
    } else if (!StoreSettings()) {
        UndoPinChange(from, to, VixStick, false);
        code = 4;
    } else if (!ReadLinkStatus()) {
        return 5;
    }
    // A stick failure also reverts the module, and that revert is stored, since the module had
    // already stored the change.
    if (code != 0 && remote)
        UndoPinChange(from, to, VixRemote, true);
    return code;
}

void TGasVix::UndoPinChange(const QString& current, const QString& next, int target, bool stored)
{
    // Swapping the arguments reverses the change; it is stored only when stored is true.
    if (SendPinChange(next, current, target) && stored)
        target == VixStick ? StoreSettings() : StoreRemoteSettings();
}

int TGasVix::RemovePin(const QString& current)
{
    return ChangePin(current, NoPin);
}

// ---- Firmware preparation ------------------------------------------------------------------

bool TGasVix::EnterBootLoader()
{
    return Command(VixCmdEnterBootLoader, VixStick);
}

bool TGasVix::WriteCheckupRegister()
{
    return RemoteCommand(VixCmdWriteCheckup, {0x00, 0xFF});
}

bool TGasVix::StartRemoteBoot()
{
    // The command's result is ignored, so this always reports true.
    RemoteCommand(VixCmdStartRemoteBoot);
    return true;
}

// ---- Network scan and node list ------------------------------------------------------------

void TGasVix::Scan(int first, int last)
{
    // Clears the list and the selection; an invalid range scans only the current channel.
    ClearNodes();
    if (first < 0 || first > last)
        ScanChannel(VixCmdDiscover, ScanRepeats);
    else
        ScanChannels(VixCmdDiscover, ScanRepeats, first, last);
}

int TGasVix::ScanChannels(uint8_t command, int repeats, int first, int last)
{
    const int remembered = GetChannel();
    int total = 0;
    for (int channel = first; channel <= last; ++channel) {
        SetChannel(channel);
        const int found = ScanChannel(command, repeats);
        total += found;
        // A callback returning true stops the scan; it receives the repeats, the channel's offset
        // from first and the count found.
        if (OnChannelProgress && OnChannelProgress(repeats, channel - first, found))
            break;
    }
    // The channel remembered at the start is restored after the scan.
    SetChannel(remembered);
    return total;
}

int TGasVix::ScanChannel(uint8_t command, int repeats)
{
    int added = 0;
    for (int request = 0; request < repeats; ++request) {
        if (Exchange(command, VixRemote, true, false, 0, nullptr) > 0) {
            const TReplyView reply(Reply.data(), ReplyLength);
            auto node = std::make_unique<TVixNode>();
            // Discover layout: address at 0, connected flag at 2, partner at 3, name from 5, then
            // the PIN.
            node->Address = static_cast<unsigned>(reply.Word(0));
            node->Connected = reply.Byte(2) != 0;
            node->PartnerAddress = node->Connected ? reply.Word(3) : NotLinked;
            reply.Pin(*node, reply.Name(5, node->Name));
            node->Channel = Local.Channel;
            // A node with the same address and name as one already listed is not added again.
            if (!HasNode(*node)) {
                AddNode(std::move(node));
                ++added;
            }
        }
        if (OnScanProgress && OnScanProgress(repeats, request))
            break;
    }
    return added;
}

bool TGasVix::HasNode(const TVixNode& node) const
{
    return std::any_of(Nodes.begin(), Nodes.end(), [&](const auto& other) {
        return other->Address == node.Address && std::strncmp(other->Name, node.Name, sizeof node.Name) == 0;
    });
}

void TGasVix::AddNode(std::unique_ptr<TVixNode> node)
{
    Nodes.push_back(std::move(node));
}

void TGasVix::ClearNodes()
{
    // The selection is cleared before the nodes it points into are destroyed.
    CurrentNode = nullptr;
    Nodes.clear();
}

void TGasVix::SelectNode(int index)
{
    CurrentNode = index >= 0 && index < static_cast<int>(Nodes.size())
                      ? Nodes[static_cast<size_t>(index)].get()
                      : nullptr;
}

void TGasVix::SelectNodeByName(const QString& name, unsigned address)
{
    const QByteArray bytes = ToWindows1252(name);
    const auto found = std::find_if(Nodes.begin(), Nodes.end(), [&](const auto& node) {
        // Names are compared over at most ten bytes, so a full ten-byte name with no zero still
        // compares.
        return node->Address == address &&
               QByteArray(node->Name, static_cast<int>(qstrnlen(node->Name, 10))) == bytes;
    });
    CurrentNode = found == Nodes.end() ? nullptr : found->get();
}

// ---- Channel check -------------------------------------------------------------------------

// Before a repeated ECU write: while the current channel is loud, move module and stick to the
// quietest channel. The passes are bounded; a check that runs out of passes fails the write.
bool TGasVix::CheckChannel()
{
    // Relative to QuietLevel; a failed reading counts as quiet and gives 0.
    EnergyLevel = ReadEnergyOrQuiet() - QuietLevel;
    if (!CurrentNode)
        return false;
    const int start = static_cast<int>(Local.Channel);
    // At most MaxChannelPasses moves while the channel stays loud and the node connected; reaching
    // the limit fails.
    for (int pass = 0; EnergyLevel >= EnergyThreshold && CurrentNode->Connected; ++pass) {
        if (pass == MaxChannelPasses)
            return false;
        const int chosen = QuietestChannel(start);
        // Stops when the current channel is already the quietest.
        if (chosen == start)
            break;
        bool lost = false;
        if (!MoveModule(chosen, start, lost)) {
            if (lost) {
                CurrentNode->Connected = false;
                return false;
            }
            // The energy is not re-sampled here, so the next pass sees the same level and tries
            // again.
            continue;
        }
        ++ChannelChanges;
        TakeEnergySamples(chosen);
    }
    // Back on the starting channel counts as success without asking the module; otherwise the
    // module must confirm the new channel.
    if (GetChannel() == start)
        return true;
    return ReadRemoteInfo() && CurrentNode->Channel == Local.Channel;
}

int TGasVix::ReadEnergyOrQuiet()
{
    int level = 0;
    return ReadChannelEnergy(&level, VixStick) ? level : QuietLevel;
}

// The channel with the lowest scan value, taken from start + 3 on so that start + 1 and start + 2
// come last; the earliest wins among equals.
int TGasVix::QuietestChannel(int start)
{
    uint8_t values[ChannelCount];
    // Pre-filled so that a failed scan leaves every value at 95 and the choice falls on start + 3.
    std::fill(std::begin(values), std::end(values), NoScanValue);
    EnergyScan(values, ChannelCount);
    // From start 5 the order runs 8, 9, … with wrapping, and 6 and 7 come last. A strict < keeps
    // the earliest, and start itself can win.
    int chosen = (start + 3) % ChannelCount;
    uint8_t lowest = NoScanValue;
    for (int k = 0; k < ChannelCount; ++k) {
        const int channel = (start + 3 + k) % ChannelCount;
        if (values[channel] < lowest) {
            lowest = values[channel];
            chosen = channel;
        }
    }
    return chosen;
}

// Moves the module and then the stick to a channel. False when the pair stays where it was (try
// another pass) or, with `lost`, when the module answers on neither channel.
bool TGasVix::MoveModule(int channel, int start, bool& lost)
{
    const auto pingRemote = [&] { return Ping(VixRemote); };
    // Once the module confirms, the stick follows and the move counts.
    if (Tries(5, [&] { return RemoteCommand(VixCmdSetChannel, {static_cast<uint8_t>(channel)}); })) {
        SetChannel(channel);
        return true;
    }
    // The module still answers on the old channel, so it has not moved.
    if (Ping(VixRemote))
        return false;
    // The module may have moved unheard, so the stick follows and pings; failing that, it returns
    // to start, and only silence on both channels sets lost.
    SetChannel(channel);
    if (Tries(5, pingRemote))
        return true;
    SetChannel(start);
    if (Tries(5, pingRemote))
        return false;
    lost = true;
    return false;
}

void TGasVix::TakeEnergySamples(int channel)
{
    for (int i = 0; i < 3; ++i) {
        // Three readings overwrite all three slots of this channel's history. SampleIndex is
        // shared, but three steps bring it back to where it started.
        EnergyHistory[channel][SampleIndex] = ReadEnergyOrQuiet();
        SampleIndex = (SampleIndex + 1) % 3;
    }
    const int* history = EnergyHistory[channel];
    // Readings of -80, -82 and -84 average to -82 before QuietLevel is subtracted; the division
    // truncates toward zero.
    EnergyLevel = (history[0] + history[1] + history[2]) / 3 - QuietLevel;
}
