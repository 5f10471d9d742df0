// The ECU behind the line: identity, session, parameters, data blocks, memory cells and the
// control commands. Answers one request frame with the bytes of its reply. Not thread-safe: the
// simulator guards it.
#pragma once

#include "BootLoader.h"
#include "CalibrationScript.h"
#include "ParamTable.h"
#include "RequestParser.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// Control commands this ECU knows besides the session, identity and speed commands.
enum : uint8_t {
    EcuCmdMapShape = 4,      // data: a parameter id; reply: its columns and rows
    EcuCmdCommand5 = 5,      // one or two data bytes, acknowledged
    EcuCmdBeginWrite = 17,   // one data byte, acknowledged
    EcuCmdApplyRestart = 18, // acknowledged, then the ECU restarts and the session is gone
    EcuCmdCalibrationStart = 19,  // starts the self-calibration
    EcuCmdCalibrationStatus = 20, // reply: the self-calibration's step and error flags
    EcuCmdCalibrationStop = 21,   // stops the self-calibration
    EcuCmdComponentTest = 33, // one data byte: 1 starts a test, an output's bit switches it on, 0 ends it
};

// The outputs a component test drives, one bit each.
enum : uint8_t {
    TestOutputGasValve2 = 0x02,
    TestOutputGasValve1 = 0x04,
    TestOutputChangeover = 0x08,
};


class TEcuModel
{
public:
    // A command handler gets the request and returns the whole reply (empty: no reply).
    using TCommandHandler = std::function<std::vector<uint8_t>(const TEcuRequest&)>;
    using TBlockSource = std::function<std::vector<uint8_t>()>;

    TEcuModel();

    // The reply to one request; array reads carry arrayExtraBytes zeros more than they should
    // (an over-long reply, to test a host's bounds).
    std::vector<uint8_t> Answer(const TEcuRequest& request, size_t arrayExtraBytes = 0);

    // Identity: 4 or 6 bytes, answered as they are.
    std::vector<uint8_t> Identity;
    // The ECU family whose parameters answer (parameters of family 0 answer for every family).
    int Family = 1;
    bool SessionOpen = false;
    TParamTable Params;

    void SetBlock(uint8_t id, std::vector<uint8_t> bytes);
    void SetBlockSource(uint8_t id, TBlockSource source) { Blocks[id] = std::move(source); }
    uint8_t Memory(uint32_t address) const;
    void SetMemory(uint32_t address, uint8_t value) { Cells[address] = value; }
    // Registers (or replaces) a control command; without needsSession it also answers
    // outside a session.
    void SetCommand(uint8_t code, TCommandHandler handler, bool needsSession = true);
    // A command that acknowledges with fixed data.
    void SetCommandReply(uint8_t code, std::vector<uint8_t> data, bool needsSession = true);

    // The component test: whether one was started, and the outputs it has switched on. Every
    // change of the outputs is told to OnTestOutputs.
    bool InComponentTest = false;
    uint8_t TestOutputs = 0;
    std::function<void(uint8_t outputs)> OnTestOutputs;

    // The self-calibration the ECU runs when started.
    TCalibrationScript SelfCalibration;
    // Told of every parameter a write request changed, after the change.
    std::function<void(uint8_t id)> OnParamWritten;

    // The boot loader and whether the ECU runs it; the application restarts into it when the
    // boot loader's entry parameter is written with all bits set.
    TBootLoader BootLoader;
    bool InBootLoader = false;
    void EnterBootLoader();
    // The line speed the ECU listens at, in baud; 0: the application hears every speed.
    int ListeningBaud() const { return InBootLoader ? BootLoader.Baud() : 0; }

private:
    struct TCommand
    {
        TCommandHandler Handler;
        bool NeedsSession = true;
    };

    void DefineCommands();
    std::vector<uint8_t> Command(const TEcuRequest& r);
    std::vector<uint8_t> ComponentTest(const TEcuRequest& r);
    void SwitchTestOutputs(uint8_t outputs);
    std::vector<uint8_t> ReadParam(const TEcuRequest& r);
    std::vector<uint8_t> WriteParam(const TEcuRequest& r);
    std::vector<uint8_t> ReadArray(const TEcuRequest& r);
    std::vector<uint8_t> WriteArray(const TEcuRequest& r);
    std::vector<uint8_t> ReadBlock(const TEcuRequest& r);
    std::vector<uint8_t> ReadMemory(const TEcuRequest& r);
    std::vector<uint8_t> WriteMemory(const TEcuRequest& r);
    bool IsBootEntry(const TEcuRequest& r) const;

    std::map<uint8_t, TCommand> Commands;
    std::map<uint8_t, TBlockSource> Blocks;
    std::map<uint32_t, uint8_t> Cells;
    size_t ArrayExtra = 0;
};
