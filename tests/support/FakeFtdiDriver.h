// A fake FTDI driver for tests: a list of fake devices, each with a byte pipe whose far end the test
// (or the ECU simulator) plays. Each device records what the transport does to it (line set-up,
// time-outs, queues, purges, breaks, modem lines) and answers reads with the Windows-style
// time-outs, measured on the injectable clock: under a TFakeClock a time-out costs no real time.
//
// The device end of a pipe is a file descriptor: by default one end of a socket pair, the far end
// of which Send and Received use. AttachFd or AttachTty put any other descriptor there; to put a
// device on the ECU simulator, attach the slave side of its pseudo-terminal:
//     TFakeFtdiDriver driver;
//     driver.AddDevice("USB Serial Port").AttachTty(simulator.SlavePath());
// With a peer in another thread, leave the system clock in place: reads then wait in steps of 1 ms.
// On a terminal whose far end is a simulator in this process, reads end when they are served or
// that far end has settled (FarEndLink.h), whatever the time-outs say.
#pragma once

#include "FarEndLink.h"
#include "FtdiDriver.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TFakeFtdiDevice
{
public:
    explicit TFakeFtdiDevice(TFtdiDeviceInfo info);
    ~TFakeFtdiDevice();

    TFakeFtdiDevice(const TFakeFtdiDevice&) = delete;
    TFakeFtdiDevice& operator=(const TFakeFtdiDevice&) = delete;

    // The list entry; bit 0 of its flags is also set while this fake has the device open.
    TFtdiDeviceInfo Info() const;
    bool IsOpen() const { return Opened.load(); }
    int Opens() const { return OpenCount.load(); }

    // The far end of the default socket pair: bytes to the host, and the bytes the host wrote.
    bool Send(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> Received();

    // Puts another read/write descriptor at the device end (made non-blocking); with `owned` the
    // fake closes it. The default pair goes away, so Send and Received move nothing after this.
    void AttachFd(int fd, bool owned);
    // Opens a terminal (the slave of a pseudo-terminal) in raw mode and attaches it; the rate that
    // the transport sets goes to it.
    bool AttachTty(const std::string& path);

    // "settings 9600 8n1 dtr 0 rts 0", "dtr 1", "rts 0", "timeouts 5/5/100/5/5", "queues 4096/4096",
    // "purge", "break on", "break off", "flush", "close": the events since the last call.
    std::vector<std::string> TakeEvents();
    // The time-outs in force at each read, in order.
    std::vector<TSerialTimeouts> ReadTimeouts() const;

    // What the device answers.
    std::atomic<bool> DetailFails{false};
    std::atomic<bool> OpenFails{false};
    std::atomic<bool> RejectSettings{false};
    std::atomic<bool> RejectTimeouts{false};
    std::atomic<bool> LinesAccepted{true};
    std::atomic<bool> Cts{false};
    std::atomic<bool> CountUnavailable{false}; // the input count is -1
    std::atomic<bool> FailWrite{false};
    std::atomic<unsigned> WriteLimit{~0u};     // bytes a write moves at most

private:
    friend class TFakeFtdiDriver;
    friend class TFakeFtdiLine;

    void Record(std::string event);
    void CloseDeviceEnd();

    mutable std::mutex Mutex;
    TFtdiDeviceInfo Entry;
    std::vector<std::string> Events;
    std::vector<TSerialTimeouts> ReadLog;
    TSerialTimeouts Timeouts{7, 8, 9, 10, 11}; // what the device held before it was opened
    TSerialSettings Settings;
    int DeviceFd = -1;
    bool OwnsDeviceFd = true;
    int FarFd = -1;
    std::unique_ptr<TFarEndLink> Link; // on a terminal with a far end in this process
    std::atomic<bool> Opened{false};
    std::atomic<int> OpenCount{0};
};

class TFakeFtdiDriver : public TFtdiDriver
{
public:
    // Installs itself as the process's driver; the destructor puts the previous one back. Every
    // transport made meanwhile must be gone before it is.
    TFakeFtdiDriver();
    ~TFakeFtdiDriver() override;

    TFakeFtdiDriver(const TFakeFtdiDriver&) = delete;
    TFakeFtdiDriver& operator=(const TFakeFtdiDriver&) = delete;

    // Adds a device at the end of the list; its location is 0x100 plus its position.
    TFakeFtdiDevice& AddDevice(const std::string& description, const std::string& serialNumber = "",
                               uint32_t flags = 0);
    TFakeFtdiDevice& Device(size_t index) { return *Devices.at(index); }

    std::atomic<bool> ListFails{false};
    std::atomic<int> Listings{0}; // device lists built so far

    bool CreateDeviceInfoList(unsigned& count) override;
    bool GetDeviceInfoDetail(unsigned index, TFtdiDeviceInfo& info) override;
    std::unique_ptr<TSerialLine> OpenByLocation(uint32_t locationId) override;

private:
    std::mutex Mutex;
    std::vector<std::unique_ptr<TFakeFtdiDevice>> Devices;
    std::vector<TFakeFtdiDevice*> Snapshot;
    TFtdiDriver* Previous;
};
