/*
 * Opens a pseudo-terminal pair, keeps its slave open in raw mode, and lets a test move bytes on
 * the non-blocking master. The constructor saves the serial-ports environment variable, which
 * ExposeAt overwrites and the destructor restores, or removes if it was unset.
 */
#include "PseudoTerminal.h"

#include "SerialPortMap.h"

#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

TPseudoTerminal::TPseudoTerminal()
{
    // Saved first, so the destructor restores the variable even when opening the terminal fails.
    if (const char* ports = std::getenv(SerialPortsVariable))
        SavedPorts = ports;
    // On failure, Master stays -1 and Slave stays empty.
    Master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Master < 0)
        return;
    const char* name = ptsname(Master);
    if (grantpt(Master) != 0 || unlockpt(Master) != 0 || !name) {
        ::close(Master);
        Master = -1;
        return;
    }
    Slave = name;
    // Keeps the slave open for the object's lifetime; if this open fails, the raw-mode setup is
    // skipped.
    SlaveKeeper = ::open(Slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Raw from the start, so that nothing written before the port is configured is echoed back.
    termios attributes{};
    if (SlaveKeeper >= 0 && tcgetattr(SlaveKeeper, &attributes) == 0) {
        cfmakeraw(&attributes);
        tcsetattr(SlaveKeeper, TCSANOW, &attributes);
    }
}

TPseudoTerminal::~TPseudoTerminal()
{
    if (SlaveKeeper >= 0)
        ::close(SlaveKeeper);
    if (Master >= 0)
        ::close(Master);
    if (SavedPorts)
        setenv(SerialPortsVariable, SavedPorts->c_str(), 1);
    else
        unsetenv(SerialPortsVariable);
}

void TPseudoTerminal::ExposeAt(int index)
{
    // Prefixes index colons to the slave path; example: index 2 gives "::" followed by the path.
    setenv(SerialPortsVariable, (std::string(static_cast<size_t>(index), ':') + Slave).c_str(), 1);
}

// Retries partial writes. When no byte moves, it waits up to 1 s for room and fails if none comes.
bool TPseudoTerminal::WriteMaster(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(Master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        pollfd p{Master, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
    }
    return true;
}

// Returns early once max bytes have arrived, otherwise whatever has come by the deadline. A
// time-out of 0 or less returns only the bytes already readable.
std::vector<uint8_t> TPseudoTerminal::ReadMaster(size_t max, int timeoutMs)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    std::vector<uint8_t> bytes;
    uint8_t chunk[256];
    while (bytes.size() < max) {
        const ssize_t n = ::read(Master, chunk, std::min(sizeof chunk, max - bytes.size()));
        if (n > 0) {
            bytes.insert(bytes.end(), chunk, chunk + n);
            continue;
        }
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{Master, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return bytes;
}

speed_t TPseudoTerminal::SlaveSpeed() const
{
    termios attributes{};
    // Terminal attributes asked on the master are those of the slave.
    return tcgetattr(Master, &attributes) == 0 ? cfgetospeed(&attributes) : B0;
}
