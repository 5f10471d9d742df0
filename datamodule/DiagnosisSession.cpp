/*
 * Runs diagnosis tasks on the ECU through a TStreamDati. These cover reading and clearing the
 * error bytes, reading the split injector-error and petrol-signal words, switching diagnosis on
 * and off, switching diagnosis at start-up, excluding gas injectors, reading injection times and
 * running component tests. Most writes go through the data object's setters. Success is judged by
 * reading the cached value back and, when connected, the ECU's own value. Running holds the output
 * under test, or NoTest. StartComponentTest sets it and refuses a second test while one runs, so
 * StopComponentTest must end each test.
 */
#include "DiagnosisSession.h"

#include "Clock.h"
#include "LiveFrame.h"
#include "PersCodes.h"
#include "StreamDati.h"

#include <algorithm>

namespace {

constexpr int ErrorBytesKind = 1;
constexpr int EnableWordsKind = 2;
constexpr int InjectorErrorParam = 32;
constexpr int PetrolSignalParam = 33;
constexpr int InjectorErrorHighParam = 34;
constexpr int PetrolSignalHighParam = 35;
constexpr int ErrorCounterVariable = 78;
constexpr int ExclusionParam = 172;
constexpr int EcuTypeWithHighInjectorBytes = 53;
constexpr unsigned MinExclusionLevel = 2;
constexpr unsigned AdvancedSequenceOption = 27;
constexpr unsigned DiagnosisOption = 11;
constexpr unsigned DiagnosisAtStartUpOption2 = 13;

constexpr uint8_t ComponentTestCommand = 33;
constexpr uint8_t TestStart = 1;
constexpr uint8_t TestEnd = 0;
constexpr int TestReplyBytes = 5;

constexpr int LiveFrameBlock = 1;
constexpr int LiveFrameCapacity = 50;
constexpr int TimesCapacity = 40;

// What switching the diagnosis on writes: the enable words, and the action table with only its
// first cell set; a variant with the extra action adds one enable bit and one action.
constexpr int EnableWordsOn[TDiagnosisSession::ErrorByteCount] = {249, 1, 0, 0, 0};
constexpr int ActionSide = 3;
constexpr int FirstActionOn = 255;
constexpr int ExtraEnableWord = 17;
constexpr int ExtraAction = 16;

} // namespace

TDiagnosisSession::TDiagnosisSession(TStreamDati& data) : Data(data) {}

ComSerGas* TDiagnosisSession::Protocol() const
{
    return Data.Protocol();
}

bool TDiagnosisSession::IsConnected() const
{
    // A missing protocol counts as disconnected.
    ComSerGas* protocol = Protocol();
    return protocol && protocol->IsConnected();
}

// ---- Errors

std::optional<TDiagnosisSession::TErrorBytes> TDiagnosisSession::ReadErrorBytes()
{
    if (!Data.ReadErrorWords())
        return std::nullopt;
    TErrorBytes bytes{};
    std::copy_n(Data.ErrorWords, ErrorByteCount, bytes.begin());
    return bytes;
}

std::optional<int> TDiagnosisSession::ReadSplitWord(int lowParam, int highParam)
{
    int low = 0;
    if (!Data.ReadFromEcu([&](ComSerGas& p) { return p.ReadParam(TStreamDati::Spec(lowParam), &low); }))
        return std::nullopt;
    // Only ECU type 53 has a high parameter; other types keep just the low byte. For type 53, low
    // 0x12AB and high 0x0C combine to 0x0CAB. A failure in either read gives no value.
    if (Data.EcuType != EcuTypeWithHighInjectorBytes)
        return low & 0xFF;
    int high = 0;
    if (!Data.ReadFromEcu([&](ComSerGas& p) { return p.ReadParam(TStreamDati::Spec(highParam), &high); }))
        return std::nullopt;
    return (low & 0xFF) | (high & 0xFF) << 8;
}

std::optional<int> TDiagnosisSession::ReadInjectorErrorWord()
{
    return ReadSplitWord(InjectorErrorParam, InjectorErrorHighParam);
}

std::optional<int> TDiagnosisSession::ReadPetrolSignalWord()
{
    return ReadSplitWord(PetrolSignalParam, PetrolSignalHighParam);
}

// The error bytes are read back from a connected ECU, so that a refused write shows.
bool TDiagnosisSession::ClearErrorBytes()
{
    for (int i = 0; i < ErrorByteCount; ++i)
        Data.SetDiagnosisWord(static_cast<unsigned>(i), ErrorBytesKind, 0);
    // Clearing succeeds only if the counter write returns 1, the read-back succeeds when
    // connected, and all error words are 0. Offline, the words checked are the cached ones.
    const bool counterCleared = Data.SetVariable(ErrorCounterVariable, 0) == 1;
    const bool readBack = !IsConnected() || Data.ReadErrorWords();
    return counterCleared && readBack &&
           std::all_of(Data.ErrorWords, Data.ErrorWords + ErrorByteCount, [](int32_t b) { return b == 0; });
}

bool TDiagnosisSession::RestartEcu()
{
    return Data.ApplySettingsAndRestart();
}

// ---- Diagnosis switches

TDiagnosisSession::TSwitchResult TDiagnosisSession::SetDiagnosisEnabled(bool on)
{
    Data.SetOptionFlag(DiagnosisOption, on);
    // The chain of writes only starts if the cache shows the option flag as requested.
    bool accepted = Data.GetOptionFlag(DiagnosisOption) == on;
    // Each write counts only when the cache took it, that is when the ECU acknowledged it; the
    // first refusal ends the sequence.
    const auto enable = [&](int i, int value) {
        if (accepted) {
            Data.SetDiagnosisWord(static_cast<unsigned>(i), EnableWordsKind, value);
            accepted = Data.GetDiagnosisWord(static_cast<unsigned>(i), EnableWordsKind) == value;
        }
    };
    const auto action = [&](int row, int col, int value) {
        if (accepted) {
            Data.SetDiagnosisAction(static_cast<unsigned>(row), static_cast<unsigned>(col), value);
            accepted = Data.GetDiagnosisAction(static_cast<unsigned>(row), static_cast<unsigned>(col)) == value;
        }
    };
    // The sequence sets every enable word to its on or off value, then every action cell to 0.
    // When switching on, it then sets the first cell. With the pers feature, it also overwrites
    // enable word 1 with ExtraEnableWord and sets cell (0,1) to ExtraAction.
    for (int i = 0; i < ErrorByteCount; ++i)
        enable(i, on ? EnableWordsOn[i] : 0);
    for (int row = 0; row < ActionSide; ++row)
        for (int col = 0; col < ActionSide; ++col)
            action(row, col, 0);
    if (on) {
        action(0, 0, FirstActionOn);
        if (HasPersFeature(GetPersCode10000())) {
            enable(1, ExtraEnableWord);
            action(0, 1, ExtraAction);
        }
    }
    TSwitchResult result{Data.GetOptionFlag(DiagnosisOption), accepted};
    // Offline, the result rests on the cache alone. Connected, the option words are read again,
    // and Accepted also needs that read to succeed and the ECU's flag to match the request.
    if (IsConnected()) {
        const bool readBack = Data.ReadOptionWordsFromEcu(false);
        result.On = Data.GetOptionFlag(DiagnosisOption);
        result.Accepted = accepted && readBack && result.On == on;
    }
    return result;
}

TDiagnosisSession::TSwitchResult TDiagnosisSession::SetDiagnosisAtStartUp(bool on)
{
    Data.SetOptionFlag2(DiagnosisAtStartUpOption2, on);
    // The same check as above, for the start-up flag in the second option word, without any enable
    // words or action table.
    TSwitchResult result{Data.GetOptionFlag2(DiagnosisAtStartUpOption2), Data.GetOptionFlag2(DiagnosisAtStartUpOption2) == on};
    if (IsConnected()) {
        const bool readBack = Data.ReadOptionWordsFromEcu(true);
        result.On = Data.GetOptionFlag2(DiagnosisAtStartUpOption2);
        result.Accepted = result.Accepted && readBack && result.On == on;
    }
    return result;
}

// ---- Gas-injector exclusion

bool TDiagnosisSession::ExclusionAvailable() const
{
    // Exclusion needs a connection, an ECU level of at least 2, and the advanced sequence option
    // off.
    return IsConnected() && Data.GetEcuLevel() >= MinExclusionLevel && !Data.GetOptionFlag(AdvancedSequenceOption);
}

TDiagnosisSession::TWordRead TDiagnosisSession::ReadExclusionWord()
{
    TWordRead read;
    ComSerGas* protocol = Protocol();
    if (!protocol || !protocol->IsConnected())
        return read;
    // When the read fails and the ECU did not reject it, State keeps whatever the TWordRead was
    // built with. The word is cut to 16 bits in every case.
    if (protocol->ReadParam(TStreamDati::Spec(ExclusionParam, psWord), &read.Word))
        read.State = TWordState::Read;
    else if (protocol->GetErrorFlags() & efEcuRejected)
        read.State = TWordState::Rejected;
    read.Word &= 0xFFFF;
    return read;
}

bool TDiagnosisSession::SetInjectorExcluded(int bit, bool excluded)
{
    if (!ExclusionAvailable())
        return false;
    // The word is read fresh from the ECU, so the other injectors keep their current bits. Bit may
    // hold several bits: 0x0005 with bit 0x0002 becomes 0x0007 when excluded and 0x0005 when not.
    const TWordRead read = ReadExclusionWord();
    if (read.State != TWordState::Read)
        return false;
    const int word = excluded ? read.Word | bit : read.Word & ~bit;
    return Data.SetInjectorExclusionWord(word);
}

// ---- Injection times

bool TDiagnosisSession::ReadInjectorTimes(int block, TInjectorTimes& times)
{
    uint8_t buffer[TimesCapacity];
    // The buffer is prefilled with 0xFF, so bytes the block does not deliver decode as 0xFFFF.
    // Each time is a little-endian byte pair: 0x34 then 0x12 gives 0x1234. Positions must fit the
    // 40 bytes, two per injector. An offline or failed read sets every position to NoTime.
    std::fill(std::begin(buffer), std::end(buffer), 0xFF);
    int length = TimesCapacity;
    const bool read = IsConnected() && Protocol()->ReadBlock(block, buffer, &length);
    for (int i = 0; i < InjectorPositions; ++i)
        times[static_cast<size_t>(i)] = read ? static_cast<uint16_t>(buffer[2 * i] | buffer[2 * i + 1] << 8) : NoTime;
    return read;
}

// ---- Component tests

bool TDiagnosisSession::SendTestCommand(uint8_t data)
{
    // The buffer carries the one data byte out and receives up to 5 reply bytes; length gives the
    // number of bytes sent.
    uint8_t reply[TestReplyBytes] = {data};
    int length = 1;
    return Protocol()->SendCommand(ComponentTestCommand, reply, &length, TestReplyBytes);
}

TDiagnosisSession::TTestStart TDiagnosisSession::StartComponentTest(int output)
{
    // The checks run in order: a known output, a connection, and no test already running. Each
    // failure gives Unavailable before anything is sent.
    const bool known = output == GasValve1 || output == GasValve2 || output == ChangeoverSwitch;
    if (!known || !IsConnected() || Running != NoTest)
        return TTestStart::Unavailable;
    uint8_t frame[LiveFrameCapacity] = {};
    int length = LiveFrameCapacity;
    if (!Protocol()->ReadBlock(LiveFrameBlock, frame, &length))
        return TTestStart::NoLiveFrame;
    // The reported length is clamped to the buffer's 50 bytes before decoding.
    const TLiveFrame live = TLiveFrame::Decode(frame, std::clamp(length, 0, LiveFrameCapacity));
    // The engine must turn at least MinTestRpm and be neither on gas nor waiting for a changeover.
    if (live.Rpm < MinTestRpm || (live.StateFlags & (TLiveFrame::sfOnGas | TLiveFrame::sfChangeoverPending)))
        return TTestStart::EngineNotReady;
    if (!SendTestCommand(TestStart))
        return TTestStart::Refused;
    // The start command goes first, then a pause, then the output number in a second command.
    Sleep(TestCommandPauseMs);
    if (!SendTestCommand(static_cast<uint8_t>(output))) {
        // The ECU is in its test state, and the output may have switched on though its answer was
        // lost: end the test. While that fails too the test counts as running, to be stopped.
        if (!SendTestCommand(TestEnd))
            Running = output;
        return TTestStart::Refused;
    }
    Running = output;
    return TTestStart::Started;
}

bool TDiagnosisSession::StopComponentTest()
{
    // With no test running, stopping counts as done.
    if (Running == NoTest)
        return true;
    ComSerGas* protocol = Protocol();
    if (!protocol)
        return false;
    if (!protocol->IsConnected()) {
        // One attempt, without the library's own retries and boxes: a caller that polls tries again.
        protocol->EnableQuietMode();
        const bool back = protocol->Connect();
        protocol->DisableQuietMode();
        if (!back)
            return false;
    }
    if (!SendTestCommand(TestEnd))
        return false;
    // Running is cleared only after the end command is acknowledged, so a failed stop leaves the
    // test marked as running, to be tried again.
    Running = NoTest;
    return true;
}
