// A protocol object talking to the ECU simulator through the real serial transport: the simulator
// is COM index 0, found by discovery, with a session open and short time-outs. Status reports and
// message boxes are recorded; sleeps run on the fake clock; no FTDI device is plugged in.
#pragma once

#include "EcuSimulator.h"
#include "FakeClock.h"
#include "FakeFtdiDriver.h"
#include "ProtoGas.h"
#include "ScriptedMessageBox.h"
#include "SerialPortsEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

class TEcuLinkFixture : public testing::Test
{
protected:
    void SetUp() override;

    // Finds the simulator and opens the session; the trace is cleared afterwards.
    void Connect();
    std::vector<uint8_t> LastFrame() const;

    TFakeClock FakeClock;
    TFakeFtdiDriver Ftdi; // no USB devices unless a test adds one
    TScriptedMessageBox Boxes;
    TEcuSimulator Sim;
    std::unique_ptr<TSerialPortsEnvironment> Ports;
    std::unique_ptr<TProtoGas> Gas;
    std::vector<std::pair<int, int>> Reports; // (kind, value) of every status report

    static constexpr int ShortReplyTimeout = 60;
};
