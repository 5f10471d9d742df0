// The session's read of the ECU level straight from the ECU: what the ECU reports now, whatever
// memory holds, and 0 when the read fails or no session is open.
#include "ParamFixture.h"

#include "EcuSession.h"

namespace {
constexpr uint8_t EcuLevelId = 21;
} // namespace

class EcuSessionLevel : public TParamFixture
{
};

TEST_F(EcuSessionLevel, ReadsTheLevelTheEcuReportsNow)
{
    TEcuSession session(*Dati);
    EXPECT_EQ(session.ReadEcuLevel(), 0); // no session yet

    ASSERT_NO_FATAL_FAILURE(Connect());
    Sim.SetParam(EcuLevelId, 0, 3);
    Dati->EcuLevel = 1;
    EXPECT_EQ(session.ReadEcuLevel(), 3);
    EXPECT_EQ(Sim.Trace(), (std::vector<TBytes>{WithChecksum({fgReadParam << 3, EcuLevelId})}));
    EXPECT_EQ(Dati->EcuLevel, 1); // memory is left alone

    Sim.InjectReject(0x10, 1);
    EXPECT_EQ(session.ReadEcuLevel(), 0);
}
