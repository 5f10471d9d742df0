/*
 * Wraps the master side of a pseudo-terminal: Open creates it raw at 9600 baud, keeps its own
 * slave descriptor and an inotify watch on the slave path, Read and Write move bytes while
 * counting them in atomics, and Write can pace bytes at the speed the host set. When the watch
 * fires, ReleaseAbandonedLine drains it and clears an exclusive flag that no living host still
 * locks.
 */
#include "PtyPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr int BitsPerByte = 10; // start bit, 8 data bits, stop bit

int BaudOf(speed_t speed)
{
    static constexpr struct
    {
        speed_t Code;
        int Baud;
    } Speeds[] = {{B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
                  {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
                  {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
                  {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
                  {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    // Speeds not in the table give 0, which Write treats as unpaced.
    for (const auto& s : Speeds)
        if (s.Code == speed)
            return s.Baud;
    return 0;
}
} // namespace

TPtyPort::~TPtyPort()
{
    Close();
}

bool TPtyPort::Open()
{
    Close();
    // Non-blocking, so Read returns at once and WriteAll can wait with poll instead of stalling.
    Master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (Master < 0)
        return false;
    const char* slave = nullptr;
    termios tio{};
    if (grantpt(Master) != 0 || unlockpt(Master) != 0 || !(slave = ptsname(Master)) ||
        tcgetattr(Master, &tio) != 0) {
        Close();
        return false;
    }
    Path = slave;
    // Raw from the start, so that the line discipline never echoes or alters a byte, even
    // before the host has set up its side.
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    if (tcsetattr(Master, TCSANOW, &tio) != 0) {
        Close();
        return false;
    }
    // The port's own slave descriptor keeps the slave side open and is what TIOCGEXCL, flock and
    // TIOCNXCL act on.
    Peer = ::open(slave, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    CloseWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (Peer < 0 || CloseWatch < 0 || inotify_add_watch(CloseWatch, slave, IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
        Close();
        return false;
    }
    return true;
}

bool TPtyPort::ReleaseAbandonedLine()
{
    uint8_t events[4096];
    // Drains every queued close event so the watch descriptor stops reading as readable.
    while (::read(CloseWatch, events, sizeof events) > 0) {
    }
    int exclusive = 0;
    if (Peer < 0 || ioctl(Peer, TIOCGEXCL, &exclusive) != 0 || !exclusive)
        return true;
    // The host that set the flag holds the line's lock as long as it lives.
    if (flock(Peer, LOCK_EX | LOCK_NB) != 0)
        return false;
    ioctl(Peer, TIOCNXCL);
    flock(Peer, LOCK_UN);
    return true;
}

void TPtyPort::Close()
{
    for (int* fd : {&CloseWatch, &Peer, &Master}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    Path.clear();
}

int TPtyPort::Baud() const
{
    termios tio{};
    if (Master < 0 || tcgetattr(Master, &tio) != 0)
        return 0;
    return BaudOf(cfgetospeed(&tio));
}

size_t TPtyPort::Read(uint8_t* buffer, size_t capacity)
{
    const ssize_t n = ::read(Master, buffer, capacity);
    // An error, EAGAIN included, and end of file both read as nothing waiting.
    if (n <= 0)
        return 0;
    Taken += static_cast<uint64_t>(n);
    return static_cast<size_t>(n);
}

int TPtyPort::Waiting() const
{
    int count = 0;
    return Master >= 0 && ioctl(Master, FIONREAD, &count) == 0 ? count : 0;
}

void TPtyPort::WriteAll(const uint8_t* bytes, size_t count)
{
    // A host that reads nothing for a second gets nothing more: the simulator must not hang.
    constexpr int MaxWaits = 20;
    // Twenty polls of 50 ms each bound a stalled write to about one second.
    int waits = 0;
    while (count > 0) {
        const ssize_t n = ::write(Master, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= static_cast<size_t>(n);
            Sent += static_cast<uint64_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR) && waits++ < MaxWaits) {
            pollfd p{Master, POLLOUT, 0};
            ::poll(&p, 1, 50);
        } else {
            return; // no host on the line: the bytes are lost, as on a real cable
        }
    }
}

void TPtyPort::Write(const uint8_t* bytes, size_t count, bool paced)
{
    const int baud = paced ? Baud() : 0;
    if (baud <= 0) {
        WriteAll(bytes, count);
        return;
    }
    using namespace std::chrono;
    // At 9600 baud a byte takes 1000000 * 10 / 9600 = 1041 microseconds after integer division.
    const auto byteTime = duration_cast<steady_clock::duration>(microseconds(1000000LL * BitsPerByte / baud));
    // Starting from LineFreeAt when it lies ahead makes a second Write queue behind the bytes
    // still on the line.
    auto due = std::max(steady_clock::now(), LineFreeAt);
    for (size_t i = 0; i < count; ++i) {
        due += byteTime;
        // Each byte waits out its own bit times before it is written.
        std::this_thread::sleep_until(due);
        WriteAll(bytes + i, 1);
    }
    LineFreeAt = due;
}
