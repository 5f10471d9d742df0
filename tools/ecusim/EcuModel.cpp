/*
 * The simulated ECU application answers parsed requests in Answer. While InBootLoader is set every
 * frame goes to BootLoader. Otherwise damaged frames are refused, a session write of the entry
 * parameter switches to the boot loader, and commands go through the Commands table built by
 * DefineCommands. Parameter, array, block and memory requests are served from Params, Blocks and
 * Cells only while SessionOpen holds. Connect opens the session, and disconnect, apply-restart and
 * boot entry close it. Values are little-endian, one or two bytes wide by ElementSize.
 * OnParamWritten and OnTestOutputs report writes and output changes to the owner.
 */
#include "EcuModel.h"

#include "ComSerGas.h"
#include "EcuParameterSet.h"
#include "EcuReply.h"

#include <algorithm>
#include <optional>

namespace {
constexpr uint8_t MemoryWideAddress = 0x20; // 32-bit address (reads)
constexpr uint8_t MemoryWordValue = 0x80;   // 16-bit value

constexpr int LiveFrameSize = 30;
constexpr int ParamLiveBlock = 0;
constexpr int ParamReady = 2;

// The low byte comes first, so 0x1234 at size 2 gives 0x34, 0x12; any size other than 2 writes one
// byte.
void Append(std::vector<uint8_t>& out, uint32_t raw, int size)
{
    out.push_back(static_cast<uint8_t>(raw));
    if (size == 2)
        out.push_back(static_cast<uint8_t>(raw >> 8));
}

uint32_t Take(const uint8_t* bytes, int size)
{
    return size == 2 ? bytes[0] | bytes[1] << 8 : bytes[0];
}

// The element that 0, 1 (flat index) or 2 (row, column) index bytes name, if it exists.
std::optional<int> ElementAt(const TEcuParam& p, const uint8_t* index, size_t count)
{
    // With no index bytes the element is 0. With RowLength 16, row 2 and column 3 give 2 * 16 + 3
    // = 35. A row past the end is caught by the Count check.
    int element = 0;
    if (count == 1) {
        element = index[0];
    } else if (count == 2) {
        if (index[1] >= p.RowLength())
            return std::nullopt;
        element = index[0] * p.RowLength() + index[1];
    }
    if (element >= p.Count)
        return std::nullopt;
    return element;
}

std::vector<uint8_t> Unsupported(const TEcuRequest& r)
{
    return TEcuReply::Error(r.Id, ErrorDetailUnsupported);
}

std::vector<uint8_t> Refused(const TEcuRequest& r)
{
    return TEcuReply::Error(r.Id, ErrorDetailRefused);
}
}

TEcuModel::TEcuModel()
    : Identity{0x01, 0x10, 0x03, 0x05}
{
    TEcuParameterSet::DefineIn(Params);
    Params.Define({.Id = ParamLiveBlock, .Count = 20, .Raw = {}});
    Params.Define({.Id = ParamReady, .Raw = {EcuReady}});
    // Block 1 reads as 30 zero bytes until a later SetBlock replaces it.
    SetBlock(1, std::vector<uint8_t>(LiveFrameSize, 0));
    DefineCommands();
}

void TEcuModel::DefineCommands()
{
    // The false argument lets connect, disconnect and identify run outside a session; handlers
    // registered without it take SetCommand's default.
    SetCommand(
        EcuCmdConnect,
        [this](const TEcuRequest& r) {
            // The body must be exactly one byte equal to SessionStartConstant.
            if (r.Body.size() != 1 || r.Body[0] != SessionStartConstant)
                return Refused(r);
            SessionOpen = true;
            return TEcuReply::Ok();
        },
        false);
    // Closing answers also without a session: after a restart the host may still think it has one.
    SetCommand(
        EcuCmdDisconnect,
        [this](const TEcuRequest&) {
            SessionOpen = false;
            return TEcuReply::Ok();
        },
        false);
    SetCommand(
        EcuCmdIdentify, [this](const TEcuRequest&) { return TEcuReply::Ok(Identity); }, false);
    SetCommand(EcuCmdMapShape, [this](const TEcuRequest& r) {
        const TEcuParam* p = r.Body.empty() ? nullptr : Params.Find(r.Body[0], Family);
        if (!p)
            return Unsupported(r);
        return TEcuReply::Ok({static_cast<uint8_t>(p->RowLength()), static_cast<uint8_t>(p->Rows())});
    });
    SetCommand(EcuCmdCommand5, [](const TEcuRequest& r) {
        return r.Body.size() == 1 || r.Body.size() == 2 ? TEcuReply::Ok() : Refused(r);
    });
    // The begin-write command answers OK with no data.
    SetCommandReply(EcuCmdBeginWrite, {});
    SetCommand(EcuCmdApplyRestart, [this](const TEcuRequest&) {
        // Apply-restart ends the session, so the host must connect again.
        SessionOpen = false;
        return TEcuReply::Ok();
    });
    SetCommand(EcuCmdComponentTest, [this](const TEcuRequest& r) { return ComponentTest(r); });
    SetCommand(EcuCmdCalibrationStart, [this](const TEcuRequest&) { return SelfCalibration.StartCommand(); });
    SetCommand(EcuCmdCalibrationStatus,
               [this](const TEcuRequest&) { return SelfCalibration.StatusCommand(Params, Family); });
    SetCommand(EcuCmdCalibrationStop, [this](const TEcuRequest&) { return SelfCalibration.StopCommand(); });
}

// 1 starts a test with every output off, 0 ends it with every output off; an output's bit
// switches that output alone on, only within a test. Anything else is refused.
std::vector<uint8_t> TEcuModel::ComponentTest(const TEcuRequest& r)
{
    constexpr uint8_t End = 0;
    constexpr uint8_t Start = 1;
    constexpr uint8_t Outputs = TestOutputGasValve2 | TestOutputGasValve1 | TestOutputChangeover;
    if (r.Body.size() != 1)
        return Refused(r);
    const uint8_t data = r.Body[0];
    // The data qualifies only if it is within the three output bits and has at most one bit set;
    // two outputs together fail the second test.
    const bool oneOutput = (data & Outputs) == data && (data & (data - 1)) == 0;
    // A start inside a running test switches every output off again.
    if (data == End || data == Start) {
        InComponentTest = data == Start;
        SwitchTestOutputs(0);
    } else if (InComponentTest && oneOutput) {
        SwitchTestOutputs(data);
    } else {
        return Refused(r);
    }
    return TEcuReply::Ok();
}

void TEcuModel::SwitchTestOutputs(uint8_t outputs)
{
    // The callback fires only on a change, so ending a test whose outputs are already off reports
    // nothing.
    if (outputs == TestOutputs)
        return;
    TestOutputs = outputs;
    if (OnTestOutputs)
        OnTestOutputs(outputs);
}

void TEcuModel::SetCommand(uint8_t code, TCommandHandler handler, bool needsSession)
{
    // A second registration for the same code replaces the first.
    Commands[code] = {std::move(handler), needsSession};
}

void TEcuModel::SetCommandReply(uint8_t code, std::vector<uint8_t> data, bool needsSession)
{
    SetCommand(
        code, [data = std::move(data)](const TEcuRequest&) { return TEcuReply::Ok(data); },
        needsSession);
}

void TEcuModel::SetBlock(uint8_t id, std::vector<uint8_t> bytes)
{
    // The generator returns a fresh copy of the stored bytes on every read.
    Blocks[id] = [bytes = std::move(bytes)] { return bytes; };
}

uint8_t TEcuModel::Memory(uint32_t address) const
{
    const auto it = Cells.find(address);
    // A memory address never written reads as 0.
    return it == Cells.end() ? 0 : it->second;
}

// A damaged frame is refused (error, detail 0) rather than ignored, so that the host sends it
// again at once instead of waiting out its reply time-out. Everything but the commands needs a
// session; outside one the ECU refuses the same way, which the host retries instead of taking
// the parameter for unsupported.
std::vector<uint8_t> TEcuModel::Answer(const TEcuRequest& r, size_t arrayExtraBytes)
{
    // The padding for ReadArray is stored on every call, so each request uses the value passed
    // with it.
    ArrayExtra = arrayExtraBytes;
    if (InBootLoader)
        return BootLoader.Answer(r);
    // Start and record frames outside the boot loader get no reply at all.
    if (r.Kind != TFrameKind::Request) // boot-loader frames mean nothing to the application
        return {};
    if (!r.ChecksumOk)
        return Refused(r);
    // Boot entry is tested before group dispatch, so that write never reaches WriteParam.
    if (IsBootEntry(r)) {
        EnterBootLoader();
        return TEcuReply::Ok();
    }
    if (r.Group == fgCommand)
        return Command(r);
    if (!SessionOpen)
        return Refused(r);
    switch (r.Group) {
    case fgReadParam: return ReadParam(r);
    case fgWriteParam: return WriteParam(r);
    case fgReadArray: return ReadArray(r);
    case fgWriteArray: return WriteArray(r);
    case fgReadBlock: return ReadBlock(r);
    case fgReadMemory: return ReadMemory(r);
    case fgWriteMemory: return WriteMemory(r);
    default: return Unsupported(r);
    }
}

void TEcuModel::EnterBootLoader()
{
    InBootLoader = true;
    SessionOpen = false;
    // The boot loader starts over at its StartBaud, whatever speed it held before.
    BootLoader.Restart();
}

// A write of the entry parameter (8 or 16 bits) with all bits set, in a session.
bool TEcuModel::IsBootEntry(const TEcuRequest& r) const
{
    if (!BootLoader.Enterable || !SessionOpen || r.Group != fgWriteParam || r.Id != BootLoader.EntryParam)
        return false;
    const size_t size = r.Body.size();
    // A body of 0xFF or 0xFF, 0xFF enters the boot loader; 0xFF, 0x00 is an ordinary write.
    return (size == 1 || size == 2) && std::all_of(r.Body.begin(), r.Body.end(), [](uint8_t b) { return b == 0xFF; });
}

std::vector<uint8_t> TEcuModel::Command(const TEcuRequest& r)
{
    const auto it = Commands.find(r.Id);
    if (it == Commands.end())
        return Unsupported(r);
    if (it->second.NeedsSession && !SessionOpen)
        return Refused(r);
    return it->second.Handler(r);
}

std::vector<uint8_t> TEcuModel::ReadParam(const TEcuRequest& r)
{
    // The body holds only index bytes (0, 1 or 2), and the reply carries one element.
    if (r.Body.size() > 2)
        return Refused(r);
    const TEcuParam* p = Params.Find(r.Id, Family);
    if (!p)
        return Unsupported(r);
    const auto element = ElementAt(*p, r.Body.data(), r.Body.size());
    if (!element)
        return Unsupported(r);
    std::vector<uint8_t> data;
    Append(data, p->Raw[static_cast<size_t>(*element)], p->ElementSize);
    return TEcuReply::Ok(data);
}

std::vector<uint8_t> TEcuModel::WriteParam(const TEcuRequest& r)
{
    TEcuParam* p = Params.Find(r.Id, Family);
    if (!p)
        return Unsupported(r);
    const size_t size = static_cast<size_t>(p->ElementSize);
    // The body is index bytes followed by one value. With ElementSize 2 a four-byte body is row,
    // column, low byte, high byte, and more than two index bytes are refused.
    if (r.Body.size() < size || r.Body.size() - size > 2)
        return Refused(r);
    const size_t indexes = r.Body.size() - size;
    const auto element = ElementAt(*p, r.Body.data(), indexes);
    if (!element)
        return Unsupported(r);
    p->Store(*element, Take(r.Body.data() + indexes, p->ElementSize));
    if (OnParamWritten)
        OnParamWritten(r.Id);
    return TEcuReply::Ok();
}

std::vector<uint8_t> TEcuModel::ReadArray(const TEcuRequest& r)
{
    if (r.Body.size() > 1)
        return Refused(r);
    const TEcuParam* p = Params.Find(r.Id, Family);
    if (!p)
        return Unsupported(r);
    int first = 0;
    int count = p->Count;
    if (r.Body.size() == 1) {
        // One body byte selects a row. The last row may be short, so count is cut to the elements
        // that exist.
        if (r.Body[0] >= p->Rows())
            return Unsupported(r);
        first = r.Body[0] * p->RowLength();
        count = std::min(p->RowLength(), p->Count - first);
    }
    std::vector<uint8_t> data;
    for (int i = first; i < first + count; ++i)
        Append(data, p->Raw[static_cast<size_t>(i)], p->ElementSize);
    // ArrayExtra zero bytes follow the values.
    data.resize(data.size() + ArrayExtra, 0);
    return TEcuReply::Ok(data);
}

// The body holds values for the whole array from its first element, or for a map a row index
// followed by that row's values.
std::vector<uint8_t> TEcuModel::WriteArray(const TEcuRequest& r)
{
    TEcuParam* p = Params.Find(r.Id, Family);
    if (!p)
        return Unsupported(r);
    const size_t size = static_cast<size_t>(p->ElementSize);
    const size_t length = r.Body.size();
    // A row write needs a map of more than one row and a body of one row byte plus whole values,
    // at most one row's worth. With ElementSize 1 and RowLength 16, a 5-byte body is row 0-15 plus
    // four values, not five values from the start.
    const bool rowWrite = p->Rows() > 1 && length > size && (length - 1) % size == 0
                          && (length - 1) / size <= static_cast<size_t>(p->RowLength());
    int first = 0;
    size_t valuesAt = 0;
    if (rowWrite) {
        if (r.Body[0] >= p->Rows())
            return Unsupported(r);
        first = r.Body[0] * p->RowLength();
        valuesAt = 1;
    } else if (length == 0 || length % size != 0) {
        return Refused(r);
    }
    const int count = static_cast<int>((length - valuesAt) / size);
    // A write running past Count is refused before anything is stored, so no part of it lands.
    if (first + count > p->Count)
        return Refused(r);
    for (int i = 0; i < count; ++i)
        p->Store(first + i, Take(r.Body.data() + valuesAt + static_cast<size_t>(i) * size, p->ElementSize));
    if (OnParamWritten)
        OnParamWritten(r.Id);
    return TEcuReply::Ok();
}

std::vector<uint8_t> TEcuModel::ReadBlock(const TEcuRequest& r)
{
    const auto it = Blocks.find(r.Id);
    if (it == Blocks.end())
        return Unsupported(r);
    return TEcuReply::Ok(it->second());
}

std::vector<uint8_t> TEcuModel::ReadMemory(const TEcuRequest& r)
{
    const uint8_t mode = r.Id;
    // Mode bit 0x20 selects a 4-byte address and 0x80 a two-byte value; the address is read low
    // byte first.
    const size_t addressBytes = mode & MemoryWideAddress ? 4 : 2;
    if (r.Body.size() != addressBytes)
        return Refused(r);
    uint32_t address = 0;
    for (size_t i = 0; i < addressBytes; ++i)
        address |= static_cast<uint32_t>(r.Body[i]) << (8 * i);
    std::vector<uint8_t> data{Memory(address)};
    if (mode & MemoryWordValue)
        data.push_back(Memory(address + 1));
    return TEcuReply::Ok(data);
}

std::vector<uint8_t> TEcuModel::WriteMemory(const TEcuRequest& r)
{
    const uint8_t mode = r.Id;
    const size_t valueBytes = mode & MemoryWordValue ? 2 : 1;
    if (r.Body.size() != 2 + valueBytes)
        return Refused(r);
    // The address is two bytes, low byte first, and a word value's bytes go to address and address
    // + 1 in body order.
    const uint32_t address = r.Body[0] | r.Body[1] << 8;
    for (size_t i = 0; i < valueBytes; ++i)
        SetMemory(address + static_cast<uint32_t>(i), r.Body[2 + i]);
    return TEcuReply::Ok();
}
