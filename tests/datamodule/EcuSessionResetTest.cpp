// The reset from the PC in the ECU session, against the simulated ECU: the ECU's flags are read
// and written back with the reset bit set, the other bits kept; a read or a write the ECU refuses
// leaves its flags alone. Off line the variant's defaults follow the configuration in memory.
#include "ParamFixture.h"

#include "EcuReply.h"
#include "EcuSession.h"

namespace {

using TResetRequest = TEcuSession::TResetRequest;

constexpr uint8_t FlagsParam = 1;
constexpr int OtherFlags = 0x94;
constexpr unsigned FuelOption = 1;
constexpr unsigned GroupOption = 18;

struct TRequestCase
{
    const char* Name;
    bool Connected;
    std::function<void(TEcuSimulator&)> Arrange;
    TResetRequest Result;
    int FlagsAfter;
    bool Written;
};

const TRequestCase RequestCases[] = {
    {"SetsTheResetBitKeepingTheOthers", true, [](TEcuSimulator&) {}, TResetRequest::Requested, OtherFlags | 1, true},
    {"ReadRefusedWritesNothing", true, [](TEcuSimulator& sim) { sim.InjectReject(ErrorDetailUnsupported, 1); },
     TResetRequest::ReadFailed, OtherFlags, false},
    {"WriteRefused", true,
     [](TEcuSimulator& sim) {
         sim.DelayFaults(1);
         sim.InjectReject(ErrorDetailUnsupported, 1);
     },
     TResetRequest::WriteRefused, OtherFlags, true},
    {"WithoutSessionSendsNothing", false, [](TEcuSimulator&) {}, TResetRequest::NotConnected, OtherFlags, false},
};

class ResetRequest : public TParamFixture, public testing::WithParamInterface<TRequestCase>
{
protected:
    // Whether a write of the flags went over the line.
    bool FlagsWritten() const
    {
        for (const std::vector<uint8_t>& frame : Sim.Trace())
            if (frame.size() > 1 && frame[0] >> 3 == fgWriteParam && frame[1] == FlagsParam)
                return true;
        return false;
    }
};

} // namespace

TEST_P(ResetRequest, PutsTheEcuIntoItsResetStateOnlyFromItsOwnFlags)
{
    const TRequestCase& c = GetParam();
    Sim.SetParam(FlagsParam, 0, OtherFlags);
    if (c.Connected) {
        ASSERT_NO_FATAL_FAILURE(Connect());
    }
    c.Arrange(Sim);
    TEcuSession session(*Dati);

    EXPECT_EQ(session.RequestReset(), c.Result);
    Sim.ClearFaults();
    EXPECT_EQ(Sim.Param(FlagsParam), c.FlagsAfter);
    EXPECT_EQ(FlagsWritten(), c.Written);
    if (!c.Connected) {
        EXPECT_TRUE(Sim.Trace().empty());
    }
    EXPECT_EQ(Gas()->IsConnected(), c.Connected); // a refusal keeps the session
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetRequest, testing::ValuesIn(RequestCases),
                         [](const testing::TestParamInfo<TRequestCase>& info) { return std::string(info.param.Name); });

class ResetOffline : public TParamFixture, public testing::WithParamInterface<std::pair<bool, bool>>
{
};

// The built-in configuration for the off-line ECU type, chosen by the fuel and the group mode that
// the configuration in memory has.
TEST_P(ResetOffline, LoadsTheDefaultsForTheFuelAndGroupModeInMemory)
{
    const auto [cng, fullGroup] = GetParam();
    Dati->SetOptionFlag(FuelOption, cng);
    Dati->SetOptionFlag(GroupOption, fullGroup);
    TEcuSession session(*Dati);

    session.ResetOffline();

    const std::string expected = std::string(cng ? "CNG" : "LPG") + (fullGroup ? " full group" : " sequential") +
                                 ", injector 12";
    EXPECT_EQ(std::string(Dati->DescrizAuto), expected);
    EXPECT_EQ(Dati->EcuType, TEcuSession::OfflineEcuType);
    EXPECT_EQ(Dati->FirmwareMajor, 0);
    EXPECT_TRUE(Sim.Trace().empty());
}

INSTANTIATE_TEST_SUITE_P(FuelAndGroup, ResetOffline,
                         testing::Values(std::pair{false, false}, std::pair{true, false}, std::pair{true, true}),
                         [](const testing::TestParamInfo<std::pair<bool, bool>>& info) {
                             return std::string(info.param.first ? "Cng" : "Lpg") +
                                    (info.param.second ? "FullGroup" : "Sequential");
                         });
