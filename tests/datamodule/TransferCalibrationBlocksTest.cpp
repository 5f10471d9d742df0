// The ignition, map, calibration and injector-type blocks of a transfer: each key loads into its
// field from a real file, the default stands where it is absent, and the value travels to the
// simulated ECU, back and into a saved file; then the blocks with rules of their own.
#include "ParamFixture.h"

#include "EcuParamShapes.h"
#include "SensorCurves.h"
#include "TransferBlocks.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>

namespace {

using D = TStreamDati;
// Group mask that every run in this file passes unless a test narrows it, so each transfer covers
// all block groups.
constexpr int All = D::AllGroups;

} // namespace

// Fixture shared by every test here: it builds config files in a private temporary directory, runs
// whole transfers through Dati and inspects the saved files and the simulated ECU (Sim)
// afterwards.
class TransferCalibration : public TParamFixture
{
protected:
    // Full path of a file in the temporary directory, encoded with QFile::encodeName because
    // TransferAll and the file helpers take a char path.
    QByteArray Path(const char* name) const { return QFile::encodeName(Dir.filePath(QString::fromLatin1(name))); }

    // A configuration file with the official mark, these keys and an injector name.
    QByteArray FileWith(const char* name, std::initializer_list<TConfigKey> keys, const char* text = nullptr)
    {
        // WriteConfigFile writes the given section/key/value triples first; the optional injector
        // name is added afterwards so that it lands in the same file.
        const QByteArray path = WriteConfigFile(Path(name), keys);
        // Only the injector-type test passes text, so every other file lacks NomeIniettore and
        // loads with the name's default.
        if (text) {
            Dati->OpenConfigFile(true);
            Dati->IniWriteString(text, "NomeIniettore", "Iniezione");
            Dati->CloseConfigFile(false);
        }
        return path;
    }

    // Returns std::nullopt when the key is absent, which the K-map row test uses to prove that a
    // key was not saved.
    std::optional<int32_t> Saved(const QByteArray& path, const char* section, const char* key)
    {
        return ConfigFileValue(path, section, key);
    }

    // Mode is a mask of tm* flags, so one call can load and write, or read and save, in that order
    // within a single transfer. The default path is for runs that touch no file.
    bool Run(int mode, const QByteArray& path = QByteArray(""), int groups = All)
    {
        return Dati->TransferAll(mode, path.constData(), 0, groups, false);
    }

    // The bytes one block of this part reports when it is skipped.
    int32_t ProgressOf(int param, TBlockFamily family)
    {
        // Blocks are matched on both parameter number and family, because one parameter can have a
        // block in each family with different keys or sizes.
        for (const TTransferBlock& block : CalibrationBlocks()) {
            if (block.Param != param || block.Family != family)
                continue;
            // TransferTotal accumulates across blocks, so it is zeroed first; otherwise the result
            // would include bytes from earlier runs.
            Dati->TransferTotal = 0;
            // A run with every flag zero moves nothing, but the block still adds the bytes it
            // covers. With ten K-map rows, block 113 therefore reports 10 * 12 = 120.
            MoveBlock(*Dati, block, TTransferRun{0, 0, false});
            return Dati->TransferTotal;
        }
        // -1 means no block of this part matches the parameter and family.
        return -1;
    }

    // Lives as long as the fixture, so every file a test writes is removed when that test ends.
    QTemporaryDir Dir;
};

// ---- Every block: its key, its default, the ECU element it travels to and from.

namespace {

// One row of the round-trip table: where the value sits in the file, in Dati and on the ECU, plus
// the default it must take when the key is missing.
struct TCalibrationCase
{
    const char* Name;
    // True runs the case under UseSecondFamily, where some keys map to other fields, parameters or
    // defaults.
    bool Second;
    const char* Section;
    const char* Key;
    // Accessor returning the Dati field under test. It is needed because section and key names
    // often differ from the field name, for example TempoEmulazioneMagra1 feeds KFiltro[1].
    int32_t* (*Field)(D&);
    uint8_t Param;
    // Element index inside the parameter. For two-dimensional maps it is row * 12 + column, so the
    // key Prt00002_11 becomes element 35.
    int Element;
    // Value put in the file. Value + 1 is then planted on the ECU, which shows that the read
    // really replaced the loaded value.
    int32_t Value;
    int32_t Default;
    int (*Curve)(float) = nullptr; // Default is in degrees C of this sensor curve

    friend void PrintTo(const TCalibrationCase& c, std::ostream* os) { *os << c.Name; }
};

} // namespace

class TransferCalibrationBlock : public TransferCalibration, public testing::WithParamInterface<TCalibrationCase>
{
};

// Each step has to run in order: the default check needs a load from an empty file, and the
// written value must already be on the ECU before the Value + 1 override and the read.
TEST_P(TransferCalibrationBlock, LoadsWritesReadsBackAndSaves)
{
    const TCalibrationCase& c = GetParam();
    if (c.Second)
        UseSecondFamily();
    ASSERT_TRUE(Run(D::tmLoadFile, FileWith("empty.cfg", {})));
    // For temperature cases the default is stated in degrees, and the sensor curve converts it to
    // the raw value the field holds.
    EXPECT_EQ(*c.Field(*Dati), c.Curve ? c.Curve(float(c.Default)) : c.Default) << "default";

    ASSERT_NO_FATAL_FAILURE(Connect());
    // Loading and writing in one transfer checks that the file value reaches both the cache and
    // the ECU element.
    ASSERT_TRUE(Run(D::tmLoadFile | D::tmWriteEcu, FileWith("block.cfg", {{c.Section, c.Key, c.Value}})));
    EXPECT_EQ(*c.Field(*Dati), c.Value) << "loaded";
    EXPECT_EQ(Sim.Param(c.Param, c.Element), c.Value) << "written";

    // Changing the ECU after the write guarantees that the later field and file values can only
    // have come from the read.
    Sim.SetParam(c.Param, c.Element, c.Value + 1);
    const QByteArray saved = Path("saved.cfg");
    ASSERT_TRUE(Run(D::tmReadEcu | D::tmSaveFile, saved));
    EXPECT_EQ(*c.Field(*Dati), c.Value + 1) << "read";
    EXPECT_EQ(Saved(saved, c.Section, c.Key), c.Value + 1) << "saved";
    // A clean transfer shows no message boxes; any warning raised while moving a block would fail
    // the case.
    EXPECT_TRUE(Boxes.Shown().empty());
}

// Times at the clock factor 2560: 1 ms is 390.625 counts.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TransferCalibrationBlock,
    testing::Values(
        TCalibrationCase{"SwitchOnGasTemps", true, "Accensione-Cambio", "TemperaturaAccensioneGas8",
                         [](D& d) { return &d.TemperaturaAccensioneGas[8]; }, 110, 8, 200, 255},
        TCalibrationCase{"EmulationRpm", false, "Emulazione", "Prt00013", [](D& d) { return &d.EmulazionePrt0001[3]; },
                         111, 3, 2500, 2300},
        TCalibrationCase{"GasTempDelays", true, "Accensione-Cambio", "RitardoPassaggioTempGas7",
                         [](D& d) { return &d.RitardoPassaggioTempGas[7]; }, 111, 7, 60, 50},
        TCalibrationCase{"EmulationMapRow2", false, "Emulazione", "Prt00002_11",
                         [](D& d) { return &d.EmulazionePrt0000[2 * 12 + 11]; }, 112, 2 * 12 + 11, 40, 26},
        TCalibrationCase{"Sez0006Prt0002", true, "Sez0006", "Prt00027", [](D& d) { return &d.Sez0006Prt0002[7]; }, 112,
                         7, 6500, 6000},
        TCalibrationCase{"CorrectionMapRow5", false, "Sez0003", "Prt00005_3",
                         [](D& d) { return &d.Sez0003Prt0000[5 * 12 + 3]; }, 113, 5 * 12 + 3, 80, 77},
        TCalibrationCase{"Sez0006Prt0001", true, "Sez0006", "Prt00011", [](D& d) { return &d.Sez0006Prt0001[1]; }, 113,
                         1, 40, 30},
        TCalibrationCase{"CorrectionRpm", false, "Sez0003", "Prt00014", [](D& d) { return &d.Sez0003Prt0001[4]; }, 114,
                         4, 777, 650},
        TCalibrationCase{"InjectionTimeMapRow7", true, "Sez0006", "Prt00047_7",
                         [](D& d) { return &d.Sez0006Prt0004[63]; }, 114, 63, 5000, 4883},
        TCalibrationCase{"CorrectionColumns", false, "Sez0003", "Prt00025", [](D& d) { return &d.Sez0003Prt0002[5]; },
                         115, 5, 9, 0},
        TCalibrationCase{"Sez0006Prt0003", true, "Sez0006", "Prt00037", [](D& d) { return &d.Sez0006Prt0003[7]; }, 115,
                         7, 1300, 1250},
        TCalibrationCase{"Sez0003Prt0003Signed", false, "Sez0003", "Prt0003", [](D& d) { return &d.Sez0003Prt0003; },
                         116, 0, -5, 0},
        TCalibrationCase{"Sez0006Prt0000", true, "Sez0006", "Prt0000", [](D& d) { return &d.Sez0006Prt0000; }, 116, 0,
                         9, 0},
        TCalibrationCase{"EngineChangeoverTempIsGasInFirst", false, "Accensione-Cambio", "TemperaturaMotoreCambio",
                         [](D& d) { return &d.ChangeoverTempGas; }, 117, 0, 99, 25, GasTempToRaw},
        TCalibrationCase{"EngineChangeoverTempIsReducerInSecond", true, "Accensione-Cambio", "TemperaturaMotoreCambio",
                         [](D& d) { return &d.ChangeoverTempReducer; }, 117, 0, 99, 0, ReducerTempToRaw},
        TCalibrationCase{"HoldingFrequency", false, "Arricchimento", "FreqHoldingCurrent",
                         [](D& d) { return &d.FreqHoldingCurrent; }, 118, 0, 60, 50},
        TCalibrationCase{"HoldingPercent", false, "Arricchimento", "ValPercHoldingCurrent",
                         [](D& d) { return &d.ValPercHoldingCurrent; }, 119, 0, 40, 45},
        TCalibrationCase{"SensorCalibrationFirst", false, "Generale", "OffsetDiff",
                         [](D& d) { return &d.SensorCalibration[4]; }, 120, 4, -50, 35},
        TCalibrationCase{"SensorCalibrationSecond", true, "Generale", "OffsetDiff",
                         [](D& d) { return &d.SensorCalibration[4]; }, 120, 4, -50, -108},
        TCalibrationCase{"SensorSlopeSecond", true, "Generale", "PendenzaDiff",
                         [](D& d) { return &d.SensorCalibration[5]; }, 120, 5, 600, 542},
        TCalibrationCase{"SafetyTime", false, "Arricchimento", "SafetyTime", [](D& d) { return &d.SafetyTime; }, 122, 0,
                         25, 20},
        TCalibrationCase{"KFactor", true, "MappaCoefficientiK", "KFactor", [](D& d) { return &d.KFactor; }, 122, 0, 100,
                         128},
        TCalibrationCase{"DiffPressureAxis", false, "PressioneDifferenziale", "RifPressDiff14",
                         [](D& d) { return &d.RifPressDiff[14]; }, 123, 14, 1200, 1100},
        TCalibrationCase{"PetrolDeadTime", false, "Iniezione", "TempoMortoIniettoreBenzina",
                         [](D& d) { return &d.TempoMortoIniettoreBenzina; }, 125, 0, 200, 117},
        TCalibrationCase{"GasDeadTime", false, "Iniezione", "TempoMortoIniettoreGas",
                         [](D& d) { return &d.TempoMortoIniettoreGas; }, 126, 0, 500, 430},
        TCalibrationCase{"StabilisedTime", false, "Iniezione", "TempoFuoriStabilizzato",
                         [](D& d) { return &d.TempoFuoriStabilizzato; }, 128, 0, 300, 234},
        TCalibrationCase{"FilterLastInInjection", false, "Iniezione", "KFiltro2", [](D& d) { return &d.KFiltro[2]; },
                         129, 2, 100, 128},
        TCalibrationCase{"FilterMiddleInEmulation", false, "Emulazione", "TempoEmulazioneMagra1",
                         [](D& d) { return &d.KFiltro[1]; }, 129, 1, 90, 128},
        TCalibrationCase{"LambdaReferences", false, "Emulazione", "RiferimentiSondaLambda11",
                         [](D& d) { return &d.RiferimentiSondaLambda[11]; }, 130, 11, 30, 26},
        TCalibrationCase{"RichDelay", false, "Emulazione", "RitardoEmulazioneRicca0",
                         [](D& d) { return &d.RitardoEmulazioneRicca[0]; }, 131, 0, 1000, 0},
        TCalibrationCase{"EmulationTimeOneCountAbove", false, "Emulazione", "Prt00041",
                         [](D& d) { return &d.EmulazionePrt0004[1]; }, 132, 1, 4000, 3907},
        TCalibrationCase{"SecondOption", false, "Emulazione", "Opzione2", [](D& d) { return &d.Opzione[1]; }, 133, 1, 3,
                         0},
        TCalibrationCase{"EmulationRpmDelay", false, "Emulazione", "RitardoGiriEmulazione",
                         [](D& d) { return &d.RitardoGiriEmulazione; }, 135, 0, 160, 150},
        TCalibrationCase{"CutoffReturn", false, "Emulazione", "SmagrimentoRientroCutoff",
                         [](D& d) { return &d.SmagrimentoRientroCutoff; }, 136, 0, 90, 100},
        TCalibrationCase{"LeanInjections", false, "Emulazione", "NumeroIniettateSmagrimento",
                         [](D& d) { return &d.NumeroIniettateSmagrimento; }, 137, 0, 4, 0},
        TCalibrationCase{"ExternalMap", true, "RiferimentiMAP", "ParamMapEsterno1",
                         [](D& d) { return &d.ParamMapEsterno[1]; }, 140, 1, 160, 158},
        TCalibrationCase{"LeanEmulationTime", false, "Emulazione", "TempoEmulazioneMagra0",
                         [](D& d) { return &d.TempoEmulazioneMagra; }, 141, 0, 9000, 8000},
        TCalibrationCase{"SafeDelay", false, "Arricchimento", "SafeDelay", [](D& d) { return &d.SafeDelay; }, 142, 0,
                         1000, 781},
        TCalibrationCase{"DefaultInjectionRow7", false, "TInjDefault", "TInjDefault7_1",
                         [](D& d) { return &d.TInjDefault[15]; }, 143, 15, 1300, 1250},
        TCalibrationCase{"SelfCalibrationTemp", false, "Accensione-Cambio", "TemperaturaAutotaratura",
                         [](D& d) { return &d.TemperaturaAutotaratura; }, 144, 0, 88, 60, ReducerTempToRaw},
        TCalibrationCase{"SelfCalibrationGap", false, "AutoTaratura", "ScartoMinimoTaratura0",
                         [](D& d) { return &d.ScartoMinimoTaratura[0]; }, 145, 0, 100, 78},
        TCalibrationCase{"PetrolMaxAtChangeover", false, "Accensione-Cambio", "TInjBenzMaxCambio",
                         [](D& d) { return &d.TInjBenzMaxCambio; }, 146, 0, 5000, 4688},
        TCalibrationCase{"SelfCalibrationShift", false, "AutoTaratura", "SpostamentoTaratura",
                         [](D& d) { return &d.SpostamentoTaratura; }, 147, 0, 12, 0},
        TCalibrationCase{"SelfCalibrationMapSigned", false, "AutoTaratura", "MappaCorrAutotaratura3_3",
                         [](D& d) { return &d.MappaCorrAutotaratura[15]; }, 149, 15, -7, 0},
        TCalibrationCase{"SelfCalibrationRpm", false, "AutoTaratura", "GiriAutotaratura",
                         [](D& d) { return &d.GiriAutotaratura; }, 150, 0, 3000, 2800},
        TCalibrationCase{"SelfCalibrationParams", false, "AutoTaratura", "ParametriAutotaratura2",
                         [](D& d) { return &d.ParametriAutotaratura[2]; }, 151, 2, 4, 2},
        TCalibrationCase{"InjectionFilter20ms", false, "TInjFiltro", "TInjFiltro3", [](D& d) { return &d.TInjFiltro[3]; },
                         152, 3, 7000, 7813},
        TCalibrationCase{"LowBackPressure", true, "PressioneDifferenziale", "PressBassaRetropas",
                         [](D& d) { return &d.PressBassaRetropas; }, 152, 0, 500, 400},
        TCalibrationCase{"ExtraInjectionTimes", false, "Iniezione", "TempiExtraIniettate2",
                         [](D& d) { return &d.TempiExtraIniettate[2]; }, 155, 2, 100, 0},
        TCalibrationCase{"PetrolExtraInjectionMax", false, "Iniezione", "TempoMaxExtraInjBenz",
                         [](D& d) { return &d.TempoMaxExtraInjBenz; }, 156, 0, 900, 781},
        TCalibrationCase{"PetrolMaxAtChangeoverSecond", true, "Iniezione", "TInjBenzMaxCambio",
                         [](D& d) { return &d.IniezioneTInjBenzMaxCambio; }, 157, 0, 9000, 8203},
        TCalibrationCase{"SecondBankCorrection", false, "Iniezione", "CorrSecondaBancata11",
                         [](D& d) { return &d.CorrSecondaBancata[11]; }, 158, 11, -3, 0}),
    [](const testing::TestParamInfo<TCalibrationCase>& info) { return std::string(info.param.Name); });

// ---- Differential-pressure corrections: bytes or words as the ECU keeps them.

namespace {

// Differential-pressure corrections can be stored in a file as bytes or as words, and the ECU can
// define parameter 124 either way. The cache always holds words, which are bytes times 30.
struct TDiffCase
{
    const char* Name;
    int32_t File[2];
    // Written to the file as CoeffPressDiffByte; true tells the load to multiply each coefficient
    // by 30.
    bool FileBytes;
    // True redefines parameter 124 as 15 signed bytes before the run.
    bool EcuBytes;
    int32_t Cached[2]; // after the load
    // Word ECU: the cached word goes out unchanged. Byte ECU: the word is divided by 30 and
    // clamped to the signed byte range, so 300 becomes 10 and 5000 becomes 127.
    int32_t Sent[2];   // on the ECU after the write

    friend void PrintTo(const TDiffCase& c, std::ostream* os) { *os << c.Name; }
};

} // namespace

class TransferDiffCorrection : public TransferCalibration, public testing::WithParamInterface<TDiffCase>
{
protected:
    // Switches the simulated ECU to the byte form of the 15 corrections; until this call it keeps
    // its word form.
    void UseByteCorrections() { Sim.DefineParam(EcuParamShapes::SignedBytes(124, 15)); }
};

TEST_P(TransferDiffCorrection, LoadKeepsTheWordFormAndWriteTakesTheEcusForm)
{
    const TDiffCase& c = GetParam();
    if (c.EcuBytes)
        UseByteCorrections();
    // Coefficients 0 and 1 carry the case's values, and the flag states the form of the whole
    // table.
    const QByteArray path = FileWith("diff.cfg", {{"PressioneDifferenziale", "CoeffPressDiff0", c.File[0]},
                                                  {"PressioneDifferenziale", "CoeffPressDiff1", c.File[1]},
                                                  {"PressioneDifferenziale", "CoeffPressDiffByte", c.FileBytes}});
    // The other corrections in the file's form.
    Dati->OpenConfigFile(true);
    // Fills coefficients 2 to 14 so every key of the table is present. Their values are not
    // checked; they only take the same form as the first two.
    for (int i = 2; i < 15; ++i)
        Dati->IniWriteInteger(i, ("CoeffPressDiff" + std::to_string(i)).c_str(), "PressioneDifferenziale");
    Dati->CloseConfigFile(false);
    ASSERT_TRUE(Run(D::tmLoadFile, path));
    EXPECT_EQ(Dati->CoeffPressDiff[0], c.Cached[0]);
    EXPECT_EQ(Dati->CoeffPressDiff[1], c.Cached[1]);
    // After a load the cache is always in word form, so the byte flag is cleared whatever the file
    // said.
    EXPECT_EQ(Dati->CoeffPressDiffByte, 0);

    ASSERT_NO_FATAL_FAILURE(Connect());
    // The file is loaded again in the same transfer as the write, so the conversion to the ECU's
    // form is tested from a freshly loaded cache.
    ASSERT_TRUE(Run(D::tmLoadFile | D::tmWriteEcu, path));
    EXPECT_EQ(Sim.Param(124, 0), c.Sent[0]);
    EXPECT_EQ(Sim.Param(124, 1), c.Sent[1]);
    // After the write the flag records the ECU's form, not the file's form.
    EXPECT_EQ(Dati->CoeffPressDiffByte, c.EcuBytes ? 1 : 0);
}

// Three routes: bytes loaded as x30 and sent back as bytes; bytes loaded as x30 and sent as words;
// words sent to a byte ECU and clamped to 127 and -128.
INSTANTIATE_TEST_SUITE_P(
    Forms, TransferDiffCorrection,
    testing::Values(TDiffCase{"BytesToByteEcu", {10, -10}, true, true, {300, -300}, {10, -10}},
                    TDiffCase{"BytesToWordEcu", {10, -10}, true, false, {300, -300}, {300, -300}},
                    TDiffCase{"WordsToByteEcuClamped", {5000, -5000}, false, true, {5000, -5000}, {127, -128}}),
    [](const testing::TestParamInfo<TDiffCase>& info) { return std::string(info.param.Name); });

TEST_F(TransferDiffCorrection, DefaultsAreTheWordFormOfTheByteTable)
{
    ASSERT_TRUE(Run(D::tmLoadFile, FileWith("empty.cfg", {})));
    // With no keys, each default is an entry of the byte table times 30; both ends of the 15-entry
    // table are checked.
    EXPECT_EQ(Dati->CoeffPressDiff[0], 114 * 30);
    EXPECT_EQ(Dati->CoeffPressDiff[14], -31 * 30);
    EXPECT_EQ(Dati->CoeffPressDiffByte, 0);
}

// A read takes the ECU's form and says so in the saved file.
TEST_F(TransferDiffCorrection, ReadTakesTheEcusFormIntoTheCacheAndTheFile)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // While the ECU is in word form a read keeps -3000 as it is, and the file records flag 0.
    Sim.SetParam(124, 14, -3000);
    const QByteArray words = Path("words.cfg");
    ASSERT_TRUE(Run(D::tmReadEcu | D::tmSaveFile, words));
    EXPECT_EQ(Dati->CoeffPressDiff[14], -3000);
    EXPECT_EQ(Saved(words, "PressioneDifferenziale", "CoeffPressDiffByte"), 0);

    // After switching to bytes, -5 is read without scaling and the flag becomes 1. The saved file
    // keeps -5 with flag 1, so a later load would scale it to -150.
    UseByteCorrections();
    Sim.SetParam(124, 14, -5);
    const QByteArray bytes = Path("bytes.cfg");
    ASSERT_TRUE(Run(D::tmReadEcu | D::tmSaveFile, bytes));
    EXPECT_EQ(Dati->CoeffPressDiff[14], -5);
    EXPECT_EQ(Dati->CoeffPressDiffByte, 1);
    EXPECT_EQ(Saved(bytes, "PressioneDifferenziale", "CoeffPressDiff14"), -5);
    EXPECT_EQ(Saved(bytes, "PressioneDifferenziale", "CoeffPressDiffByte"), 1);
}

// ---- Safety delay: anything under 0.1 ms falls back to 2 ms.

namespace {

// With 1 ms at 390.625 counts, 0.1 ms is 39.06 counts: 39 is below that limit and 40 is above it.
// The fallback of 2 ms is 781 counts.
struct TDelayCase
{
    const char* Name;
    int32_t File;
    int32_t Loaded;
};

} // namespace

class TransferSafeDelay : public TransferCalibration, public testing::WithParamInterface<TDelayCase>
{
};

TEST_P(TransferSafeDelay, ShortDelayFallsBackToTwoMilliseconds)
{
    ASSERT_TRUE(Run(D::tmLoadFile, FileWith("delay.cfg", {{"Arricchimento", "SafeDelay", GetParam().File}})));
    // A missing key reads as 0 and falls back the same way as an explicit value that is too short.
    EXPECT_EQ(Dati->SafeDelay, GetParam().Loaded);
}

INSTANTIATE_TEST_SUITE_P(Delays, TransferSafeDelay,
                         testing::Values(TDelayCase{"None", 0, 781}, TDelayCase{"JustUnder", 39, 781},
                                         TDelayCase{"JustOver", 40, 40}),
                         [](const testing::TestParamInfo<TDelayCase>& info) { return std::string(info.param.Name); });

// ---- Injector type: one code in the file, two elements on the ECU, a bounded name.

TEST_F(TransferCalibration, InjectorTypeGoesIntoBothElementsAndItsNameIsBounded)
{
    // Stale values are planted first, so the following checks prove the load resets them even
    // though the file has no injector keys.
    Dati->InjectorTypeEcu = Dati->TipoIniettoreSoftware = 5;
    std::strcpy(Dati->NomeIniettore, "old");
    ASSERT_TRUE(Run(D::tmLoadFile, FileWith("empty.cfg", {})));
    EXPECT_EQ(Dati->InjectorTypeEcu, 0);
    EXPECT_EQ(Dati->TipoIniettoreSoftware, 0);
    // The name clears to empty when the file has no NomeIniettore.
    EXPECT_STREQ(Dati->NomeIniettore, "");

    ASSERT_NO_FATAL_FAILURE(Connect());
    // A 26-letter name is written to test the bound: the load keeps only its first 19 characters.
    const QByteArray path =
        FileWith("injector.cfg", {{"Iniezione", "TipoIniettoreSoftware", 7}}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ASSERT_TRUE(Run(D::tmLoadFile | D::tmWriteEcu, path));
    // The single file code fills InjectorTypeEcu, and the write sends it to both elements 0 and 1
    // of parameter 148.
    EXPECT_EQ(Dati->InjectorTypeEcu, 7);
    EXPECT_STREQ(Dati->NomeIniettore, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(Sim.Param(148, 0), 7);
    EXPECT_EQ(Sim.Param(148, 1), 7);

    // Two different ECU values show how the read splits: element 0 goes to InjectorTypeEcu, and
    // element 1 goes to TipoIniettoreSoftware and is the only one saved.
    Sim.SetParam(148, 0, 3);
    Sim.SetParam(148, 1, 9);
    const QByteArray saved = Path("saved.cfg");
    ASSERT_TRUE(Run(D::tmReadEcu | D::tmSaveFile, saved));
    EXPECT_EQ(Dati->InjectorTypeEcu, 3);
    EXPECT_EQ(Dati->TipoIniettoreSoftware, 9);
    EXPECT_EQ(Saved(saved, "Iniezione", "TipoIniettoreSoftware"), 9);
}

// ---- ECU-only tables: loaded as zeros, written and read, never in a file.

TEST_F(TransferCalibration, EcuOnlyTablesTravelBothWays)
{
    // Nonzero values are planted so the check shows that a load resets these tables to zero even
    // when the file has no keys for them.
    Dati->Param153[3] = Dati->Param154[9] = 5;
    ASSERT_TRUE(Run(D::tmLoadFile, FileWith("empty.cfg", {})));
    EXPECT_EQ(Dati->Param153[3], 0);
    EXPECT_EQ(Dati->Param154[9], 0);

    ASSERT_NO_FATAL_FAILURE(Connect());
    Dati->Param153[3] = 1111;
    Dati->Param154[9] = 2222;
    // No file flag is set, so the default path is never opened; these tables move only between
    // Dati and the ECU.
    ASSERT_TRUE(Run(D::tmWriteEcu));
    EXPECT_EQ(Sim.Param(153, 3), 1111);
    EXPECT_EQ(Sim.Param(154, 9), 2222);

    Sim.SetParam(153, 3, 3333);
    Sim.SetParam(154, 9, 4444);
    ASSERT_TRUE(Run(D::tmReadEcu));
    EXPECT_EQ(Dati->Param153[3], 3333);
    EXPECT_EQ(Dati->Param154[9], 4444);
}

// ---- The maps that follow the K-map size.

// Ten rows in use: the correction map moves and reports ten rows, its rpm row keeps ten keys.
TEST_F(TransferCalibration, TenKMapRowsBoundTheCorrectionMapAndItsRpmKeys)
{
    // NumeroRighe 10 makes rows 0 to 9 and rpm keys 0 to 9 valid. Keys for row 10 and rpm index 10
    // sit in the file but must be ignored.
    const QByteArray path = FileWith("rows.cfg", {{"MappaCoefficientiK", "NumeroRighe", 10},
                                                  {"Sez0003", "Prt00009_0", 77},
                                                  {"Sez0003", "Prt000010_0", 88},
                                                  {"Sez0003", "Prt00019", 999},
                                                  {"Sez0003", "Prt000110", 111}});
    // Row 10 is preset to 5; finding 5 there after the load proves the load did not touch that
    // row.
    Dati->Sez0003Prt0000[10 * 12] = 5;
    ASSERT_TRUE(Run(D::tmLoadFile, path));
    ASSERT_EQ(Dati->GetKMapRows(), 10);
    EXPECT_EQ(Dati->Sez0003Prt0000[9 * 12], 77);
    EXPECT_EQ(Dati->Sez0003Prt0000[10 * 12], 5);
    EXPECT_EQ(Dati->Sez0003Prt0001[9], 999);
    // Rpm index 10 is outside the ten rows, so it keeps its default of 950 instead of the file's
    // 111.
    EXPECT_EQ(Dati->Sez0003Prt0001[10], 950);
    EXPECT_EQ(ProgressOf(113, TBlockFamily::First), 10 * 12);

    const QByteArray saved = Path("saved.cfg");
    // A save uses the same bound: row 9 and rpm index 9 are written, while rpm index 10 and row 10
    // are absent. Row 9 column 11 comes out at its default of 98, since the file never set it.
    ASSERT_TRUE(Run(D::tmSaveFile, saved));
    EXPECT_EQ(Saved(saved, "Sez0003", "Prt00019"), 999);
    EXPECT_EQ(Saved(saved, "Sez0003", "Prt000110"), std::nullopt);
    EXPECT_EQ(Saved(saved, "Sez0003", "Prt00009_11"), 98);
    EXPECT_EQ(Saved(saved, "Sez0003", "Prt000010_0"), std::nullopt);
}

// A file of six columns written to an ECU of twelve spreads the correction rows like the K map.
TEST_F(TransferCalibration, SixColumnCorrectionsAreSpreadOverTheEcusTwelve)
{
    // With NumeroColonne 6, only the first six file columns are meaningful and the ECU keeps
    // twelve, so the write has to widen each row.
    const QByteArray path = FileWith("six.cfg", {{"MappaCoefficientiK", "NumeroColonne", 6},
                                                 {"Sez0003", "Prt00000_0", 10},
                                                 {"Sez0003", "Prt00000_1", 20},
                                                 {"Sez0003", "Prt00020", 10},
                                                 {"Sez0003", "Prt00021", 20}});
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Run(D::tmLoadFile | D::tmWriteEcu, path));
    // Resize mode 1 is the state in which the six-column map is spread to twelve on writing.
    ASSERT_EQ(Dati->KMapResizeMode, 1);
    // Parameter 113 (map row 0) and parameter 115 (the column axis) must both be spread the same
    // way. File columns 10 and 20 become 10, 10, 15, 20, where 15 is the mean of its neighbours.
    for (uint8_t param : {113, 115}) {
        EXPECT_EQ(Sim.Param(param, 0), 10) << int(param);
        EXPECT_EQ(Sim.Param(param, 1), 10) << int(param);
        EXPECT_EQ(Sim.Param(param, 2), 15) << int(param);
        EXPECT_EQ(Sim.Param(param, 3), 20) << int(param);
    }
}
