// What a configuration-window test starts from: the demo resource library bound as the start-up
// binds it, settings of its own, the data module with the delivered protocol library talking to a
// simulated ECU of the first family on a pseudo-terminal (COM 0), the configuration window, message
// boxes scripted and a clock that does not really sleep.
#pragma once

#include "DataModuleFixture.h"
#include "DemoCar.h"
#include "EcuSimulator.h"
#include "FakeClock.h"
#include "NumberFormat.h"
#include "FormConfig.h"
#include "KeyInput.h"
#include "SerialPortsEnvironment.h"
#include "StreamDati.h"

#include <QApplication>
#include <QTimer>

#include <memory>

class TFormConfigFixture : public testing::Test
{
protected:
    static constexpr uint8_t EcuType = 55;
    static constexpr int ShortReplyTimeout = 60;
    static constexpr uint8_t ObdStatusBlock = 8;

    void SetUp() override
    {
        ASSERT_TRUE(Sim.Start());
        Sim.SetIdentity({0x12, EcuType, 7, 4, 0, 0});
        Sim.SetBlock(ObdStatusBlock, std::vector<uint8_t>(20, 0));
        Ports = std::make_unique<TSerialPortsEnvironment>(std::vector<std::string>{Sim.SlavePath()});
        ASSERT_TRUE(BindResourceLibrary("Resources.dll"));
        ResourceFunctionTable.InitPers();
        InitPersCodes();
        StreamDati = new TStreamDati();
        ASSERT_NE(StreamDati->Protocol(), nullptr);
        StreamDati->Protocol()->SetReplyTimeout(ShortReplyTimeout);
    }

    void TearDown() override
    {
        keyinput::TestWindow() = nullptr;
        delete FormConfig;
        delete StreamDati;
        StreamDati = nullptr;
        FreeResourceLibrary();
        Ports.reset();
        Sim.Stop();
    }

    // Reads the simulated car into memory, as a connection does, and forgets the frames so far.
    void ConnectAndRead()
    {
        uint8_t identity[EcuIdentitySize] = {};
        ComSerGas* protocol = StreamDati->Protocol();
        ASSERT_TRUE(protocol->FindInterface(identity));
        ASSERT_TRUE(protocol->Connect());
        ASSERT_TRUE(StreamDati->ReadEcuIdentity());
        ASSERT_TRUE(StreamDati->TransferAll(TStreamDati::tmReadEcu, "", 0, TStreamDati::AllGroups, false));
        StreamDati->ClearModified();
        Sim.ClearTrace();
    }

    // The car the simulator program serves in place of the family's default car.
    void HoldDemoCar() { SetUpDemoCar(Sim); }

    // The built-in default configuration in memory, off line.
    void LoadOffline()
    {
        StreamDati->SetOfflineIdentity(EcuType);
        ASSERT_TRUE(StreamDati->TransferAll(TStreamDati::tmLoadFile, "", 1, TStreamDati::AllGroups, false));
        StreamDati->ClearModified();
    }

    // Creates the window (unless a test did), translated, and shows it; its own timer stays off so that a test runs
    // each tick itself.
    void Open()
    {
        if (!FormConfig)
            FormConfig = new TFormConfig();
        FormConfig->TranslateForm();
        FormConfig->show();
        FormConfig->TimerDati->stop();
        keyinput::TestWindow() = FormConfig;
        QApplication::setActiveWindow(FormConfig);
        QApplication::processEvents();
    }

    // The frames of one group (the header's upper five bits) and id the ECU received.
    size_t Frames(uint8_t group, int id = -1) const
    {
        size_t count = 0;
        for (const std::vector<uint8_t>& frame : Sim.Trace())
            if (frame.size() >= 2 && frame[0] >> 3 == group && (id < 0 || frame[1] == id))
                ++count;
        return count;
    }

    void Focus(QWidget* control)
    {
        keyinput::ReactivateTestWindow();
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(control->hasFocus());
    }

    // Writes the ECU received to a parameter id, one value or one element each.
    size_t Writes(int id) const { return Frames(fgWriteParam, id) + Frames(fgWriteArray, id); }

    // A number as the user sees it, written with '.' here.
    static QString Shown(const char* number)
    {
        return QString::fromLatin1(number).replace(u'.', TNumberFormat::DecimalSeparator());
    }

    QString Text(int id) const { return StreamDati->Translator->GetString(id); }

    TSettingsHome Settings;
    TFakeClock Clock;
    TScriptedMessageBox Boxes;
    TEcuSimulator Sim;
    std::unique_ptr<TSerialPortsEnvironment> Ports;
};
