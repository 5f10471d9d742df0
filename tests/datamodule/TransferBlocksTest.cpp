// The parameter blocks one by one: each key loads into its field from a real file, the load
// default where the key is absent, and the ParamSpec the field travels with to the simulated ECU;
// the K-map column conversion and the size the map can hold.
#include "ParamFixture.h"

#include "EcuModel.h"
#include "EcuParameterSet.h"
#include "SensorCurves.h"
#include "TransferBlocks.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The mask of every group, so each transfer below covers all blocks.
constexpr int All = TStreamDati::AllGroups;

// Keeps the low byte of the table entry, which is the id the simulator indexes parameters by.
int Id(int param)
{
    return static_cast<int>(ParamIdTable[param] & 0xFF);
}

struct TBlockCase
{
    const char* Name;
    const char* Section;
    const char* Key;
    // Returns the address of the field element the key loads into, so one case can point into any
    // array element.
    int32_t* (*Field)(TStreamDati&);
    // Index into ParamIdTable, not the ECU id; Id() turns it into the id.
    int Param;
    int Element;   // element in the ECU parameter
    int32_t Value; // loaded from the file and written to the ECU
    int32_t Default;
};

int32_t* Flag1(TStreamDati& d) { return &d.Flag1; }
int32_t* Flag2(TStreamDati& d) { return &d.Flag2; }
int32_t* Flag4(TStreamDati& d) { return &d.Flag4; }
int32_t* GasSensor(TStreamDati& d) { return &d.TipoSensoreTemperaturaGas; }
int32_t* EngineParam4(TStreamDati& d) { return &d.ParametriTempMotore[4]; }
int32_t* EngineCurve7(TStreamDati& d) { return &d.EcuTempMotore[7]; }
int32_t* TinjAxis2(TStreamDati& d) { return &d.RifTempiK[2]; }
int32_t* RpmAxis11(TStreamDati& d) { return &d.RifGiriK[11]; }
int32_t* OpenLoop0(TStreamDati& d) { return &d.TOpenLoop[0]; }
// With twelve columns, row 10 column 0 is element 120, where the ECU value is expected as well.
int32_t* MapCell(TStreamDati& d) { return &d.MappaK[10 * 12 + 0]; }
int32_t* LambdaReference(TStreamDati& d) { return &d.RifLambda; }
int32_t* EmissionRpm3(TStreamDati& d) { return &d.RifGiri[3]; }
// Key Prt00001_2 is row 1, column 2, with rows eight wide, so element 10.
int32_t* SequenceRow1(TStreamDati& d) { return &d.InjectionSequence[8 + 2]; }
int32_t* SequenceRow0Unused(TStreamDati& d) { return &d.InjectionSequence[5]; }
int32_t* Cylinders(TStreamDati& d) { return &d.NumeroCilindri; }
int32_t* Enable2(TStreamDati& d) { return &d.Abilitazione[2]; }
// Key Azione1_2 is row 1, column 2, with rows three wide, so element 5.
int32_t* Action12(TStreamDati& d) { return &d.Azione[1 * 3 + 2]; }
int32_t* InjectionAxis0(TStreamDati& d) { return &d.IniezionePrt0003[0]; }
int32_t* ReducerCoeff8(TStreamDati& d) { return &d.ReducerTempCoeff[8]; }
// Key Prt00171_0 is row 1, column 0, with rows nine wide, so element 9.
int32_t* SwitchOnRow1(TStreamDati& d) { return &d.AccensioneCambioPrt0017[9]; }
int32_t* InjectionKind(TStreamDati& d) { return &d.TipoIniezione; }
int32_t* ChangeoverRpm(TStreamDati& d) { return &d.GiriPerCambio; }

} // namespace

class TransferBlock : public TParamFixture, public testing::WithParamInterface<TBlockCase>
{
protected:
    QTemporaryDir Dir;
};

TEST_P(TransferBlock, LoadsItsKeyDefaultsWithoutItAndWritesItsParameter)
{
    const TBlockCase& c = GetParam();
    ASSERT_TRUE(Dir.isValid());
    const QByteArray path = QFile::encodeName(Dir.filePath(QStringLiteral("block.cfg")));
    Dati->SetFileName(QString::fromLocal8Bit(path));
    // The file holds only Ufficiale=1 in Generale, so the first load finds none of the case's keys
    // and must apply the default.
    Dati->OpenConfigFile(false);
    Dati->IniWriteInteger(1, "Ufficiale", "Generale");
    Dati->CloseConfigFile(false);

    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, path.constData(), 0, All, false));
    EXPECT_EQ(*c.Field(*Dati), c.Default) << "default";

    Dati->OpenConfigFile(true);
    // The case's key is added to the same file; the ECU is connected only after this, so the
    // default load never reached it.
    Dati->IniWriteInteger(c.Value, c.Key, c.Section);
    Dati->CloseConfigFile(false);
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas()->FindInterface(identity));
    ASSERT_TRUE(Gas()->Connect());

    // One pass both loads the file and writes the ECU, so the loaded value is the one sent.
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu, path.constData(), 0, All,
                                  false));
    EXPECT_EQ(*c.Field(*Dati), c.Value) << "loaded";
    EXPECT_EQ(Sim.Param(static_cast<uint8_t>(Id(c.Param)), c.Element), c.Value) << "written";
    EXPECT_TRUE(Boxes.Shown().empty());
}

// Each case gives the section, key, field, table index, ECU element, loaded value and default.
// EngineTempParamSigned loads -7, so parameter 138 must keep the sign.
INSTANTIATE_TEST_SUITE_P(
    Blocks, TransferBlock,
    testing::Values(TBlockCase{"Flag1", "Generale", "Flag1", Flag1, 3, 0, 0x0404, 1044},
                    TBlockCase{"Flag2", "Generale", "Flag2", Flag2, 3, 1, 0x0100, 1},
                    TBlockCase{"Flag4FirstFamily", "Generale", "Flag4", Flag4, 192, 1, 0x0203, 0},
                    TBlockCase{"GasSensorType", "Temperatura", "TipoSensoreTemperaturaGas", GasSensor, 134, 0, 0x21,
                               0},
                    TBlockCase{"EngineTempParamSigned", "Temperatura", "ParametriTempMotore4", EngineParam4, 138, 4,
                               -7, 30},
                    TBlockCase{"ReducerCurve", "Temperatura", "EcuTempMotore7", EngineCurve7, 139, 7, 99, 156},
                    TBlockCase{"TinjAxis", "RiferimentiTempiK", "RifTempiK2", TinjAxis2, 55, 2, 3000, 1172},
                    TBlockCase{"RpmAxis", "RiferimentiGiriK", "RifGiriK11", RpmAxis11, 61, 11, 7000, 6000},
                    TBlockCase{"OpenLoop", "TempiKOpenLoop", "TOpenLoop0", OpenLoop0, 127, 0, 12345, 11719},
                    TBlockCase{"MapRowTenNotHundred", "MappaCoefficientiK", "MappaK10_0", MapCell, 84, 10 * 12, 77,
                               113},
                    TBlockCase{"LambdaReference", "Lambda", "RifLambda", LambdaReference, 5, 0, 40, 28},
                    TBlockCase{"EmissionRpmAxis", "RiferimentiGiri", "RifGiri3", EmissionRpm3, 12, 3, 2345, 2000},
                    TBlockCase{"InjectionSequenceRow1", "Sez0001", "Prt00001_2", SequenceRow1, 13, 8 + 2, 3, 4},
                    TBlockCase{"InjectionSequenceUnused", "Sez0001", "Prt00000_5", SequenceRow0Unused, 13, 5, 6, 182},
                    TBlockCase{"ChangeoverRpmWord", "Accensione-Cambio", "GiriPerCambio", ChangeoverRpm, 16, 0, 2400,
                               1600},
                    TBlockCase{"Cylinders", "Accensione-Cambio", "NumeroCilindri", Cylinders, 20, 0, 4, 2},
                    TBlockCase{"DiagnosisEnable", "Diagnosi", "Abilitazione2", Enable2, 28, 2, 9, 0},
                    TBlockCase{"DiagnosisActionMap", "Diagnosi", "Azione1_2", Action12, 31, 5, 7, 0},
                    TBlockCase{"InjectionAxisWords", "Iniezione", "Prt00030", InjectionAxis0, 38, 0, 1000, 950},
                    TBlockCase{"ReducerCoefficient", "Temperatura", "Coeff8", ReducerCoeff8, 43, 8, 90, 85},
                    TBlockCase{"SwitchOnMapRow1", "Accensione-Cambio", "Prt00171_0", SwitchOnRow1, 46, 9, 200, 225},
                    TBlockCase{"InjectionKind", "Arricchimento", "TipoIniezione", InjectionKind, 52, 0, 1, 3}),
    [](const testing::TestParamInfo<TBlockCase>& info) { return info.param.Name; });

// ---- The whole table.

class TransferBlockTableWalk : public TDataModuleFixture
{
};

// Every entry, one by one: its mask selects known groups only; its field holds every element and
// row it moves; its defaults are one per element or one for all, its named keys one per element
// (per row for a map); its spec word carries its element kind and count, and what travels never
// exceeds the field, whatever K-map size a file states; and the simulated ECU holds the parameter
// with that element width and signedness, and, for an array, that shape.
TEST_F(TransferBlockTableWalk, EveryBlockFitsItsFieldAndItsParameter)
{
    using D = TStreamDati;
    constexpr int KnownGroups =
        D::grEcu | D::grKMap | D::grInjectionTimes | D::grSettings | D::grCalibration | D::grInjectors;
    BindVariant("Resources.dll");
    const auto dati = Start(WithFakeProtocol());
    // Rows and columns far beyond the map's size, so the wire count is checked against an
    // oversized map.
    dati->NumeroRighe = 200;
    dati->NumeroColonne = 200;
    const TEcuModel ecu;

    int index = 0;
    for (const TTransferBlock& b : TransferBlockTable()) {
        SCOPED_TRACE(testing::Message() << "block " << index++ << ", parameter " << b.Param);
        // Rows of 0 mean a single row, so a map of 12 rows by 12 has 144 elements while a plain
        // array has Count elements.
        const int rows = std::max(b.Rows, 1);
        const size_t elements = size_t(b.Count) * size_t(rows);
        EXPECT_NE(b.Mask, 0);
        EXPECT_EQ(b.Mask & ~KnownGroups, 0);
        EXPECT_TRUE(b.Field || b.Custom) << "a block of the generic mover needs a field";
        if (b.Field) {
            EXPECT_GE(size_t(b.Field.Size), elements);
        }
        EXPECT_TRUE(b.Defaults.size() <= 1 || b.Defaults.size() == elements) << b.Defaults.size();
        if (!b.Keys.empty()) {
            // A map has one key per row, any other block one per element.
            EXPECT_EQ(b.Keys.size(), size_t(b.Rows > 0 ? b.Rows : b.Count));
        }
        if (!b.KeySections.empty()) {
            EXPECT_EQ(b.KeySections.size(), b.Keys.size());
        }

        // FullBlockSpec depends on the block alone; BlockSpec also reads the module's map size and
        // may only send fewer elements.
        const ParamSpec spec = FullBlockSpec(b);
        // Asserted, not expected, because the spec checks that follow rely on Count being within
        // the bounds the spec's count field can hold.
        ASSERT_TRUE(b.Count >= 1 && b.Count <= ParamCountOf(psCountMask)) << b.Count;
        EXPECT_EQ((spec & psArray) != 0, b.Count > 1);
        EXPECT_EQ((spec & psArray) ? ParamCountOf(spec) : 1, b.Count);
        EXPECT_EQ(spec & (psWord | psSigned), static_cast<uint32_t>(b.Kind));
        EXPECT_LE(ParamCountOf(BlockSpec(*dati, b)), b.Count) << "on the wire";

        // A block tied to one family is checked only against that family's parameter; any other
        // block must exist in both.
        for (int family : {TEcuParameterSet::FirstFamily, TEcuParameterSet::SecondFamily}) {
            if ((b.Family == TBlockFamily::First && family != TEcuParameterSet::FirstFamily)
                || (b.Family == TBlockFamily::Second && family != TEcuParameterSet::SecondFamily))
                continue;
            const TEcuParam* p = ecu.Params.Find(static_cast<uint8_t>(Id(b.Param)), family);
            ASSERT_NE(p, nullptr) << "family " << family;
            // Word elements are two bytes wide in the ECU, and all others one byte.
            EXPECT_EQ(p->ElementSize, (spec & psWord) ? 2 : 1) << "family " << family;
            EXPECT_EQ(p->Signed, (spec & psSigned) != 0) << "family " << family;
            if (spec & psArray) {
                EXPECT_EQ(p->RowLength(), b.Count) << "family " << family;
                EXPECT_EQ(p->Rows(), rows) << "family " << family;
            }
        }
    }
}

// ---- Special rules.

TEST(TransferBlockTable, KeysOfArraysAndNamedElements)
{
    // Named keys are picked by index, an array key gets the index appended, and a key with a count
    // of 1 stands alone.
    TTransferBlock named{.Keys = {"Flag1", "Flag2"}, .Count = 2};
    TTransferBlock array{.Key = "RifTempiK", .Count = 12};
    TTransferBlock scalar{.Key = "TipoSensoreTemperaturaGas", .Count = 1};
    EXPECT_EQ(BlockKey(named, 1), QByteArray("Flag2"));
    EXPECT_EQ(BlockKey(array, 0), QByteArray("RifTempiK0"));
    EXPECT_EQ(BlockKey(array, 11), QByteArray("RifTempiK11"));
    EXPECT_EQ(BlockKey(scalar, 0), QByteArray("TipoSensoreTemperaturaGas"));
}

struct TResizeCase
{
    const char* Name;
    int Mode;
    int Columns;
    TBlockResize Kind;
    ParamSpec Spec;
    std::vector<int32_t> Before;
    std::vector<int32_t> After;
};

class KMapResize : public testing::TestWithParam<TResizeCase>
{
};

TEST_P(KMapResize, ConvertsOneRow)
{
    const TResizeCase& c = GetParam();
    std::vector<int32_t> row = c.Before;
    // The row is converted in place; Columns and Spec give the target width and the cell range.
    ResizeKMapRow(row.data(), c.Mode, c.Columns, c.Kind, c.Spec);
    EXPECT_EQ(row, c.After);
}

// Mode 1 spreads six columns over twelve: the axis {1000..6000} gains midpoints and starts at 500,
// while a row repeats its first value. Mode 2 keeps every second value and repeats the last. In
// mode 3, 250 at column 9 becomes 125, 250, 255, bounded by the byte cell. Mode 4 gives {1..9, 11,
// 11, 11}. Mode 0 leaves the row unchanged.
INSTANTIATE_TEST_SUITE_P(
    Modes, KMapResize,
    testing::Values(
        TResizeCase{"SixToTwelveAxis", 1, 12, TBlockResize::Axis, psArray | psWord,
                    {1000, 2000, 3000, 4000, 5000, 6000, 0, 0, 0, 0, 0, 0},
                    {500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000}},
        TResizeCase{"SixToTwelveRow", 1, 12, TBlockResize::Row, psArray,
                    {10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0, 0}, {10, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}},
        TResizeCase{"TwelveToSix", 2, 6, TBlockResize::Row, psArray, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                    {2, 4, 6, 8, 10, 12, 12, 12, 12, 12, 12, 12}},
        TResizeCase{"TenToTwelveClampedToTheCell", 3, 12, TBlockResize::Row, psArray,
                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 250, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 125, 250, 255}},
        TResizeCase{"TwelveToTen", 4, 10, TBlockResize::Row, psArray, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11}},
        TResizeCase{"NoConversion", 0, 12, TBlockResize::Row, psArray, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}),
    [](const testing::TestParamInfo<TResizeCase>& info) { return info.param.Name; });

class TransferKMap : public TParamFixture
{
protected:
    // Keys starting with R go to RiferimentiGiriK and all others, the size keys included, to
    // MappaCoefficientiK.
    QByteArray FileWith(std::initializer_list<std::pair<const char*, int>> keys)
    {
        EXPECT_TRUE(Dir.isValid());
        const QByteArray path = QFile::encodeName(Dir.filePath(QStringLiteral("kmap.cfg")));
        Dati->SetFileName(QString::fromLocal8Bit(path));
        Dati->OpenConfigFile(false);
        Dati->IniWriteInteger(1, "Ufficiale", "Generale");
        for (const auto& [key, value] : keys)
            Dati->IniWriteInteger(value, key, key[0] == 'R' ? "RiferimentiGiriK" : "MappaCoefficientiK");
        Dati->CloseConfigFile(false);
        return path;
    }

    QTemporaryDir Dir;
};

// A file of six columns written to an ECU of twelve spreads the axis and every map row.
TEST_F(TransferKMap, SixColumnFileIsSpreadOverTheEcusTwelve)
{
    const QByteArray path = FileWith({{"NumeroColonne", 6}, {"RifGiriK0", 1000}, {"RifGiriK1", 2000},
                                      {"RifGiriK2", 3000}, {"RifGiriK3", 4000}, {"RifGiriK4", 5000},
                                      {"RifGiriK5", 6000}, {"MappaK0_0", 10}, {"MappaK0_1", 20}});
    uint8_t identity[EcuIdentitySize] = {};
    ASSERT_TRUE(Gas()->FindInterface(identity));
    ASSERT_TRUE(Gas()->Connect());

    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu, path.constData(), 0, All,
                                  false));

    // Six columns in the file select resize mode 1, and the module ends up with the ECU's twelve.
    EXPECT_EQ(Dati->KMapResizeMode, 1);
    EXPECT_EQ(Dati->NumeroColonne, 12);
    // The axis arrives as in the six-to-twelve axis case: 500 at 0, 1500 at 2, 6000 at 11.
    EXPECT_EQ(Sim.Param(static_cast<uint8_t>(Id(61)), 0), 500);
    EXPECT_EQ(Sim.Param(static_cast<uint8_t>(Id(61)), 2), 1500);
    EXPECT_EQ(Sim.Param(static_cast<uint8_t>(Id(61)), 11), 6000);
    EXPECT_EQ(Sim.Param(static_cast<uint8_t>(Id(84)), 0), 10);
    // Map column 1 of the file (20) lands at column 3 once spread over twelve.
    EXPECT_EQ(Sim.Param(static_cast<uint8_t>(Id(84)), 3), 20);
}

struct TSizeCase
{
    const char* Name;
    int Rows;
    int Columns;
    bool Kept;
};

class TransferKMapSize : public TransferKMap, public testing::WithParamInterface<TSizeCase>
{
};

// A size the map cannot hold (no columns, more rows or columns than it has) is refused: the
// built-in size stands and nothing divides by zero or runs past the map.
TEST_P(TransferKMapSize, FileSizeIsKeptOnlyWhenTheMapHoldsIt)
{
    const TSizeCase& c = GetParam();
    // A load with an empty path yields the built-in size, recorded as the value a refused size
    // must leave in place.
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, "", 0, All, false));
    const int32_t builtinRows = Dati->NumeroRighe, builtinColumns = Dati->NumeroColonne;
    const QByteArray path = FileWith({{"NumeroRighe", c.Rows}, {"NumeroColonne", c.Columns}});

    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, path.constData(), 0, All, false));

    EXPECT_EQ(Dati->NumeroRighe, c.Kept ? c.Rows : builtinRows);
    EXPECT_EQ(Dati->NumeroColonne, c.Kept ? c.Columns : builtinColumns);
}

// Only 7 rows by 10 columns is kept; zero or 200 columns, 99 rows and -1 rows all leave the
// built-in size.
INSTANTIATE_TEST_SUITE_P(Sizes, TransferKMapSize,
                         testing::Values(TSizeCase{"Usable", 7, 10, true}, TSizeCase{"ZeroColumns", 7, 0, false},
                                         TSizeCase{"TooManyColumns", 7, 200, false},
                                         TSizeCase{"TooManyRows", 99, 8, false},
                                         TSizeCase{"NegativeRows", -1, 8, false}),
                         [](const testing::TestParamInfo<TSizeCase>& info) { return info.param.Name; });

class TransferBlockRule : public TParamFixture
{
protected:
    void ConnectEcu()
    {
        uint8_t identity[EcuIdentitySize] = {};
        ASSERT_TRUE(Gas()->FindInterface(identity));
        ASSERT_TRUE(Gas()->Connect());
    }
};

// Writing the injector-dependent groups to a first-family ECU clears its stored error words.
TEST_F(TransferBlockRule, WriteClearsTheEcusErrorWords)
{
    ConnectEcu();
    for (int i = 0; i < 5; ++i)
        Sim.SetParam(static_cast<uint8_t>(Id(29)), i, 0x11 * (i + 1));
    std::fill(std::begin(Dati->ErrorWords), std::end(Dati->ErrorWords), 3);

    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmWriteEcu, "", 0, 0x60, false));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Sim.Param(static_cast<uint8_t>(Id(29)), i), 0) << i;
    EXPECT_EQ(Dati->ErrorWords[0], 0);
}

// Values the ECU reports (its level) are read on a write, never written.
TEST_F(TransferBlockRule, EcuLevelIsReadBackOnAWrite)
{
    ConnectEcu();
    Sim.SetParam(static_cast<uint8_t>(Id(21)), 0, 7);
    // The module's 2 differs from the ECU's 7, so a write of the level would show in the
    // simulator.
    Dati->EcuLevel = 2;

    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmWriteEcu, "", 0, All, false));

    EXPECT_EQ(Dati->EcuLevel, 7);
    EXPECT_EQ(Sim.Param(static_cast<uint8_t>(Id(21))), 7);
}

// A second-family ECU takes the shared key into its own field and parameter, and skips the
// first family's blocks.
TEST_F(TransferBlockRule, SecondFamilyMovesTheSharedKeyIntoItsOwnField)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("second.cfg")));
    Dati->SetFileName(QString::fromLocal8Bit(path));
    Dati->OpenConfigFile(false);
    Dati->IniWriteInteger(1, "Ufficiale", "Generale");
    Dati->IniWriteInteger(123, "TemperaturaCambio", "Accensione-Cambio");
    Dati->CloseConfigFile(false);
    // The simulator and the module are both switched to the second family.
    Sim.Edit([](TEcuModel& ecu) { ecu.Family = 2; });
    Dati->SecondFamily = 1;
    // A value the load must overwrite with the reducer's default.
    Dati->ChangeoverTempReducer = 5;

    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, path.constData(), 0, All, false));

    EXPECT_EQ(Dati->ChangeoverTempGas, 123);
    // The reducer field has a key of its own in this family, absent here: its default, not 123.
    EXPECT_EQ(Dati->ChangeoverTempReducer, ReducerTempToRaw(0));
}

// The note travels packed, one byte at a time (six bits a character: blank to underscore), and
// comes back padded with blanks.
TEST_F(TransferBlockRule, NoteWrittenAndReadBackIsPaddedWithBlanks)
{
    ConnectEcu();
    std::strcpy(Dati->NoteConfig, "VAN 2.0 LPG");

    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmWriteEcu, "", 0, 0x01, false));
    // Cleared so that only the read can bring the note back.
    Dati->NoteConfig[0] = 0;
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmReadEcu, "", 0, 0x01, false));

    EXPECT_EQ(std::string(Dati->NoteConfig), "VAN 2.0 LPG" + std::string(64 - 11, ' '));
}

// An ECU without the note: the read stops at once and the note is all blanks.
TEST_F(TransferBlockRule, RejectedNoteReadStopsAndLeavesBlanks)
{
    ConnectEcu();
    // An ECU of a family of its own knows only the parameters both families share: the note, a
    // first-family parameter, is rejected.
    Sim.Edit([](TEcuModel& ecu) { ecu.Family = 3; });
    std::strcpy(Dati->NoteConfig, "old");
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmReadEcu, "", 0, 0x01, false));
    // The earlier "old" is replaced by blanks, not kept.
    EXPECT_EQ(std::string(Dati->NoteConfig), std::string(64, ' '));
}
