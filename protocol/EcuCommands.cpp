// The ECU commands (slots 33 to 51): each builds one request frame, runs it through the frame
// layer's request loop and interprets the reply.
#include "ProtoGas.h"

#include "FrameRequest.h"
#include "transport/GasDevice.h"

#include <algorithm>
#include <array>

namespace {

// Size of the local buffers that reply bytes are gathered into before they are copied to the
// caller.
constexpr int MaxReplyBytes = 255;
// SetEcuBaud accepts only rates in this range, bounds included.
constexpr int MinEcuBaud = 1200;
constexpr int MaxEcuBaud = 115200;
// Mode bit that appends the address's high 16 bits to a read request; a write with this bit is
// refused.
constexpr uint8_t MemoryAddress32 = 0x20;
// Mode bit that makes the value a signed 16-bit word instead of a signed byte.
constexpr uint8_t MemoryValue16 = 0x80;

// Indexes travel as a single byte in the request, so only 0 to 255 can be sent.
bool IsByteIndex(int index) { return index >= 0 && index <= 0xFF; }

// Sign-extends only when the spec carries psSigned: as a word 0xFFFE becomes -2, as a byte 0xFE
// becomes -2; unsigned specs keep the raw value.
int Extend(int raw, ParamSpec spec, bool word)
{
    if (!(spec & psSigned))
        return raw;
    return word ? static_cast<int16_t>(raw) : static_cast<int8_t>(raw);
}

} // namespace

// Commands and reads require an open transport and a completed Connect; writes treat a missing
// session as off-line editing.
bool TProtoGas::HasOpenSession() { return Device && Device->IsOpen() && Connected; }

// Opens a closed transport on demand; false when there is none or opening fails.
bool TProtoGas::HasOpenedTransport() { return Device && (Device->IsOpen() || Device->Open()); }

// Refuses a request the frame cannot carry, so that nothing is sent in its place.
bool TProtoGas::Refuse()
{
    // Replaces any earlier error bits rather than adding to them.
    ErrorFlags = efWriteFailed;
    return false;
}

// ---- Identity and session ----------------------------------------------------------------------

bool TProtoGas::Identify(uint8_t* identity)
{
    if (!HasOpenedTransport())
        return false;
    std::array<uint8_t, EcuIdentitySize> answer{};
    int count = 0;
    const bool done = Exchange(TFrameRequest(fgCommand, EcuCmdIdentify), [&] {
        count = ReadByte(0);
        if (ErrorFlags)
            return false;
        // Without a caller buffer the answer is still drained, count bytes, so that the checksum
        // can be checked.
        if (!identity) {
            for (int i = 0; i < count; ++i)
                ReadByte(0);
            return VerifyChecksum();
        }
        // Four bytes are always read, and a full-size answer adds bytes 4 and 5.
        for (int i = 0; i < 4; ++i)
            answer[i] = ReadByte(0);
        if (count == EcuIdentitySize) {
            answer[4] = ReadByte(0);
            answer[5] = ReadByte(0);
        }
        const bool good = VerifyChecksum();
        // Any count other than 4 or full size fails even with a good checksum, and is flagged as a
        // checksum error.
        if (good && count != 4 && count != EcuIdentitySize) {
            ErrorFlags |= efChecksum;
            return false;
        }
        return good;
    });
    // Only a verified answer reaches the caller; a 4-byte answer leaves no stale bytes 4 and 5.
    if (done && identity)
        std::copy(answer.begin(), answer.end(), identity);
    return done;
}

bool TProtoGas::Connect()
{
    if (!HasOpenedTransport())
        return false;
    // Connected is cleared first so that a failed handshake never leaves a stale session;
    // Connecting marks the attempt while it runs.
    Connected = false;
    Connecting = true;
    // With NoHandshake nothing is sent and the session counts as open.
    if (NoHandshake) {
        Connected = true;
    } else {
        Exchange(TFrameRequest(fgCommand, EcuCmdConnect).Byte(SessionStartConstant), [this] { return ReadEmptyReply(); });
        // Success is judged by the error flags alone, not by what Exchange returns.
        Connected = ErrorFlags == 0;
        // With CloseOnDisconnect a refused handshake also closes the transport.
        if (!Connected && CloseOnDisconnect)
            Device->Close();
    }
    // The session is reported on success and on failure alike, unless notifications are
    // suppressed.
    if (!NotifySuppressed)
        ReportSession();
    Connecting = false;
    return Connected;
}

void TProtoGas::Disconnect()
{
    if (!Device)
        return;
    // The disconnect request is sent only over an open, handshaken session; otherwise only the
    // local state is reset.
    if (!NoHandshake && Device->IsOpen() && Connected) {
        // Sent once with SendRequest rather than through Exchange; a bad or missing status marks
        // efNoReply instead of reading a reply.
        SendRequest(TFrameRequest(fgCommand, EcuCmdDisconnect), 0);
        if (ReadStatus() && ErrorFlags == 0)
            ReadEmptyReply();
        else
            ErrorFlags |= efNoReply;
    }
    // Cleared even when the ECU did not answer.
    Connected = false;
    if (CloseOnDisconnect)
        Device->Close();
    if (!NotifySuppressed)
        ReportSession();
}

// ---- Control commands --------------------------------------------------------------------------

bool TProtoGas::SendCommand(uint8_t cmd, uint8_t* data, int* len, int maxReply)
{
    if (!HasOpenSession())
        return false;
    // len is in and out: on entry the request's byte count, on return the reply's count, which can
    // exceed what was copied.
    const int length = len ? *len : 0;
    // A negative length, or a non-empty request without data, is refused before anything is sent.
    if (length < 0 || (length > 0 && !data))
        return Refuse();
    TFrameRequest request(fgCommand, cmd);
    for (int i = 0; i < length; ++i)
        request.Byte(data[i]);
    std::array<uint8_t, MaxReplyBytes> reply{};
    int count = 0;
    const bool done = Exchange(request, [&] {
        count = ReadByte(0);
        for (int i = 0; i < count; ++i)
            reply[i] = ReadByte(0);
        return ErrorFlags == 0 && VerifyChecksum();
    });
    if (!done)
        return false;
    // At most maxReply bytes are copied: count 10 with maxReply 4 copies 4 while *len becomes 10,
    // and a negative maxReply copies none.
    if (data)
        std::copy_n(reply.begin(), std::clamp(maxReply, 0, count), data);
    if (len)
        *len = count;
    return true;
}

bool TProtoGas::SendCommand5(int a, int b)
{
    // Without a session this reports success and sends nothing, as the writes do.
    if (!HasOpenSession())
        return true;
    TFrameRequest request(fgCommand, 5);
    request.Byte(a);
    // A negative b leaves the second data byte out.
    if (b >= 0)
        request.Byte(b);
    return Exchange(request, [this] { return ReadEmptyReply(); });
}

// The two speed commands send their 16-bit value high byte first.
bool TProtoGas::SetBaudDivisor(int divisor)
{
    // A missing or closed transport counts as success, and nothing is sent.
    if (!Device || !Device->IsOpen())
        return true;
    // A divisor of 0x1234 goes out as 0x12 and then 0x34.
    return Exchange(TFrameRequest(fgCommand, EcuCmdBootDivisor).Byte(divisor >> 8).Byte(divisor),
                    [this] { return ReadEmptyReply(); });
}

bool TProtoGas::SetEcuBaud(int baud)
{
    if (!Device || baud < MinEcuBaud || baud > MaxEcuBaud)
        return false;
    // A rate in range on a closed transport succeeds without sending.
    if (!Device->IsOpen())
        return true;
    // The ECU receives half the rate: 115200 is sent as 57600, that is 0xE1 and then 0x00.
    const int half = baud / 2;
    return Exchange(TFrameRequest(fgCommand, EcuCmdSetBaud).Byte(half >> 8).Byte(half),
                    [this] { return ReadEmptyReply(); });
}

// ---- Reads -------------------------------------------------------------------------------------

bool TProtoGas::ReadScalarReply(ParamSpec spec, int* out)
{
    const int count = ReadByte(0);
    if (ErrorFlags)
        return false;
    // A word is read only when the spec asks for one and the ECU sends two bytes; a psWord spec
    // with a one-byte reply is read and extended as a byte.
    const bool word = (spec & psWord) && count == 2;
    const int value = Extend(word ? ReadWord(0) : ReadByte(0), spec, word);
    if (!VerifyChecksum())
        return false;
    // out is written only after the checksum passes; a null out still consumes and verifies the
    // reply.
    if (out)
        *out = value;
    return true;
}

// Copies at most the element count the caller's ParamSpec names, whatever the ECU sends.
bool TProtoGas::ReadArrayReply(ParamSpec spec, int* out)
{
    const int count = ReadByte(0);
    if (ErrorFlags)
        return false;
    const bool word = spec & psWord;
    // In word mode the byte count is halved, so 6 bytes give 3 elements.
    const int elements = word ? count / 2 : count;
    std::array<int, MaxReplyBytes> values{};
    for (int i = 0; i < elements; ++i)
        values[i] = Extend(word ? ReadWord(0) : ReadByte(0), spec, word);
    if (!VerifyChecksum())
        return false;
    // If the ECU sends 8 elements and the spec names 5, all 8 are read for the checksum and 5 are
    // copied.
    if (out)
        std::copy_n(values.begin(), std::min(elements, ParamCountOf(spec)), out);
    return true;
}

bool TProtoGas::ReadParam(ParamSpec spec, int* out)
{
    if (!HasOpenSession())
        return false;
    // psArray selects both the request group and the reply parser, so the two always match.
    const bool array = spec & psArray;
    return Exchange(TFrameRequest(array ? fgReadArray : fgReadParam, ParamIdOf(spec)), [&] {
        return array ? ReadArrayReply(spec, out) : ReadScalarReply(spec, out);
    });
}

bool TProtoGas::ReadParamAt(ParamSpec spec, int* out, int index)
{
    if (!HasOpenSession())
        return false;
    if (!IsByteIndex(index))
        return Refuse();
    const bool array = spec & psArray;
    return Exchange(TFrameRequest(array ? fgReadArray : fgReadParam, ParamIdOf(spec)).Byte(index), [&] {
        return array ? ReadArrayReply(spec, out) : ReadScalarReply(spec, out);
    });
}

bool TProtoGas::ReadParamAt2(ParamSpec spec, int* out, int i1, int i2)
{
    if (!HasOpenSession())
        return false;
    if (!IsByteIndex(i1) || !IsByteIndex(i2))
        return Refuse();
    // Two indexes always use the scalar read group and parser, even for a psArray spec.
    return Exchange(TFrameRequest(fgReadParam, ParamIdOf(spec)).Byte(i1).Byte(i2),
                    [&] { return ReadScalarReply(spec, out); });
}

bool TProtoGas::ReadBlock(int blockId, uint8_t* buffer, int* len)
{
    if (!HasOpenSession())
        return false;
    // A null len, or a negative *len, gives zero capacity, so nothing is copied out.
    const int capacity = len ? std::max(*len, 0) : 0;
    std::array<uint8_t, MaxReplyBytes> reply{};
    int count = 0;
    const bool done = Exchange(TFrameRequest(fgReadBlock, static_cast<uint8_t>(blockId)), [&] {
        count = ReadByte(0);
        // *len takes the announced count as soon as it is read, even when the exchange later fails
        // or the count exceeds the capacity.
        if (len)
            *len = count;
        for (int i = 0; i < count; ++i)
            reply[i] = ReadByte(0);
        return ErrorFlags == 0 && VerifyChecksum();
    });
    // Count 20 with *len 8 on entry copies 8 bytes and leaves *len at 20.
    if (done && buffer)
        std::copy_n(reply.begin(), std::min(capacity, count), buffer);
    return done;
}

bool TProtoGas::ReadMemory(uint8_t mode, int address, int* out)
{
    if (!HasOpenSession())
        return false;
    TFrameRequest request(fgReadMemory, mode);
    // The low 16 bits always go first, and MemoryAddress32 appends the high 16: 0x12345678 is sent
    // as 0x5678 and then 0x1234.
    request.Word(address);
    if (mode & MemoryAddress32)
        request.Word(address >> 16);
    return Exchange(request, [&] {
        // The reply's length byte is skipped, because the value's width comes from the mode, not
        // from the reply.
        ReadByte(0);
        const bool word = mode & MemoryValue16;
        // Both widths are sign-extended, so byte 0xFF reads as -1.
        const int value = word ? static_cast<int16_t>(ReadWord(0)) : static_cast<int8_t>(ReadByte(0));
        if (ErrorFlags || !VerifyChecksum())
            return false;
        if (out)
            *out = value;
        return true;
    });
}

// ---- Writes: acknowledged with nothing sent while no session is open, so that the data module
// edits a configuration off-line through the same calls. ------------------------------------------

namespace {
// The value's width follows psWord: one word or one byte.
void AddValue(TFrameRequest& request, ParamSpec spec, int value)
{
    if (spec & psWord)
        request.Word(value);
    else
        request.Byte(value);
}

// Exactly ParamCountOf(spec) values are read from values, so the caller's array must hold that
// many.
void AddValues(TFrameRequest& request, ParamSpec spec, const int* values)
{
    for (int i = 0; i < ParamCountOf(spec); ++i)
        AddValue(request, spec, values[i]);
}
} // namespace

bool TProtoGas::WriteParamArray(ParamSpec spec, const int* values)
{
    if (!HasOpenSession())
        return true;
    // A null values array is allowed only when the spec names no elements.
    if (!values && ParamCountOf(spec) > 0)
        return Refuse();
    TFrameRequest request(fgWriteArray, ParamIdOf(spec));
    AddValues(request, spec, values);
    return Exchange(request, [this] { return ReadEmptyReply(); });
}

bool TProtoGas::WriteParam(ParamSpec spec, int value)
{
    if (!HasOpenSession())
        return true;
    TFrameRequest request(fgWriteParam, ParamIdOf(spec));
    AddValue(request, spec, value);
    return Exchange(request, [this] { return ReadEmptyReply(); });
}

bool TProtoGas::WriteParamAt(ParamSpec spec, int index, int value)
{
    if (!HasOpenSession())
        return true;
    // The index is checked only after the session, so off-line even an out-of-range index returns
    // true.
    if (!IsByteIndex(index))
        return Refuse();
    TFrameRequest request(fgWriteParam, ParamIdOf(spec));
    request.Byte(index);
    AddValue(request, spec, value);
    return Exchange(request, [this] { return ReadEmptyReply(); });
}

bool TProtoGas::WriteParamAt2(ParamSpec spec, int i1, int i2, int value)
{
    if (!HasOpenSession())
        return true;
    if (!IsByteIndex(i1) || !IsByteIndex(i2))
        return Refuse();
    TFrameRequest request(fgWriteParam, ParamIdOf(spec));
    request.Byte(i1).Byte(i2);
    AddValue(request, spec, value);
    return Exchange(request, [this] { return ReadEmptyReply(); });
}

bool TProtoGas::WriteParamArrayAt(ParamSpec spec, const int* values, int index)
{
    if (!HasOpenSession())
        return true;
    if (!IsByteIndex(index) || (!values && ParamCountOf(spec) > 0))
        return Refuse();
    TFrameRequest request(fgWriteArray, ParamIdOf(spec));
    request.Byte(index);
    AddValues(request, spec, values);
    return Exchange(request, [this] { return ReadEmptyReply(); });
}

// A 32-bit address cannot be written: the write frame carries a 16-bit address only.
bool TProtoGas::WriteMemory(uint8_t mode, int address, int value)
{
    if (!HasOpenSession())
        return true;
    if (mode & MemoryAddress32)
        return Refuse();
    TFrameRequest request(fgWriteMemory, mode);
    request.Word(address);
    // The value's width follows MemoryValue16, as it does on reads.
    if (mode & MemoryValue16)
        request.Word(value);
    else
        request.Byte(value);
    return Exchange(request, [this] { return ReadEmptyReply(); });
}

// Returns the reply's byte count, or 0 without a transport, -3 for an index count outside 0 to 2,
// -1 without a session, and -2 when the exchange fails; the checks run in that order.
int TProtoGas::GetParamSize(int id, int indexCount)
{
    if (!Device)
        return 0;
    if (indexCount < 0 || indexCount > 2)
        return -3;
    if (!HasOpenSession())
        return -1;
    TFrameRequest request(fgReadParam, static_cast<uint8_t>(id));
    // Each index is sent as 0; only the reply's length matters, so its bytes are drained for the
    // checksum and then discarded.
    for (int i = 0; i < indexCount; ++i)
        request.Byte(0);
    int count = 0;
    const bool done = Exchange(request, [&] {
        count = ReadByte(0);
        for (int i = 0; i < count; ++i)
            ReadByte(0);
        return ErrorFlags == 0 && VerifyChecksum();
    });
    return done ? count : -2;
}
