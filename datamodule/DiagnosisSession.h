// The diagnosis window's steps with the ECU: the error bytes and the injector words behind their
// captions, clearing the errors, switching the ECU's diagnosis on or off with a read-back, the
// gas-injector exclusion word, the injection-time blocks and the component tests, which energise
// a gas valve or the changeover switch until they are stopped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

class ComSerGas;
class TStreamDati;

class TDiagnosisSession
{
public:
    static constexpr int ErrorByteCount = 5;
    static constexpr int InjectorPositions = 10;
    using TErrorBytes = std::array<int, ErrorByteCount>;
    using TInjectorTimes = std::array<uint16_t, InjectorPositions>;

    // The data byte of the component-test command that switches each output on.
    enum TTestOutput : int {
        NoTest = 0,
        GasValve2 = 2,
        GasValve1 = 4,
        ChangeoverSwitch = 8,
    };

    enum class TTestStart {
        Started,
        Unavailable,    // no session, not an output, or a test already runs: nothing sent
        NoLiveFrame,    // the engine's state could not be read: nothing sent
        EngineNotReady, // not running on petrol at MinTestRpm or more: nothing sent
        Refused,        // a command failed: the test is off
    };

    enum class TWordState { Read, Rejected, Failed };
    struct TWordRead
    {
        TWordState State = TWordState::Failed;
        int Word = 0;
    };

    // What a diagnosis switch ended with: the state the ECU has, and whether it took the change.
    struct TSwitchResult
    {
        bool On = false;
        bool Accepted = true;
    };

    static constexpr int MinTestRpm = 301;
    static constexpr uint32_t TestCommandPauseMs = 200;
    static constexpr int PetrolTimesBlock = 4;
    static constexpr int GasTimesBlock = 5;
    static constexpr uint16_t NoTime = 0xFFFF;

    explicit TDiagnosisSession(TStreamDati& data);

    bool IsConnected() const;

    // ---- Errors
    // The five error bytes, read from the ECU at once; empty when the read failed.
    std::optional<TErrorBytes> ReadErrorBytes();
    // The injector words of the gas-injector error and of the missing petrol-injector signals:
    // one byte, with a high byte on the ECU type that has more than eight injectors. Empty when a
    // read failed.
    std::optional<int> ReadInjectorErrorWord();
    std::optional<int> ReadPetrolSignalWord();
    // Writes 0 to the five error bytes and to the counter cleared with them; true when the ECU
    // acknowledged the counter and its error bytes read back as 0.
    bool ClearErrorBytes();
    // Has the ECU apply its settings and restart, then connects again; true when it is back.
    bool RestartEcu();

    // ---- Diagnosis switches: each write goes through the data module, and the option is read
    // back from the ECU, so the result tells what the ECU really has.
    TSwitchResult SetDiagnosisEnabled(bool on);
    TSwitchResult SetDiagnosisAtStartUp(bool on);

    // ---- Gas-injector exclusion: one bit per injector position in a 16-bit word.
    // Only with a session, an ECU of level 2 or more and the simple injection sequence.
    bool ExclusionAvailable() const;
    TWordRead ReadExclusionWord();
    // Sets (excluded) or clears one bit of the word the ECU has; false when not available, the
    // read failed or the ECU refused the write.
    bool SetInjectorExcluded(int bit, bool excluded);

    // ---- Injection times: one word per injector position from data block 4 or 5; false, with
    // every word NoTime, when the block could not be read.
    bool ReadInjectorTimes(int block, TInjectorTimes& times);

    // ---- Component tests
    // Starts the test of one output: the engine must run on petrol at MinTestRpm or more; then
    // the test command with 1 and, TestCommandPauseMs later, with the output. When the second
    // command fails, the test is stopped again.
    TTestStart StartComponentTest(int output);
    // Ends the running test (the command with 0); without a session it first connects again,
    // since an energised output must not stay on. True when no test runs afterwards; false, with
    // the test still counted as running, when the ECU did not acknowledge.
    bool StopComponentTest();
    int RunningTest() const { return Running; }

private:
    ComSerGas* Protocol() const;
    bool SendTestCommand(uint8_t data);
    std::optional<int> ReadSplitWord(int lowParam, int highParam);
    bool ReadOptionBit(bool second, unsigned option, bool& on);

    TStreamDati& Data;
    int Running = NoTest;
};
