// The simulated ECU's boot loader over the real pseudo-terminal: how the application restarts
// into it, the speed it listens at after a divisor, and its answers to start and record frames.
#include "EcuSimFixture.h"

#include <functional>

namespace {

// Writing 0xFF to this parameter restarts the application into the boot loader, while other values
// such as 0x05 leave it running (see EntryWriteRestartsTheApplicationIntoIt).
constexpr uint8_t EntryParam = 2;
// Boot-loader frames get a two-byte answer instead of a checksummed reply: Accepted for a taken
// frame and Refused for a rejected one.
const TBytes Accepted{0xA7, 0xA7};
const TBytes Refused{0xE0, 0xE0};
// Until this frame has been accepted, every record is answered with Refused (see
// TakesRecordsOnlyAfterTheStartAndKeepsTheirData).
const TBytes StartFrame{0x93, 0x93};
const TBytes BootIdentity{0x12, 0x03, 0x01, 0x84, 0x37, 0x00};
// Three data bytes at 0x9000, and the same with its checksum damaged.
const TBytes Record{'S', '1', 0x06, 0x90, 0x00, 0x5A, 0xA5, 0x0F, 0x5B};
// Only the last byte differs from Record. The S-record checksum is the ones' complement of the low
// byte of count, address and data: 0x06+0x90+0x00+0x5A+0xA5+0x0F = 0x1A4, low byte 0xA4,
// complement 0x5B. So 0x5C fails and the record is refused and not kept.
const TBytes DamagedRecord{'S', '1', 0x06, 0x90, 0x00, 0x5A, 0xA5, 0x0F, 0x5C};
// Silence is what is tested where this is used: a short real wait.
constexpr int SilenceMs = 80;

// Each test starts in the application with the boot loader's identity already set. Tests reach the
// boot loader either through Enter, over the line, or by editing the model directly.
class BootLoader : public TEcuSimFixture
{
protected:
    void SetUp() override
    {
        TEcuSimFixture::SetUp();
        // The identity is set before any test enters, so Identify answered from inside the boot
        // loader returns BootIdentity rather than the application's identity.
        Sim.Edit([](TEcuModel& ecu) { ecu.BootLoader.Identity = BootIdentity; });
    }

    // Enters over the line, the way a host would: open a session, write 0xFF to EntryParam with a
    // byte write, and expect an empty OK before checking that the simulator switched.
    void Enter()
    {
        ASSERT_NO_FATAL_FAILURE(OpenSession());
        ASSERT_EQ(Request({0x11, EntryParam, 0xFF}).Reply, WithChecksum({ReplyOk, 0}));
        ASSERT_TRUE(Sim.InBootLoader());
    }

    // A boot-loader frame that is answered with two bytes.
    TBytes Send(const TBytes& frame)
    {
        // Boot-loader frames go out as given, without WithChecksum, because they carry their own
        // format. Passing false means no checksummed reply is awaited, so exactly two answer bytes
        // are read after the echo.
        const auto exchange = Client->Transact(frame, false);
        EXPECT_EQ(exchange.Echo, frame);
        return Client->Read(2);
    }

    // Assigning the unique_ptr destroys the old client before the line is used again at the new
    // speed. This is how the host follows a divisor change.
    void Reopen(speed_t speed)
    {
        Client = std::make_unique<TRawSerialClient>(Sim.SlavePath(), speed);
        ASSERT_TRUE(Client->IsOpen());
    }

    TBootLoader Loader() const
    {
        TBootLoader copy;
        // Edit is not const, so the const method casts. The copy is only filled if Edit runs the
        // callable before it returns. Tests therefore compare a snapshot, not live state.
        const_cast<TEcuSimulator&>(Sim).Edit([&](TEcuModel& ecu) { copy = ecu.BootLoader; });
        return copy;
    }
};

TEST_F(BootLoader, EntryWriteRestartsTheApplicationIntoIt)
{
    // Another value, or no session, leaves the application running.
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // A value other than 0xFF is acknowledged like any ordinary write, yet the application stays
    // running.
    EXPECT_EQ(Request({0x11, EntryParam, 0x05}).Reply, WithChecksum({ReplyOk, 0}));
    EXPECT_FALSE(Sim.InBootLoader());
    Enter();
    // Entering ends the session, but the boot loader still answers Identify without one, with the
    // six BootIdentity bytes.
    EXPECT_FALSE(Sim.SessionOpen());
    EXPECT_EQ(Request({0x00, EcuCmdIdentify}).Reply, WithChecksum({ReplyOk, 6, 0x12, 0x03, 0x01, 0x84, 0x37, 0x00}));
    // Parameters are the application's: the boot loader knows none.
    EXPECT_EQ(Request({0x08, 0x40}).Reply, WithChecksum({ReplyError, 0x40, 0x10}));
}

TEST_F(BootLoader, SixteenBitEntryWriteWorksToo)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // The word write (0xFF, 0xFF) enters just as the byte write with 0xFF does.
    EXPECT_EQ(Request({0x12, EntryParam, 0xFF, 0xFF}).Reply, WithChecksum({ReplyOk, 0}));
    EXPECT_TRUE(Sim.InBootLoader());
}

TEST_F(BootLoader, EntryWithoutASessionIsRefused)
{
    EXPECT_EQ(Request({0x11, EntryParam, 0xFF}).Reply, WithChecksum({ReplyError, EntryParam, 0x00}));
    EXPECT_FALSE(Sim.InBootLoader());
}

// Setup edits the boot-loader state before the request is sent. An empty Reply means the
// expectation is an empty read, since an empty body is not passed through WithChecksum.
struct TCommandCase
{
    const char* Name;
    std::function<void(TBootLoader&)> Setup;
    TBytes Request;
    TBytes Reply; // empty: none
    // PrintTo makes gtest show the case name instead of dumping the std::function member.
    friend void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.Name; }
};

class BootLoaderCommand : public BootLoader, public testing::WithParamInterface<TCommandCase>
{
};

TEST_P(BootLoaderCommand, AnswersAsSet)
{
    // The model is switched straight into the boot loader, so no session is opened and no entry
    // write shows in the trace. Setup then runs in its own Edit, after the switch.
    Sim.Edit([](TEcuModel& ecu) { ecu.EnterBootLoader(); });
    Sim.Edit([&](TEcuModel& ecu) { GetParam().Setup(ecu.BootLoader); });
    const TBytes reply = Client->Transact(WithChecksum(GetParam().Request), true).Reply;
    EXPECT_EQ(reply, GetParam().Reply.empty() ? TBytes{} : WithChecksum(GetParam().Reply));
}

// No-op setup for cases that test the boot loader's starting state: status 0 and state EcuReady.
const auto Unchanged = [](TBootLoader&) {};

// Name doubles as the gtest parameter name, so each must be a unique identifier. Divisor 27 is
// refused here, while 26 is accepted in AfterADivisorItListensOnlyAtTheNewSpeed.
INSTANTIATE_TEST_SUITE_P(
    Commands, BootLoaderCommand,
    testing::Values(TCommandCase{"StatusZero", Unchanged, {0x00, EcuCmdBootStatus}, {ReplyOk, 1, 0x00}},
                    TCommandCase{"StatusSet", [](TBootLoader& b) { b.Status = 0xFE; }, {0x00, EcuCmdBootStatus},
                                 {ReplyOk, 1, 0xFE}},
                    TCommandCase{"StateReady", Unchanged, {0x00, EcuCmdBootState}, {ReplyOk, 1, EcuReady}},
                    TCommandCase{"StateBusy", [](TBootLoader& b) { b.State = BootStateBusy; }, {0x00, EcuCmdBootState},
                                 {ReplyOk, 1, BootStateBusy}},
                    TCommandCase{"Command11", Unchanged, {0x00, 11}, {ReplyOk, 0}},
                    TCommandCase{"UnknownDivisor", Unchanged, {0x02, EcuCmdBootDivisor, 0x00, 27},
                                 {ReplyError, EcuCmdBootDivisor, 0x00}},
                    TCommandCase{"UnknownCommand", Unchanged, {0x00, 0x21}, {ReplyError, 0x21, 0x10}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BootLoader, SilentStatusGetsNoAnswer)
{
    Sim.Edit([](TEcuModel& ecu) {
        ecu.EnterBootLoader();
        // With StatusSilent set, Transact waits for a reply, but none comes, so the reply is
        // empty.
        ecu.BootLoader.StatusSilent = true;
    });
    EXPECT_TRUE(Client->Transact(WithChecksum({0x00, EcuCmdBootStatus}), true).Reply.empty());
}

TEST_F(BootLoader, AfterADivisorItListensOnlyAtTheNewSpeed)
{
    Enter();
    // The OK to the divisor still goes out at the old speed. Only frames after it have to use the
    // new one.
    EXPECT_EQ(Request({0x02, EcuCmdBootDivisor, 0x00, 26}).Reply, WithChecksum({ReplyOk, 0}));
    // Still at 9600 baud: traced and echoed, not understood.
    const TBytes status = WithChecksum({0x00, EcuCmdBootStatus});
    // At 9600 baud the frame is echoed and traced but never answered. The SilenceMs read shows
    // that no reply came.
    const auto unheard = Client->Transact(status, false);
    EXPECT_EQ(unheard.Echo, status);
    EXPECT_TRUE(Client->Read(1, SilenceMs).empty());

    Reopen(B19200);
    EXPECT_EQ(Client->Transact(status).Reply, WithChecksum({ReplyOk, 1, 0x00}));
    // TraceBauds records the speed of each traced frame. Here divisor 26 moved the line from 9600
    // to 19200, and the earlier frame stays at 9600.
    EXPECT_EQ(Sim.TraceBauds().back(), 19200);
    EXPECT_EQ(*(Sim.TraceBauds().end() - 2), 9600);
    EXPECT_EQ(Loader().Divisors, (std::vector<int>{26}));

    // Ending the session sends it back to its starting speed.
    EXPECT_EQ(Client->Transact(WithChecksum({0x00, EcuCmdDisconnect})).Reply, WithChecksum({ReplyOk, 0}));
    Reopen(B9600);
    EXPECT_EQ(Client->Transact(status).Reply, WithChecksum({ReplyOk, 1, 0x00}));
}

// The boot loader keeps accepted records in order, including the S9 end record, and files their
// data bytes by address. Address bytes 0x90 0x00 give 0x9000, 0x9001 and 0x9002 for 0x5A, 0xA5 and
// 0x0F. Refused records, whether sent before the start or damaged, are neither kept nor written to
// the image.
TEST_F(BootLoader, TakesRecordsOnlyAfterTheStartAndKeepsTheirData)
{
    Enter();
    EXPECT_EQ(Send(Record), Refused);
    EXPECT_EQ(Send(StartFrame), Accepted);
    EXPECT_EQ(Send(DamagedRecord), Refused);
    EXPECT_EQ(Send(Record), Accepted);
    EXPECT_EQ(Send({'S', '9', 0x03, 0xFF, 0xFF, 0xFE}), Accepted);
    const TBootLoader loader = Loader();
    EXPECT_EQ(loader.Records, (std::vector<TBytes>{Record, {'S', '9', 0x03, 0xFF, 0xFF, 0xFE}}));
    EXPECT_EQ(loader.Image, (std::map<uint32_t, uint8_t>{{0x9000, 0x5A}, {0x9001, 0xA5}, {0x9002, 0x0F}}));
    // The trace holds boot-loader frames raw, exactly as received.
    EXPECT_EQ(Sim.Trace().back(), (TBytes{'S', '9', 0x03, 0xFF, 0xFF, 0xFE}));
}

TEST_F(BootLoader, AnEndRecordStartsTheNewFirmwareAsItShips)
{
    constexpr uint8_t CounterParam = 59;
    // This S9 checksum works out as 0x03+0x90+0x00 = 0x93, whose complement is 0x6C.
    const TBytes endFrame{'S', '9', 0x03, 0x90, 0x00, 0x6C};
    Sim.SetIdentity({0x12, 55, 0x07, 0x04});
    Sim.DefineParam({.Id = CounterParam, .ElementSize = 2, .Raw = {1234}});
    // NewFirmware runs on the freshly started model, so the third identity byte changing to 0x08
    // shows that the end record applied the test's firmware.
    Sim.Edit([](TEcuModel& ecu) { ecu.NewFirmware = [](TEcuModel& fresh) { fresh.Identity[2] = 0x08; }; });
    Enter();
    EXPECT_EQ(Send(StartFrame), Accepted);
    EXPECT_EQ(Send(Record), Accepted);
    EXPECT_TRUE(Sim.InBootLoader());
    EXPECT_EQ(Send(endFrame), Accepted);
    EXPECT_FALSE(Sim.InBootLoader());
    // No customer code, the parameters at their defaults, and what the test's firmware changed.
    EXPECT_EQ(Request({0x00, EcuCmdIdentify}).Reply, WithChecksum({ReplyOk, 4, 253, 55, 0x08, 0x04}));
    // The new firmware brings the counter parameter back to 0, its default, dropping the 1234
    // defined before the update.
    EXPECT_EQ(Sim.Param(CounterParam), 0);
    EXPECT_FALSE(Sim.SessionOpen());
    // The customer code written back is the identity's first byte again.
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    // Writing 0x12 to parameter 0x40 restores the identity's first byte, which the update had left
    // at 253.
    EXPECT_EQ(Request({0x11, 0x40, 0x12}).Reply, WithChecksum({ReplyOk, 0}));
    EXPECT_EQ(Request({0x00, EcuCmdIdentify}).Reply, WithChecksum({ReplyOk, 4, 0x12, 55, 0x08, 0x04}));
}

// Flags set between frames take effect on the next frame. A refused start can be retried once
// StartRefused is cleared. With RefuseRecord(1, 2), the next two records are refused and the third
// is accepted.
TEST_F(BootLoader, RefusesTheStartOrARecordAsSet)
{
    Enter();
    Sim.Edit([](TEcuModel& ecu) { ecu.BootLoader.StartRefused = true; });
    EXPECT_EQ(Send(StartFrame), Refused);
    Sim.Edit([](TEcuModel& ecu) {
        ecu.BootLoader.StartRefused = false;
        ecu.BootLoader.RefuseRecord(1, 2);
    });
    EXPECT_EQ(Send(StartFrame), Accepted);
    EXPECT_EQ(Send(Record), Refused);
    EXPECT_EQ(Send(Record), Refused);
    EXPECT_EQ(Send(Record), Accepted);
}

// In the application, boot-loader frames are echoed and traced but get no answer of any kind.
TEST_F(BootLoader, ApplicationIgnoresBootLoaderFrames)
{
    ASSERT_NO_FATAL_FAILURE(OpenSession());
    EXPECT_EQ(Client->Transact(StartFrame, false).Echo, StartFrame);
    EXPECT_EQ(Client->Transact(Record, false).Echo, Record);
    EXPECT_TRUE(Client->Read(1, SilenceMs).empty());
    EXPECT_EQ(Sim.Trace().back(), Record);
}

} // namespace
