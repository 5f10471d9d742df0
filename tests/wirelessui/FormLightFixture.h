// The wireless manager on a simulated stick behind the fake FTDI driver, under the offscreen
// platform. The message table's texts are the defaults; message boxes are scripted and recorded.
#pragma once

#include "ComSerGas.h"
#include "FakeFtdiDriver.h"
#include "MessageTable.h"
#include "ScriptedMessageBox.h"
#include "StickSimulator.h"
#include "wireless/GasVix.h"
#include "wireless/GasVixFormLight.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

inline std::vector<std::wstring> DefaultTexts()
{
    const auto& table = DefaultMessageTable();
    return {table.begin(), table.end()};
}

inline QString Entry(int index)
{
    return QString::fromWCharArray(DefaultMessageTable()[static_cast<size_t>(index)]);
}

class FormLight : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Stick.Start());
        Device = &Ftdi.AddDevice("VIX Wireless Port");
        ASSERT_TRUE(Device->AttachTty(Stick.SlavePath()));
    }

    void TearDown() override { Form.reset(); }

    // The dialog with a transport of its own.
    void OpenOwn() { Form = std::make_unique<TGasVixFormLight>(nullptr, DefaultTexts(), false, nullptr); }

    // The dialog on a transport that was opened before, as the protocol object's.
    void OpenShared(bool session)
    {
        Shared = std::make_unique<TGasVix>(PortWireless, DefaultBaudIndex, &SharedFlags, true, 0, 0);
        ASSERT_TRUE(Shared->Open());
        Form = std::make_unique<TGasVixFormLight>(nullptr, DefaultTexts(), session, Shared.get(), &SharedFlags);
    }

    TGasVix& Vix() { return *Form->GetTransport(); }

    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (const TMessageBoxRequest& r : Boxes.Shown())
            texts.push_back(r.Text);
        return texts;
    }

    // The packets of one command once `count` of them arrived.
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

    TStickSimulator Stick;
    TFakeFtdiDriver Ftdi;
    TFakeFtdiDevice* Device = nullptr;
    TScriptedMessageBox Boxes;
    uint32_t SharedFlags = 0;
    std::unique_ptr<TGasVix> Shared;
    std::unique_ptr<TGasVixFormLight> Form;
};
