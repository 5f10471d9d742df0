// Values the ECU keeps for itself (operating times, service record) travel back only to the ECU
// they came from: a configuration written from a cache that did not read them leaves the ECU's own.
#include "ParamFixture.h"

namespace {

constexpr int All = TStreamDati::AllGroups;
constexpr int OnEcu = 100;
constexpr int32_t Cached = 7;

struct TOwnedCase
{
    const char* Name;
    uint8_t Param;
    int Element;
    int32_t* (*Field)(TStreamDati&);
};

template <int32_t TStreamDati::*Member>
int32_t* Scalar(TStreamDati& d)
{
    return &(d.*Member);
}

int32_t* ServiceFlags(TStreamDati& d) { return &d.ServiceRecord[0]; }
int32_t* ServiceText(TStreamDati& d) { return &d.ServiceRecord[24]; }

} // namespace

class EcuOwnedValue : public TParamFixture, public testing::WithParamInterface<TOwnedCase>
{
protected:
    bool Transfer(int mode) { return Dati->TransferAll(mode, "", 0, All, false); }

    int32_t& Field() { return *GetParam().Field(*Dati); }
    int OnSim() { return Sim.Param(GetParam().Param, GetParam().Element); }
    void SetOnSim(int value) { ASSERT_TRUE(Sim.SetParam(GetParam().Param, GetParam().Element, value)); }
};

TEST_P(EcuOwnedValue, GoesBackOnlyToTheEcuItWasReadFrom)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    SetOnSim(OnEcu);
    Field() = Cached;
    ASSERT_TRUE(Transfer(TStreamDati::tmWriteEcu));
    EXPECT_EQ(OnSim(), OnEcu) << "a cache that never read it";

    ASSERT_TRUE(Transfer(TStreamDati::tmReadEcu));
    EXPECT_EQ(Field(), OnEcu);
    Field() = Cached;
    ASSERT_TRUE(Transfer(TStreamDati::tmWriteEcu));
    EXPECT_EQ(OnSim(), Cached) << "read from this ECU";
}

TEST_P(EcuOwnedValue, IsForgottenWhenTheCacheGoesOffLine)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    SetOnSim(OnEcu);
    ASSERT_TRUE(Transfer(TStreamDati::tmReadEcu));
    Gas()->Disconnect();
    Dati->SetOfflineIdentity(55);

    ASSERT_NO_FATAL_FAILURE(Connect());
    SetOnSim(OnEcu + 1);
    Field() = Cached;
    ASSERT_TRUE(Transfer(TStreamDati::tmWriteEcu));
    EXPECT_EQ(OnSim(), OnEcu + 1);
}

INSTANTIATE_TEST_SUITE_P(Values, EcuOwnedValue,
                         testing::Values(TOwnedCase{"GasMinutes", 59, 0, Scalar<&TStreamDati::GasMinutes>},
                                         TOwnedCase{"PetrolMinutes", 60, 0, Scalar<&TStreamDati::PetrolMinutes>},
                                         TOwnedCase{"Param181", 181, 0, Scalar<&TStreamDati::Param181>},
                                         TOwnedCase{"Param182", 182, 0, Scalar<&TStreamDati::Param182>},
                                         TOwnedCase{"ServiceFlags", 227, 0, ServiceFlags},
                                         TOwnedCase{"ServiceText", 227, 24, ServiceText}),
                         [](const testing::TestParamInfo<TOwnedCase>& info) { return info.param.Name; });

class EcuOwnedValues : public TParamFixture
{
};

// A counter set through its variable and acknowledged by the connected ECU is that ECU's own, so the
// firmware update's final write carries it.
TEST_F(EcuOwnedValues, AVariableTheConnectedEcuTookGoesBackToIt)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_EQ(Dati->SetVariable(59, 200), 1);
    const int raw = Sim.Param(59);
    ASSERT_TRUE(Sim.SetParam(59, 0, OnEcu));
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmWriteEcu, "", 0, All, false));
    EXPECT_EQ(Sim.Param(59), raw);
}

// Set off line, a counter belongs to no ECU.
TEST_F(EcuOwnedValues, AVariableSetOffLineStaysInTheCache)
{
    ASSERT_EQ(Dati->SetVariable(59, 200), 1);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Sim.SetParam(59, 0, OnEcu));
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmWriteEcu, "", 0, All, false));
    EXPECT_EQ(Sim.Param(59), OnEcu);
}
