// The FTDI driver on libftdi1: lists the FTDI devices on the USB buses and opens one as a serial
// line. A device's location is its bus number << 8 | its address on that bus.
#pragma once

#include "FtdiDriver.h"

#include <mutex>
#include <vector>

struct ftdi_context;

class TFtdiLibDriver : public TFtdiDriver
{
public:
    TFtdiLibDriver() = default;
    ~TFtdiLibDriver() override;

    TFtdiLibDriver(const TFtdiLibDriver&) = delete;
    TFtdiLibDriver& operator=(const TFtdiLibDriver&) = delete;

    bool CreateDeviceInfoList(unsigned& count) override;
    bool GetDeviceInfoDetail(unsigned index, TFtdiDeviceInfo& info) override;
    std::unique_ptr<TSerialLine> OpenByLocation(uint32_t locationId) override;

private:
    std::mutex Mutex; // the list and the context are shared by every transport of the process
    // The USB context the listings use, kept from one listing to the next (starting USB anew costs
    // a thread and a walk of every USB device); made anew after a device change.
    ftdi_context* Lister = nullptr;
    unsigned ListerDeviceChanges = 0;
    std::vector<TFtdiDeviceInfo> Devices;
};
