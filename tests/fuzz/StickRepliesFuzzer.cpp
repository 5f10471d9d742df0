// What the wireless stick answers: its packets while the transport opens and links, to its
// commands, scans and PIN handling, and the ECU bytes it passes on.
#include "FuzzServices.h"
#include "wireless/GasVix.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {
constexpr int LineBaudIndex = 5;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFuzzServices services(data, size, false);
    services.AddFtdiDevice("VIX Wireless Port");
    uint32_t errorFlags = 0;
    TGasVix stick(0, LineBaudIndex, &errorFlags, true, 0, 0);
    if (!stick.Open())
        return 0;
    stick.ReadSettings(VixStick);
    stick.ReadLinkStatus();
    stick.GetChannel();
    int level = 0;
    stick.ReadLinkQuality(&level, VixRemote);
    stick.ReadChannelEnergy(&level, VixStick);
    uint8_t energies[TGasVix::ChannelCount] = {};
    stick.EnergyScan(energies, TGasVix::ChannelCount);
    QString pin;
    stick.ReadPin(pin, VixRemote);
    stick.SetScanRepeats(1);
    stick.Scan(11, 12);
    stick.CheckChannel();
    const uint8_t frame[] = {0x00, 0x02, 0x02};
    stick.Write(frame, sizeof frame, 0);
    uint8_t reply[64] = {};
    stick.Read(reply, 7, 100);
    stick.ChangePin(QStringLiteral("    "), QStringLiteral("1234"));
    stick.Close();
    return 0;
}
