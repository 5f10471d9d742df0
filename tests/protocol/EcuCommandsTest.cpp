// The ECU commands through the real serial transport against the simulated ECU: the bytes each
// command puts on the line, and how replies and failures end.
#include "EcuLinkFixture.h"

#include <functional>
#include <string>

namespace {

using TBytes = std::vector<uint8_t>;

// Appends the sum of all bytes, kept to its low eight bits by the uint8_t. For example {0x00,
// 0x02} gains 0x02 and {0x01, 0x05, 0x07} gains 0x0D.
TBytes WithChecksum(TBytes bytes)
{
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    bytes.push_back(sum);
    return bytes;
}

// Parameters of the simulated ECU that the cases below use.
void DefineParams(TEcuSimulator& sim)
{
    sim.DefineParam({.Id = 0x40, .Raw = {0x37}});
    sim.DefineParam({.Id = 0x41, .ElementSize = 2, .Raw = {0x1234}});
    sim.DefineParam({.Id = 0x42, .Signed = true, .Raw = {0xFE}});
    sim.DefineParam({.Id = 0x43, .ElementSize = 2, .Signed = true, .Raw = {0xFED4}});
    // Six one-byte elements; cases below read them whole, read one by index, and write at index 5.
    sim.DefineParam({.Id = 0x44, .Count = 6, .Raw = {1, 2, 3, 4, 5, 6}});
    // Four two-byte elements. The 0xFFFF element reads as 65535 unsigned and as -1 once the signed
    // flag is added.
    sim.DefineParam({.Id = 0x45, .ElementSize = 2, .Count = 4, .Raw = {0x0102, 0x0304, 0xFFFF, 0}});
    // Twelve elements in four columns; ReadParamAt2 and WriteParamAt2 pass two indices for it.
    sim.DefineParam({.Id = 0x46, .Count = 12, .Columns = 4, .Raw = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}});
    sim.SetBlock(1, {9, 8, 7, 6, 5});
    // Two adjacent bytes: a one-byte read of 0x3E21 gives 0x34, and a two-byte read gives 0x9234,
    // low byte at the lower address.
    sim.SetMemory(0x3E21, 0x34);
    sim.SetMemory(0x3E22, 0x92);
}

} // namespace

class EcuCommands : public TEcuLinkFixture
{
protected:
    void SetUp() override
    {
        TEcuLinkFixture::SetUp();
        DefineParams(Sim);
        // Connect is the fixture's helper; the wrapper ends SetUp if its assertions failed, so no
        // case runs without a session.
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
};

struct TRequestCase
{
    const char* Name;
    std::function<void(ComSerGas&)> Call;
    // WithChecksum appends the checksum before comparing, so each case lists only the bytes the
    // command itself sets.
    TBytes Frame; // without its checksum

    // Lets gtest print the case by its name, since the std::function member cannot be printed.
    friend void PrintTo(const TRequestCase& c, std::ostream* os) { *os << c.Name; }
};

class CommandRequest : public EcuCommands, public testing::WithParamInterface<TRequestCase>
{
};

TEST_P(CommandRequest, PutsExactlyThisFrameOnTheLine)
{
    GetParam().Call(*Gas);
    const auto trace = Sim.Trace();
    ASSERT_FALSE(trace.empty());
    // Only the first frame received is compared; retries or later frames in the trace are not
    // checked here.
    EXPECT_EQ(trace.front(), WithChecksum(GetParam().Frame));
}

namespace {
// Shared scratch outputs for the lambdas below. Their contents are never checked, since these
// cases test only the frame sent.
int out[256];
uint8_t buffer[256];
// Reset to 30 before each ReadBlock, because the call takes its capacity through this pointer and
// writes the block's real length back.
int len = 0;
// Sent low byte first, which gives 2, 1, 4, 3, 6, 5, 8, 7 in the four-word array frame.
const int words[4] = {0x0102, 0x0304, 0x0506, 0x0708};
const int bytes6[6] = {1, 2, 3, 4, 5, 6};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, CommandRequest,
    testing::Values(
        TRequestCase{"Identify", [](ComSerGas& g) { g.Identify(buffer); }, {0x00, 0x02}},
        TRequestCase{"Disconnect", [](ComSerGas& g) { g.Disconnect(); }, {0x00, 0x01}},
        TRequestCase{"SendCommand5OneByte", [](ComSerGas& g) { g.SendCommand5(7, -1); }, {0x01, 0x05, 0x07}},
        TRequestCase{"SendCommand5TwoBytes", [](ComSerGas& g) { g.SendCommand5(7, 9); }, {0x02, 0x05, 0x07, 0x09}},
        TRequestCase{"SendCommandShort",
                     [](ComSerGas& g) {
                         uint8_t data[8] = {0x21, 0x22};
                         int n = 2;
                         // Compare with the seven-byte case: there the first byte stays 0x07 and
                         // an extra 0x08 follows the command.
                         g.SendCommand(17, data, &n, 8);
                     },
                     {0x02, 17, 0x21, 0x22}},
        TRequestCase{"SendCommandSevenBytesHasLength",
                     [](ComSerGas& g) {
                         uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7};
                         int n = 7;
                         g.SendCommand(18, data, &n, 8);
                     },
                     {0x07, 18, 0x08, 1, 2, 3, 4, 5, 6, 7}},
        TRequestCase{"SetEcuBaudHighByteFirst", [](ComSerGas& g) { g.SetEcuBaud(9600); }, {0x02, 0x19, 0x12, 0xC0}},
        TRequestCase{"SetBaudDivisorHighByteFirst", [](ComSerGas& g) { g.SetBaudDivisor(0x0134); },
                     {0x02, 0x03, 0x01, 0x34}},
        TRequestCase{"ReadParam", [](ComSerGas& g) { g.ReadParam(0x40, out); }, {0x08, 0x40}},
        TRequestCase{"ReadParamArray", [](ComSerGas& g) { g.ReadParam(0x6100 | 0x44, out); }, {0x28, 0x44}},
        TRequestCase{"ReadParamAt", [](ComSerGas& g) { g.ReadParamAt(0x44, out, 3); }, {0x09, 0x44, 0x03}},
        TRequestCase{"ReadParamAtArray", [](ComSerGas& g) { g.ReadParamAt(0x4100 | 0x46, out, 1); },
                     {0x29, 0x46, 0x01}},
        TRequestCase{"ReadParamAt2", [](ComSerGas& g) { g.ReadParamAt2(0x46, out, 1, 2); }, {0x0A, 0x46, 1, 2}},
        TRequestCase{"ReadBlock",
                     [](ComSerGas& g) {
                         len = 30;
                         g.ReadBlock(1, buffer, &len);
                     },
                     {0x48, 0x01}},
        TRequestCase{"ReadMemory16", [](ComSerGas& g) { g.ReadMemory(0x80, 0x3E21, out); }, {0x6A, 0x80, 0x21, 0x3E}},
        TRequestCase{"ReadMemory32BitAddress", [](ComSerGas& g) { g.ReadMemory(0x20, 0x00123456, out); },
                     {0x6C, 0x20, 0x56, 0x34, 0x12, 0x00}},
        TRequestCase{"WriteParam8", [](ComSerGas& g) { g.WriteParam(0x40, 0x1FF); }, {0x11, 0x40, 0xFF}},
        TRequestCase{"WriteParam16LowByteFirst", [](ComSerGas& g) { g.WriteParam(0x200 | 0x41, 0x2A5C); },
                     {0x12, 0x41, 0x5C, 0x2A}},
        TRequestCase{"WriteParamAt", [](ComSerGas& g) { g.WriteParamAt(0x44, 2, 9); }, {0x12, 0x44, 2, 9}},
        TRequestCase{"WriteParamAt16", [](ComSerGas& g) { g.WriteParamAt(0x200 | 0x45, 1, 0x0A0B); },
                     {0x13, 0x45, 1, 0x0B, 0x0A}},
        TRequestCase{"WriteParamAt2", [](ComSerGas& g) { g.WriteParamAt2(0x46, 1, 2, 7); }, {0x13, 0x46, 1, 2, 7}},
        TRequestCase{"WriteParamArrayFourWords", [](ComSerGas& g) { g.WriteParamArray(0x4300 | 0x45, words); },
                     {0x37, 0x45, 0x09, 2, 1, 4, 3, 6, 5, 8, 7}},
        TRequestCase{"WriteParamArrayAtSixBytes", [](ComSerGas& g) { g.WriteParamArrayAt(0x6100 | 0x46, bytes6, 2); },
                     {0x37, 0x46, 0x08, 2, 1, 2, 3, 4, 5, 6}},
        TRequestCase{"WriteParamArrayAtFiveBytes",
                     [](ComSerGas& g) { g.WriteParamArrayAt(0x5100 | 0x46, bytes6, 2); },
                     {0x36, 0x46, 2, 1, 2, 3, 4, 5}},
        TRequestCase{"WriteMemory8", [](ComSerGas& g) { g.WriteMemory(0x00, 0x3E21, 0x55); },
                     {0x73, 0x00, 0x21, 0x3E, 0x55}},
        TRequestCase{"WriteMemory16", [](ComSerGas& g) { g.WriteMemory(0x80, 0x3E21, 0x1234); },
                     {0x74, 0x80, 0x21, 0x3E, 0x34, 0x12}},
        TRequestCase{"GetParamSize", [](ComSerGas& g) { g.GetParamSize(0x46, 2); }, {0x0A, 0x46, 0, 0}}),
    [](const testing::TestParamInfo<TRequestCase>& info) { return std::string(info.param.Name); });

TEST_F(EcuCommands, ConnectSendsTheSessionStartAndReportsTheOpenSession)
{
    // Disconnecting first means Connect has to send the session start again, into the cleared
    // trace with no older reports.
    Gas->Disconnect();
    Sim.ClearTrace();
    Reports.clear();
    ASSERT_TRUE(Gas->Connect());
    EXPECT_EQ(Sim.Trace().front(), WithChecksum({0x01, 0x00, SessionStartConstant}));
    EXPECT_TRUE(Sim.SessionOpen());
    EXPECT_EQ(Reports, (std::vector<std::pair<int, int>>{{esConnected, 0}}));
}

TEST_F(EcuCommands, ReadsDecodeScalarsArraysAndSigns)
{
    int value = 0;
    ASSERT_TRUE(Gas->ReadParam(0x40, &value));
    EXPECT_EQ(value, 0x37);
    // 0x200 asks for a two-byte value and 0x400 for a signed one. So 0xFE reads as -2, and with
    // both flags (0x600) 0xFED4 reads as -300.
    ASSERT_TRUE(Gas->ReadParam(0x200 | 0x41, &value));
    EXPECT_EQ(value, 0x1234);
    ASSERT_TRUE(Gas->ReadParam(0x400 | 0x42, &value));
    EXPECT_EQ(value, -2);
    ASSERT_TRUE(Gas->ReadParam(0x600 | 0x43, &value));
    EXPECT_EQ(value, -300);
    // A 16-bit parameter whose reply carries one byte yields that byte.
    ASSERT_TRUE(Gas->ReadParam(0x200 | 0x40, &value));
    EXPECT_EQ(value, 0x37);

    int words[4] = {};
    // 0x4300 reads the four elements of 0x45 as an array of two-byte values. 0x4700 adds the
    // signed flag, which turns the 0xFFFF element into -1.
    ASSERT_TRUE(Gas->ReadParam(0x4300 | 0x45, words));
    EXPECT_EQ((std::vector<int>(words, words + 4)), (std::vector<int>{0x0102, 0x0304, 0xFFFF, 0}));
    ASSERT_TRUE(Gas->ReadParam(0x4700 | 0x45, words));
    EXPECT_EQ(words[2], -1);
}

TEST_F(EcuCommands, BlockAndMemoryReads)
{
    uint8_t block[3] = {};
    int length = 3;
    // The caller offers room for 3 bytes of a 5-byte block. Only 3 are copied, but length reports
    // the full 5.
    ASSERT_TRUE(Gas->ReadBlock(1, block, &length));
    EXPECT_EQ(length, 5);
    EXPECT_EQ((std::vector<uint8_t>(block, block + 3)), (std::vector<uint8_t>{9, 8, 7}));

    int value = 0;
    // 0x80 reads two bytes as a signed value, 0x00 reads one.
    ASSERT_TRUE(Gas->ReadMemory(0x80, 0x3E21, &value));
    EXPECT_EQ(value, static_cast<int16_t>(0x9234));
    ASSERT_TRUE(Gas->ReadMemory(0x00, 0x3E21, &value));
    EXPECT_EQ(value, 0x34);
}

TEST_F(EcuCommands, WritesReachTheEcu)
{
    ASSERT_TRUE(Gas->WriteParam(0x200 | 0x41, 0x2A5C));
    EXPECT_EQ(Sim.Param(0x41), 0x2A5C);
    ASSERT_TRUE(Gas->WriteParamAt(0x44, 5, 66));
    EXPECT_EQ(Sim.Param(0x44, 5), 66);
    ASSERT_TRUE(Gas->WriteMemory(0x00, 0x3E30, 0x5A));
    EXPECT_EQ(Sim.Memory(0x3E30), 0x5A);
    // Zero error flags show that none of the three writes needed a retry or met a failure.
    EXPECT_EQ(Gas->GetErrorFlags(), 0);
}

TEST_F(EcuCommands, GetParamSizeAnswersTheReplyCount)
{
    // The expected counts follow the definitions above: two-byte 0x41 gives 2, one-byte 0x40 gives
    // 1, and the six-element 0x44 at index 3 gives -3.
    EXPECT_EQ(Gas->GetParamSize(0x41, 0), 2);
    EXPECT_EQ(Gas->GetParamSize(0x40, 0), 1);
    EXPECT_EQ(Gas->GetParamSize(0x44, 3), -3);
}

TEST_F(EcuCommands, IdentifyFillsFourOrSixBytesAndNothingElse)
{
    // The 0xEE fill shows which bytes a reply overwrites or clears.
    uint8_t identity[EcuIdentitySize] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    Sim.SetIdentity({0xC0, 0xC1, 0xC2, 0xC3});
    ASSERT_TRUE(Gas->Identify(identity));
    // A 4-byte answer leaves no stale bytes behind it.
    EXPECT_EQ((std::vector<uint8_t>(identity, identity + 6)), (std::vector<uint8_t>{0xC0, 0xC1, 0xC2, 0xC3, 0, 0}));

    Sim.SetIdentity({1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(Gas->Identify(identity));
    EXPECT_EQ((std::vector<uint8_t>(identity, identity + 6)), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(EcuCommands, BadIdentifyChecksumLeavesTheCallersBufferUntouched)
{
    // In quiet mode the bad reply fails this one call and does not go through the retry-and-close
    // path.
    Gas->EnableQuietMode();
    uint8_t identity[EcuIdentitySize] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    Sim.InjectBadChecksum(1);
    EXPECT_FALSE(Gas->Identify(identity));
    EXPECT_EQ(identity[0], 0xEE);
    EXPECT_EQ(identity[4], 0xEE);
}

TEST_F(EcuCommands, BusyThenOkCostsTheBusyDelayAndOneRetry)
{
    // One busy reply costs a second sending and a 400 ms wait on the fake clock.
    Sim.InjectBusy(1);
    int value = 0;
    ASSERT_TRUE(Gas->ReadParam(0x40, &value));
    EXPECT_EQ(value, 0x37);
    EXPECT_EQ(Sim.Trace().size(), 2u);
    EXPECT_EQ(FakeClock.Sleeps(), (std::vector<uint32_t>{400}));
}

TEST_F(EcuCommands, RejectWithDetail10IsOneSendingAndLeavesTheSessionOpen)
{
    // A reject with detail 0x10 is final: efEcuRejected is set, nothing is resent, and the session
    // stays open with nothing reported.
    Sim.InjectReject(0x10, 1);
    int value = 0;
    EXPECT_FALSE(Gas->ReadParam(0x40, &value));
    EXPECT_EQ(Gas->GetErrorFlags(), static_cast<int>(efEcuRejected));
    EXPECT_EQ(Sim.Trace().size(), 1u);
    EXPECT_TRUE(Gas->IsConnected());
    EXPECT_TRUE(Reports.empty());
}

TEST_F(EcuCommands, RejectWithoutDetail10IsRetried)
{
    Sim.InjectReject(0x00, 1);
    EXPECT_TRUE(Gas->WriteParam(0x40, 3));
    EXPECT_EQ(Sim.Trace().size(), 2u);
}

TEST_F(EcuCommands, BadChecksumUsesUpTheRetriesThenClosesSessionAndPort)
{
    // Enough bad replies to exhaust every attempt. Six sendings means the default retry count is
    // five. The session and port close, esDisconnected is reported with efChecksum, and no box is
    // shown while auto-reconnect is off.
    Sim.InjectBadChecksum(100);
    int value = 0;
    EXPECT_FALSE(Gas->ReadParam(0x40, &value));
    EXPECT_EQ(Sim.Trace().size(), 6u); // Retries + 1
    EXPECT_FALSE(Gas->IsConnected());
    EXPECT_FALSE(Gas->IsPortOpen());
    EXPECT_EQ(Reports, (std::vector<std::pair<int, int>>{{esDisconnected, efChecksum}}));
    EXPECT_TRUE(Boxes.Shown().empty());
}

TEST_F(EcuCommands, RetriesZeroSendsOnceAndClosesAtOnce)
{
    // With no retries the first bad reply closes the session, after exactly one sending.
    Gas->SetRetries(0);
    Sim.InjectBadChecksum(1);
    EXPECT_FALSE(Gas->WriteParam(0x40, 1));
    EXPECT_EQ(Sim.Trace().size(), 1u);
    EXPECT_FALSE(Gas->IsConnected());
}

TEST_F(EcuCommands, SilenceInQuietModeIsOneSendingAndTheSessionStaysOpen)
{
    Gas->EnableQuietMode();
    // Quiet mode turns a silent ECU into one failed call with efShortIo, efNoReply and efEcuError
    // set; the session stays open and nothing is reported.
    Sim.InjectSilence(100);
    int value = 0;
    EXPECT_FALSE(Gas->ReadParam(0x40, &value));
    EXPECT_EQ(Gas->GetErrorFlags(), static_cast<int>(efShortIo | efNoReply | efEcuError));
    EXPECT_EQ(Sim.Trace().size(), 1u);
    EXPECT_TRUE(Gas->IsConnected());
    EXPECT_TRUE(Reports.empty());
}

TEST_F(EcuCommands, EchoMismatchInFrameModeIsRepeated)
{
    // A garbled echo makes the frame go out again, and the second sending still writes the value.
    Sim.GarbleEcho(1);
    EXPECT_TRUE(Gas->WriteParam(0x40, 5));
    EXPECT_EQ(Sim.Trace().size(), 2u);
    EXPECT_EQ(Sim.Param(0x40), 5);
}

TEST_F(EcuCommands, ByteModeSendsTheSameFrame)
{
    // Byte mode changes how the frame is written, not its bytes or the decoded reply.
    Gas->DisableFrameMode();
    ASSERT_TRUE(Gas->WriteParam(0x200 | 0x41, 0x2A5C));
    EXPECT_EQ(LastFrame(), WithChecksum({0x12, 0x41, 0x5C, 0x2A}));
    int value = 0;
    ASSERT_TRUE(Gas->ReadParam(0x200 | 0x41, &value));
    EXPECT_EQ(value, 0x2A5C);
}

TEST_F(EcuCommands, OverlongArrayReplyNeverPassesTheCallersElementCount)
{
    // The simulated reply carries 40 elements while the spec 0x6100 asks for six. The -7 in the
    // seventh slot shows nothing is written past the caller's count.
    Sim.OverlongArrayReply(40);
    int values[7];
    std::fill(values, values + 7, -7);
    ASSERT_TRUE(Gas->ReadParam(0x6100 | 0x44, values)); // the caller's array holds six
    EXPECT_EQ((std::vector<int>(values, values + 6)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(values[6], -7);
}

TEST_F(EcuCommands, RequestsTheFrameCannotCarryAreRefusedWithNothingSent)
{
    std::vector<int> many(120, 1);
    // 120 two-byte elements are 240 bytes, more than a frame carries. Index 256 and index 300 do
    // not fit either, and a 32-bit address (0x20) has no write form. Each request fails before
    // anything is sent, sets error flags, and keeps the session.
    EXPECT_FALSE(Gas->WriteParamArray((120 << psCountShift) | 0x300 | 0x45, many.data())); // 240 bytes
    EXPECT_FALSE(Gas->WriteParamAt(0x44, 256, 1));
    EXPECT_FALSE(Gas->ReadParamAt(0x44, many.data(), 300));
    EXPECT_FALSE(Gas->WriteMemory(0x20, 0x3E21, 1)); // a write has no 32-bit address
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_NE(Gas->GetErrorFlags(), 0);
    EXPECT_TRUE(Gas->IsConnected());
}

TEST_F(EcuCommands, WritesWithoutASessionAreAcknowledgedWithNothingSent)
{
    Gas->Disconnect();
    Sim.ClearTrace();
    // Without a session the writes and SendCommand5 report success but send nothing, so the ECU
    // keeps 0x37. The read reports failure.
    EXPECT_TRUE(Gas->WriteParam(0x40, 9));
    EXPECT_TRUE(Gas->WriteParamArray(0x2100 | 0x44, bytes6));
    EXPECT_TRUE(Gas->SendCommand5(1, 2));
    int value = 0;
    EXPECT_FALSE(Gas->ReadParam(0x40, &value));
    EXPECT_TRUE(Sim.Trace().empty());
    EXPECT_EQ(Sim.Param(0x40), 0x37);
}

TEST_F(EcuCommands, DisconnectIsSentOnceAndReportsTheLostReply)
{
    // A silent ECU during Disconnect: the request goes out once, the report carries efNoReply and
    // efShortIo, and the port ends closed.
    Sim.InjectSilence(100);
    Gas->Disconnect();
    EXPECT_EQ(Sim.Trace().size(), 1u);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].first, esDisconnected);
    EXPECT_TRUE(Reports[0].second & efNoReply);
    EXPECT_TRUE(Reports[0].second & efShortIo);
    EXPECT_FALSE(Gas->IsPortOpen());
}

TEST_F(EcuCommands, AutoReconnectAsksAndRestoresTheSessionOnYes)
{
    Gas->EnableAutoReconnect();
    // Six bad replies use up the first call's six sendings. The scripted box then answers yes, the
    // session is rebuilt, and the read succeeds.
    Sim.InjectBadChecksum(6);
    Boxes.Answer(IDYES);
    int value = 0;
    EXPECT_TRUE(Gas->ReadParam(0x40, &value));
    ASSERT_EQ(Boxes.Shown().size(), 1u);
    EXPECT_EQ(Boxes.Shown()[0].Text.toStdWString(),
              L"La centralina è disconnessa perchè non risponde correttamente, errore 16\nProvare a riconnettersi?");
    // A yes/no warning box, whose text names the error value before asking to reconnect.
    EXPECT_EQ(Boxes.Shown()[0].Flags, unsigned(MB_YESNO | MB_ICONWARNING));
    EXPECT_TRUE(Gas->IsConnected());
}

TEST_F(EcuCommands, AutoReconnectAnsweredNoReportsTheClosedSession)
{
    Gas->EnableAutoReconnect();
    Sim.InjectBadChecksum(100);
    // Answering no leaves the session closed: the write fails and the last report is
    // esDisconnected.
    Boxes.Answer(IDNO);
    EXPECT_FALSE(Gas->WriteParam(0x40, 1));
    EXPECT_FALSE(Gas->IsConnected());
    ASSERT_FALSE(Reports.empty());
    EXPECT_EQ(Reports.back().first, esDisconnected);
}
