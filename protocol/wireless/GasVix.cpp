/*
 * Frames ECU traffic for the wireless stick. Each exchange builds one packet in TxPacket (start
 * byte, length, command, an optional target, escaped payload), writes it through the FTDI base
 * class and, unless told not to, reads the stick's reply into Reply. Open brings the link up in a
 * fixed order: find and open the device, ping the stick, read its info, connect the remote node,
 * then apply the ECU baud rate and frame mode. Write splits ECU frames into numbered data packets.
 * Read passes plain bytes straight through.
 */
#include "GasVix.h"

#include "Clock.h"
#include "ComSerGas.h"
#include "transport/UsbDevices.h"

#include <algorithm>

namespace {

// This bit of Write's attempt value marks a repeat that keeps its sequence number. The low byte of
// the attempt is the retry count.
constexpr int RepeatBit = 0x8000;
// The reply's length byte counts two bytes besides the payload. A length of 2 is an empty reply,
// and length minus 2 payload bytes follow it.
constexpr int MinReplyLength = 2;

// The start and escape bytes never appear raw in a payload. ComposePacket sends each one as the
// escape byte followed by 0x00 (for the escape byte) or 0x01 (for the start byte).
bool NeedsEscape(uint8_t b)
{
    return b == VixEscapeByte || b == VixStartByte;
}

unsigned EscapedSize(uint8_t b)
{
    return NeedsEscape(b) ? 2 : 1;
}

} // namespace

// The port argument is ignored. The base class always gets the stick's own baud index and frame
// mode true. The caller's baud index and frame mode belong to the ECU line and are applied by Open
// once the remote connects.
TGasVix::TGasVix(int, int baudIndex, uint32_t* errorFlags, bool frameMode, int dtrControl, int rtsControl)
    : TGasFtdi(StickBaudIndex, errorFlags, true, dtrControl, rtsControl, "GAS VIX", PortWireless),
      EcuBaudIndex(baudIndex), EcuFrameMode(frameMode)
{
    std::fill(&EnergyHistory[0][0], &EnergyHistory[0][0] + ChannelCount * 3, QuietLevel);
}

TGasVix::~TGasVix()
{
    // The class is named explicitly so that the node list is cleared as well as the port closed.
    TGasVix::Close();
}

// ---- Transport operations ------------------------------------------------------------------

int TGasVix::GetBaudIndex()
{
    if (!CurrentNode || !CurrentNode->Connected)
        return EcuBaudIndex;
    // The linked node's baud rate is mapped back to its position in BaudRateTable. A rate missing
    // from the table reports DefaultBaudIndex.
    const auto rate = std::find(std::begin(BaudRateTable), std::end(BaudRateTable), CurrentNode->BaudRate);
    return rate == std::end(BaudRateTable) ? DefaultBaudIndex
                                           : static_cast<int>(rate - std::begin(BaudRateTable));
}

int TGasVix::SetBaudIndex(int index)
{
    // The range test runs first, so BaudRateTable is never indexed out of range. On any failure
    // EcuBaudIndex is left unchanged and the result is -1.
    if (index < 0 || index > MaxBaudIndex || !SetRemoteBaud(BaudRateTable[index]))
        return -1;
    EcuBaudIndex = index;
    return index;
}

bool TGasVix::Open()
{
    if (Opened)
        Close();
    *ErrorFlagsRef = 0;
    const auto device = FindFtdiDevice(*Library, WirelessPortDescription, true);
    if (!device) {
        AddError(efPortFailed);
        return false;
    }
    if (!OpenDevice(device->LocationId, StickBaudIndex))
        return false;
    Opened = true;
    std::fill(&EnergyHistory[0][0], &EnergyHistory[0][0] + ChannelCount * 3, QuietLevel);
    SampleIndex = 0;
    EnergyLevel = 0;
    DataBuffer.fill(0);

    // When CTS is raised the stick must be woken before anything else. If that fails, the port is
    // closed again.
    if (GetCts() && !WakeStick()) {
        Close();
        return false;
    }
    Local = TVixLocalInfo{};
    // A fresh node becomes the current one on every successful open. The stick's link data fills
    // it in below.
    auto node = std::make_unique<TVixNode>();
    CurrentNode = node.get();
    Nodes.push_back(std::move(node));

    // A failed ping at the current rate falls back to searching the stick's baud rate. Either way
    // the local info must then be read. Any failure here replaces the flags with efNoWirelessLink.
    if ((!Ping(VixStick) && !SearchStickBaud()) || !ReadLocalInfo()) {
        Close();
        *ErrorFlagsRef = efNoWirelessLink;
        return false;
    }
    // The current node takes the stick's stored partner only if that address is in 1..65534.
    if (IsValidAddress(static_cast<int>(Local.LinkedAddress))) {
        CurrentNode->Address = Local.LinkedAddress;
        CurrentNode->Channel = Local.Channel;
    }
    // An unreachable module still leaves the port open and returns true, with only
    // efRemoteNotConnected set.
    if (ConnectRemote(false)) {
        SetBaudIndex(EcuBaudIndex);
        if (EcuFrameMode)
            SetFrameMode();
        else
            ClearFrameMode();
        ReadRemoteInfo();
    } else {
        *ErrorFlagsRef = efRemoteNotConnected;
    }
    return true;
}

void TGasVix::Close()
{
    TGasFtdi::Close();
    ClearNodes();
}

bool TGasVix::Read(uint8_t* buf, unsigned len, int firstByteTimeout)
{
    // ReplyLength is cleared so that a reply from an earlier exchange is not taken for the plain
    // ECU bytes read here.
    ReplyLength = 0;
    return TGasFtdi::Read(buf, len, firstByteTimeout);
}

// The line mode of the ECU line is the module's; the frame layer always hands over whole frames.
void TGasVix::ClearFrameMode()
{
    // The module's line mode is 1 for plain bytes and 0 for frames. It is sent only while a node
    // is linked, and the local flag is always updated so that Open can apply it later.
    if (LinkedToCurrentNode() && !SetEcuLineMode(1))
        AddError(efPortFailed);
    EcuFrameMode = false;
}

void TGasVix::SetFrameMode()
{
    if (LinkedToCurrentNode() && !SetEcuLineMode(0))
        AddError(efPortFailed);
    EcuFrameMode = true;
}

bool TGasVix::LinkedToCurrentNode() const
{
    return CurrentNode && CurrentNode->Connected;
}

// ---- ECU frames in data packets ------------------------------------------------------------

// A repeat checks the channel first and, with the repeat bit, keeps the sequence number so that
// the module sees the same packet again.
bool TGasVix::Write(const uint8_t* buf, unsigned len, int attempt)
{
    // A zero low byte is a first attempt and always takes a new number. A retry without the repeat
    // bit also takes a new number.
    if ((attempt & 0xFF) != 0) {
        if (!CheckChannel())
            return false;
        if (!(attempt & RepeatBit))
            AdvanceSequence();
    } else {
        AdvanceSequence();
    }
    // A frame that fits one packet goes under the number just taken. In the long path, each piece
    // takes a fresh number of its own.
    if (PieceLength(buf, len) == len)
        return SendDataPiece(buf, len);

    // A long frame goes in pieces, each under a new number; input waiting between them is kept.
    PurgeBeforeWrite = false;
    for (unsigned offset = 0; offset < len;) {
        AdvanceSequence();
        const unsigned count = PieceLength(buf + offset, len - offset);
        if (!SendDataPiece(buf + offset, count)) {
            PurgeBeforeWrite = true;
            return false;
        }
        offset += count;
        // The pause also follows the last piece.
        Sleep(PieceGapMs);
    }
    // PurgeBeforeWrite is restored on both exits of the loop.
    PurgeBeforeWrite = true;
    return true;
}

void TGasVix::AdvanceSequence()
{
    // The number wraps from 255 past 0 to 1, so 0 is never used as a sequence number.
    if (++DataSequence == 0)
        ++DataSequence;
}

// How many of the bytes the next data packet carries: at most a piece, and no more than fit in
// the packet once escaped.
unsigned TGasVix::PieceLength(const uint8_t* bytes, unsigned len) const
{
    // Data packets carry no target byte, so the header is 3 bytes plus the sequence number. With a
    // plain sequence number and only escaped bytes, 4 + 2 × 53 = 110, so 53 bytes fit. With plain
    // bytes the 100-byte piece cap comes first.
    unsigned size = 3 + EscapedSize(DataSequence); // start, length, command, sequence number
    unsigned count = 0;
    while (count < len && count < MaxPieceBytes && size + EscapedSize(bytes[count]) <= MaxPacket)
        size += EscapedSize(bytes[count++]);
    return count;
}

bool TGasVix::SendDataPiece(const uint8_t* bytes, unsigned count)
{
    // The sequence number fills slot 0, so the payload is count + 1 bytes.
    DataBuffer[0] = DataSequence;
    std::copy(bytes, bytes + count, DataBuffer.begin() + 1);
    // No reply is awaited, so success only means the packet was written.
    return Exchange(VixCmdData, VixRemote, false, true, static_cast<int>(count) + 1, DataBuffer.data()) > 0;
}

// ---- Packets -------------------------------------------------------------------------------

int TGasVix::Exchange(uint8_t command, int target, bool skipConnectionCheck, bool noReply, int count,
                      const uint8_t* payload)
{
    // Remote commands need a linked node unless the caller asks to skip that check.
    if (target == VixRemote && !skipConnectionCheck && !LinkedToCurrentNode())
        return -1;
    // The raw count is checked here. Escaping can still push the packet past MaxPacket, and then
    // ComposePacket fails.
    if (count < 0 || count > MaxPacket)
        return -1;
    TxPacket.fill(0);
    TxLength = 0;
    Reply.fill(0);
    ReplyLength = 0;
    *ErrorFlagsRef = 0;
    if (!ComposePacket(command, command != VixCmdData, target, count, payload))
        return -1;
    if (!TGasFtdi::Write(TxPacket.data(), static_cast<unsigned>(TxLength), 0))
        return -1;
    if (noReply)
        return TxLength;

    uint8_t start = 0;
    uint8_t length = 0;
    // Reply payload bytes are stored exactly as received, without any unescaping.
    if (!ReadReplyByte(start) || start != VixReplyByte || !ReadReplyByte(length) || length < MinReplyLength ||
        length > MaxPacket)
        return -1;
    for (int i = 0; i < length - MinReplyLength; ++i) {
        if (!ReadReplyByte(Reply[static_cast<size_t>(i)]))
            return -1;
    }
    // ReplyLength is set only after the whole reply has arrived, so a reply cut short leaves it at
    // 0.
    ReplyLength = length - MinReplyLength;
    return TxLength;
}

bool TGasVix::ReadReplyByte(uint8_t& b)
{
    // This goes to the base class directly, because TGasVix::Read would clear ReplyLength in the
    // middle of a reply.
    return TGasFtdi::Read(&b, 1, 0);
}

// The length byte counts itself, the command, the target and each payload byte before escaping.
bool TGasVix::ComposePacket(uint8_t command, bool withTarget, int target, int count, const uint8_t* payload)
{
    // The placeholder length byte is overwritten next with 2, for itself and the command. For
    // example, command 3 to target 1 with payload F0 gives F0 04 03 01 EF 01.
    if (!AppendPacketByte(VixStartByte) || !AppendPacketByte(1) || !AppendPacketByte(command))
        return false;
    TxPacket[1] = 2;
    if (withTarget) {
        if (!AppendPacketByte(static_cast<uint8_t>(target)))
            return false;
        ++TxPacket[1];
    }
    for (int i = 0; i < count; ++i) {
        const uint8_t b = payload[i];
        if (NeedsEscape(b)) {
            if (!AppendPacketByte(VixEscapeByte) || !AppendPacketByte(b == VixEscapeByte ? 0x00 : 0x01))
                return false;
        } else if (!AppendPacketByte(b)) {
            return false;
        }
        ++TxPacket[1];
    }
    return true;
}

bool TGasVix::AppendPacketByte(uint8_t b)
{
    // Once MaxPacket bytes are reached, the whole packet is refused rather than cut short.
    if (TxLength >= MaxPacket)
        return false;
    TxPacket[static_cast<size_t>(TxLength++)] = b;
    return true;
}
