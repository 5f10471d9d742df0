/*
 * The simulated ECU boot loader takes each parsed frame in Answer. Bare start frames go to Start,
 * S-record frames to Record, and requests go to Command once their checksum and command group
 * pass. Start and every record are answered with one byte sent twice, accepted or refused.
 * Accepted records are kept whole in Records and their data bytes by address in Image. A speed
 * divisor changes LineBaud. Restart, called by the disconnect command as well, goes back to
 * StartBaud and drops any programming under way. RefuseRecord sets a position and a count that
 * Record spends.
 */
#include "BootLoader.h"

#include "ComSerGas.h"
#include "EcuReply.h"

namespace {
// For a table rate of 9600 the divisor is 500000 / 9600 = 52 after truncation; the lowest table
// index whose truncated quotient matches wins.
constexpr int DivisorClock = 8000000 / 16;

// The standard rate whose divisor this is; 0 for none.
int RateOfDivisor(int divisor)
{
    for (int index = MinBaudIndex; index <= MaxBaudIndex; ++index)
        if (DivisorClock / BaudRateTable[index] == divisor)
            return BaudRateTable[index];
    return 0;
}

// Address bytes of the data records S1, S2 and S3; 0 for records that carry no data.
size_t AddressBytesOf(uint8_t type)
{
    switch (type) {
    case '1': return 2;
    case '2': return 3;
    case '3': return 4;
    default: return 0;
    }
}

bool IsEndRecord(uint8_t type)
{
    return type == '7' || type == '8' || type == '9';
}

std::vector<uint8_t> Pair(uint8_t b)
{
    return {b, b};
}
}

void TBootLoader::Restart()
{
    LineBaud = StartBaud;
    Programming = false;
    Completed = false;
}

void TBootLoader::RefuseRecord(int position, int times)
{
    RefusedPosition = position;
    RefusalsLeft = times;
}

std::vector<uint8_t> TBootLoader::Answer(const TEcuRequest& r)
{
    switch (r.Kind) {
    case TFrameKind::Start:
        return Start();
    case TFrameKind::Record:
        return Record(r);
    case TFrameKind::Request:
        break;
    }
    if (!r.ChecksumOk)
        return TEcuReply::Error(r.Id, ErrorDetailRefused);
    if (r.Group != fgCommand)
        return TEcuReply::Error(r.Id, ErrorDetailUnsupported);
    return Command(r);
}

std::vector<uint8_t> TBootLoader::Command(const TEcuRequest& r)
{
    switch (r.Id) {
    case EcuCmdIdentify:
        return TEcuReply::Ok(Identity);
    case EcuCmdConnect:
    case ControlCommand11:
        return TEcuReply::Ok();
    case EcuCmdDisconnect:
        Restart();
        return TEcuReply::Ok();
    case EcuCmdBootDivisor:
        return Divisor(r);
    case EcuCmdBootStatus:
        if (StatusSilent)
            return {};
        return TEcuReply::Ok({Status});
    case EcuCmdBootState:
        return TEcuReply::Ok({State});
    default:
        return TEcuReply::Error(r.Id, ErrorDetailUnsupported);
    }
}

// Acknowledged at the old speed; the next frame is heard at the new one.
std::vector<uint8_t> TBootLoader::Divisor(const TEcuRequest& r)
{
    // The body must be exactly two bytes, high byte first: 0x00, 0x34 gives 52. Any other length
    // becomes 0.
    const int divisor = r.Body.size() == 2 ? r.Body[0] << 8 | r.Body[1] : 0;
    const int rate = RateOfDivisor(divisor);
    if (rate == 0)
        return TEcuReply::Error(r.Id, ErrorDetailRefused);
    Divisors.push_back(divisor);
    LineBaud = rate;
    return TEcuReply::Ok();
}

std::vector<uint8_t> TBootLoader::Start()
{
    if (StartRefused)
        return Pair(RecordRefused);
    Programming = true;
    return Pair(RecordAccepted);
}

std::vector<uint8_t> TBootLoader::Record(const TEcuRequest& r)
{
    if (!Programming || !r.ChecksumOk)
        return Pair(RecordRefused);
    // The position counts accepted records only and starts at 1, so a refusal leaves it unchanged
    // and the refused record is retried at the same position.
    const int position = static_cast<int>(Records.size()) + 1;
    if (position == RefusedPosition && RefusalsLeft != 0) {
        // Only a positive count runs down; -1 never reaches 0, so that record is refused for good.
        if (RefusalsLeft > 0)
            --RefusalsLeft;
        return Pair(RecordRefused);
    }
    Records.push_back(r.Bytes);
    Store(r);
    if (IsEndRecord(r.Id)) {
        // After an end record further records are refused until a new start frame.
        Programming = false;
        Completed = true;
    }
    return Pair(RecordAccepted);
}

void TBootLoader::Store(const TEcuRequest& r)
{
    const size_t addressBytes = AddressBytesOf(r.Id);
    // S0 and end records store nothing. The first addressBytes of the body form a big-endian
    // address, and the remaining bytes go to consecutive addresses from it.
    if (addressBytes == 0 || r.Body.size() < addressBytes)
        return;
    uint32_t address = 0;
    for (size_t i = 0; i < addressBytes; ++i)
        address = address << 8 | r.Body[i];
    for (size_t i = addressBytes; i < r.Body.size(); ++i)
        Image[address++] = r.Body[i];
}
