// The ECU identity against the simulated ECU: the family rule and the sub-code, the off-line
// identity, the customer code writes, the restart command and the error-state poll.
#include "ParamFixture.h"

#include "WindowMessage.h"

#include <QCoreApplication>

#include <cstring>
#include <functional>

namespace {

// How the simulated ECU handles the sub-code read in one case: it answers it, it has no parameters
// at all because the model's list is cleared, or its line drops after the first exchange.
enum class TSubCode
{
    Answered,
    Unsupported,
    LineDead
};

// One identity row: the type byte goes second in the simulated identity, and the row gives the
// sub-code behaviour, the SecondFamily the read must derive and the CustomerSubCode it must leave
// (0x0203 when read, 0x10000 for the second-family rows and the unsupported one, 0 when the line
// drops).
struct TIdentityCase
{
    const char* Name;
    uint8_t EcuType;
    TSubCode SubCode;
    uint8_t SecondFamily;
    int32_t CustomerSubCode;
};

// True when any traced frame carries 51 as its second byte, the id the sub-code is stored under on
// the simulator; frames of one byte or less are skipped so f[1] is never read past the end.
bool ReadsSubCode(const std::vector<std::vector<uint8_t>>& trace)
{
    return std::any_of(trace.begin(), trace.end(), [](const auto& f) { return f.size() > 1 && f[1] == 51; });
}

} // namespace

class EcuIdentityRead : public TParamFixture, public testing::WithParamInterface<TIdentityCase>
{
};

TEST_P(EcuIdentityRead, DerivesFamilyAndSubCodeFromTheType)
{
    const TIdentityCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // With no retries, the one dropped line of the LineDead row ends the sub-code read at once,
    // which leaves CustomerSubCode at 0 in that row.
    Gas()->SetRetries(0);
    // Customer code 0x21, the row's type, then 0x07 and 0x03, which the checks below expect back
    // as FirmwareMinor and FirmwareMajor.
    Sim.SetIdentity({0x21, c.EcuType, 0x07, 0x03, 0x00, 0x00});
    // Element 0 of parameter 51 holds the sub-code a first-family read should return, 0x0203.
    Sim.SetParam(51, 0, 0x0203);
    if (c.SubCode == TSubCode::Unsupported)
        Sim.Edit([](TEcuModel& ecu) { ecu.Params.Clear(); });
    if (c.SubCode == TSubCode::LineDead)
        Sim.DropLineAfter(1);
    // Starts SecondFamily at the opposite of the expected value (0 when 1 is expected, 1 when 0
    // is), so a read that failed to derive it cannot pass.
    Dati->SecondFamily = 1 - c.SecondFamily;

    // The read reports success in every row, including the one whose line drops during the
    // sub-code read.
    EXPECT_TRUE(Dati->ReadEcuIdentity());
    EXPECT_EQ(Dati->CustomerCode, 0x21);
    EXPECT_EQ(Dati->EcuType, c.EcuType);
    EXPECT_EQ(Dati->FirmwareMinor, 0x07);
    EXPECT_EQ(Dati->FirmwareMajor, 0x03);
    EXPECT_EQ(Dati->SecondFamily, c.SecondFamily);
    EXPECT_EQ(Dati->CustomerSubCode, c.CustomerSubCode);
    // Only first-family types (SecondFamily 0) ask for parameter 51; for types 20, 23, 71 and 72
    // no frame carries it.
    EXPECT_EQ(ReadsSubCode(Sim.Trace()), c.SecondFamily == 0);
}

// Types 20, 23, 71 and 72 are expected in the second family, 50 and 21 in the first; each test is
// named by the row's Name.
INSTANTIATE_TEST_SUITE_P(
    Types, EcuIdentityRead,
    testing::Values(TIdentityCase{"Type20", 20, TSubCode::Answered, 1, 0x10000},
                    TIdentityCase{"Type23", 23, TSubCode::Answered, 1, 0x10000},
                    TIdentityCase{"Type71", 71, TSubCode::Answered, 1, 0x10000},
                    TIdentityCase{"Type72", 72, TSubCode::Answered, 1, 0x10000},
                    TIdentityCase{"Type50", 50, TSubCode::Answered, 0, 0x0203},
                    TIdentityCase{"Type21", 21, TSubCode::Answered, 0, 0x0203},
                    TIdentityCase{"Type50SubCodeUnsupported", 50, TSubCode::Unsupported, 0, 0x10000},
                    TIdentityCase{"Type50SubCodeReadFails", 50, TSubCode::LineDead, 0, 0}),
    [](const testing::TestParamInfo<TIdentityCase>& info) { return info.param.Name; });

class EcuIdentityCodes : public TParamFixture
{
};

// The line stays silent for the identify, so the read fails, yet SecondFamily is still derived
// from the type 72 already held, as in the type-72 row above.
TEST_F(EcuIdentityCodes, FailedIdentifyStillDerivesTheFamilyFromWhatItHolds)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Gas()->SetRetries(0);
    Dati->EcuType = 72;
    Sim.InjectSilence(1);
    EXPECT_FALSE(Dati->ReadEcuIdentity());
    EXPECT_EQ(Dati->EcuType, 72);
    EXPECT_EQ(Dati->SecondFamily, 1);
}

// No session is opened, so nothing may reach the line; GasMinutes and ServiceRecord[24] start
// non-zero so their clearing shows.
TEST_F(EcuIdentityCodes, OffLineIdentityTakesTheVariantsCodesAndClearsTheCounters)
{
    Dati->ServiceRecord[24] = 9;
    Dati->GasMinutes = 5;
    // Type 23 lands in the second family off line too, matching the on-line rule.
    Dati->SetOfflineIdentity(23);

    EXPECT_EQ(Dati->CustomerCode, 18); // the demo variant's
    EXPECT_EQ(Dati->CustomerSubCode, 0);
    EXPECT_EQ(Dati->EcuType, 23);
    EXPECT_EQ(Dati->FirmwareMinor, 0);
    EXPECT_EQ(Dati->FirmwareMajor, 0);
    EXPECT_EQ(Dati->SecondFamily, 1);
    EXPECT_EQ(Dati->GasMinutes, 0);
    EXPECT_EQ(Dati->Param88, 1080); // 21600 minutes in units of 20
    EXPECT_EQ(Dati->ServiceRecord[24], 0);
    EXPECT_TRUE(Sim.Trace().empty());
}

// The TStreamDati is released before the resource library is freed and started again only after
// the other variant is bound, so the new one reads that variant's codes.
TEST_F(EcuIdentityCodes, OffLineIdentityInAVariantWithASubCode)
{
    Dati.reset();
    FreeResourceLibrary();
    BindVariant("TestResourcesIni.dll");
    Dati = Start();
    Dati->SetOfflineIdentity(50);
    EXPECT_EQ(Dati->CustomerCode, 40);
    // This variant gives customer code 40 and sub-code 0x0102 off line, and type 50 stays in the
    // first family.
    EXPECT_EQ(Dati->CustomerSubCode, 0x0102);
    EXPECT_EQ(Dati->SecondFamily, 0);
}

namespace {
// The feature of bit 0x4000 ("VRN-ECU50" in the demo variant's code table) for one test.
int WithEcu50Feature(const char* code)
{
    // Returns 1 only for that exact code string and 0 for any other.
    return std::strcmp(code, "VRN-ECU50") == 0 ? 1 : 0;
}
} // namespace

TEST_F(EcuIdentityCodes, OffLineIdentityOfTheEcu50VariantIsType50)
{
    // The shared function table's GetPersData is swapped only around the single call and put back
    // before any check, so later tests see the real lookup.
    const GetPersDataFn real = ResourceFunctionTable.GetPersData;
    ResourceFunctionTable.GetPersData = WithEcu50Feature;
    Dati->SetOfflineIdentity(23);
    ResourceFunctionTable.GetPersData = real;
    // Asked for type 23, the off-line identity becomes type 50 in the first family because the
    // feature reports 1.
    EXPECT_EQ(Dati->EcuType, 50);
    EXPECT_EQ(Dati->SecondFamily, 0);
}

// With a session open, the cleared counters are written to the ECU: parameter 88 goes from 7 to
// 1080 and parameter 59 from 7 to 0.
TEST_F(EcuIdentityCodes, OffLineIdentityWithASessionWritesTheCountersThrough)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetParam(88, 0, 7);
    Sim.SetParam(59, 0, 7);
    Dati->SetOfflineIdentity(50);
    EXPECT_EQ(Sim.Param(88), 1080);
    EXPECT_EQ(Sim.Param(59), 0);
    std::vector<uint8_t> ids;
    // Keeps the parameter id, the second byte of each frame, to check the order of the writes.
    for (const auto& frame : Sim.Trace())
        ids.push_back(frame[1]);
    // The counters in order, then the official mark that the first change clears.
    EXPECT_EQ(ids, (std::vector<uint8_t>{85, 59, 60, 78, 181, 182, 88, 53}));
}

// Codes 5 and 6 start in the cache, so the acknowledged writes show up as 0x44 and 0x1234; the
// sub-code travels low byte first, 0x34 then 0x12.
TEST_F(EcuIdentityCodes, CustomerCodesAreCachedOnlyWhenAcknowledged)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->CustomerCode = 5;
    Dati->CustomerSubCode = 6;

    EXPECT_TRUE(Dati->WriteCustomerCode(0x44));
    EXPECT_TRUE(Dati->WriteCustomerSubCode(0x1234));
    EXPECT_EQ(Sim.Trace(),
              (std::vector<TBytes>{WithChecksum({0x11, 64, 0x44}), WithChecksum({0x12, 51, 0x34, 0x12})}));
    EXPECT_EQ(Dati->CustomerCode, 0x44);
    EXPECT_EQ(Dati->CustomerSubCode, 0x1234);

    // The next two writes are refused; the cache keeps the acknowledged codes and nothing is
    // marked modified.
    Sim.InjectReject(0x10, 2);
    EXPECT_FALSE(Dati->WriteCustomerCode(0x55));
    EXPECT_FALSE(Dati->WriteCustomerSubCode(0x5678));
    EXPECT_EQ(Dati->CustomerCode, 0x44);
    EXPECT_EQ(Dati->CustomerSubCode, 0x1234);
    EXPECT_FALSE(Dati->IsModified());
}

// No session was opened, so the restart reports failure and sends no frame.
TEST_F(EcuIdentityCodes, RestartWithoutSessionDoesNothing)
{
    EXPECT_FALSE(Dati->ApplySettingsAndRestart());
    EXPECT_TRUE(Sim.Trace().empty());
}

TEST_F(EcuIdentityCodes, RestartSendsCommand18AndReconnectsWhenTheEcuIsReady)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_TRUE(Dati->ApplySettingsAndRestart());
    const auto trace = Sim.Trace();
    // Asserted first so that a short trace stops the test before the indexing below.
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[0], WithChecksum({0x01, 18, 0x00}));
    EXPECT_EQ(trace[1], WithChecksum({0x00, 0x01}));       // the session the restart ended
    EXPECT_EQ(trace[2], WithChecksum({0x01, 0x00, 0xA5})); // and a new one
    EXPECT_TRUE(Sim.SessionOpen());
    // After the reconnect the cache's timer runs again.
    EXPECT_TRUE(Dati->TimerIO->isActive());
}

TEST_F(EcuIdentityCodes, RestartReportsARefusedCommand)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The restart command is refused once; the call reports failure, but the session is open again
    // afterwards.
    Sim.InjectReject(0x10, 1);
    EXPECT_FALSE(Dati->ApplySettingsAndRestart());
    EXPECT_TRUE(Sim.SessionOpen()); // the reconnect still ran
}

TEST_F(EcuIdentityCodes, RestartReportsAnEcuThatNeverComesBackReady)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Parameter 2 is held at 0, so the ECU never reports ready and the poll keeps sleeping on the
    // fake clock until it gives up.
    Sim.SetParam(2, 0, 0);
    EXPECT_FALSE(Dati->ApplySettingsAndRestart());
    EXPECT_GE(Clock.Sleeps().size(), 60u); // 30 s of ready polls, on the fake clock
}

class EcuErrorPoll : public TParamFixture
{
protected:
    // Loads the five words into elements 0 to 4 of parameter 29, so words needs at least five
    // entries; the sink is cleared first and posted messages are delivered before the statuses are
    // returned, so each call reports only its own poll.
    std::vector<std::pair<int, int>> Poll(std::vector<int> words)
    {
        for (int i = 0; i < 5; ++i)
            Sim.SetParam(29, i, words[i]);
        Sink.Clear();
        Dati->PollErrorState();
        Sink.DeliverPosted();
        return Sink.Statuses();
    }
};

TEST_F(EcuErrorPoll, ReportsOnlyChangesOfTheErrorState)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    using TStatuses = std::vector<std::pair<int, int>>;
    // Each call shows the status only when the error state changes: nothing at all zero, 1 when
    // word 2 becomes 4, nothing when word 1 also changes while still in error, 0 when all clear,
    // then nothing again.
    EXPECT_EQ(Poll({0, 0, 0, 0, 0}), TStatuses{});
    EXPECT_EQ(Poll({0, 0, 4, 0, 0}), (TStatuses{{esErrorState, 1}}));
    EXPECT_EQ(Poll({0, 1, 4, 0, 0}), TStatuses{});
    EXPECT_EQ(Poll({0, 0, 0, 0, 0}), (TStatuses{{esErrorState, 0}}));
    EXPECT_EQ(Poll({0, 0, 0, 0, 0}), TStatuses{});
    // The cache's error words follow the last poll.
    EXPECT_EQ(Dati->ErrorWords[2], 0);
}

TEST_F(EcuErrorPoll, SecondFamilyReadsItsOwnParameter)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The second family reads parameter 57 instead of 29, as the first traced frame shows; element
    // 4 set to 1 is enough for error state 1.
    UseSecondFamily();
    Sim.SetParam(57, 4, 1);
    Dati->PollErrorState();
    Sink.DeliverPosted();
    EXPECT_EQ(Sim.Trace().front(), WithChecksum({0x28, 57}));
    EXPECT_EQ(Sink.Statuses(), (std::vector<std::pair<int, int>>{{esErrorState, 1}}));
}

TEST_F(EcuErrorPoll, CommunicationErrorTriesToConnectAndReportsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // With no retries the silent poll fails at once; exactly two frames go out, the failed read
    // and then a connect frame, and no status is posted.
    Gas()->SetRetries(0);
    Sim.InjectSilence(1);
    Dati->PollErrorState();
    Sink.DeliverPosted();
    EXPECT_TRUE(Sink.Statuses().empty());
    ASSERT_EQ(Sim.Trace().size(), 2u);
    EXPECT_EQ(Sim.Trace()[1], WithChecksum({0x01, 0x00, 0xA5}));
}

TEST_F(EcuErrorPoll, WithoutSessionNothingIsRead)
{
    // No session was opened, so the poll sends nothing.
    Dati->PollErrorState();
    EXPECT_TRUE(Sim.Trace().empty());
}
