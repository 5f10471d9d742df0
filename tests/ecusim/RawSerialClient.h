// The host's end of the line for the simulator tests: the slave side of the pseudo-terminal in
// raw mode, written and read with plain system calls and a short deadline for every read.
#pragma once

#include <cstdint>
#include <string>
#include <termios.h>
#include <vector>

using TBytes = std::vector<uint8_t>;

// The bytes followed by their checksum (their sum modulo 256).
TBytes WithChecksum(TBytes bytes);

class TRawSerialClient
{
public:
    explicit TRawSerialClient(const std::string& path, speed_t speed = B9600);
    ~TRawSerialClient();
    TRawSerialClient(const TRawSerialClient&) = delete;
    TRawSerialClient& operator=(const TRawSerialClient&) = delete;

    bool IsOpen() const { return Fd >= 0; }
    void Close();

    void Send(const TBytes& bytes);
    // Up to n bytes: fewer when the deadline passes first.
    TBytes Read(size_t n, int deadlineMs = DefaultDeadlineMs);
    // One reply frame, its length taken from the status and count bytes.
    TBytes ReadReply(int deadlineMs = DefaultDeadlineMs);

    struct TExchange
    {
        TBytes Echo;
        TBytes Reply;
    };
    // Sends a frame, reads its echo and, unless told not to, the reply.
    TExchange Transact(const TBytes& frame, bool readReply = true);

    static constexpr int DefaultDeadlineMs = 2000;

private:
    int Fd = -1;
};
