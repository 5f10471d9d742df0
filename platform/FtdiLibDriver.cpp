/*
 * Implements the FTDI driver on libftdi and libusb. TFtdiLibDriver lists devices through one
 * long-lived libftdi context guarded by a mutex, replaces that context when DeviceChangeCount has
 * moved, and keeps the details of the last listing in Devices for GetDeviceInfoDetail. Opening a
 * device creates a separate context, owned and closed by a TFtdiLibLine. The line maps serial-port
 * calls onto libftdi, keeps the settings and time-outs itself, and measures reads with
 * ReadWithTimeouts. Bytes that InputCount fetched wait in Pending and are handed out before
 * anything new is read.
 */
#include "FtdiLibDriver.h"

#include "DeviceChange.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <string_view>

#include <ftdi.h>
#include <libusb.h>
#include <unistd.h>

namespace {

struct TFtdiFree
{
    // An opened line's context is freed here only after the line's destructor body has closed the
    // USB handle, because members are destroyed after that body runs.
    void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using TFtdiContext = std::unique_ptr<ftdi_context, TFtdiFree>;

constexpr int DefaultUsbTimeoutMs = 5000;

uint32_t LocationOf(libusb_device* device)
{
    // The bus number goes in the second byte and the device address in the low byte. Example: bus
    // 3, address 17 gives 0x0311. OpenByLocation splits the value the same way.
    return uint32_t{libusb_get_bus_number(device)} << 8 | libusb_get_device_address(device);
}

// A program (this one included) holds the device when its first interface is claimed through
// usbfs, which is how libusb takes a device on Linux.
bool ClaimedThroughUsbfs(libusb_device* device)
{
    uint8_t ports[8];
    // Seven ports deep is the chain that fits in the buffer. An error from libusb gives depth ≤ 0,
    // and the device then counts as not held.
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    if (depth <= 0)
        return false;
    // Builds the sysfs name of interface 0's driver link. Example: bus 1 with ports 2 then 4 gives
    // /sys/bus/usb/devices/1-2.4:1.0/driver.
    std::string path = "/sys/bus/usb/devices/" + std::to_string(libusb_get_bus_number(device)) + "-";
    for (int i = 0; i < depth; ++i)
        path += (i ? "." : "") + std::to_string(ports[i]);
    path += ":1.0/driver";
    char target[PATH_MAX];
    // readlink does not terminate the text, so the view is bounded by n. A missing link, meaning
    // no driver is bound, gives false.
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return false;
    return std::string_view(target, static_cast<size_t>(n)).ends_with("/usbfs");
}

TFtdiDeviceInfo InfoOf(ftdi_context* ftdi, libusb_device* device)
{
    TFtdiDeviceInfo info;
    libusb_device_descriptor descriptor{};
    // If the descriptor cannot be read, Type and Id stay 0.
    if (libusb_get_device_descriptor(device, &descriptor) == 0) {
        info.Type = descriptor.bcdDevice;
        info.Id = uint32_t{descriptor.idVendor} << 16 | descriptor.idProduct;
    }
    info.LocationId = LocationOf(device);
    if (ClaimedThroughUsbfs(device))
        info.Flags |= FtdiFlagOpened;
    // Strings that cannot be read (no access to the device) stay empty.
    char manufacturer[FtdiDescriptionSize + 1] = {};
    char description[FtdiDescriptionSize + 1] = {};
    char serial[FtdiSerialNumberSize + 1] = {};
    ftdi_usb_get_strings(ftdi, device, manufacturer, sizeof manufacturer, description, sizeof description, serial,
                         sizeof serial);
    // Terminating at the last byte ensures a string that fills its buffer still ends. This caps
    // Description at FtdiDescriptionSize characters and SerialNumber at FtdiSerialNumberSize.
    description[FtdiDescriptionSize] = serial[FtdiSerialNumberSize] = 0;
    info.Description = description;
    info.SerialNumber = serial;
    return info;
}

// An open FTDI device as a serial line. libftdi hands over received bytes as they come; the
// Windows-style time-outs are measured on top of it.
class TFtdiLibLine : public TSerialLine
{
public:
    explicit TFtdiLibLine(TFtdiContext ftdi) : Ftdi(std::move(ftdi)) {}
    ~TFtdiLibLine() override { ftdi_usb_close(Ftdi.get()); }

    bool GetSettings(TSerialSettings& settings) override
    {
        settings = Settings;
        return true;
    }

    bool SetSettings(const TSerialSettings& settings) override
    {
        // The rate is set first. Settings is stored before ApplyLine because ApplyLine reads data
        // bits, stop bits and parity from it, and the same call also clears any break.
        if (ftdi_set_baudrate(Ftdi.get(), settings.Rate) < 0)
            return false;
        Settings = settings;
        if (!ApplyLine(BREAK_OFF))
            return false;
        // Only one flow mode can be set, and RTS handshake takes precedence over DTR handshake.
        int flow = SIO_DISABLE_FLOW_CTRL;
        if (settings.RtsControl == SerialRtsHandshake)
            flow = SIO_RTS_CTS_HS;
        else if (settings.DtrControl == SerialDtrHandshake)
            flow = SIO_DTR_DSR_HS;
        if (ftdi_setflowctrl(Ftdi.get(), flow) < 0)
            return false;
        // Handshake modes start with the line raised, as enable does. Disable and the RTS toggle
        // mode leave it low.
        const bool dtr = settings.DtrControl == SerialDtrEnable || settings.DtrControl == SerialDtrHandshake;
        const bool rts = settings.RtsControl == SerialRtsEnable || settings.RtsControl == SerialRtsHandshake;
        return ftdi_setdtr_rts(Ftdi.get(), dtr, rts) == 0;
    }

    bool GetTimeouts(TSerialTimeouts& timeouts) override
    {
        timeouts = Timeouts;
        return true;
    }

    bool SetTimeouts(const TSerialTimeouts& timeouts) override
    {
        // Only stored here; Read and Write apply the time-outs on each call.
        Timeouts = timeouts;
        return true;
    }

    bool SetQueueSizes(unsigned, unsigned) override { return true; } // the chip's buffers are fixed

    bool Purge() override
    {
        // Pending is dropped along with the chip's queues, so bytes that InputCount fetched before
        // a purge are never read.
        Pending.clear();
        return ftdi_tcioflush(Ftdi.get()) == 0;
    }

    bool Read(uint8_t* buf, unsigned len, unsigned& got) override
    {
        return ReadWithTimeouts(Timeouts, buf, len, got, [this](uint8_t* to, unsigned max) { return Pull(to, max); });
    }

    bool Write(const uint8_t* buf, unsigned len, unsigned& written) override
    {
        written = 0;
        // The libusb write time-out is the per-byte multiplier times len plus the constant, capped
        // at INT_MAX. When both are zero it falls back to DefaultUsbTimeoutMs instead of 0, which
        // libusb takes as no time-out.
        const uint64_t totalMs = uint64_t{Timeouts.WriteTotalMultiplier} * len + Timeouts.WriteTotalConstant;
        Ftdi->usb_write_timeout = totalMs > 0 ? static_cast<int>(std::min<uint64_t>(totalMs, INT_MAX))
                                              : DefaultUsbTimeoutMs;
        const bool toggle = Settings.RtsControl == SerialRtsToggle;
        // In toggle mode RTS is raised around the write and lowered once ftdi_write_data returns.
        if (toggle)
            ftdi_setrts(Ftdi.get(), 1);
        // A zero-length write sends nothing and reports 0. A length above INT_MAX is cut, and
        // written tells how many bytes went.
        const int n = len ? ftdi_write_data(Ftdi.get(), buf, static_cast<int>(std::min<unsigned>(len, INT_MAX))) : 0;
        if (toggle)
            ftdi_setrts(Ftdi.get(), 0);
        if (n < 0)
            return false;
        written = static_cast<unsigned>(n);
        return true;
    }

    bool SetDtr(bool on) override { return ftdi_setdtr(Ftdi.get(), on) == 0; }
    bool SetRts(bool on) override { return ftdi_setrts(Ftdi.get(), on) == 0; }

    bool GetCts(bool& on) override
    {
        unsigned short status = 0;
        if (ftdi_poll_modem_status(Ftdi.get(), &status) < 0)
            return false;
        on = (status & 0x10) != 0;
        return true;
    }

    bool FlushOutput() override { return true; } // a write returns once the chip holds its bytes

    bool SetBreak(bool on) override { return ApplyLine(on ? BREAK_ON : BREAK_OFF); }

    // libftdi cannot ask the chip how much it holds, so fetch what has come and keep it for Read.
    int InputCount() override
    {
        uint8_t chunk[512];
        int n = 0;
        // Reads 512-byte chunks for as long as each one comes back full, since a full chunk may
        // mean more is waiting. Example: reads returning 512 and then 188 grow Pending by 700, and
        // the count returned also includes bytes already pending.
        do {
            n = ftdi_read_data(Ftdi.get(), chunk, sizeof chunk);
            // On failure, bytes fetched by earlier rounds stay in Pending for Read.
            if (n < 0)
                return -1;
            Pending.insert(Pending.end(), chunk, chunk + n);
        } while (n == static_cast<int>(sizeof chunk));
        return static_cast<int>(std::min<size_t>(Pending.size(), INT_MAX));
    }

private:
    bool ApplyLine(ftdi_break_type breakState)
    {
        // Only 7 data bits, 2 stop bits and 'e' or 'o' parity are mapped explicitly. Any other
        // value becomes 8 bits, 1 stop bit or no parity.
        const auto bits = Settings.DataBits == 7 ? BITS_7 : BITS_8;
        const auto stop = Settings.StopBits == 2 ? STOP_BIT_2 : STOP_BIT_1;
        const auto parity = Settings.Parity == 'e' ? EVEN : Settings.Parity == 'o' ? ODD : NONE;
        return ftdi_set_line_property2(Ftdi.get(), bits, stop, parity, breakState) == 0;
    }

    int Pull(uint8_t* buf, unsigned max)
    {
        // Pending is served first, and the chip is asked only once Pending is empty, so bytes keep
        // their order. A pull served from Pending never adds new bytes; the next pull fetches
        // them.
        if (!Pending.empty()) {
            const unsigned n = std::min<unsigned>(max, static_cast<unsigned>(std::min<size_t>(Pending.size(), UINT_MAX)));
            std::copy_n(Pending.begin(), n, buf);
            Pending.erase(Pending.begin(), Pending.begin() + n);
            return static_cast<int>(n);
        }
        const int n = ftdi_read_data(Ftdi.get(), buf, static_cast<int>(std::min<unsigned>(max, INT_MAX)));
        return n < 0 ? -1 : n;
    }

    TFtdiContext Ftdi;
    TSerialSettings Settings;
    TSerialTimeouts Timeouts;
    std::deque<uint8_t> Pending; // fetched by InputCount, not yet read
};

} // namespace

TFtdiLibDriver::~TFtdiLibDriver()
{
    // Only exists once a listing has made it; opened lines own separate contexts.
    if (Lister)
        ftdi_free(Lister);
}

bool TFtdiLibDriver::CreateDeviceInfoList(unsigned& count)
{
    count = 0;
    // The mutex spans the whole listing, so concurrent listings run one after another and Devices
    // always comes from a single listing.
    std::lock_guard lock(Mutex);
    const unsigned changes = DeviceChangeCount();
    // When DeviceChangeCount differs from the value recorded when the context was made, the
    // context is replaced before this listing.
    if (Lister && ListerDeviceChanges != changes) {
        ftdi_free(Lister);
        Lister = nullptr;
    }
    if (!Lister) {
        Lister = ftdi_new();
        if (!Lister)
            return false;
        ListerDeviceChanges = changes;
    }
    ftdi_device_list* list = nullptr;
    // Vendor and product 0: every FTDI device with one of the chip makers' own product ids.
    if (ftdi_usb_find_all(Lister, &list, 0, 0) < 0) {
        // On failure Devices keeps the previous listing, so GetDeviceInfoDetail still answers from
        // it.
        ftdi_free(Lister); // the next listing starts USB afresh
        Lister = nullptr;
        return false;
    }
    Devices.clear();
    for (ftdi_device_list* entry = list; entry; entry = entry->next)
        Devices.push_back(InfoOf(Lister, entry->dev));
    ftdi_list_free(&list);
    count = static_cast<unsigned>(Devices.size());
    return true;
}

bool TFtdiLibDriver::GetDeviceInfoDetail(unsigned index, TFtdiDeviceInfo& info)
{
    std::lock_guard lock(Mutex);
    if (index >= Devices.size())
        return false;
    info = Devices[index];
    return true;
}

std::unique_ptr<TSerialLine> TFtdiLibDriver::OpenByLocation(uint32_t locationId)
{
    // Each open gets its own context, separate from Lister and taken outside the mutex, so opening
    // does not wait for a listing.
    TFtdiContext ftdi(ftdi_new());
    if (!ftdi)
        return nullptr;
    // The kernel's serial driver gets the device back when we close it.
    ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    // The location splits back into bus (the second byte) and address (the low byte). On failure
    // the context is freed through TFtdiContext.
    if (ftdi_usb_open_bus_addr(ftdi.get(), static_cast<uint8_t>(locationId >> 8), static_cast<uint8_t>(locationId))
        < 0)
        return nullptr;
    // Received bytes reach the host after at most 1 ms, so that short interval time-outs do not cut
    // a reply that still waits in the chip.
    ftdi_set_latency_timer(ftdi.get(), 1);
    return std::make_unique<TFtdiLibLine>(std::move(ftdi));
}
