/*
 * Drives the simulator's line from the host side with plain system calls: the constructor opens
 * the path non-blocking in raw mode at the given speed, Send loops until every byte is written,
 * and Read waits with poll until it has the bytes asked for or its deadline passes. ReadReply
 * sizes a reply from its status byte and, for OK, its count byte. Transact reads the frame's own
 * length of echo before the reply, so echo bytes are never taken for the reply.
 */
#include "RawSerialClient.h"

#include "ComSerGas.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// The sum wraps modulo 256 through the cast: {0xFF, 0x02} gains 0x01.
TBytes WithChecksum(TBytes bytes)
{
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum = static_cast<uint8_t>(sum + b);
    bytes.push_back(sum);
    return bytes;
}

TRawSerialClient::TRawSerialClient(const std::string& path, speed_t speed)
{
    // Non-blocking, so read never waits; poll in Read does the waiting.
    Fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    // On any failure Fd is left at -1, so IsOpen is false and Send and Read do nothing.
    if (Fd < 0 || tcgetattr(Fd, &tio) != 0) {
        Close();
        return;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    if (tcsetattr(Fd, TCSANOW, &tio) != 0)
        Close();
}

TRawSerialClient::~TRawSerialClient()
{
    Close();
}

void TRawSerialClient::Close()
{
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
}

void TRawSerialClient::Send(const TBytes& bytes)
{
    size_t done = 0;
    // Partial writes are resumed; an error or zero bytes written drops the rest silently.
    while (Fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(Fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

TBytes TRawSerialClient::Read(size_t n, int deadlineMs)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(deadlineMs);
    TBytes bytes;
    while (Fd >= 0 && bytes.size() < n) {
        // Recomputed on each pass so that several short reads share one deadline.
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        pollfd p{Fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        uint8_t buffer[256];
        // Never asks for more than is still wanted, so bytes of the next frame stay on the line; a
        // read that returns nothing goes back to poll.
        const ssize_t got = ::read(Fd, buffer, std::min(sizeof buffer, n - bytes.size()));
        if (got > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

TBytes TRawSerialClient::ReadReply(int deadlineMs)
{
    // Each Read in this method gets a full deadline of its own, so a whole reply can take up to
    // three of them.
    TBytes reply = Read(1, deadlineMs);
    if (reply.empty())
        return reply;
    size_t rest = 0;
    switch (reply[0]) {
    case ReplyOk: {
        const TBytes count = Read(1, deadlineMs);
        reply.insert(reply.end(), count.begin(), count.end());
        // Count n is followed by n data bytes and the checksum: count 0 leaves one byte to read.
        rest = count.empty() ? 0 : count[0] + 1u;
        break;
    }
    case ReplyBusy: rest = 2; break;
    case ReplyError: rest = 3; break;
    // An unknown status returns that byte alone.
    default: break;
    }
    const TBytes tail = Read(rest, deadlineMs);
    reply.insert(reply.end(), tail.begin(), tail.end());
    return reply;
}

TRawSerialClient::TExchange TRawSerialClient::Transact(const TBytes& frame, bool readReply)
{
    Send(frame);
    TExchange exchange;
    exchange.Echo = Read(frame.size());
    if (readReply)
        exchange.Reply = ReadReply();
    return exchange;
}
