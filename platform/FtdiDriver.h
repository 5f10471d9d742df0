// Our FTDI driver interface: the device list and opening a USB serial device by its location. An
// open device is a TSerialLine, so line set-up, the five Windows-style time-outs, queue sizes,
// purge, timed reads and writes, DTR/RTS, CTS, break and the input count mean what they mean for a
// serial port. The process-wide driver is the libftdi one unless a test installed another.
#pragma once

#include "PlatformExport.h"
#include "SerialLine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Bit 0 of TFtdiDeviceInfo::Flags: the device is open, by this or another program.
constexpr uint32_t FtdiFlagOpened = 0x01;
constexpr size_t FtdiSerialNumberSize = 16;
constexpr size_t FtdiDescriptionSize = 64;

struct TFtdiDeviceInfo
{
    uint32_t Flags = 0;
    uint32_t Type = 0;        // the chip's release number (0x0600 an FT232R, 0x1000 an FT-X ...)
    uint32_t Id = 0;          // USB vendor id << 16 | product id
    uint32_t LocationId = 0;  // where the device is plugged in; what OpenByLocation takes
    std::string SerialNumber; // at most FtdiSerialNumberSize characters
    std::string Description;  // at most FtdiDescriptionSize characters
};

class PLATFORM_API TFtdiDriver
{
public:
    virtual ~TFtdiDriver() = default;

    // Takes a new snapshot of the devices present; false when the driver cannot list them.
    virtual bool CreateDeviceInfoList(unsigned& count) = 0;
    // The details of entry `index` of the last snapshot.
    virtual bool GetDeviceInfoDetail(unsigned index, TFtdiDeviceInfo& info) = 0;
    // The device at a location for exclusive use; null when it cannot be opened.
    virtual std::unique_ptr<TSerialLine> OpenByLocation(uint32_t locationId) = 0;
};

// The devices as the first listing of a search pass saw them: while a pass is open, the first
// listing asks the driver and the ones after it get the same list, so that the stages of one pass
// enumerate the USB devices once. Outside a pass every call goes to the driver; opening always
// does.
class PLATFORM_API TFtdiPassList final : public TFtdiDriver
{
public:
    // Opens a pass on a driver (the one in force), which the calls go to until the next pass.
    void BeginPass(TFtdiDriver& driver);
    void EndPass();

    bool CreateDeviceInfoList(unsigned& count) override;
    bool GetDeviceInfoDetail(unsigned index, TFtdiDeviceInfo& info) override;
    std::unique_ptr<TSerialLine> OpenByLocation(uint32_t locationId) override;

private:
    TFtdiDriver& Driver();

    TFtdiDriver* PassDriver = nullptr; // null before the first pass: the driver in force
    bool InPass = false;
    bool Listed = false;   // the pass has its list
    bool ListedOk = false; // and the driver could build it
    std::vector<std::optional<TFtdiDeviceInfo>> Entries; // nothing for an entry without details
};

// The driver every transport uses: the libftdi one unless a test installed another.
PLATFORM_API TFtdiDriver& FtdiDriver();

// Installs a driver (null restores the libftdi one) and returns the previous one (null for the
// libftdi one).
PLATFORM_API TFtdiDriver* SetFtdiDriver(TFtdiDriver* driver);

// A driver that behaves like a driver library that could not be loaded: nothing can be listed or opened.
PLATFORM_API TFtdiDriver& NoFtdiDriver();

// The first device of a fresh list whose description contains `descriptionPart` (case-sensitive),
// leaving out devices that are already open when `skipOpened` is set and entries whose details
// cannot be read. Nothing when the list cannot be built or no device matches.
PLATFORM_API std::optional<TFtdiDeviceInfo> FindFtdiDevice(TFtdiDriver& driver, const std::string& descriptionPart,
                                                           bool skipOpened);

// Reads up to len bytes under Windows-style read time-outs (see TSerialTimeouts) from a source that
// hands over what has arrived: pull(buf, max) returns the number of bytes moved, 0 when none is
// there yet, or -1 on a failure. While nothing arrives it waits idleMs at a time through the
// injectable clock, which also measures the time-outs. False when pull failed; got counts the bytes.
PLATFORM_API bool ReadWithTimeouts(const TSerialTimeouts& timeouts, uint8_t* buf, unsigned len, unsigned& got,
                                   const std::function<int(uint8_t*, unsigned)>& pull, uint32_t idleMs = 1);
