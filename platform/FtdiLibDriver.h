// The FTDI driver on libftdi1: lists the FTDI devices on the USB buses and opens one as a serial
// line. A device's location is its bus number << 8 | its address on that bus.
#pragma once

#include "FtdiDriver.h"

#include <mutex>
#include <vector>

class TFtdiLibDriver : public TFtdiDriver
{
public:
    bool CreateDeviceInfoList(unsigned& count) override;
    bool GetDeviceInfoDetail(unsigned index, TFtdiDeviceInfo& info) override;
    std::unique_ptr<TSerialLine> OpenByLocation(uint32_t locationId) override;

private:
    std::mutex Mutex;                   // the list is shared by every transport of the process
    std::vector<TFtdiDeviceInfo> Devices;
};
