// The second-family, split-fuel, self-calibration and service blocks of a transfer: each loads its
// key from a real file (its default without it), goes to the simulated ECU, comes back from it and
// is saved; then the rules these blocks have beyond that shape.
#include "ParamFixture.h"

#include "TransferBlocks.h"

#include <QFile>
#include <QTemporaryDir>

#include <climits>
#include <type_traits>

namespace {

using D = TStreamDati;
// The group mask given to every run and move here that does not test a choice of groups.
constexpr int All = TStreamDati::AllGroups;
constexpr int32_t NotLoaded = INT_MIN; // the block has no load: the cache keeps its value
// No case uses 77 as its Value. It is put into the simulated ECU so that a write that skips an
// element, and a read that takes one, are both visible.
constexpr int EcuMarker = 77;

template <auto Member, int I = 0>
int32_t* At(TStreamDati& d)
{
    if constexpr (std::is_array_v<std::remove_reference_t<decltype(d.*Member)>>)
        return &(d.*Member)[I];
    else
        return &(d.*Member);
}

// One block case: where its key lives in a file, which ECU parameter and element it travels as,
// the value the test moves, and the default a load gives without the key.
struct TServiceCase
{
    const char* Name;
    const char* Section; // null: no key, the value is put in the cache
    const char* Key;
    // Reaches the cache field the case checks; the rows build it with At.
    int32_t* (*Field)(TStreamDati&);
    uint8_t Param;
    // Kept equal to the index given to At in each row below.
    int Element;
    int32_t Value;
    // What a load from a file without the key must leave. NotLoaded means the load leaves the
    // cached Value in place.
    int32_t Default;
    bool Written = true; // false: a value the ECU keeps, not written from a cache it did not read
    // Set by InFamily; when true, the fixture switches to the second family before the case runs.
    bool Second = false;
};

// Stamps every case with one family. The vector is taken by value, so the caller's list is left as
// written.
std::vector<TServiceCase> InFamily(bool second, std::vector<TServiceCase> cases)
{
    for (TServiceCase& c : cases)
        c.Second = second;
    return cases;
}

// Returns each case twice, the first-family copies first. The two copies share a Name, so the
// suite's name generator appends the family to keep the test names unique.
std::vector<TServiceCase> InBothFamilies(const std::vector<TServiceCase>& cases)
{
    std::vector<TServiceCase> both = InFamily(false, cases);
    const std::vector<TServiceCase> second = InFamily(true, cases);
    both.insert(both.end(), second.begin(), second.end());
    return both;
}

// Raw counts at the clock factor of a load (2560): 2.56 us a count.
constexpr int32_t Raw30Ms = 11719;
// At 2.56 us a count, 30 ms is 11718.75, rounded to 11719, and 3.5 ms is 1367.19, rounded to 1367.
// The 17 ms on the next line is 6640.63, rounded to 6641.
constexpr int32_t Raw3500Us = 1367;
constexpr int32_t Raw17Ms = 6641;
// Raw readings of the temperature curves in force after a load.
constexpr int32_t Reducer70C = 38;
constexpr int32_t Reducer60C = 50;
constexpr int32_t ReducerMinus20C = 231;
constexpr int32_t Gas75C = 32;

} // namespace

// Configuration files in a folder of their own, and single blocks moved on their own.
class TServiceFixture : public TParamFixture
{
protected:
    // A new configuration file that holds only what makes it readable.
    QByteArray NewFile(const char* name)
    {
        // A folder that could not be created would make the path meaningless, so it is checked on
        // every call.
        EXPECT_TRUE(Dir.isValid());
        return WriteConfigFile(QFile::encodeName(Dir.filePath(QString::fromLatin1(name))));
    }

    // Puts one key into an existing file through the module's own configuration layer. Opening,
    // writing and closing must come in this order. Afterwards the stream's file name is left
    // pointing at this file.
    void AddKey(const QByteArray& path, const char* key, const char* section, int32_t value)
    {
        Dati->SetFileName(QString::fromLocal8Bit(path));
        Dati->OpenConfigFile(true);
        Dati->IniWriteInteger(value, key, section);
        Dati->CloseConfigFile(false);
    }

    // Reads a key back from a saved file. A missing key gives NotLoaded, which no case saves, so a
    // missing key fails the comparison.
    int32_t SavedKey(const QByteArray& path, const char* key, const char* section)
    {
        return ConfigFileValue(path, section, key).value_or(NotLoaded);
    }

    // Finds the block with this parameter and exactly this family, so a block of family Both is
    // found only by Both. The table is built on the first call and kept for the rest of the run. A
    // pair that is not in it throws, which fails the test.
    static const TTransferBlock& Block(int param, TBlockFamily family)
    {
        static const std::vector<TTransferBlock> blocks = ServiceBlocks();
        for (const TTransferBlock& b : blocks)
            if (b.Param == param && b.Family == family)
                return b;
        throw std::logic_error("no such block");
    }

    // Moves one block alone, with every group selected and the last run flag false, so no other
    // block takes part.
    void Move(int param, TBlockFamily family, int mode)
    {
        MoveBlock(*Dati, Block(param, family), TTransferRun{mode, All, false});
    }

    // Leaves the protocol off line with the rejection of its last request still in its flags.
    void GoOffLineAfterARejection()
    {
        ASSERT_NO_FATAL_FAILURE(Connect());
        Sim.InjectReject(0x10, 2);
        int value = 0;
        // This read meets the injected rejection. Its result is ignored; only the flags it leaves
        // matter.
        Gas()->ReadParam(TStreamDati::Spec(1), &value);
        // After the disconnect the rejection flag must still be set; otherwise the off-line cases
        // could not show that stale flags are ignored.
        Gas()->Disconnect();
        ASSERT_FALSE(Gas()->IsConnected());
        ASSERT_TRUE(Gas()->GetErrorFlags() & efEcuRejected);
    }

    // Holds the files of one test; it is removed with the fixture.
    QTemporaryDir Dir;
};

class TransferServiceBlock : public TServiceFixture, public testing::WithParamInterface<TServiceCase>
{
};

TEST_P(TransferServiceBlock, LoadsWritesReadsAndSavesItsParameter)
{
    const TServiceCase& c = GetParam();
    // The family is switched before anything is loaded, so the loads below already use the second
    // family's blocks.
    if (c.Second)
        UseSecondFamily();
    // A reference into the cache: every assignment and check below goes through the field under
    // test.
    int32_t& field = *c.Field(*Dati);
    const QByteArray path = NewFile("block.cfg");
    // Value is placed first. A NotLoaded block then shows that the load left the field alone, and
    // any other block shows that the load replaced it with its default.
    field = c.Value;
    // The new file has no key for the case, so this load gives each block its default.
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, path.constData(), 0, All, false));
    EXPECT_EQ(field, c.Default == NotLoaded ? c.Value : c.Default) << "default";

    // Cases with a key load Value from the file; keyless cases can get it into the cache only by
    // assignment.
    if (c.Section) {
        AddKey(path, c.Key, c.Section, c.Value);
        ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, path.constData(), 0, All, false));
    } else {
        field = c.Value;
    }
    EXPECT_EQ(field, c.Value) << "loaded";

    ASSERT_NO_FATAL_FAILURE(Connect());
    // The marker goes in first so the write can be seen: Written cases must replace it with Value,
    // and the others must leave it, e.g. Param181 keeps 77.
    Sim.SetParam(c.Param, c.Element, EcuMarker);
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmWriteEcu, "", 0, All, false));
    EXPECT_EQ(Sim.Param(c.Param, c.Element), c.Written ? c.Value : EcuMarker) << "written";

    // The write changed the ECU, so the marker is set again; the read must now bring 77 into the
    // cache, whatever the file held.
    Sim.SetParam(c.Param, c.Element, EcuMarker);
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmReadEcu, "", 0, All, false));
    EXPECT_EQ(field, EcuMarker) << "read";

    // Only keyed cases can be saved. The save must store the value just read, 77, under the case's
    // key.
    if (c.Section) {
        const QByteArray saved = QFile::encodeName(Dir.filePath(QStringLiteral("saved.cfg")));
        ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmSaveFile, saved.constData(), 0, All, false));
        EXPECT_EQ(SavedKey(saved, c.Key, c.Section), EcuMarker) << "saved";
    }
    // No step may have raised a message box.
    EXPECT_TRUE(Boxes.Shown().empty());
}

// Each row gives: name, section and key in the file, cache field, ECU parameter, element, the
// value moved, the default without the key and, when present, Written. Array keys end with the
// element index, e.g. DifMaxLevel11 is element 11. Map keys carry row_column, e.g. Prt000311_5 is
// row 11, column 5 of a six-column map, element 11*6+5 = 71. ValveTimes defaults to Raw30Ms, which
// is 30 ms in clock counts.
INSTANTIATE_TEST_SUITE_P(
    FirstFamily, TransferServiceBlock,
    testing::ValuesIn(InFamily(
        false,
        {
            {"ValveTimes", "Sez0004", "Prt00013", At<&D::Sez0004Prt0001, 3>, 160, 3, 5000, Raw30Ms},
            {"Sez0004Prt0000", "Sez0004", "Prt00001", At<&D::Sez0004Prt0000, 1>, 161, 1, 9000, 8500},
            {"Sez0004Prt0002", "Sez0004", "Prt00020", At<&D::Sez0004Prt0002>, 163, 0, 30, 20},
            {"RearEmulation", "Emulazione", "EmulazionePosteriore1", At<&D::EmulazionePosteriore, 1>, 170, 1, 40, 36},
            {"LambdaTypes", "Emulazione", "TipiLambda", At<&D::TipiLambda>, 171, 0, 3, 0},
            {"StatusWord", nullptr, nullptr, At<&D::StatusWord>, 172, 0, 0x1234, 0},
            {"LambdaOffset", "Emulazione", "LambdaOffset", At<&D::LambdaOffset>, 176, 0, 4, 0},
            {"DifMaxLevel", "Emulazione", "DifMaxLevel11", At<&D::DifMaxLevel, 11>, 177, 11, 30, 23},
            {"ChangeoverDelayHigh", "Accensione-Cambio", "RitardoMinimoCambioHigh", At<&D::RitardoMinimoCambioHigh>,
             178, 0, 3, 0},
            {"EmulationPrt0009", "Emulazione", "Prt0009", At<&D::EmulazionePrt0008, 1>, 179, 1, 1234, 0},
            {"LeanMinimum", "Emulazione", "SmagrimentoMin", At<&D::SmagrimentoMin>, 180, 0, 7, 0},
            {"Param181", nullptr, nullptr, At<&D::Param181>, 181, 0, 9, NotLoaded, false},
            {"Param182", nullptr, nullptr, At<&D::Param182>, 182, 0, 0x2222, NotLoaded, false},
            {"EmulationPrt0011", "Emulazione", "Prt0011", At<&D::EmulazionePrt0010, 1>, 185, 1, 90, 100},
            {"Sez0005Prt0003MapRow11", "Sez0005", "Prt000311_5", At<&D::Sez0005Prt0003, 11 * 6 + 5>, 235, 11 * 6 + 5,
             -5, 0},
            {"Sez0005Prt0001", "Sez0005", "Prt0001", At<&D::Sez0006Prt0000>, 187, 0, 5, 0},
            {"KFactorWithoutLimit", "Sez0005", "Prt0002", At<&D::KFactor>, 188, 0, 120, 128},
            {"ChangeoverRpmTable", "Accensione-Cambio", "Prt001911", At<&D::AccensioneCambioPrt0019, 11>, 189, 11,
             2500, 1440},
            {"EmulationPrt0020", "Emulazione", "Prt0020", At<&D::EmulazionePrt0020>, 191, 0, 6, 0},
            {"KFactorParam", "MappaCoefficientiK", "KFactorParam2", At<&D::KFactorParam, 2>, 198, 2, 1000, Raw3500Us},
            {"OverPressure", "Diagnosi", "OverPressure", At<&D::OverPressure>, 201, 0, 3000, 2500},
            {"ActivationDelay", "Accensione-Cambio", "Prt0023", At<&D::AccensioneCambioPrt0023>, 207, 0, 300, 0},
            {"Prt0024", "Accensione-Cambio", "Prt0024", At<&D::AccensioneCambioPrt0024>, 213, 0, 100, 255},
            {"Sez0005Prt0004", "Sez0005", "Prt0004", At<&D::Sez0005Prt0004>, 230, 0, 4, 3},
        })),
    [](const testing::TestParamInfo<TServiceCase>& info) { return info.param.Name; });

// Several parameter numbers repeat first-family ones with other contents, e.g. 160, 172, 177 and
// 189, because the family picks the block. InjectionSequence holds two rows of eight with the gas
// row starting at 8, so SequenzaInjGas2 is element 10. MapAnticipo4_7 is row 4, column 7 of eight
// columns, element 39.
INSTANTIATE_TEST_SUITE_P(
    SecondFamily, TransferServiceBlock,
    testing::ValuesIn(InFamily(
        true,
        {
            {"SwitchOnTemperature", "Accensione-Cambio", "TemperaturaAccensione1", At<&D::TemperaturaAccensione, 1>,
             158, 1, 99, Reducer70C},
            {"ChangeoverDelay", "Accensione-Cambio", "RitardoPassaggioGas7", At<&D::RitardoPassaggioGas, 7>, 159, 7, 60,
             50},
            {"PetrolSequence", "Iniezione", "SequenzaInjBenz5", At<&D::InjectionSequence, 5>, 160, 5, 6, 182},
            {"GasSequence", "Iniezione", "SequenzaInjGas2", At<&D::InjectionSequence, 8 + 2>, 160, 8 + 2, 5, 2},
            {"ContinuousInjectionTime", "Iniezione", "TempoInjContinua", At<&D::TempoInjContinua>, 162, 0, 100, 255},
            {"AdvanceMapAxis", "Anticipo", "RifMapAnticipo4", At<&D::RifMapAnticipo, 4>, 163, 4, 200, 230},
            {"AdvanceRpmAxis", "Anticipo", "RifGiriAnticipo7", At<&D::RifGiriAnticipo, 7>, 164, 7, 4500, 4000},
            {"AdvanceMap", "Anticipo", "MapAnticipo4_7", At<&D::MapAnticipo, 4 * 8 + 7>, 165, 4 * 8 + 7, 12, 0},
            {"Text0003", "Iniezione", "Text000315", At<&D::Text0003, 15>, 171, 15, 200, Gas75C},
            {"Text0004", "Iniezione", "Text00045", At<&D::Text0004, 5>, 172, 5, -300, 0},
            {"Text0001", "Emulazione", "Text0001", At<&D::Text0001>, 173, 0, 9000, 8000},
            {"Text0002", "Emulazione", "Text0002", At<&D::Text0002>, 174, 0, 100, 128},
            {"ValveTimes", "Sez0004", "Prt00010", At<&D::Sez0004Prt0001>, 175, 0, 6000, Raw30Ms},
            {"Sez0004Prt0000", "Sez0004", "Prt00001", At<&D::Sez0004Prt0000, 1>, 176, 1, 7000, 8500},
            {"PetrolRpmLimit", "Sez0004", "Prt0003", At<&D::Sez0004Prt0003>, 177, 0, 9000, 10000},
            {"StatusWord", nullptr, nullptr, At<&D::StatusWord>, 178, 0, 0x4321, 0},
            {"EmulationPrt0011", "Emulazione", "Prt0011", At<&D::EmulazionePrt0010, 1>, 189, 1, 90, 100},
            {"RpmReadThreshold", "Accensione-Cambio", "SogliaLetturaGiri", At<&D::SogliaLetturaGiri>, 214, 0, 90, 75},
        })),
    [](const testing::TestParamInfo<TServiceCase>& info) { return std::string(info.param.Name); });

// These blocks are shared by both families, so each row runs once per family. Keyless rows with
// Written false are values the ECU keeps, yet Param203 still gets a default of 1900 from a load.
// Map keys again give row_column: Prt00092_3 over six columns is element 2*6+3 = 15. The
// split-fuel map Prt000611_11 over twelve columns is 11*12+11 = 143.
INSTANTIATE_TEST_SUITE_P(
    BothFamilies, TransferServiceBlock,
    testing::ValuesIn(InBothFamilies({
        {"HotGasTemperature", "Accensione-Cambio", "TemperaturaGasCaldo", At<&D::TemperaturaGasCaldo>, 195, 0, 70,
         Reducer60C},
        {"SplitFuelAxis", "Sez0004", "Prt00049", At<&D::Sez0004Prt0004, 9>, 196, 9, 50, 40},
        {"SplitFuelValues", "Sez0004", "Prt00053", At<&D::Sez0004Prt0005, 3>, 197, 3, 11, 0},
        {"SplitFuelRpm", "Emulazione", "Prt0021", At<&D::EmulazionePrt0021>, 200, 0, 700, 500},
        {"InstantInjection", "Accensione-Cambio", "Prt00251", At<&D::AccensioneCambioPrt0025, 1>, 226, 1, 400, 0},
        {"ServiceRecord", nullptr, nullptr, At<&D::ServiceRecord, 24>, 227, 24, 0x42, NotLoaded, false},
        {"Param203", nullptr, nullptr, At<&D::Param203, 17>, 203, 17, 5, 1900, false},
        {"Param204LastRow", nullptr, nullptr, At<&D::Param204, 17 * 18 + 17>, 204, 17 * 18 + 17, 999, 0, false},
        {"Param205", nullptr, nullptr, At<&D::Param205, 1 * 18 + 2>, 205, 1 * 18 + 2, 9, 0, false},
        {"Param206", nullptr, nullptr, At<&D::Param206, 7>, 206, 7, 6000, 5000, false},
        {"SplitFuelMap", "Sez0004", "Prt000611_11", At<&D::Sez0004Prt0006, 143>, 208, 143, 44, 0},
        {"Sez0004Prt0007", "Sez0004", "Prt00075_5", At<&D::Sez0004Prt0007, 35>, 209, 35, 8, 0},
        {"Sez0004Prt0008", "Sez0004", "Prt00080_1", At<&D::Sez0004Prt0008, 1>, 210, 1, 9, 0},
        {"Sez0004Prt0009Signed", "Sez0004", "Prt00092_3", At<&D::Sez0004Prt0009, 15>, 211, 15, -4, 0},
        {"Sez0004Prt0010Signed", "Sez0004", "Prt00105_0", At<&D::Sez0004Prt0010, 30>, 212, 30, -9, 0},
        {"SplitFuelTimeRow", "Sez0004", "Prt00112_5", At<&D::Sez0004Prt0011, 17>, 215, 17, 1234, Raw17Ms},
        {"AutoCalibBytes", "AutoCalibrazioneAvanzata", "AutoCalibByteArray9", At<&D::AutoCalibByteArray, 9>, 217, 9,
         1, 13},
        {"AutoCalibWords", "AutoCalibrazioneAvanzata", "AutoCalibWordArray1", At<&D::AutoCalibWordArray, 1>, 218, 1,
         3000, 2250},
        {"InjectionPrt0007", "Iniezione", "Prt00070", At<&D::IniezionePrt0007>, 219, 0, 1500, 1400},
        {"InjectionPrt0008", "Iniezione", "Prt00080", At<&D::IniezionePrt0008>, 231, 0, 50, ReducerMinus20C},
        {"InjectionPrt0009Signed", "Iniezione", "Prt00091", At<&D::IniezionePrt0009, 1>, 232, 1, -100, 0},
        {"SextantThresholds", "AutoCalibrazioneAvanzata", "SoglieSestanti0", At<&D::SoglieSestanti>, 233, 0, 9, 8},
        {"Param234", nullptr, nullptr, At<&D::Param234, 9>, 234, 9, 7, 0},
    })),
    [](const testing::TestParamInfo<TServiceCase>& info) {
        // Both copies of a case share its Name, so the family is appended, e.g. SplitFuelRpmFirst
        // and SplitFuelRpmSecond.
        return std::string(info.param.Name) + (info.param.Second ? "Second" : "First");
    });

// ---- Rules of single blocks, moved on their own against the simulated ECU.

using ServiceBlockRule = TServiceFixture;

// One supported-byte case. It holds the block and its family, the stream's byte it acts on, and
// the transfer mode. It also says whether the ECU is on line or left off line after a rejection,
// whether this block's own request is rejected, the ECU level, and the byte's value before and
// after.
struct TSupportedCase
{
    const char* Name;
    int Param;
    TBlockFamily Family;
    uint8_t TStreamDati::*Supported;
    int Mode;
    bool OnLine;
    bool Rejected;
    int Level;
    uint8_t Before;
    uint8_t After;
};

class SupportedByte : public ServiceBlockRule, public testing::WithParamInterface<TSupportedCase>
{
};

// A supported byte follows the answer of this block's own request: the lambda probes also need an
// ECU of level 2 or more, and off line the flags left by an earlier request say nothing.
TEST_P(SupportedByte, FollowsOnlyItsOwnAnswer)
{
    const TSupportedCase& c = GetParam();
    if (c.Family == TBlockFamily::Second)
        UseSecondFamily();
    // Off line, the protocol still carries the rejection of an earlier request; the case checks
    // that it does not count as this block's answer.
    if (c.OnLine)
        ASSERT_NO_FATAL_FAILURE(Connect());
    else
        GoOffLineAfterARejection();
    // Most rows start the byte at the opposite of After, so a block that leaves it alone is
    // caught; the off-line write rows start and end at 1.
    Dati->EcuLevel = c.Level;
    (*Dati).*c.Supported = c.Before;
    // In both rejected rows the byte ends at 0, whatever its level.
    if (c.Rejected)
        Sim.InjectReject(0x10, 1);
    Move(c.Param, c.Family, c.Mode);
    // Read from the rows: a lambda-probe read or write sets the byte only at level 2 and clears it
    // at level 1, even when answered. A rejected request clears it. Off line, a write leaves it as
    // it was, while a load sets it even at level 1. The petrol rpm byte is set by a load or an
    // accepted write and cleared by a rejected one.
    EXPECT_EQ((*Dati).*c.Supported, c.After);
}

namespace {
constexpr auto Probes = &TStreamDati::LambdaProbesSupported;
constexpr auto PetrolRpm = &TStreamDati::PetrolRpmLimitSupported;
constexpr int Read = TStreamDati::tmReadEcu;
constexpr int Write = TStreamDati::tmWriteEcu;
constexpr int Load = TStreamDati::tmLoadFile;
constexpr TBlockFamily First = TBlockFamily::First;
constexpr TBlockFamily Second = TBlockFamily::Second;
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, SupportedByte,
    testing::Values(TSupportedCase{"ProbesReadLevel2", 171, First, Probes, Read, true, false, 2, 0, 1},
                    TSupportedCase{"ProbesReadLevel1Answered", 171, First, Probes, Read, true, false, 1, 1, 0},
                    TSupportedCase{"ProbesReadRejected", 171, First, Probes, Read, true, true, 2, 1, 0},
                    TSupportedCase{"ProbesWriteLevel1", 171, First, Probes, Write, true, false, 1, 1, 0},
                    TSupportedCase{"ProbesWriteLevel2", 171, First, Probes, Write, true, false, 2, 0, 1},
                    TSupportedCase{"ProbesWriteOffLine", 171, First, Probes, Write, false, false, 2, 1, 1},
                    TSupportedCase{"ProbesLoad", 171, First, Probes, Load, false, false, 1, 0, 1},
                    TSupportedCase{"PetrolRpmWriteOffLine", 177, Second, PetrolRpm, Write, false, false, 2, 1, 1},
                    TSupportedCase{"PetrolRpmLoadAndWriteOffLine", 177, Second, PetrolRpm, Load | Write, false, false,
                                   2, 0, 1},
                    TSupportedCase{"PetrolRpmWriteAccepted", 177, Second, PetrolRpm, Write, true, false, 2, 0, 1},
                    TSupportedCase{"PetrolRpmWriteRejected", 177, Second, PetrolRpm, Write, true, true, 2, 1, 0}),
    [](const testing::TestParamInfo<TSupportedCase>& info) { return info.param.Name; });

// Rejected says whether the first frame is refused, Frames how many request frames the move must
// send, and Element5 what element 5 of parameter 172 must hold afterwards.
struct TFirstElementCase
{
    const char* Name;
    bool Rejected;
    size_t Frames;
    int Element5;
};

class GasTimesWrite : public ServiceBlockRule, public testing::WithParamInterface<TFirstElementCase>
{
};

// Element 0 goes alone first; an ECU that rejects it gets no array and the transfer goes on.
TEST_P(GasTimesWrite, ArrayFollowsOnlyAnAcceptedFirstElement)
{
    const TFirstElementCase& c = GetParam();
    UseSecondFamily();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The marker in element 5 shows whether the array write reached the ECU.
    Sim.SetParam(172, 5, EcuMarker);
    Dati->Text0004[0] = 3;
    Dati->Text0004[5] = -300;
    if (c.Rejected)
        Sim.InjectReject(0x10, 1);

    // A rejected first element must not end the move with an exception.
    EXPECT_NO_THROW(Move(172, TBlockFamily::Second, TStreamDati::tmWriteEcu));

    const auto trace = Sim.Trace();
    // Accepted: one frame for element 0 alone and one for the array, 2 in all. Rejected: only the
    // first frame, 1.
    ASSERT_EQ(trace.size(), c.Frames);
    // The second byte of the first frame is the id, 172, so element 0 leads.
    EXPECT_EQ(trace[0][1], 172);
    EXPECT_EQ(Sim.Param(172, 5), c.Element5);
}

INSTANTIATE_TEST_SUITE_P(Cases, GasTimesWrite,
                         testing::Values(TFirstElementCase{"Accepted", false, 2, -300},
                                         TFirstElementCase{"Rejected", true, 1, EcuMarker}),
                         [](const testing::TestParamInfo<TFirstElementCase>& info) { return info.param.Name; });

// An ECU-owned block: its parameter and family, its cache field, and the supported byte a rejected
// read must clear, or null when it has none.
struct TEcuOwnedCase
{
    const char* Name;
    int Param;
    TBlockFamily Family;
    int32_t* (*Field)(TStreamDati&);
    uint8_t TStreamDati::*Supported;
};

class EcuOwnedBlock : public ServiceBlockRule, public testing::WithParamInterface<TEcuOwnedCase>
{
};

// Values the ECU owns are never loaded; a read the ECU rejects leaves zeros, not the old value.
TEST_P(EcuOwnedBlock, IsNotLoadedAndARejectedReadLeavesZero)
{
    const TEcuOwnedCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    *c.Field(*Dati) = 9;
    // 9 and a set supported byte are the old state: a load must keep it and a rejected read must
    // wipe it.
    if (c.Supported)
        (*Dati).*c.Supported = 1;

    // A load from both file and container leaves ECU-owned values alone, so 9 survives.
    Move(c.Param, c.Family, TStreamDati::tmLoadFile | TStreamDati::tmLoadContainer);
    EXPECT_EQ(*c.Field(*Dati), 9);

    // The rejected read does not keep the stale 9; the field comes back as 0.
    Sim.InjectReject(0x10, 1);
    Move(c.Param, c.Family, TStreamDati::tmReadEcu);
    EXPECT_EQ(*c.Field(*Dati), 0);
    if (c.Supported) {
        EXPECT_EQ((*Dati).*c.Supported, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EcuOwnedBlock,
    testing::Values(TEcuOwnedCase{"Param181", 181, TBlockFamily::First, At<&D::Param181>, nullptr},
                    TEcuOwnedCase{"Param182", 182, TBlockFamily::First, At<&D::Param182>, nullptr},
                    TEcuOwnedCase{"ServiceRecord", 227, TBlockFamily::Both, At<&D::ServiceRecord, 24>,
                                  &TStreamDati::ServiceDataSupported}),
    [](const testing::TestParamInfo<TEcuOwnedCase>& info) { return info.param.Name; });

// FromEcu picks the source, the ECU or a file key; Kept is what the cache element must hold
// afterwards.
struct TWideValueCase
{
    const char* Name;
    bool FromEcu;
    int Element;
    int32_t Value;
    int32_t Kept;
};

class InstantInjectionValues : public ServiceBlockRule, public testing::WithParamInterface<TWideValueCase>
{
};

// Elements 2 and 3 hold bytes: from a file or the ECU, 256 or more becomes 0.
TEST_P(InstantInjectionValues, WideValuesOfTheByteElementsBecomeZero)
{
    const TWideValueCase& c = GetParam();
    // From the ECU, only that element is set in the simulator, and the block is read on its own.
    if (c.FromEcu) {
        ASSERT_NO_FATAL_FAILURE(Connect());
        Sim.SetParam(226, c.Element, c.Value);
        Move(226, TBlockFamily::Both, TStreamDati::tmReadEcu);
    } else {
        const QByteArray path = NewFile("wide.cfg");
        // The key is Prt0025 followed by the element, e.g. Prt00252. The temporary string lives
        // until AddKey returns, which covers the use of c_str.
        AddKey(path, ("Prt0025" + std::to_string(c.Element)).c_str(), "Accensione-Cambio", c.Value);
        ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile, path.constData(), 0, All, false));
    }
    EXPECT_EQ(Dati->AccensioneCambioPrt0025[c.Element], c.Kept);
}

// Elements 2 and 3 keep 255 and 200 but turn 256, 300 and 65535 into 0. Element 1 keeps 300, so
// the rule covers only elements 2 and 3.
INSTANTIATE_TEST_SUITE_P(Cases, InstantInjectionValues,
                         testing::Values(TWideValueCase{"FileElement2", false, 2, 300, 0},
                                         TWideValueCase{"FileElement3Widest", false, 3, 65535, 0},
                                         TWideValueCase{"FileElement2Byte", false, 2, 255, 255},
                                         TWideValueCase{"FileElement1Wide", false, 1, 300, 300},
                                         TWideValueCase{"EcuElement3", true, 3, 256, 0},
                                         TWideValueCase{"EcuElement2Byte", true, 2, 200, 200}),
                         [](const testing::TestParamInfo<TWideValueCase>& info) { return info.param.Name; });

// Given sets the part of the configuration the default depends on; Default is what the field must
// hold after the load.
struct TDefaultCase
{
    const char* Name;
    std::function<void(TStreamDati&)> Given;
    int Param;
    TBlockFamily Family;
    int32_t* (*Field)(TStreamDati&);
    int32_t Default;
};

class ComputedDefault : public ServiceBlockRule, public testing::WithParamInterface<TDefaultCase>
{
};

// Defaults that depend on the rest of the configuration, and elements a load leaves alone.
TEST_P(ComputedDefault, FollowsTheConfiguration)
{
    // The marker is placed first, so a row whose Default is 77 shows an element the load did not
    // touch.
    const TDefaultCase& c = GetParam();
    *c.Field(*Dati) = EcuMarker;
    c.Given(*Dati);
    // Only this block is loaded, so the configuration just set is still in force when its defaults
    // are computed.
    Move(c.Param, c.Family, TStreamDati::tmLoadFile);
    EXPECT_EQ(*c.Field(*Dati), c.Default);
}

// Flag1 at 0x02 makes element 11 of the changeover rpm table 2200, while Flag1 at 0 makes element
// 0 1000. Injector type 5 gives element 1 of IniezionePrt0007 the value 22, and type 0 gives 2.
// Param206 element 8 and Param234 element 10 keep 77, while Param234 element 9 is cleared to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComputedDefault,
    testing::Values(
        TDefaultCase{"ChangeoverRpmWithOption1", [](D& d) { d.Flag1 = 0x02; }, 189, TBlockFamily::First,
                     At<&D::AccensioneCambioPrt0019, 11>, 2200},
        TDefaultCase{"ChangeoverRpmWithoutOption1", [](D& d) { d.Flag1 = 0; }, 189, TBlockFamily::First,
                     At<&D::AccensioneCambioPrt0019, 0>, 1000},
        TDefaultCase{"InjectionTimeWithInjectorType", [](D& d) { d.TipoIniettoreSoftware = 5; }, 219,
                     TBlockFamily::Both, At<&D::IniezionePrt0007, 1>, 22},
        TDefaultCase{"InjectionTimeWithoutInjectorType", [](D& d) { d.TipoIniettoreSoftware = 0; }, 219,
                     TBlockFamily::Both, At<&D::IniezionePrt0007, 1>, 2},
        TDefaultCase{"Param206KeepsElement8", [](D&) {}, 206, TBlockFamily::Both, At<&D::Param206, 8>, EcuMarker},
        TDefaultCase{"Param234KeepsElement10", [](D&) {}, 234, TBlockFamily::Both, At<&D::Param234, 10>, EcuMarker},
        TDefaultCase{"Param234ClearsElement9", [](D&) {}, 234, TBlockFamily::Both, At<&D::Param234, 9>, 0}),
    [](const testing::TestParamInfo<TDefaultCase>& info) { return info.param.Name; });

// A second-family file without the sequence keys: both rows load 0, 1, 2, 3 and four unused marks.
TEST_F(ServiceBlockRule, MissingSequenceKeysLoadTheDefaultOrderInBothRows)
{
    UseSecondFamily();
    // 9 appears in neither expected row, so the load must write every element.
    std::fill(std::begin(Dati->InjectionSequence), std::end(Dati->InjectionSequence), 9);
    Move(160, TBlockFamily::Second, TStreamDati::tmLoadFile);
    // The petrol row is elements 0 to 7 and the gas row 8 to 15; each is compared on its own.
    const std::vector<int32_t> row = {0, 1, 2, 3, 182, 182, 182, 182};
    EXPECT_EQ(std::vector<int32_t>(Dati->InjectionSequence, Dati->InjectionSequence + 8), row);
    EXPECT_EQ(std::vector<int32_t>(Dati->InjectionSequence + 8, Dati->InjectionSequence + 16), row);
}

// Every block reports the same bytes whether it runs or is skipped, maps once per row.
TEST_F(ServiceBlockRule, ProgressIsTheSameWhenSkipped)
{
    // Sums, from 0, the bytes every service block reports in one load run with the given groups.
    auto total = [this](int groups) {
        Dati->TransferTotal = 0;
        for (const TTransferBlock& block : ServiceBlocks())
            MoveBlock(*Dati, block, TTransferRun{TStreamDati::tmLoadFile, groups, false});
        return Dati->TransferTotal;
    };
    // Of the 1805, 648 is 18 rows of 36 bytes and 324 is 18 rows of 18.
    const int32_t all = total(All);
    // Groups 0 selects nothing, yet the total is the same: a skipped block still reports its
    // bytes.
    EXPECT_EQ(total(0), all);
    UseSecondFamily();
    // The second family's blocks report the same total as the first family's.
    EXPECT_EQ(total(All), all);
    // Of it 648 + 324 bytes are the two 18-row ECU tables, reported row by row.
    EXPECT_EQ(all, 1805);
}

using KFactorLimit = TServiceFixture;

// A variant with the K-factor limit: 120 from the file reaches the cache and the ECU as 85, and
// a larger cached value is limited before it is written.
TEST_F(KFactorLimit, VariantWithTheFeatureLimitsTheFactorTo85)
{
    // The stream and library are replaced in this order: the stream is destroyed, the library
    // freed, the variant with the limit bound, and a new stream started.
    Dati.reset();
    FreeResourceLibrary();
    BindVariant("TestResourcesKFactorLimit.dll");
    Dati = Start();
    // The new stream's protocol is given the short reply timeout.
    Gas()->SetReplyTimeout(ShortReplyTimeout);
    const QByteArray path = NewFile("k.cfg");
    // 120 is above the limit, so the load must cut it to 85.
    AddKey(path, "Prt0002", "Sez0005", 120);
    ASSERT_NO_FATAL_FAILURE(Connect());

    // Load and write run together: the limit applies on the way into the cache, and the ECU
    // receives the cut value.
    ASSERT_TRUE(Dati->TransferAll(TStreamDati::tmLoadFile | TStreamDati::tmWriteEcu, path.constData(), 0, All,
                                  false));
    EXPECT_EQ(Dati->KFactor, 85);
    EXPECT_EQ(Sim.Param(188), 85);

    // 100 is placed straight into the cache, bypassing the load, so only the write itself can
    // limit it.
    Dati->KFactor = 100;
    Move(188, TBlockFamily::First, TStreamDati::tmWriteEcu);
    EXPECT_EQ(Sim.Param(188), 85);
}
