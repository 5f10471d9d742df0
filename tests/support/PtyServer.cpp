/*
 * Runs the far end of a serial line on a pseudo-terminal pair. It keeps the slave open in raw mode
 * and starts a worker thread that polls the master, a wake pipe and an optional extra descriptor.
 * The worker passes host bytes and extra bytes to the callbacks and calls OnIdle when a poll times
 * out. Start also registers a tally of bytes taken, handled and sent, so a reader on the host side
 * can tell when this end has settled. Stop unregisters the tally, wakes and joins the thread, and
 * closes every descriptor.
 */
#include "PtyServer.h"

#include "FarEnd.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct TSpeed
{
    int Baud;
    speed_t Code;
};

// Only these ten speeds are known: CodeOf falls back to B9600 for any other baud, and BaudOf gives
// 0 for a code not listed here.
constexpr TSpeed Speeds[] = {{110, B110},     {300, B300},      {1200, B1200},   {2400, B2400},
                             {4800, B4800},   {9600, B9600},    {19200, B19200}, {38400, B38400},
                             {57600, B57600}, {115200, B115200}};

speed_t CodeOf(int baud)
{
    for (const TSpeed& s : Speeds) {
        if (s.Baud == baud)
            return s.Code;
    }
    return B9600;
}

int BaudOf(speed_t code)
{
    for (const TSpeed& s : Speeds) {
        if (s.Code == code)
            return s.Baud;
    }
    return 0;
}

} // namespace

void MakeRawLine(int fd, int baud)
{
    termios t{};
    // When the attributes cannot be read, the line is left as it was and nothing is reported.
    if (tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    cfsetispeed(&t, CodeOf(baud));
    cfsetospeed(&t, CodeOf(baud));
    tcsetattr(fd, TCSANOW, &t);
}

size_t WriteAllTo(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // A zero-byte write, EAGAIN or EINTR falls through to a wait of up to one second for room;
        // any other error returns the partial count.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return done;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return done;
    }
    return done;
}

TPtyServer::~TPtyServer()
{
    Stop();
}

bool TPtyServer::Start(int baud, int idleMs)
{
    Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Any failure leaves the descriptors opened so far to Stop, which the destructor calls.
    if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0 || !ptsname(Master))
        return false;
    Path = ptsname(Master);
    SlaveKeeper = ::open(Path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (SlaveKeeper < 0)
        return false;
    MakeRawLine(SlaveKeeper, baud);
    // The master is non-blocking so that WriteAllTo can poll for room and reads in Run do not
    // stall the loop.
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    WakeRead = wake[0];
    WakeWrite = wake[1];
    Worker = std::thread([this, idleMs] { Run(idleMs); });
    RegisterFarEnd(Path, [this] {
        TFarEndTally tally;
        tally.Handled = Handled.load();
        tally.Quiet = !PartnersQuiet || PartnersQuiet();
        tally.Sent = Sent.load();
        int waiting = 0;
        // Idle needs every byte read to have passed through OnHostBytes and nothing unread on the
        // master; Taken 10 with Handled 7 means a callback is still running.
        tally.Idle = Taken.load() == tally.Handled && ioctl(Master, FIONREAD, &waiting) == 0 && waiting == 0;
        return tally;
    });
    return true;
}

void TPtyServer::Stop()
{
    if (Worker.joinable()) {
        // The registration goes before the descriptors close, because the tally reads Master.
        UnregisterFarEnd(Path);
        const uint8_t b = 1;
        [[maybe_unused]] const ssize_t n = ::write(WakeWrite, &b, 1);
        Worker.join();
    }
    // This also runs after a Start that failed part way; each descriptor is reset to -1, so a
    // second Stop closes nothing twice.
    for (int* fd : {&Master, &SlaveKeeper, &WakeRead, &WakeWrite}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

int TPtyServer::HostBaud() const
{
    termios t{};
    if (tcgetattr(Master, &t) != 0)
        return 0;
    return BaudOf(cfgetospeed(&t));
}

void TPtyServer::Write(const std::vector<uint8_t>& bytes) const
{
    Sent += WriteAllTo(Master, bytes);
}

void TPtyServer::Run(int idleMs)
{
    uint8_t chunk[512];
    for (;;) {
        // ExtraFd is asked on every turn, so a descriptor attached or replaced meanwhile is polled
        // from the next turn on.
        const int extra = ExtraFd ? ExtraFd() : -1;
        pollfd fds[3] = {{WakeRead, POLLIN, 0}, {Master, POLLIN, 0}, {extra, POLLIN, 0}};
        const int ready = poll(fds, extra >= 0 ? 3 : 2, idleMs);
        if (ready < 0 && errno != EINTR)
            return;
        // The wake pipe is checked first, so Stop ends the loop even while bytes wait.
        if (fds[0].revents)
            return;
        if (ready == 0) {
            if (OnIdle)
                OnIdle();
            continue;
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t n = ::read(Master, chunk, sizeof chunk);
            // Taken counts bytes before the callback and Handled after it, so the tally sees the
            // gap while OnHostBytes runs.
            if (n > 0)
                Taken += static_cast<uint64_t>(n);
            if (n > 0 && OnHostBytes)
                OnHostBytes(chunk, static_cast<size_t>(n));
            if (n > 0)
                Handled += static_cast<uint64_t>(n);
        }
        if (extra >= 0 && (fds[2].revents & POLLIN)) {
            const ssize_t n = ::read(extra, chunk, sizeof chunk);
            if (n > 0 && OnExtraBytes)
                OnExtraBytes(chunk, static_cast<size_t>(n));
        }
    }
}
