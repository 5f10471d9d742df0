// A wireless transport on a simulated stick behind the fake FTDI driver. The simulator answers from
// a thread of its own, so these tests keep the system clock except where no answer is awaited.
#pragma once

#include "ComSerGas.h"
#include "FakeFtdiDriver.h"
#include "StickSimulator.h"
#include "wireless/GasVix.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

class StickLink : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Stick.Start());
        Device = &Ftdi.AddDevice("VIX Wireless Port");
        ASSERT_TRUE(Device->AttachTty(Stick.SlavePath()));
    }

    void Make(bool frameMode = true)
    {
        Vix = std::make_unique<TGasVix>(0, DefaultBaudIndex, &Flags, frameMode, 0, 0);
    }

    // Opens with the module linked, then forgets the packets of the open.
    void OpenLinked()
    {
        Make();
        ASSERT_TRUE(Vix->Open());
        ASSERT_EQ(Flags, 0u);
        ASSERT_TRUE(Vix->GetCurrentNode() && Vix->GetCurrentNode()->Connected);
        Stick.ClearPackets();
    }

    // The packets of one command once `count` of them arrived (the simulator logs them from its
    // own thread).
    std::vector<TStickPacket> WaitPackets(uint8_t command, size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        auto packets = Stick.PacketsOf(command);
        while (packets.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            packets = Stick.PacketsOf(command);
        }
        return packets;
    }

    std::vector<uint8_t> FirstRaw(uint8_t command) const
    {
        const auto packets = Stick.PacketsOf(command);
        return packets.empty() ? std::vector<uint8_t>{} : packets.front().Raw;
    }

    static std::vector<uint8_t> Reply(std::vector<uint8_t> payload)
    {
        std::vector<uint8_t> raw{VixReplyByte, static_cast<uint8_t>(payload.size() + 2)};
        raw.insert(raw.end(), payload.begin(), payload.end());
        return raw;
    }

    TStickSimulator Stick;
    TFakeFtdiDriver Ftdi;
    TFakeFtdiDevice* Device = nullptr;
    uint32_t Flags = 0;
    std::unique_ptr<TGasVix> Vix;
};
