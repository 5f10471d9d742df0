// The counter, emulation, injector-time and pressure-table blocks: each key loads into its field
// from a real file, the load default stands without it, the value reaches the simulated ECU and
// comes back on a read; the values only the ECU holds; the family routing of the shared keys.
#include "ParamFixture.h"

#include "SensorCurves.h"
#include "TransferBlocks.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

// Short names for the group mask and the four transfer modes; the tests join modes with |, as in
// Load | Write, and pass the result to TransferAll as one mode.
constexpr int All = TStreamDati::AllGroups;
constexpr int Load = TStreamDati::tmLoadFile;
constexpr int Read = TStreamDati::tmReadEcu;
constexpr int Save = TStreamDati::tmSaveFile;
constexpr int Write = TStreamDati::tmWriteEcu;

// The one-byte id the simulated ECU uses for a parameter: the low eight bits of its ParamIdTable
// entry, so any upper bits are dropped, e.g. an entry of 0x0139 gives 0x39; param is an index into
// that table, not an id.
uint8_t Id(int param)
{
    return static_cast<uint8_t>(ParamIdTable[param] & 0xFF);
}

// How a case's Default is compared: Raw as it stands, GasC and ReducerC as degrees C that Expected
// turns into raw sensor counts first.
enum class TUnit { Raw, GasC, ReducerC };

// One configuration key: where it sits in the file (Section, Key), which TStreamDati field a load
// fills (Field), and which ECU parameter and element a write must reach (Param, Element); Value is
// what the keyed file holds, Default what a load of a file without the key leaves.
struct TKeyCase
{
    const char* Name;
    bool Second; // the ECU family
    const char* Section;
    const char* Key;
    // Returns the field's address inside the given TStreamDati, so one case can set, load and
    // check the same member of whatever Dati the fixture built.
    int32_t* (*Field)(TStreamDati&);
    // An index for Id, not the ECU's id itself.
    int Param;
    int Element;   // element in the ECU parameter
    int32_t Value; // loaded from the file and written to the ECU
    int32_t Default;
    TUnit Unit = TUnit::Raw; // how Default reads: a raw value or degrees C of a sensor

    // Lets gtest print only the case's name in failure messages instead of the raw bytes of the
    // struct.
    friend void PrintTo(const TKeyCase& c, std::ostream* os) { *os << c.Name; }
};

// The value a field should hold after a load whose default is given in Unit; a Raw default passes
// through unchanged, the others go through the sensor curve as floats.
int32_t Expected(int32_t value, TUnit unit)
{
    switch (unit) {
    case TUnit::GasC: return GasTempToRaw(float(value));
    case TUnit::ReducerC: return ReducerTempToRaw(float(value));
    default: return value;
    }
}

// One instantiation per member gives a plain function, so a case can keep it in a function
// pointer.
template <int32_t TStreamDati::*Member>
int32_t* At(TStreamDati& d)
{
    return &(d.*Member);
}

template <size_t N, int32_t (TStreamDati::*Member)[N], size_t I>
int32_t* At(TStreamDati& d)
{
    static_assert(I < N);
    return &(d.*Member)[I];
}

using D = TStreamDati;

} // namespace

// Adds to TParamFixture a temporary folder for configuration files, a way to read one key back
// from a saved file, and a way to take a parameter away from the simulated ECU.
class TPressureFixture : public TParamFixture
{
protected:
    // A configuration file holding these keys of these sections.
    QByteArray File(const char* name, std::initializer_list<TConfigKey> keys)
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void; an invalid folder is reported and the write is still tried.
        EXPECT_TRUE(Dir.isValid());
        return WriteConfigFile(QFile::encodeName(Dir.filePath(QString::fromLatin1(name))), keys);
    }

    // The key's value in a configuration file; Missing when it has none.
    int32_t KeyIn(const QByteArray& path, const char* section, const char* key)
    {
        // Reads through Dati's own configuration reader, so the check parses the saved key as a
        // load would.
        Dati->SetFileName(QString::fromLocal8Bit(path));
        Dati->OpenConfigFile(true);
        int32_t value = Missing;
        Dati->IniReadInteger(value, key, section);
        Dati->CloseConfigFile(true);
        return value;
    }

    // A key actually saved as -1 would read the same as an absent one, so no case expects -1 from
    // a saved file.
    static constexpr int32_t Missing = -1;

    // A default path gives an empty C string from constData, which the Read and Write runs pass as
    // they need no file.
    bool Run(int mode, const QByteArray& path = {}, int groups = All)
    {
        return Dati->TransferAll(mode, path.constData(), 0, groups, false);
    }

    // The simulated ECU without one parameter: it now belongs to no family, so every request for
    // it is rejected.
    void RemoveFromEcu(int param)
    {
        // The id is captured by value; the lambda looks the parameter up in the ECU's current
        // family and moves it to family 99, while a parameter already absent leaves the model as
        // it was.
        Sim.Edit([id = Id(param)](TEcuModel& ecu) {
            constexpr int NoFamily = 99;
            if (TEcuParam* p = ecu.Params.Find(id, ecu.Family))
                p->Family = NoFamily;
        });
    }

    // A fresh folder for each test, removed with the fixture, so one case's files never reach the
    // next.
    QTemporaryDir Dir;
};

// The key fixture with one TKeyCase per test; it adds nothing of its own.
class TransferPressureKey : public TPressureFixture, public testing::WithParamInterface<TKeyCase>
{
};

// Three stages: a load of an empty file shows the default off line; a keyed file loaded and
// written on a live link must put Value in both the field and the ECU's element; then the ECU
// element is changed and a read must bring the new value back.
TEST_P(TransferPressureKey, LoadsDefaultsWritesAndReadsBack)
{
    const TKeyCase& c = GetParam();
    // Set before the first load, since which field a shared key fills depends on the family, as
    // the engine correction test shows.
    if (c.Second)
        UseSecondFamily();
    const QByteArray plain = File("plain.cfg", {});
    // Runs before Connect, so this load needs no ECU.
    ASSERT_TRUE(Run(Load, plain));
    EXPECT_EQ(*c.Field(*Dati), Expected(c.Default, c.Unit)) << "default";

    const QByteArray keyed = File("keyed.cfg", {{c.Section, c.Key, c.Value}});
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Run(Load | Write, keyed));
    EXPECT_EQ(*c.Field(*Dati), c.Value) << "loaded";
    // Checks the exact element, so a write that sent the default or hit a neighbouring element
    // fails here.
    EXPECT_EQ(Sim.Param(Id(c.Param), c.Element), c.Value) << "written";

    // Value + 1 differs from the cached field, so a read that kept the cache instead of taking the
    // ECU's value fails.
    ASSERT_TRUE(Sim.SetParam(Id(c.Param), c.Element, c.Value + 1));
    ASSERT_TRUE(Run(Read));
    // A read must not show a message box at any stage of this test.
    EXPECT_EQ(*c.Field(*Dati), c.Value + 1) << "read";
    EXPECT_TRUE(Boxes.Shown().empty());
}

// The ...Second cases repeat a key on a second-family ECU; parameters 103 to 108 carry different
// blocks per family, e.g. element 47 of 103 is the last emulation map cell on a first-family ECU
// and element 11 of it a return pressure on a second.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TransferPressureKey,
    testing::Values(
        TKeyCase{"ContinuousInjection", false, "Iniezione", "TempoInjContinua", At<&D::TempoInjContinua>, 54, 0, 200,
                 255},
        TKeyCase{"HoldCurrent", false, "Arricchimento", "CorrenteMantenimento", At<&D::CorrenteMantenimento>, 56, 0,
                 12, 10},
        TKeyCase{"HoldCurrentSecond", true, "Arricchimento", "CorrenteMantenimento", At<&D::CorrenteMantenimento>, 56,
                 0, 12, 10},
        TKeyCase{"DiagnosisEnableSecond", true, "Diagnosi", "Abilitazione4", At<5, &D::Abilitazione, 4>, 58, 4, 9, 0},
        TKeyCase{"PetrolDelay", false, "SensoreDiLivello", "TempoRitBenzina", At<&D::TempoRitBenzina>, 62, 0, 17, 0},
        TKeyCase{"PetrolDelaySecond", true, "SensoreDiLivello", "TempoRitBenzina", At<&D::TempoRitBenzina>, 62, 0, 17,
                 0},
        TKeyCase{"EmulationLevel", false, "Emulazione", "Prt0002", At<&D::EmulazionePrt0002>, 70, 0, 60, 51},
        TKeyCase{"HighLevel", false, "Emulazione", "LivelloAlto", At<&D::LivelloAlto>, 71, 0, 70, 51},
        TKeyCase{"HighLevelSecond", true, "Emulazione", "LivelloAlto", At<&D::LivelloAlto>, 71, 0, 70, 51},
        TKeyCase{"LowLevel", false, "Emulazione", "LivelloBasso", At<&D::LivelloBasso>, 72, 0, 8, 5},
        TKeyCase{"LowLevelSecond", true, "Emulazione", "LivelloBasso", At<&D::LivelloBasso>, 72, 0, 8, 5},
        // Times: 5.5 ms, 3 ms, 1.5 ms, 30 ms, 7 ms at the clock factor 2560 of a load.
        TKeyCase{"CutoffCurrentTime", false, "Arricchimento", "TempoMaxCorrenteCutoff",
                 At<&D::TempoMaxCorrenteCutoff>, 73, 0, 3000, 2148},
        TKeyCase{"MaxCurrentTime", false, "Arricchimento", "TempoMaxCorrente", At<2, &D::TempoMaxCorrente, 0>, 74, 0,
                 1500, 1172},
        TKeyCase{"MaxCurrentTimeSecondKey", true, "Arricchimento", "TempoMaxCorrente1",
                 At<2, &D::TempoMaxCorrente, 1>, 74, 1, 900, 0},
        TKeyCase{"Displacement", false, "Generale", "Cilindrata", At<&D::Cilindrata>, 75, 0, 1998, 1600},
        TKeyCase{"DisplacementSecond", true, "Generale", "Cilindrata", At<&D::Cilindrata>, 75, 0, 1998, 1600},
        TKeyCase{"InjectionTime", false, "Iniezione", "Prt0000", At<&D::IniezionePrt0000>, 79, 0, 500, 0},
        TKeyCase{"DiagnosisReducerHigh", false, "Diagnosi", "TempDiagnosi1", At<4, &D::TempDiagnosi, 1>, 81, 1, 40,
                 180, TUnit::ReducerC},
        TKeyCase{"DiagnosisGasLow", false, "Diagnosi", "TempDiagnosi2", At<4, &D::TempDiagnosi, 2>, 81, 2, 41, -40,
                 TUnit::GasC},
        TKeyCase{"DiagnosisGasLowSecond", true, "Diagnosi", "TempDiagnosi0", At<4, &D::TempDiagnosi, 0>, 81, 0, 42,
                 -40, TUnit::GasC},
        TKeyCase{"DiagnosisReducerHighSecond", true, "Diagnosi", "TempDiagnosi3", At<4, &D::TempDiagnosi, 3>, 81, 3,
                 43, 180, TUnit::ReducerC},
        TKeyCase{"InjectorClosing", false, "Iniezione", "TempoChiusuraIniettore", At<&D::TempoChiusuraIniettore>, 82,
                 0, 400, 0},
        TKeyCase{"InjectorClosingSecond", true, "Iniezione", "TempoChiusuraIniettore",
                 At<&D::TempoChiusuraIniettore>, 82, 0, 400, 0},
        TKeyCase{"InjectorOpening", false, "Iniezione", "TempoAperturaIniettore", At<&D::TempoAperturaIniettore>, 83,
                 0, 700, 586},
        TKeyCase{"InjectorOpeningSecond", true, "Iniezione", "TempoAperturaIniettore",
                 At<&D::TempoAperturaIniettore>, 83, 0, 700, 586},
        TKeyCase{"EngineRifIsGasFirst", false, "Temperatura", "RifMot1", At<10, &D::GasTempRif, 1>, 92, 1, 180, 70,
                 TUnit::GasC},
        TKeyCase{"EngineRifIsReducerSecond", true, "Temperatura", "RifMot8", At<10, &D::ReducerTempRif, 8>, 92, 8, 30,
                 0, TUnit::ReducerC},
        TKeyCase{"EngineCoeffIsGasFirst", false, "Temperatura", "CoeffMot8", At<9, &D::GasTempCoeff, 8>, 93, 8, 90,
                 84},
        TKeyCase{"EngineCoeffIsReducerSecond", true, "Temperatura", "CoeffMot0", At<9, &D::ReducerTempCoeff, 0>, 93,
                 0, 110, 109},
        TKeyCase{"PressureAxis", false, "Sez0002", "Prt00000", At<15, &D::Sez0002Prt0000, 0>, 95, 0, 320, 299},
        TKeyCase{"PressureCorrectionSigned", false, "Sez0002", "Prt000114", At<15, &D::Sez0002Prt0001, 14>, 96, 14,
                 -300, 0},
        TKeyCase{"SwitchOnTime", false, "Accensione-Cambio", "Prt0015", At<&D::AccensioneCambioPrt0015>, 98, 0, 5000,
                 11719},
        TKeyCase{"PetrolRpmLimit", false, "Sez0004", "Prt0003", At<&D::Sez0004Prt0003>, 100, 0, 6500, 9000},
        TKeyCase{"EmulationPair", false, "Emulazione", "Prt0006", At<2, &D::EmulazionePrt0005, 1>, 101, 1, 1234, 0},
        TKeyCase{"EmulationTemperature", false, "Emulazione", "Prt0007", At<&D::EmulazionePrt0007>, 102, 0, 33, -40,
                 TUnit::ReducerC},
        TKeyCase{"EmulationMapLastCell", false, "Emulazione", "Prt00033_11", At<48, &D::EmulazionePrt0003, 47>, 103,
                 47, 4000, 0},
        TKeyCase{"ReturnPressureSecond", true, "Accensione-Cambio", "PressRetropassaggio11",
                 At<12, &D::PressRetropassaggio, 11>, 103, 11, 90, 0},
        TKeyCase{"SwitchOverTemperature", false, "Accensione-Cambio", "Prt00121",
                 At<2, &D::AccensioneCambioPrt0012, 1>, 104, 1, 70, 15, TUnit::ReducerC},
        TKeyCase{"AbsolutePressureSecond", true, "PressioneDifferenziale", "RifPressAss7", At<15, &D::RifPressAss, 7>,
                 104, 7, 55, 50},
        TKeyCase{"SwitchOverRaw", false, "Accensione-Cambio", "Prt00130", At<4, &D::AccensioneCambioPrt0013, 0>, 105,
                 0, 310, 300},
        TKeyCase{"SwitchOverTime", false, "Accensione-Cambio", "Prt00133", At<4, &D::AccensioneCambioPrt0013, 3>, 105,
                 3, 3000, 2734},
        TKeyCase{"AbsolutePressureCoeffSecond", true, "PressioneDifferenziale", "CoeffPressAss14",
                 At<15, &D::CoeffPressAss, 14>, 105, 14, -5, 0},
        TKeyCase{"EmulationPrt0012", false, "Emulazione", "Prt0012", At<&D::EmulazionePrt0012>, 106, 0, 3, 0},
        TKeyCase{"SubsonicThresholdSecond", true, "PressioneDifferenziale", "SogliaFlussoSubsonico",
                 At<&D::SogliaFlussoSubsonico>, 106, 0, 60, 52},
        TKeyCase{"EmulationPrt0013", false, "Emulazione", "Prt0013", At<&D::EmulazionePrt0013>, 107, 0, 4, 0},
        TKeyCase{"Sez0005Prt0000Second", true, "Sez0005", "Prt0000", At<&D::Sez0005Prt0000>, 107, 0, 2, 1},
        TKeyCase{"SwitchOnPrt0016", false, "Accensione-Cambio", "Prt0016", At<&D::AccensioneCambioPrt0016>, 108, 0, 5,
                 0},
        TKeyCase{"Sez0005Prt0001Second", true, "Sez0005", "Prt0001", At<&D::Sez0005Prt0001>, 108, 0, 50, 45},
        TKeyCase{"Overlap", false, "Accensione-Cambio", "TempoSovrapposizione", At<&D::TempoSovrapposizione>, 109, 0,
                 20, 0},
        TKeyCase{"OverlapSecond", true, "Accensione-Cambio", "TempoSovrapposizione", At<&D::TempoSovrapposizione>,
                 109, 0, 20, 0},
        TKeyCase{"PrimingTimeFirst", false, "Accensione-Cambio", "TempoCicchetto", At<&D::TempoCicchetto>, 110, 0, 80,
                 75}),
    [](const testing::TestParamInfo<TKeyCase>& info) { return info.param.Name; });

// ---- Values only the ECU holds: no key, a load default or none, read, and written or not.

namespace {

// Sent: the cached value is written; FromThisEcu: only once it was read from this ECU.
enum class TWrite { Sent, FromThisEcu, Never };

// A value no key holds: Groups is the mask passed to every run, LoadDefault what a load sets,
// Writes the rule for when the cached value reaches the ECU.
struct TEcuOnlyCase
{
    const char* Name;
    bool Second;
    int Groups;
    int32_t* (*Field)(TStreamDati&);
    int Param;
    std::optional<int32_t> LoadDefault; // none: a load leaves the field
    TWrite Writes;

    friend void PrintTo(const TEcuOnlyCase& c, std::ostream* os) { *os << c.Name; }
};

} // namespace

class TransferEcuOnlyValue : public TPressureFixture, public testing::WithParamInterface<TEcuOnlyCase>
{
};

// Cached 55 and OnEcu 200 differ so each check tells which side a value came from; the write comes
// before any read, so a FromThisEcu value is not yet sent and the ECU keeps 200, while after the
// read of 201 the next write must send 55.
TEST_P(TransferEcuOnlyValue, LoadsItsDefaultReadsAndWritesAsItsRuleSays)
{
    const TEcuOnlyCase& c = GetParam();
    constexpr int32_t Cached = 55, OnEcu = 200;
    if (c.Second)
        UseSecondFamily();
    *c.Field(*Dati) = Cached;
    // A field with no load default keeps the 55 set just before.
    ASSERT_TRUE(Run(Load, File("plain.cfg", {}), c.Groups));
    EXPECT_EQ(*c.Field(*Dati), c.LoadDefault.value_or(Cached)) << "load";

    ASSERT_NO_FATAL_FAILURE(Connect());
    // Only element 0 is set, and the one-argument Sim.Param checks the same value.
    ASSERT_TRUE(Sim.SetParam(Id(c.Param), 0, OnEcu));
    *c.Field(*Dati) = Cached;
    // A write alone, without a load, so the field still holds Cached.
    ASSERT_TRUE(Run(Write, {}, c.Groups));
    EXPECT_EQ(Sim.Param(Id(c.Param)), c.Writes == TWrite::Sent ? Cached : OnEcu) << "write";
    // Whatever the rule, a write never changes the cached field.
    EXPECT_EQ(*c.Field(*Dati), Cached) << "write";

    ASSERT_TRUE(Sim.SetParam(Id(c.Param), 0, OnEcu + 1));
    // Every case reads: even a value never written comes back from the ECU.
    ASSERT_TRUE(Run(Read, {}, c.Groups));
    EXPECT_EQ(*c.Field(*Dati), OnEcu + 1) << "read";

    if (c.Writes == TWrite::FromThisEcu) {
        *c.Field(*Dati) = Cached;
        ASSERT_TRUE(Run(Write, {}, c.Groups));
        // The read above has marked the value as this ECU's, so now the cached 55 goes out.
        EXPECT_EQ(Sim.Param(Id(c.Param)), Cached) << "written back to the ECU it was read from";
    }
    EXPECT_TRUE(Boxes.Shown().empty());
}

// The minute counters and Param78 keep their cached value across a load; Param67 and Param68 are
// reset to 0 and Param88 to 1080.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TransferEcuOnlyValue,
    testing::Values(TEcuOnlyCase{"GasMinutes", false, 0x10, At<&D::GasMinutes>, 59, std::nullopt, TWrite::FromThisEcu},
                    TEcuOnlyCase{"GasMinutesSecond", true, 0x10, At<&D::GasMinutes>, 59, std::nullopt, TWrite::FromThisEcu},
                    TEcuOnlyCase{"PetrolMinutes", false, 0x01, At<&D::PetrolMinutes>, 60, std::nullopt, TWrite::FromThisEcu},
                    TEcuOnlyCase{"Param67", false, 0x01, At<&D::Param67>, 67, 0, TWrite::Never},
                    TEcuOnlyCase{"Param68Second", true, 0x01, At<&D::Param68>, 68, 0, TWrite::Never},
                    TEcuOnlyCase{"Param78ReadOnly", false, 0x01, At<&D::Param78>, 78, std::nullopt, TWrite::Never},
                    TEcuOnlyCase{"Param85", false, 0x01, At<&D::Param85>, 85, std::nullopt, TWrite::Sent},
                    TEcuOnlyCase{"Param88", false, 0x01, At<&D::Param88>, 88, 1080, TWrite::Sent}),
    [](const testing::TestParamInfo<TEcuOnlyCase>& info) { return info.param.Name; });

// ---- Special rules.

class TransferPressureRule : public TPressureFixture
{
};

namespace {

// Where one family puts the keys RifMot3, CoeffMot5 and Rif3.
struct TEngineCorrectionCase
{
    const char* Name;
    bool Second;
    int32_t* (*Rif)(TStreamDati&);
    int32_t* (*Coeff)(TStreamDati&);
    int32_t* (*Plain)(TStreamDati&); // where the key "Rif" goes

    friend void PrintTo(const TEngineCorrectionCase& c, std::ostream* os) { *os << c.Name; }
};

} // namespace

class TransferEngineCorrection : public TPressureFixture, public testing::WithParamInterface<TEngineCorrectionCase>
{
};

// "RifMot"/"CoeffMot" hold the gas corrections of a first-family ECU and the reducer corrections
// of a second-family one ("Rif" the other way round); a save writes each back under its key.
TEST_P(TransferEngineCorrection, FileKeysGoToTheFamilysFieldAndSaveBack)
{
    // The three keys hold distinct values, 123, 98 and 45, so a key landing in the wrong field
    // shows.
    const TEngineCorrectionCase& c = GetParam();
    if (c.Second)
        UseSecondFamily();
    const QByteArray source = File("first.cfg", {{"Temperatura", "RifMot3", 123},
                                                 {"Temperatura", "CoeffMot5", 98},
                                                 {"Temperatura", "Rif3", 45}});

    ASSERT_TRUE(Run(Load, source));
    EXPECT_EQ(*c.Rif(*Dati), 123);
    EXPECT_EQ(*c.Coeff(*Dati), 98);
    EXPECT_EQ(*c.Plain(*Dati), 45);

    const QByteArray copy = QFile::encodeName(Dir.filePath(QStringLiteral("copy.cfg")));
    // A save to a second file, read back key by key, proves each field is written under the key it
    // came from and not under the other family's.
    ASSERT_TRUE(Run(Save, copy));
    EXPECT_EQ(KeyIn(copy, "Temperatura", "RifMot3"), 123);
    EXPECT_EQ(KeyIn(copy, "Temperatura", "CoeffMot5"), 98);
    EXPECT_EQ(KeyIn(copy, "Temperatura", "Rif3"), 45);
}

// The two cases swap the Rif fields: on the first family RifMot3 fills GasTempRif[3] and Rif3
// ReducerTempRif[3], on the second the reverse.
INSTANTIATE_TEST_SUITE_P(Families, TransferEngineCorrection,
                         testing::Values(TEngineCorrectionCase{"First", false, At<10, &D::GasTempRif, 3>,
                                                               At<9, &D::GasTempCoeff, 5>,
                                                               At<10, &D::ReducerTempRif, 3>},
                                         TEngineCorrectionCase{"Second", true, At<10, &D::ReducerTempRif, 3>,
                                                               At<9, &D::ReducerTempCoeff, 5>,
                                                               At<10, &D::GasTempRif, 3>}),
                         [](const testing::TestParamInfo<TEngineCorrectionCase>& info) { return info.param.Name; });

// The parameter is the group mask of the write.
class TransferSecondFamilyErrors : public TPressureFixture, public testing::WithParamInterface<int>
{
};

// Writing a configuration with any of these groups to a second-family ECU clears its error words.
TEST_P(TransferSecondFamilyErrors, WriteClearsTheEcusErrorWords)
{
    // The family is set before Connect, so the session opens as a second-family ECU.
    UseSecondFamily();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The five elements of parameter 57 get 0x11 to 0x55 and every cached error word 3, so a write
    // that kept the ECU's words or sent the cached ones both fail.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(Sim.SetParam(Id(57), i, 0x11 * (i + 1)));
    std::fill(std::begin(Dati->ErrorWords), std::end(Dati->ErrorWords), 3);

    ASSERT_TRUE(Run(Write, {}, GetParam()));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sim.Param(Id(57), i), 0) << i;
    // Only the last cached word is checked after the write.
    EXPECT_EQ(Dati->ErrorWords[4], 0);
}

INSTANTIATE_TEST_SUITE_P(Groups, TransferSecondFamilyErrors, testing::Values(0x10, 0x20, 0x40));

// The error words are read, and a load clears them.
TEST_F(TransferPressureRule, SecondFamilyErrorWordsAreReadAndClearedByALoad)
{
    // Element 2 set to 0x44 must land in ErrorWords[2] on a read, and a load of a file without
    // error keys then zeroes it.
    UseSecondFamily();
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Sim.SetParam(Id(57), 2, 0x44));
    ASSERT_TRUE(Run(Read));
    EXPECT_EQ(Dati->ErrorWords[2], 0x44);

    ASSERT_TRUE(Run(Load, File("plain.cfg", {})));
    EXPECT_EQ(Dati->ErrorWords[2], 0);
}

// A counter the ECU does not know reads as 0, and the transfer goes on.
TEST_F(TransferPressureRule, RejectedGasCounterReadsAsZero)
{
    // Parameter 59 is the one GasMinutes maps to in its case above; 999 set before the read shows
    // the rejected counter was replaced by 0, and PetrolMinutes at 321 shows the read went on past
    // it.
    RemoveFromEcu(59);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Sim.SetParam(Id(60), 0, 321));
    Dati->GasMinutes = 999;

    ASSERT_TRUE(Run(Read));

    EXPECT_EQ(Dati->GasMinutes, 0);
    EXPECT_EQ(Dati->PetrolMinutes, 321);
    EXPECT_TRUE(Boxes.Shown().empty());
}

// The petrol rpm limit records whether the ECU knows it; a load assumes it does.
TEST_F(TransferPressureRule, PetrolRpmLimitSupportFollowsTheEcu)
{
    // Parameter 100 is the petrol rpm limit; a read it is rejected for sets the support flag to 0
    // and leaves the cached 7000, and a load of a file without the key sets the flag back to 1.
    RemoveFromEcu(100);
    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->Sez0004Prt0003 = 7000;

    ASSERT_TRUE(Run(Read));
    EXPECT_EQ(Dati->PetrolRpmLimitSupported, 0);
    EXPECT_EQ(Dati->Sez0004Prt0003, 7000);

    ASSERT_TRUE(Run(Load, File("plain.cfg", {})));
    EXPECT_EQ(Dati->PetrolRpmLimitSupported, 1);
    EXPECT_TRUE(Boxes.Shown().empty());
}

namespace {

// Defaults lists the expected first elements; only that many from Field are compared.
struct TArrayDefaultCase
{
    const char* Name;
    bool Second;
    int32_t* (*Field)(TStreamDati&);
    std::vector<int32_t> Defaults;
};

} // namespace

class TransferArrayDefaults : public TPressureFixture, public testing::WithParamInterface<TArrayDefaultCase>
{
};

TEST_P(TransferArrayDefaults, LoadWithoutKeysSetsEveryElement)
{
    const TArrayDefaultCase& c = GetParam();
    if (c.Second)
        UseSecondFamily();
    ASSERT_TRUE(Run(Load, File("plain.cfg", {})));
    const int32_t* field = c.Field(*Dati);
    // Copies the field's first Defaults.size() elements, so a longer array's tail is not checked.
    EXPECT_EQ(std::vector<int32_t>(field, field + c.Defaults.size()), c.Defaults);
}

// AbsolutePressureSteps follows 100 * k / 14 cut to an integer, e.g. k = 1 gives 7, k = 7 gives 50
// and k = 8 gives 57; the pressure axis defaults 299, 599 and 1199 sit one below the step of 100,
// matching the case's name.
INSTANTIATE_TEST_SUITE_P(
    Tables, TransferArrayDefaults,
    testing::Values(TArrayDefaultCase{"PressureAxisTruncated", false, At<15, &D::Sez0002Prt0000, 0>,
                                      {299, 400, 500, 599, 699, 800, 900, 1000, 1100, 1199, 1300, 1399, 1500, 1600,
                                       1699}},
                    TArrayDefaultCase{"AbsolutePressureSteps", true, At<15, &D::RifPressAss, 0>,
                                      {0, 7, 14, 21, 28, 35, 42, 50, 57, 64, 71, 78, 85, 92, 100}}),
    [](const testing::TestParamInfo<TArrayDefaultCase>& info) { return info.param.Name; });

// Each block reports its ParamSpec's bytes whether it runs or not; the emulation map once per row.
TEST_F(TransferPressureRule, BlocksReportTheirBytesWhenSkipped)
{
    // Reset first because MoveBlock adds to TransferTotal; the zero run moves no block, so 323 is
    // the sum every pressure block reports while skipped.
    Dati->TransferTotal = 0;
    for (const TTransferBlock& block : PressureBlocks())
        MoveBlock(*Dati, block, TTransferRun{0, 0, false});
    EXPECT_EQ(Dati->TransferTotal, 323);
}
