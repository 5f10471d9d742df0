// Accessors with no port open: every setter edits the cache as if the ECU had acknowledged, so a
// configuration loaded from a file is edited without an ECU; nothing is sent.
#include "ParamFixture.h"

#include <functional>

namespace {

// One off-line setter case: Set edits the module, Cached reads back the cache element that edit
// must reach, and Expected is the raw value that must be found there.
struct TOffLineCase
{
    const char* Name;
    std::function<void(TStreamDati&)> Set;
    std::function<int32_t(TStreamDati&)> Cached;
    int32_t Expected;
};

// Expected values are raw cache values. A lambda reference of 1.0 V is stored as 51, the same
// 51-per-volt scale VoltsToRaw uses. "Panda" puts 'P' in ConfigHeader[2].
const TOffLineCase OffLineCases[] = {
    {"OptionWord", [](TStreamDati& d) { d.SetOptionFlag(12, true); }, [](TStreamDati& d) { return d.Flag1; }, 0x8},
    {"KMapCell",
     [](TStreamDati& d) { d.SetKMapCell(2, 2, 90); },
     [](TStreamDati& d) { return d.MappaK[2 * 12 + 2]; },
     90},
    {"Sequence",
     [](TStreamDati& d) { d.SetInjectionSequence(1, 7, 128); },
     [](TStreamDati& d) { return d.InjectionSequence[15]; },
     128},
    {"LambdaReference",
     [](TStreamDati& d) { d.SetLambdaReference(3, 1.0); },
     [](TStreamDati& d) { return d.RiferimentiSondaLambda[3]; },
     51},
    {"ChangeoverMode", [](TStreamDati& d) { d.SetChangeoverMode(1); }, [](TStreamDati& d) { return d.GiriPerCambio; },
     1601},
    {"SplitFuelValue",
     [](TStreamDati& d) { d.SetSplitFuelValue(0, 12); },
     [](TStreamDati& d) { return d.Sez0004Prt0005[0]; },
     12},
    {"DiagnosisAction",
     [](TStreamDati& d) { d.SetDiagnosisAction(1, 1, 2); },
     [](TStreamDati& d) { return d.Azione[4]; },
     2},
    {"ConfigName",
     [](TStreamDati& d) { d.SetConfigName("Panda"); },
     [](TStreamDati& d) { return d.ConfigHeader[2]; },
     'P'},
};

} // namespace

class OffLineAccessor : public TParamFixture, public testing::WithParamInterface<TOffLineCase>
{
};

TEST_P(OffLineAccessor, EditsTheCacheAndMarksTheConfiguration)
{
    const TOffLineCase& c = GetParam();
    ASSERT_FALSE(Gas()->IsPortOpen());
    // With 12 columns, the map cell at row 2, column 2 sits at MappaK[2 * 12 + 2], index 26, which
    // is the element the KMapCell case reads.
    Dati->NumeroRighe = 12;
    Dati->NumeroColonne = 12;
    c.Set(*Dati);
    EXPECT_EQ(c.Cached(*Dati), c.Expected);
    // Even though nothing is sent, each setter here marks the configuration modified and no longer
    // official.
    EXPECT_TRUE(Dati->IsModified());
    EXPECT_FALSE(Dati->IsOfficialConfig());
    EXPECT_TRUE(Sim.Trace().empty());
}

INSTANTIATE_TEST_SUITE_P(Setters, OffLineAccessor, testing::ValuesIn(OffLineCases),
                         [](const testing::TestParamInfo<TOffLineCase>& info) { return info.param.Name; });

class OffLineAccessors : public TParamFixture
{
};

// With no port open, reads return what the cache holds instead of querying an ECU, and the
// sequence check answers -1.
TEST_F(OffLineAccessors, ReadsAnswerTheCache)
{
    Dati->TipoIniettoreSoftware = 33;
    Dati->ErrorWords[1] = 5;
    EXPECT_EQ(Dati->ReadInjectorType(1), 33);
    EXPECT_EQ(Dati->GetDiagnosisWord(1, 1), 5);
    EXPECT_EQ(Dati->VerifyInjectionSequence(), -1);
}
