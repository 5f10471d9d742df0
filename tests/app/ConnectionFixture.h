// The main window with the real protocol library and a simulated ECU of the first family on a
// pseudo-terminal as COM 0: what the search, the connection sequence and the status messages are
// tested against.
#pragma once

#include "MainWindowFixture.h"

#include "EcuSimulator.h"
#include "FindEcuThread.h"
#include "SerialPortsEnvironment.h"
#include "WindowMessage.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

class TConnectionFixture : public TMainWindowFixture
{
protected:
    static constexpr uint8_t EcuType = 55;
    static constexpr uint8_t FirmwareMinor = 7;
    static constexpr uint8_t FirmwareMajor = 4;
    // Where the ECU is silent on purpose, the host need not wait long for it.
    static constexpr int ShortReplyTimeout = 30;

    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        ASSERT_TRUE(Sim.Start());
        Sim.SetIdentity({0x12, EcuType, FirmwareMinor, FirmwareMajor, 0x00, 0x00});
        Ports = std::make_unique<TSerialPortsEnvironment>(std::vector<std::string>{Sim.SlavePath()});
    }

    void TearDown() override
    {
        if (FormMain)
            FormMain->FormClose();
        TMainWindowFixture::TearDown();
        Ports.reset();
        Sim.Stop();
    }

    // Waits, handling events, until the condition holds; false when it still does not after a
    // generous bound of real time (the simulator answers at once, so this only guards a hang).
    static bool WaitFor(const std::function<bool()>& condition, int boundMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // Handles what is queued now, without waiting for more.
    static void HandlePosted()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    bool Connected() const { return StreamDati->Protocol()->IsConnected(); }

    // A session by the connection sequence run directly.
    void ConnectNow()
    {
        FormMain->ActionConnettiExecute();
        HandlePosted();
    }

    void Post(intptr_t kind, uintptr_t value = 0)
    {
        PostWindowMessage(FormMain, WM_ECU_STATUS, value, kind);
        HandlePosted();
    }

    // The configuration name the ECU holds in its header.
    void SetEcuConfigName(const std::string& name)
    {
        constexpr int ConfigHeaderParam = 53;
        for (size_t i = 0; i <= name.size(); ++i) // with its end
            Sim.SetParam(ConfigHeaderParam, 2 + static_cast<int>(i), static_cast<uint8_t>(name.c_str()[i]));
    }

    std::vector<QString> BoxTexts() const
    {
        std::vector<QString> texts;
        for (const TMessageBoxRequest& box : Boxes.Shown())
            texts.push_back(box.Text);
        return texts;
    }

    TEcuSimulator Sim;
    std::unique_ptr<TSerialPortsEnvironment> Ports;
};
