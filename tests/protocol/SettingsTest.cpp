// The protocol object's settings through the interface, on an object made by the library's export.
#include "ComSerGas.h"
#include "Library.h"

#include <gtest/gtest.h>

#include <functional>

// Each test loads the library, creates one object through the export, and in TearDown destroys it
// and frees the module.
class ProtoGasSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        Module = LoadLibrary("ProtoGas.dll");
        ASSERT_NE(Module, nullptr);
        auto create = reinterpret_cast<CreateClassInstanceFn>(GetProcAddress(Module, CreateClassInstanceName));
        Destroy = reinterpret_cast<DestroyClassInstanceFn>(GetProcAddress(Module, DestroyClassInstanceName));
        // A fatal assertion here ends SetUp, but googletest still runs TearDown, which then checks
        // Destroy before using it.
        ASSERT_TRUE(create && Destroy);
        Gas = create();
    }
    void TearDown() override
    {
        // Gas can still be null when create was missing; the library test shows that destroying
        // null is accepted.
        if (Destroy)
            Destroy(Gas);
        FreeLibrary(Module);
    }

    ModuleHandle Module = nullptr;
    DestroyClassInstanceFn Destroy = nullptr;
    ComSerGas* Gas = nullptr;
};

TEST_F(ProtoGasSettings, DefaultsOfANewObject)
{
    // A port of -1 means none is assigned; the baud index 5, reply timeout 1000, retry count 5 and
    // program timeout 8000 are the values every range case falls back to.
    EXPECT_EQ(Gas->GetPort(), -1);
    EXPECT_EQ(Gas->GetBaudIndex(), 5);
    EXPECT_EQ(Gas->GetReplyTimeout(), 1000);
    EXPECT_EQ(Gas->GetRetries(), 5);
    EXPECT_EQ(Gas->GetProgramTimeout(), 8000);
    EXPECT_EQ(Gas->GetBootBaudIndex(), 5);
    EXPECT_EQ(Gas->GetDevice(), nullptr);
    EXPECT_FALSE(Gas->IsPortOpen());
    EXPECT_FALSE(Gas->IsConnected());
    EXPECT_EQ(Gas->GetErrorFlags(), 0);
}

// A setter given a value, and the getter that must then answer the expected value.
struct TRangeCase
{
    const char* Name;
    std::function<void(ComSerGas&, int)> Set;
    std::function<int(ComSerGas&)> Get;
    int Value;
    int Expected;

    // googletest finds this overload by argument lookup, so a failing case is reported by its Name
    // instead of as raw bytes of its function members.
    friend void PrintTo(const TRangeCase& c, std::ostream* os) { *os << c.Name; }
};

// Joining the settings fixture with a parameter gives each case a freshly created object, so one
// case's setting never carries into the next.
class ProtoGasRange : public ProtoGasSettings, public testing::WithParamInterface<TRangeCase>
{
};

// One set followed by one get; when Expected equals the default from DefaultsOfANewObject, the
// value was rejected.
TEST_P(ProtoGasRange, KeepsValuesInRangeAndIgnoresOthers)
{
    GetParam().Set(*Gas, GetParam().Value);
    EXPECT_EQ(GetParam().Get(*Gas), GetParam().Expected);
}

namespace {
// The lambdas wrap each setter and getter to fit the std::function members, discarding whatever
// the setters return.
const auto setReplyTimeout = [](ComSerGas& g, int v) { g.SetReplyTimeout(v); };
const auto getReplyTimeout = [](ComSerGas& g) { return g.GetReplyTimeout(); };
const auto setRetries = [](ComSerGas& g, int v) { g.SetRetries(v); };
const auto getRetries = [](ComSerGas& g) { return g.GetRetries(); };
const auto setBaud = [](ComSerGas& g, int v) { g.SetBaudIndex(v); };
const auto getBaud = [](ComSerGas& g) { return g.GetBaudIndex(); };
const auto setBootBaud = [](ComSerGas& g, int v) { g.SetBootBaudIndex(v); };
const auto getBootBaud = [](ComSerGas& g) { return g.GetBootBaudIndex(); };
const auto setProgramTimeout = [](ComSerGas& g, int v) { g.SetProgramTimeout(v); };
const auto getProgramTimeout = [](ComSerGas& g) { return g.GetProgramTimeout(); };
const auto setPort = [](ComSerGas& g, int v) { g.SetPort(v); };
const auto getPort = [](ComSerGas& g) { return g.GetPort(); };
} // namespace

// The accepted ranges these cases imply are: reply timeout 1 and above, retries 0 to 99, baud
// index 2 to 9, boot baud index rejecting 1 but keeping 7, and program timeout 0 and above; a port
// is never kept while there is no transport. The final lambda names each generated test after its
// case's Name.
INSTANTIATE_TEST_SUITE_P(
    Settings, ProtoGasRange,
    testing::Values(TRangeCase{"ReplyTimeoutZeroIgnored", setReplyTimeout, getReplyTimeout, 0, 1000},
                    TRangeCase{"ReplyTimeoutNegativeIgnored", setReplyTimeout, getReplyTimeout, -5, 1000},
                    TRangeCase{"ReplyTimeoutKept", setReplyTimeout, getReplyTimeout, 1, 1},
                    TRangeCase{"RetriesZeroKept", setRetries, getRetries, 0, 0},
                    TRangeCase{"RetriesMaxKept", setRetries, getRetries, 99, 99},
                    TRangeCase{"RetriesAboveIgnored", setRetries, getRetries, 100, 5},
                    TRangeCase{"RetriesNegativeIgnored", setRetries, getRetries, -1, 5},
                    TRangeCase{"BaudBelowIgnored", setBaud, getBaud, 1, 5},
                    TRangeCase{"BaudAboveIgnored", setBaud, getBaud, 10, 5},
                    TRangeCase{"BaudLowestKept", setBaud, getBaud, 2, 2},
                    TRangeCase{"BaudHighestKept", setBaud, getBaud, 9, 9},
                    TRangeCase{"BootBaudBelowIgnored", setBootBaud, getBootBaud, 1, 5},
                    TRangeCase{"BootBaudKept", setBootBaud, getBootBaud, 7, 7},
                    TRangeCase{"ProgramTimeoutZeroKept", setProgramTimeout, getProgramTimeout, 0, 0},
                    TRangeCase{"ProgramTimeoutNegativeIgnored", setProgramTimeout, getProgramTimeout, -1, 8000},
                    TRangeCase{"PortWithoutTransportIgnored", setPort, getPort, 4, -1}),
    [](const testing::TestParamInfo<TRangeCase>& info) { return std::string(info.param.Name); });

TEST_F(ProtoGasSettings, SpeedSettersAnswerAsTheirRangeSays)
{
    // SetBaudIndex answers -1 on rejection and the stored index on success, here 8.
    EXPECT_EQ(Gas->SetBaudIndex(1), -1);
    EXPECT_EQ(Gas->SetBaudIndex(8), 8);
    EXPECT_EQ(Gas->GetBaudIndex(), 8);
    // SetBootBaudIndex answers a bool instead, and 10 lies above its range while 9 is inside it.
    EXPECT_FALSE(Gas->SetBootBaudIndex(10));
    EXPECT_TRUE(Gas->SetBootBaudIndex(9));
}

TEST_F(ProtoGasSettings, PortOperationsWithoutATransport)
{
    // With no transport, both setting and assigning a port answer -1, and line control and opening
    // fail.
    EXPECT_EQ(Gas->SetPort(3), -1);
    EXPECT_EQ(Gas->AssignPort(3), -1);
    EXPECT_FALSE(Gas->SetDtr(true));
    EXPECT_FALSE(Gas->SetRts(true));
    EXPECT_FALSE(Gas->OpenPort());
    // Closing and the frame-mode switches must be harmless no-ops, leaving the port still at -1.
    Gas->ClosePort();
    Gas->EnableFrameMode();
    Gas->DisableFrameMode();
    EXPECT_EQ(Gas->GetPort(), -1);
}

TEST_F(ProtoGasSettings, CommandsWithoutATransportAnswerEarlyAndSendNothing)
{
    uint8_t identity[EcuIdentitySize] = {1, 2, 3, 4, 5, 6};
    int value = 77;
    int len = 3;
    uint8_t data[8] = {};
    const int values[4] = {1, 2, 3, 4};
    // A failed identify leaves the caller's buffer untouched, so identity[0] keeps its preset 1.
    EXPECT_FALSE(Gas->Identify(identity));
    EXPECT_EQ(identity[0], 1);
    EXPECT_FALSE(Gas->Connect());
    Gas->Disconnect();
    EXPECT_FALSE(Gas->SendCommand(17, data, &len, 8));
    EXPECT_FALSE(Gas->ReadParam(0x200 | 5, &value));
    EXPECT_FALSE(Gas->ReadParamAt(5, &value, 1));
    EXPECT_FALSE(Gas->ReadParamAt2(5, &value, 1, 2));
    EXPECT_FALSE(Gas->ReadBlock(1, data, &len));
    EXPECT_FALSE(Gas->ReadMemory(0x80, 0x3E21, &value));
    // None of the failed reads wrote through its pointer, so value still holds 77.
    EXPECT_EQ(value, 77);
    // Writes are acknowledged off-line, so that a configuration can be edited without an ECU.
    EXPECT_TRUE(Gas->SendCommand5(7, -1));
    EXPECT_TRUE(Gas->WriteParam(5, 1));
    EXPECT_TRUE(Gas->WriteParamAt(5, 1, 1));
    EXPECT_TRUE(Gas->WriteParamAt2(5, 1, 1, 1));
    EXPECT_TRUE(Gas->WriteParamArray(0x4200 | 5, values));
    EXPECT_TRUE(Gas->WriteParamArrayAt(0x4000 | 5, values, 1));
    EXPECT_TRUE(Gas->WriteMemory(0, 0x100, 1));
    EXPECT_TRUE(Gas->SetBaudDivisor(52));
    // Unlike the other writes, changing the ECU baud rate is not acknowledged off-line.
    EXPECT_FALSE(Gas->SetEcuBaud(9600));
    EXPECT_EQ(Gas->GetParamSize(5, 3), 0);
    // Neither the failed reads nor the acknowledged writes set any error flag or mark the object
    // as connected.
    EXPECT_EQ(Gas->GetErrorFlags(), 0);
    EXPECT_FALSE(Gas->IsConnected());
}

TEST_F(ProtoGasSettings, SearchAndFirmwareWithoutAnInterface)
{
    uint8_t identity[EcuIdentitySize] = {};
    EXPECT_FALSE(Gas->FindInterface(identity));
    EXPECT_FALSE(Gas->FindEcu(identity));
    EXPECT_FALSE(Gas->FindEcuOrBootLoader());
    EXPECT_FALSE(Gas->IdentifyAndConnect());
    EXPECT_FALSE(Gas->WaitParamReady(2, 100));
    EXPECT_EQ(Gas->GetPort(), -1);

    // A block whose first member is 0, a null buffer and a path that does not exist all give the
    // same answer of -4.
    const FirmwareBlock empty{0};
    EXPECT_EQ(Gas->ProgramBufferSrec(&empty, 2, 0, true), -4);
    EXPECT_EQ(Gas->ProgramBufferHex(nullptr, 2, 0, true), -4);
    EXPECT_EQ(Gas->ProgramFileSrec("/nonexistent/firmware.s19", 2, 0, true), -4);
    EXPECT_FALSE(Gas->CheckBootLoader(2));
}
