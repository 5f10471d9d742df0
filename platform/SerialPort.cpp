/*
 * Implements TSerialLine on a tty descriptor opened non-blocking, so every wait is a poll()
 * against a deadline computed from the stored time-outs, not termios VMIN/VTIME. Read empties the
 * 256-byte Kept buffer before touching the descriptor, and short reads refill it; Purge and
 * InputCount account for it. Write raises RTS in toggle mode, WriteAll pushes the bytes, and
 * DrainUntil waits for them to leave, trimming written when the deadline cuts the drain short. DTR
 * and RTS controls live in the object because termios does not hold them.
 */
#include "SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Only these rates are accepted; SetSettings fails on any other, and GetSettings reports 0 for a
// speed not listed here.
constexpr std::pair<int, speed_t> Speeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedOfRate(int rate, speed_t& speed)
{
    for (const auto& [r, s] : Speeds)
        if (r == rate) {
            speed = s;
            return true;
        }
    return false;
}

int RateOfSpeed(speed_t speed)
{
    for (const auto& [r, s] : Speeds)
        if (s == speed)
            return r;
    return 0;
}

long long NowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds for poll() until a deadline, rounded up so that a wait never ends early.
int PollMs(long long deadlineUs)
{
    const long long left = deadlineUs - NowUs();
    // Example: 1500 us left gives (1500 + 999) / 1000 = 2 ms; the cap keeps the result inside int.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>((left + 999) / 1000, 1 << 30));
}

bool Retryable(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

} // namespace

std::unique_ptr<TSerialPort> TSerialPort::Open(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // O_NONBLOCK keeps open from waiting for a carrier and lets read and write return at once; all
    // waiting is done with poll.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    termios attributes{};
    int exclusive = 0;
    // Not a tty, held exclusively by another program (root passes TIOCEXCL, so ask), or locked.
    if (tcgetattr(fd, &attributes) != 0 || (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive)
        || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Exclusive mode is set only after every check passed; the flock lasts until the descriptor is
    // closed.
    ioctl(fd, TIOCEXCL);
    return std::unique_ptr<TSerialPort>(new TSerialPort(fd));
}

TSerialPort::~TSerialPort()
{
    ioctl(Fd, TIOCNXCL);
    ::close(Fd);
}

bool TSerialPort::GetSettings(TSerialSettings& settings)
{
    termios t{};
    if (tcgetattr(Fd, &t) != 0)
        return false;
    settings.Rate = RateOfSpeed(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
    case CS5: settings.DataBits = 5; break;
    case CS6: settings.DataBits = 6; break;
    case CS7: settings.DataBits = 7; break;
    default: settings.DataBits = 8; break;
    }
    settings.Parity = !(t.c_cflag & PARENB) ? 'n' : (t.c_cflag & PARODD) ? 'o' : 'e';
    settings.StopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    // Termios holds no DTR or RTS policy, so these come from what SetSettings stored.
    settings.DtrControl = DtrControl;
    settings.RtsControl = RtsControl;
    return true;
}

bool TSerialPort::SetSettings(const TSerialSettings& settings)
{
    termios t{};
    speed_t speed;
    // Every failure returns before tcsetattr, so a rejected setting leaves the port unchanged.
    if (tcgetattr(Fd, &t) != 0 || !SpeedOfRate(settings.Rate, speed))
        return false;
    static constexpr tcflag_t Sizes[] = {CS5, CS6, CS7, CS8};
    if (settings.DataBits < 5 || settings.DataBits > 8 || (settings.StopBits != 1 && settings.StopBits != 2))
        return false;
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // Sizes is indexed by DataBits - 5, so 7 picks CS7; CLOCAL ignores the carrier line and CREAD
    // enables the receiver.
    t.c_cflag |= CLOCAL | CREAD | Sizes[settings.DataBits - 5];
    switch (settings.Parity) {
    case 'n': break;
    case 'e': t.c_cflag |= PARENB; break;
    case 'o': t.c_cflag |= PARENB | PARODD; break;
    default: return false;
    }
    if (settings.StopBits == 2)
        t.c_cflag |= CSTOPB;
    // Linux has no input-only RTS handshake; hardware flow control is its nearest form.
    if (settings.RtsControl == SerialRtsHandshake)
        t.c_cflag |= CRTSCTS;
    // With VMIN and VTIME 0 a read returns at once with what is waiting; Read builds the time-outs
    // itself.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0 || tcsetattr(Fd, TCSANOW, &t) != 0)
        return false;
    DtrControl = settings.DtrControl;
    RtsControl = settings.RtsControl;
    // Levels follow the controls; lines that cannot be driven (a pseudo-terminal) are no failure.
    SetModemLine(TIOCM_DTR, DtrControl == SerialDtrEnable || DtrControl == SerialDtrHandshake);
    SetModemLine(TIOCM_RTS, RtsControl == SerialRtsEnable || RtsControl == SerialRtsHandshake);
    return true;
}

bool TSerialPort::GetTimeouts(TSerialTimeouts& timeouts)
{
    timeouts = Timeouts;
    return true;
}

bool TSerialPort::SetTimeouts(const TSerialTimeouts& timeouts)
{
    Timeouts = timeouts;
    return true;
}

bool TSerialPort::SetQueueSizes(unsigned, unsigned)
{
    return true; // the kernel's queues have a fixed size
}

bool TSerialPort::Purge()
{
    KeptStart = KeptEnd = 0;
    return tcflush(Fd, TCIOFLUSH) == 0;
}

unsigned TSerialPort::TakeKept(uint8_t* buf, unsigned len)
{
    const unsigned n = std::min(len, KeptEnd - KeptStart);
    std::copy_n(Kept + KeptStart, n, buf);
    KeptStart += n;
    if (KeptStart == KeptEnd)
        KeptStart = KeptEnd = 0;
    return n;
}

bool TSerialPort::Read(uint8_t* buf, unsigned len, unsigned& got)
{
    const long long startUs = NowUs();
    const unsigned long long totalMs =
        static_cast<unsigned long long>(Timeouts.ReadTotalMultiplier) * len + Timeouts.ReadTotalConstant;
    const long long totalDeadlineUs = startUs + static_cast<long long>(totalMs) * 1000;
    long long lastByteUs = startUs;
    // The loop runs only when this left Kept empty, and a read into Kept that leaves bytes over
    // fills buf and ends the loop; so Kept is always empty when read into, which lets KeptEnd be
    // set to n.
    got = TakeKept(buf, len);
    while (got < len) {
        // A short read goes through the kept input, so that the bytes after it are there already.
        const bool viaKept = len - got < sizeof Kept;
        // Requests of 256 bytes or more go straight into buf; smaller ones fill Kept and pass on
        // only len - got bytes of it.
        const ssize_t n = viaKept ? ::read(Fd, Kept, sizeof Kept) : ::read(Fd, buf + got, len - got);
        if (n > 0) {
            if (viaKept) {
                KeptEnd = static_cast<unsigned>(n);
                got += TakeKept(buf + got, len - got);
            } else {
                got += static_cast<unsigned>(n);
            }
            lastByteUs = NowUs();
            continue;
        }
        if (n < 0 && !Retryable(errno))
            return false;
        // Nothing waiting: wait until the nearer of the total and the interval deadline.
        const bool interval = got > 0 && Timeouts.ReadInterval > 0;
        // With no total time-out and either no byte yet or no interval, the call returns what was
        // already there, possibly nothing.
        if (totalMs == 0 && !interval)
            return true;
        // The interval counts from the last read that delivered bytes, not from each byte;
        // example: interval 50 and both totals 0 end the call 50 ms after data last arrived.
        long long deadlineUs = totalMs > 0 ? totalDeadlineUs : lastByteUs + Timeouts.ReadInterval * 1000LL;
        if (interval)
            deadlineUs = std::min(deadlineUs, lastByteUs + Timeouts.ReadInterval * 1000LL);
        const int waitMs = PollMs(deadlineUs);
        if (waitMs == 0)
            return true;
        pollfd p{Fd, POLLIN, 0};
        // A poll time-out loops back to one more read, which finds nothing; the recomputed wait of
        // 0 then ends the call.
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && !(p.revents & POLLIN))
            return false; // hung up or failed
    }
    return true;
}

bool TSerialPort::Write(const uint8_t* buf, unsigned len, unsigned& written)
{
    written = 0;
    const unsigned long long totalMs =
        static_cast<unsigned long long>(Timeouts.WriteTotalMultiplier) * len + Timeouts.WriteTotalConstant;
    const bool timed = totalMs > 0;
    const long long deadlineUs = NowUs() + static_cast<long long>(totalMs) * 1000;
    const bool toggle = RtsControl == SerialRtsToggle;
    // In toggle mode RTS is high only while bytes are written and drained, and it is dropped even
    // when the write failed.
    if (toggle)
        SetModemLine(TIOCM_RTS, true);
    // Reaching the deadline while writing still counts as success; the caller sees it as written <
    // len.
    const bool ok = WriteAll(buf, len, written, timed, deadlineUs);
    if (ok)
        DrainUntil(written, timed, deadlineUs);
    if (toggle)
        SetModemLine(TIOCM_RTS, false);
    return ok;
}

bool TSerialPort::WriteAll(const uint8_t* buf, unsigned len, unsigned& written, bool timed, long long deadlineUs)
{
    while (written < len) {
        const ssize_t n = ::write(Fd, buf + written, len - written);
        if (n > 0) {
            written += static_cast<unsigned>(n);
            continue;
        }
        if (n < 0 && !Retryable(errno))
            return false;
        const int waitMs = timed ? PollMs(deadlineUs) : -1;
        if (waitMs == 0)
            return true;
        pollfd p{Fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0 && !(p.revents & POLLOUT))
            return false;
    }
    return true;
}

// Waits until the written bytes have left; what is still queued at the deadline is discarded and
// not counted as written, as a timed-out write on Windows.
void TSerialPort::DrainUntil(unsigned& written, bool timed, long long deadlineUs)
{
    if (!timed) {
        while (tcdrain(Fd) != 0 && errno == EINTR) {
        }
        return;
    }
    for (;;) {
        int queued = 0;
        // An ioctl failure or an empty queue both end the wait as if the bytes had drained.
        if (ioctl(Fd, TIOCOUTQ, &queued) != 0 || queued <= 0)
            return;
        const int waitMs = PollMs(deadlineUs);
        if (waitMs == 0) {
            // Example: written 100 with 30 still queued leaves written 70; the min keeps written
            // from going below zero when more is queued than this call wrote.
            written -= std::min(written, static_cast<unsigned>(queued));
            tcflush(Fd, TCOFLUSH);
            return;
        }
        ::poll(nullptr, 0, std::min(waitMs, 2));
    }
}

bool TSerialPort::SetModemLine(int line, bool on)
{
    // TIOCMBIS sets and TIOCMBIC clears the modem bits passed in line, leaving the others.
    return ioctl(Fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

bool TSerialPort::SetDtr(bool on)
{
    return SetModemLine(TIOCM_DTR, on);
}

bool TSerialPort::SetRts(bool on)
{
    return SetModemLine(TIOCM_RTS, on);
}

bool TSerialPort::GetCts(bool& on)
{
    int status = 0;
    if (ioctl(Fd, TIOCMGET, &status) != 0)
        return false;
    on = (status & TIOCM_CTS) != 0;
    return true;
}

bool TSerialPort::FlushOutput()
{
    while (tcdrain(Fd) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool TSerialPort::SetBreak(bool on)
{
    return ioctl(Fd, on ? TIOCSBRK : TIOCCBRK) == 0;
}

int TSerialPort::InputCount()
{
    int count = 0;
    // Bytes in Kept were already taken from the kernel, so they are added to its count.
    return ioctl(Fd, FIONREAD, &count) == 0 ? count + static_cast<int>(KeptEnd - KeptStart) : -1;
}
