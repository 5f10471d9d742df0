// The far end of a serial line on a pseudo-terminal, served by a thread of its own. The host opens
// SlavePath() as its serial port; the thread hands what the host writes to OnHostBytes, what an
// extra descriptor delivers to OnExtraBytes, and calls OnIdle after IdleMs without any byte.
// While serving, it is the registered far end of its path (FarEnd.h): a byte from the host counts
// as handled once OnHostBytes has returned.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class TPtyServer
{
public:
    TPtyServer() = default;
    ~TPtyServer();
    TPtyServer(const TPtyServer&) = delete;
    TPtyServer& operator=(const TPtyServer&) = delete;

    // Set before Start; called on the server's thread.
    std::function<void(const uint8_t*, size_t)> OnHostBytes;
    std::function<void(const uint8_t*, size_t)> OnExtraBytes;
    std::function<void()> OnIdle;
    // The extra descriptor to listen to on the next turn; -1 for none.
    std::function<int()> ExtraFd;
    // Whether whoever gets the bytes passed on has answered them all; called from any thread.
    std::function<bool()> PartnersQuiet;

    // Creates the pseudo-terminal, raw at a speed, and starts serving; false when it cannot.
    bool Start(int baud, int idleMs);
    // Stops the thread and closes the terminal.
    void Stop();

    const std::string& SlavePath() const { return Path; }
    // The speed the host set on its side, in baud; 0 when unknown.
    int HostBaud() const;
    // Sends bytes to the host, all of them.
    void Write(const std::vector<uint8_t>& bytes) const;

private:
    void Run(int idleMs);

    std::atomic<uint64_t> Taken{0};
    std::atomic<uint64_t> Handled{0};
    mutable std::atomic<uint64_t> Sent{0};

    int Master = -1;
    int SlaveKeeper = -1; // keeps the terminal alive while the host has its port closed
    int WakeRead = -1;
    int WakeWrite = -1;
    std::string Path;
    std::thread Worker;
};

// Raw mode at a speed for a terminal descriptor.
void MakeRawLine(int fd, int baud);
// Writes all bytes to a non-blocking descriptor, waiting for room as needed; the count written.
size_t WriteAllTo(int fd, const std::vector<uint8_t>& bytes);
