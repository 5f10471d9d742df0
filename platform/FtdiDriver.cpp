/*
 * Chooses the process-wide FTDI driver and adds helpers that work on top of any driver. FtdiDriver
 * returns the driver installed through SetFtdiDriver, or the libftdi one when none is installed.
 * TFtdiPassList sits in front of a driver during a search pass and serves every listing of that
 * pass from one snapshot kept in Entries. FindFtdiDevice walks a listing for a description.
 * ReadWithTimeouts turns a source that never blocks into a read bounded by Windows-style total and
 * interval time-outs.
 */
#include "FtdiDriver.h"

#include "Clock.h"
#include "FtdiLibDriver.h"

#include <algorithm>
#include <atomic>

namespace {

class TNoFtdiDriver : public TFtdiDriver
{
public:
    // The listing fails but still sets count to 0, so a caller that ignores the result loops over
    // nothing.
    bool CreateDeviceInfoList(unsigned& count) override
    {
        count = 0;
        return false;
    }
    bool GetDeviceInfoDetail(unsigned, TFtdiDeviceInfo&) override { return false; }
    std::unique_ptr<TSerialLine> OpenByLocation(uint32_t) override { return nullptr; }
};

// Constructed on the first call, which only comes when no driver is installed, so a test that
// installs its own driver never constructs the libftdi one.
TFtdiDriver& DefaultDriver()
{
    static TFtdiLibDriver driver;
    return driver;
}

// Null stands for the default driver. FtdiDriver hands out a reference, so a driver that was
// swapped out must stay alive while callers may still hold it.
std::atomic<TFtdiDriver*> installed{nullptr};

} // namespace

TFtdiDriver& FtdiDriver()
{
    TFtdiDriver* driver = installed.load();
    return driver ? *driver : DefaultDriver();
}

TFtdiDriver* SetFtdiDriver(TFtdiDriver* driver)
{
    // The previous value comes back raw (null for the default), so passing it back to
    // SetFtdiDriver restores exactly what was in force.
    return installed.exchange(driver);
}

TFtdiDriver& NoFtdiDriver()
{
    static TNoFtdiDriver driver;
    return driver;
}

TFtdiDriver& TFtdiPassList::Driver()
{
    // Before the first pass PassDriver is null and calls follow whatever driver is installed at
    // that moment. Once a pass has begun, calls stay on that pass's driver, even after EndPass.
    return PassDriver ? *PassDriver : FtdiDriver();
}

void TFtdiPassList::BeginPass(TFtdiDriver& driver)
{
    PassDriver = &driver;
    InPass = true;
    Listed = false;
    // Dropping the previous pass's entries and clearing Listed makes the first listing of this
    // pass ask the driver again.
    Entries.clear();
}

void TFtdiPassList::EndPass()
{
    InPass = false;
}

bool TFtdiPassList::CreateDeviceInfoList(unsigned& count)
{
    if (!InPass)
        return Driver().CreateDeviceInfoList(count);
    // The first listing of a pass copies every entry's details at once, because a driver's details
    // belong to its last snapshot and any later listing would replace them. Later calls in the
    // pass only report the stored count. Example: the driver lists 3 and entry 1 is unreadable;
    // Entries becomes {info, nothing, info}, count is 3, and GetDeviceInfoDetail(1) fails.
    if (!Listed) {
        Listed = true;
        unsigned listed = 0;
        ListedOk = Driver().CreateDeviceInfoList(listed);
        for (unsigned index = 0; ListedOk && index < listed; ++index) {
            TFtdiDeviceInfo info;
            Entries.push_back(Driver().GetDeviceInfoDetail(index, info) ? std::optional(info) : std::nullopt);
        }
    }
    // If the first listing of a pass failed, every listing in the pass reports 0 and false, and
    // the driver is not asked again until the next BeginPass.
    count = ListedOk ? static_cast<unsigned>(Entries.size()) : 0;
    return ListedOk;
}

bool TFtdiPassList::GetDeviceInfoDetail(unsigned index, TFtdiDeviceInfo& info)
{
    if (!InPass)
        return Driver().GetDeviceInfoDetail(index, info);
    if (index >= Entries.size() || !Entries[index])
        return false;
    info = *Entries[index];
    return true;
}

std::unique_ptr<TSerialLine> TFtdiPassList::OpenByLocation(uint32_t locationId)
{
    // Opening bypasses the snapshot and always goes to the live driver.
    return Driver().OpenByLocation(locationId);
}

std::optional<TFtdiDeviceInfo> FindFtdiDevice(TFtdiDriver& driver, const std::string& descriptionPart,
                                              bool skipOpened)
{
    unsigned count = 0;
    // Through a TFtdiPassList inside a pass, this listing is the pass's snapshot rather than a
    // fresh one.
    if (!driver.CreateDeviceInfoList(count))
        return std::nullopt;
    for (unsigned index = 0; index < count; ++index) {
        TFtdiDeviceInfo info;
        if (!driver.GetDeviceInfoDetail(index, info))
            continue;
        if (skipOpened && (info.Flags & FtdiFlagOpened))
            continue;
        if (info.Description.find(descriptionPart) != std::string::npos)
            return info;
    }
    return std::nullopt;
}

bool ReadWithTimeouts(const TSerialTimeouts& timeouts, uint8_t* buf, unsigned len, unsigned& got,
                      const std::function<int(uint8_t*, unsigned)>& pull, uint32_t idleMs)
{
    got = 0;
    // The total budget is ReadTotalMultiplier per requested byte plus ReadTotalConstant, computed
    // in 64 bits so it cannot overflow. Example: multiplier 10, constant 100 and len 50 give 600
    // ms. Elapsed times are unsigned 32-bit tick differences, so they stay right across a tick
    // wrap.
    const uint64_t totalMs = uint64_t{timeouts.ReadTotalMultiplier} * len + timeouts.ReadTotalConstant;
    const uint32_t start = GetTickCount();
    uint32_t lastByte = start;
    while (got < len) {
        const int n = pull(buf + got, len - got);
        if (n < 0)
            return false;
        if (n > 0) {
            // The min keeps got from passing len even if the source reports more than it was asked
            // for.
            got += std::min(static_cast<unsigned>(n), len - got);
            lastByte = GetTickCount();
            continue;
        }
        // The interval only runs once a byte arrived; without a total time-out and before that,
        // the read takes what was waiting.
        const bool interval = got > 0 && timeouts.ReadInterval > 0;
        if (totalMs == 0 && !interval)
            return true;
        const uint32_t now = GetTickCount();
        if (totalMs > 0 && uint64_t{static_cast<uint32_t>(now - start)} >= totalMs)
            return true;
        if (interval && static_cast<uint32_t>(now - lastByte) >= timeouts.ReadInterval)
            return true;
        // Sleeps at least 1 ms, so an idleMs of 0 does not spin. A time-out can therefore end up
        // to one idle period late.
        Sleep(std::max<uint32_t>(idleMs, 1));
    }
    return true;
}
