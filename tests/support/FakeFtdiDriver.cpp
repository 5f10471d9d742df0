/*
 * Simulates an FTDI USB serial driver for tests. TFakeFtdiDriver installs itself through
 * SetFtdiDriver for its lifetime and owns a list of TFakeFtdiDevice objects, each backed by a Unix
 * socket pair: the device end carries the line's traffic, and the test speaks from the far end
 * with Send and Received. Listing copies the device pointers into a snapshot that detail queries
 * index into, while OpenByLocation hands out a TFakeFtdiLine bound to one device. The line records
 * each control call as a text event, honours per-device failure flags, and moves data over the
 * device descriptor. When a device is re-pointed at a tty, a TFarEndLink mediates its reads,
 * purges, writes and input counts.
 */
#include "FakeFtdiDriver.h"

#include "Clock.h"
#include "FarEndLink.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Location ids count up from this base by list position, so the first device gets 0x100 and the
// third 0x102.
constexpr uint32_t FirstLocation = 0x100;
// Time limit applied to a write when both write timeout fields are zero.
constexpr uint32_t UnboundedWriteMs = 5000;

std::string Text(const TSerialTimeouts& t)
{
    // The five fields in order read interval, read multiplier, read constant, write multiplier and
    // write constant, separated by slashes, as they appear in the "timeouts" events.
    return std::to_string(t.ReadInterval) + "/" + std::to_string(t.ReadTotalMultiplier) + "/"
        + std::to_string(t.ReadTotalConstant) + "/" + std::to_string(t.WriteTotalMultiplier) + "/"
        + std::to_string(t.WriteTotalConstant);
}

void MakeNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// What is waiting on a non-blocking descriptor: the count read, 0 when nothing is, -1 on a failure.
int ReadWaiting(int fd, uint8_t* buf, unsigned max)
{
    const ssize_t n = ::read(fd, buf, max);
    if (n >= 0)
        return static_cast<int>(n);
    // An interrupted or would-block read counts as nothing waiting; a closed peer also yields 0,
    // because read returned 0.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

// What arrives on the descriptor within waitMs.
TFarEndLink::TPull PullFrom(int fd)
{
    // Reads once, and only when nothing came and waiting is allowed does it poll for up to waitMs
    // and read once more; the poll result is ignored because the second read decides.
    return [fd](uint8_t* buf, unsigned max, int waitMs) {
        const int n = ReadWaiting(fd, buf, max);
        if (n != 0 || waitMs <= 0)
            return n;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, waitMs);
        return ReadWaiting(fd, buf, max);
    };
}

speed_t SpeedOf(int rate)
{
    // Rates not listed here, 9600 among them, all map to B9600.
    switch (rate) {
    case 110: return B110;
    case 300: return B300;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

} // namespace

// The open device as the transport sees it.
class TFakeFtdiLine : public TSerialLine
{
public:
    explicit TFakeFtdiLine(TFakeFtdiDevice& device) : Device(device) {}
    // Logs "close" and clears Opened, so OpenByLocation can hand the device out again.
    ~TFakeFtdiLine() override
    {
        Device.Record("close");
        Device.Opened = false;
    }

    bool GetSettings(TSerialSettings& settings) override
    {
        std::lock_guard lock(Device.Mutex);
        settings = Device.Settings;
        return true;
    }

    bool SetSettings(const TSerialSettings& s) override
    {
        // The event is recorded before the reject check, so a rejected call still appears in the
        // log; the same holds for timeouts.
        Device.Record("settings " + std::to_string(s.Rate) + " " + std::to_string(s.DataBits) + s.Parity
                      + std::to_string(s.StopBits) + " dtr " + std::to_string(s.DtrControl) + " rts "
                      + std::to_string(s.RtsControl));
        if (Device.RejectSettings)
            return false;
        std::lock_guard lock(Device.Mutex);
        Device.Settings = s;
        termios t{};
        // The rate reaches termios only when the device end is a terminal; on the socket pair it
        // is merely stored.
        if (isatty(Device.DeviceFd) && tcgetattr(Device.DeviceFd, &t) == 0) {
            cfsetispeed(&t, SpeedOf(s.Rate));
            cfsetospeed(&t, SpeedOf(s.Rate));
            tcsetattr(Device.DeviceFd, TCSANOW, &t);
        }
        return true;
    }

    bool GetTimeouts(TSerialTimeouts& timeouts) override
    {
        std::lock_guard lock(Device.Mutex);
        timeouts = Device.Timeouts;
        return true;
    }

    bool SetTimeouts(const TSerialTimeouts& timeouts) override
    {
        Device.Record("timeouts " + Text(timeouts));
        if (Device.RejectTimeouts)
            return false;
        std::lock_guard lock(Device.Mutex);
        Device.Timeouts = timeouts;
        return true;
    }

    bool SetQueueSizes(unsigned input, unsigned output) override
    {
        Device.Record("queues " + std::to_string(input) + "/" + std::to_string(output));
        return true;
    }

    bool Purge() override
    {
        Device.Record("purge");
        // With a link, it must drain first and a failure there fails the purge; afterwards
        // anything still waiting is discarded and reported to the link as taken.
        if (Device.Link && !Device.Link->Drain(PullFrom(Device.DeviceFd)))
            return false;
        uint8_t chunk[256];
        int n = 0;
        while ((n = ReadWaiting(Device.DeviceFd, chunk, sizeof chunk)) > 0) {
            if (Device.Link)
                Device.Link->Took(static_cast<unsigned>(n));
        }
        return true;
    }

    bool Read(uint8_t* buf, unsigned len, unsigned& got) override
    {
        TSerialTimeouts timeouts;
        {
            std::lock_guard lock(Device.Mutex);
            timeouts = Device.Timeouts;
            // Every read logs the timeouts in force, which tests fetch through ReadTimeouts.
            Device.ReadLog.push_back(timeouts);
        }
        const int fd = Device.DeviceFd;
        if (Device.Link)
            return Device.Link->Read(buf, len, got, PullFrom(fd));
        return ReadWithTimeouts(timeouts, buf, len, got,
                                [fd](uint8_t* to, unsigned max) { return ReadWaiting(fd, to, max); });
    }

    bool Write(const uint8_t* buf, unsigned len, unsigned& written) override
    {
        written = 0;
        if (Device.FailWrite)
            return false;
        TSerialTimeouts timeouts;
        GetTimeouts(timeouts);
        // Computed in 64 bits so the product cannot overflow; for example, a multiplier of 2, 10
        // bytes and a constant of 100 give 120, while all zeros fall back to 5000.
        const uint64_t totalMs = uint64_t{timeouts.WriteTotalMultiplier} * len + timeouts.WriteTotalConstant;
        const uint64_t limitMs = totalMs > 0 ? totalMs : UnboundedWriteMs;
        // WriteLimit caps the bytes taken in one call, so a short write still answers true with
        // written below len.
        const unsigned wanted = std::min(len, Device.WriteLimit.load());
        const uint32_t start = GetTickCount();
        while (written < wanted) {
            const ssize_t n = ::write(Device.DeviceFd, buf + written, wanted - written);
            if (n > 0) {
                written += static_cast<unsigned>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return false;
            // Unsigned subtraction keeps the elapsed time correct across a tick-count wraparound;
            // when time runs out the partial count is reported as success.
            if (static_cast<uint32_t>(GetTickCount() - start) >= limitMs)
                break;
            Sleep(1);
        }
        if (Device.Link)
            Device.Link->Wrote(written);
        return true;
    }

    bool SetDtr(bool on) override
    {
        Device.Record(std::string("dtr ") + (on ? "1" : "0"));
        // Both line calls are logged whatever LinesAccepted says, and that flag alone decides the
        // answer.
        return Device.LinesAccepted;
    }

    bool SetRts(bool on) override
    {
        Device.Record(std::string("rts ") + (on ? "1" : "0"));
        return Device.LinesAccepted;
    }

    bool GetCts(bool& on) override
    {
        on = Device.Cts;
        return true;
    }

    bool FlushOutput() override
    {
        Device.Record("flush");
        return true;
    }

    bool SetBreak(bool on) override
    {
        Device.Record(on ? "break on" : "break off");
        return true;
    }

    int InputCount() override
    {
        // The probe answers -1 when CountUnavailable is set or the ioctl fails; with a link,
        // AwaitArrival runs the same probe before the final count is taken.
        const auto waiting = [this] {
            int count = 0;
            if (Device.CountUnavailable || ioctl(Device.DeviceFd, FIONREAD, &count) != 0)
                return -1;
            return count;
        };
        if (Device.Link)
            Device.Link->AwaitArrival(waiting);
        return waiting();
    }

private:
    TFakeFtdiDevice& Device;
};

TFakeFtdiDevice::TFakeFtdiDevice(TFtdiDeviceInfo info) : Entry(std::move(info))
{
    int pair[2];
    // Both ends are made non-blocking; if socketpair fails, the descriptors keep their initial
    // values and OpenByLocation refuses the device.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
        DeviceFd = pair[0];
        FarFd = pair[1];
        MakeNonBlocking(DeviceFd);
        MakeNonBlocking(FarFd);
    }
}

TFakeFtdiDevice::~TFakeFtdiDevice()
{
    CloseDeviceEnd();
    if (FarFd >= 0)
        ::close(FarFd);
}

void TFakeFtdiDevice::CloseDeviceEnd()
{
    // A borrowed descriptor is left open, but DeviceFd is reset to -1 either way.
    if (DeviceFd >= 0 && OwnsDeviceFd)
        ::close(DeviceFd);
    DeviceFd = -1;
}

TFtdiDeviceInfo TFakeFtdiDevice::Info() const
{
    std::lock_guard lock(Mutex);
    TFtdiDeviceInfo info = Entry;
    // Opened is added to a copy, so a listing shows the device as busy while a line is held, and
    // Entry itself stays unchanged.
    if (Opened)
        info.Flags |= FtdiFlagOpened;
    return info;
}

bool TFakeFtdiDevice::Send(const std::vector<uint8_t>& bytes)
{
    // True only when every byte went out in a single write.
    return FarFd >= 0 && ::write(FarFd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::vector<uint8_t> TFakeFtdiDevice::Received()
{
    std::vector<uint8_t> bytes;
    uint8_t chunk[256];
    int n = 0;
    // Collects everything currently waiting at the far end, stopping at the first empty read.
    while (FarFd >= 0 && (n = ReadWaiting(FarFd, chunk, sizeof chunk)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    return bytes;
}

void TFakeFtdiDevice::AttachFd(int fd, bool owned)
{
    // Both socket-pair ends go and Link is cleared, so afterwards Send answers false and Received
    // is empty.
    CloseDeviceEnd();
    if (FarFd >= 0)
        ::close(FarFd);
    FarFd = -1;
    MakeNonBlocking(fd);
    DeviceFd = fd;
    OwnsDeviceFd = owned;
    Link.reset();
}

bool TFakeFtdiDevice::AttachTty(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return false;
    }
    // Raw mode is set before attaching; AttachFd clears Link, so the link for the path is
    // installed after it.
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    AttachFd(fd, true);
    Link = TFarEndLink::ToPath(path);
    return true;
}

void TFakeFtdiDevice::Record(std::string event)
{
    std::lock_guard lock(Mutex);
    Events.push_back(std::move(event));
}

std::vector<std::string> TFakeFtdiDevice::TakeEvents()
{
    std::lock_guard lock(Mutex);
    // Hands over the log and empties it, so each check sees only events since the last call.
    return std::exchange(Events, {});
}

std::vector<TSerialTimeouts> TFakeFtdiDevice::ReadTimeouts() const
{
    std::lock_guard lock(Mutex);
    return ReadLog;
}

// Installs itself and keeps the previous driver, which the destructor restores.
TFakeFtdiDriver::TFakeFtdiDriver() : Previous(SetFtdiDriver(this)) {}

TFakeFtdiDriver::~TFakeFtdiDriver()
{
    SetFtdiDriver(Previous);
}

TFakeFtdiDevice& TFakeFtdiDriver::AddDevice(const std::string& description, const std::string& serialNumber,
                                            uint32_t flags)
{
    std::lock_guard lock(Mutex);
    TFtdiDeviceInfo info;
    info.Flags = flags;
    info.Type = 0x0600;
    info.Id = 0x04036001;
    info.LocationId = FirstLocation + static_cast<uint32_t>(Devices.size());
    // Serial number and description are cut to the driver's field sizes.
    info.SerialNumber = serialNumber.substr(0, FtdiSerialNumberSize);
    info.Description = description.substr(0, FtdiDescriptionSize);
    Devices.push_back(std::make_unique<TFakeFtdiDevice>(std::move(info)));
    // Devices are held by unique_ptr, so the returned reference stays valid as more are added.
    return *Devices.back();
}

bool TFakeFtdiDriver::CreateDeviceInfoList(unsigned& count)
{
    std::lock_guard lock(Mutex);
    count = 0;
    // Listings counts every call, failed ones included; a failure leaves count at 0 and the
    // previous snapshot in place.
    ++Listings;
    if (ListFails)
        return false;
    Snapshot.clear();
    for (const auto& device : Devices)
        Snapshot.push_back(device.get());
    count = static_cast<unsigned>(Snapshot.size());
    return true;
}

bool TFakeFtdiDriver::GetDeviceInfoDetail(unsigned index, TFtdiDeviceInfo& info)
{
    std::lock_guard lock(Mutex);
    // The index refers to the last snapshot, not to the live list, and DetailFails makes one
    // device's query fail.
    if (index >= Snapshot.size() || Snapshot[index]->DetailFails)
        return false;
    info = Snapshot[index]->Info();
    return true;
}

std::unique_ptr<TSerialLine> TFakeFtdiDriver::OpenByLocation(uint32_t locationId)
{
    std::lock_guard lock(Mutex);
    // Searches the live list rather than the snapshot, so a device added after listing can still
    // be opened.
    for (const auto& device : Devices) {
        if (device->Entry.LocationId != locationId)
            continue;
        // One user at a time, as the USB device can only be claimed once; a device listed as open
        // is held by another program.
        if (device->OpenFails || device->Opened || (device->Entry.Flags & FtdiFlagOpened) || device->DeviceFd < 0)
            return nullptr;
        // Marked open under the driver lock, so a second open of the same device is refused until
        // the line is destroyed.
        device->Opened = true;
        ++device->OpenCount;
        return std::make_unique<TFakeFtdiLine>(*device);
    }
    return nullptr;
}
