// The simulator's end of a pseudo-terminal. The host opens the slave side as a serial port; the
// speed it sets there is what paced output runs at.
//
// A host takes the line for exclusive use (TIOCEXCL and a lock). One that dies leaves the flag on
// the terminal, and no host could open the line again; the port keeps a slave descriptor of its
// own to clear the flag once the host that set it is gone.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

class TPtyPort
{
public:
    TPtyPort() = default;
    ~TPtyPort();
    TPtyPort(const TPtyPort&) = delete;
    TPtyPort& operator=(const TPtyPort&) = delete;

    // Creates the pseudo-terminal in raw mode at 9600 baud.
    bool Open();
    void Close();

    int Fd() const { return Master; }
    // Readable when a descriptor of the slave side was closed: then call ReleaseAbandonedLine.
    int CloseWatchFd() const { return CloseWatch; }
    // Clears the exclusive flag of a line that no host holds any more. False while a host holds
    // the flag with a lock that is not yet released: ask again a little later.
    bool ReleaseAbandonedLine();
    const std::string& SlavePath() const { return Path; }

    // The line speed the slave side set, in baud.
    int Baud() const;

    // Whatever is waiting, up to capacity bytes; 0 when nothing is.
    size_t Read(uint8_t* buffer, size_t capacity);
    // Writes all bytes; paced, each byte leaves after the 10 bit times it takes on the line, and
    // bytes written while earlier ones are still on the line queue behind them.
    void Write(const uint8_t* bytes, size_t count, bool paced);
    // The bytes read from and written to the host so far (lost ones not counted).
    uint64_t BytesTaken() const { return Taken.load(); }
    uint64_t BytesSent() const { return Sent.load(); }
    // The bytes from the host waiting to be read.
    int Waiting() const;

private:
    void WriteAll(const uint8_t* bytes, size_t count);

    int Master = -1;
    int Peer = -1;       // the slave side, held open by the port itself
    int CloseWatch = -1; // inotify: a slave descriptor closed
    std::string Path;
    std::chrono::steady_clock::time_point LineFreeAt; // when the last paced byte has left
    std::atomic<uint64_t> Taken{0};
    std::atomic<uint64_t> Sent{0};
};
