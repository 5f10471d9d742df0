// Values of the calibration page the data module keeps apart: the second family's acceleration
// enrichment and OBD connection type, each with its own value and range and the enrichment's file
// key unchanged; the gas-injector exclusion word through the cache; and the count of refused writes.
#include "ParamFixture.h"

#include <QTemporaryDir>

namespace {

constexpr int EnrichmentVariable = 116;
constexpr int ObdTypeVariable = 187;
constexpr int ObdNone = 255;
constexpr uint8_t ExclusionParam = 172;
constexpr int AllInjectorsExcluded = 0x00FF;

} // namespace

class CalibrationValues : public TParamFixture
{
};

// Off line each setter keeps what it was given: neither overwrites the other.
TEST_F(CalibrationValues, SecondFamilyEnrichmentAndObdTypeKeepTheirOwnValues)
{
    Dati->SecondFamily = 1;
    EXPECT_EQ(Dati->SetVariable(EnrichmentVariable, -30), 1);
    EXPECT_EQ(Dati->SetVariable(ObdTypeVariable, ObdNone), 1);
    EXPECT_EQ(Dati->GetVariable(EnrichmentVariable), -30);
    EXPECT_EQ(Dati->GetVariable(ObdTypeVariable), ObdNone);
    EXPECT_EQ(Dati->SetVariable(EnrichmentVariable, 50), 1);
    EXPECT_EQ(Dati->GetVariable(ObdTypeVariable), ObdNone);
    EXPECT_EQ(Dati->GetVariable(EnrichmentVariable), 50);
}

// The second family's file keeps the byte as the ECU holds it, and a saved file loads back signed.
TEST_F(CalibrationValues, SecondFamilyEnrichmentKeepsItsFileKeyAsAByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = (dir.path() + QStringLiteral("/second.cfg")).toLocal8Bit();
    Dati->SecondFamily = 1;
    ASSERT_EQ(Dati->SetVariable(EnrichmentVariable, -30), 1);
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmSaveFile, path.constData(), 0, TStreamDati::AllGroups, false));
    EXPECT_EQ(ConfigFileValue(path, "Sez0006", "Prt0000"), 226);

    ASSERT_EQ(Dati->SetVariable(EnrichmentVariable, 0), 1);
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, path.constData(), 0, TStreamDati::AllGroups, false));
    EXPECT_EQ(Dati->GetVariable(EnrichmentVariable), -30);
}

TEST_F(CalibrationValues, ExclusionWordGoesThroughTheCacheToLaterWholeWrites)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->StatusWord = AllInjectorsExcluded;
    ASSERT_TRUE(Sim.SetParam(ExclusionParam, 0, AllInjectorsExcluded));

    EXPECT_TRUE(Dati->SetInjectorExclusionWord(0));
    EXPECT_EQ(Sim.Param(ExclusionParam), 0);
    EXPECT_EQ(Dati->StatusWord, 0);
    EXPECT_TRUE(Dati->IsModified());

    // Something else excludes injectors again; writing the configuration sends the cached word.
    ASSERT_TRUE(Sim.SetParam(ExclusionParam, 0, AllInjectorsExcluded));
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmWriteEcu, "", 0, TStreamDati::grEcu, false));
    EXPECT_EQ(Sim.Param(ExclusionParam), 0);
}

TEST_F(CalibrationValues, RefusedExclusionWordKeepsTheCacheAndCounts)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->StatusWord = AllInjectorsExcluded;
    const uint32_t refusedBefore = Dati->RefusedWrites;
    Sim.InjectReject(0x10, 1);
    EXPECT_FALSE(Dati->SetInjectorExclusionWord(0));
    EXPECT_EQ(Dati->StatusWord, AllInjectorsExcluded);
    EXPECT_EQ(Dati->RefusedWrites, refusedBefore + 1);
    EXPECT_FALSE(Dati->IsModified());

    EXPECT_TRUE(Dati->SetInjectorExclusionWord(0));
    EXPECT_EQ(Dati->RefusedWrites, refusedBefore + 1);
}

// The second family's parameter of that number is another table: nothing is written to it.
TEST_F(CalibrationValues, SecondFamilyHasNoExclusionWord)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    UseSecondFamily();
    EXPECT_FALSE(Dati->SetInjectorExclusionWord(0));
    EXPECT_TRUE(Sim.Trace().empty());
}

// Off line the configuration is edited without an ECU: no write counts as refused.
TEST_F(CalibrationValues, OfflineWritesAreNotRefused)
{
    const uint32_t refusedBefore = Dati->RefusedWrites;
    EXPECT_TRUE(Dati->SetInjectorExclusionWord(0x3));
    EXPECT_EQ(Dati->StatusWord, 0x3);
    EXPECT_EQ(Dati->RefusedWrites, refusedBefore);
}
