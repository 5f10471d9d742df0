// The ignition, map, calibration and injector-type blocks of a transfer.
#include "TransferBlocks.h"

#include "SensorCurves.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using F = TBlockFamily;
using D = TStreamDati;

constexpr int CorrectionMapParam = 113;
constexpr int DiffCorrectionParam = 124;
constexpr int DiffCorrectionCount = 15;
// Element flags for the 15 corrections as signed words; the next line gives the same count as
// signed bytes, used when the ECU reports one-byte elements.
constexpr uint32_t DiffCorrectionWords = SpecFlags(TElement::SignedWord, DiffCorrectionCount);
constexpr uint32_t DiffCorrectionBytes = SpecFlags(TElement::SignedByte, DiffCorrectionCount);
// One byte step equals 30 word steps (percent x 10 / 3 against percent x 100), so byte 10 becomes
// word 300.
constexpr int32_t ByteToWordFactor = 30;
constexpr int InjectorTypeParam = 148;
constexpr int InjectorTypeElements = 2; // the ECU's own code, then the software's
// Compared with the safe delay once KeepSafeDelay has converted it to milliseconds.
constexpr double MinSafeDelayMs = 0.1;
constexpr double SafeDelayDefaultMs = 2;
// Ini section names that several blocks in the table below share.
const char* const DiffPressureSection = "PressioneDifferenziale";
const char* const InjectionSection = "Iniezione";

// The ECU's K-map dimensions as functions, for the table's KeyCount and EcuCount members.
int KMapRows(const TStreamDati& d) { return d.GetKMapRows(); }
int KMapColumns(const TStreamDati& d) { return d.GetKMapColumns(); }

// The switch-on temperatures: the ends of the reading range around seven gas temperatures.
void SwitchOnPointDefaults(TStreamDati& d, int32_t* a)
{
    // Nine elements, matching Array<9> of the switch-on block: the fixed ends 0 and 255 enclose
    // the seven temperatures of the template arguments, which fill a[1] to a[7].
    a[0] = 0;
    TemperatureDefaults<GasTempToRaw, 70, 60, 50, 40, 30, 20, 10>(d, a + 1);
    a[8] = 255;
}

// The correction map: per row the first four cells and then one value repeated.
std::vector<int32_t> CorrectionMapDefaults()
{
    // Row r yields its first four values and then its fifth repeated up to KMapWidth cells, so the
    // result holds 12 × KMapWidth values in row order; the first row starts 41, 45, 49, 51, 49,
    // 49. KMapWidth must be at least 4.
    static const int32_t rows[12][5] = {
        {41, 45, 49, 51, 49},    {45, 50, 54, 56, 53},    {50, 54, 58, 60, 58},    {54, 59, 63, 66, 63},
        {57, 63, 68, 71, 68},    {61, 67, 72, 77, 74},    {65, 71, 77, 83, 79},    {70, 77, 82, 90, 86},
        {74, 82, 88, 97, 93},    {80, 87, 94, 103, 98},   {85, 92, 99, 107, 103},  {90, 97, 103, 110, 106},
    };
    std::vector<int32_t> map;
    for (const auto& row : rows) {
        map.insert(map.end(), row, row + 4);
        map.insert(map.end(), TStreamDati::KMapWidth - 4, row[4]);
    }
    return map;
}

void RpmRowDefaults(TStreamDati&, int32_t* a)
{
    // Evenly spaced from 450 in steps of 50: element 0 is 450 and element 11 is 1000.
    for (int i = 0; i < TStreamDati::KMapWidth; ++i)
        a[i] = 450 + 50 * i;
}

// Each row of the injection-time map takes one time in all its columns.
void InjectionTimeMapDefaults(TStreamDati& d, int32_t* a)
{
    const double ms[8] = {3.0, 4.0, 5.0, 6.0, 7.0, 8.5, 10.0, 12.5};
    // 8 × 8 = 64 values, the size of the Sez0006Prt0004 field; row 5, for example, holds
    // TimeDefault(d, 8.5) in all eight cells.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            a[r * 8 + c] = TimeDefault(d, ms[r]);
}

void SensorCalibrationDefaults(TStreamDati& d, int32_t* a)
{
    const std::array<int32_t, 6> first = {100, 500, 100, 500, 35, 826};
    const std::array<int32_t, 6> second = {100, 500, 100, 500, -108, 542};
    // Six elements in the order of the block's keys, OffsetMapInterno first; the second family's
    // set differs only in its last two values.
    std::copy_n((d.SecondFamily ? second : first).begin(), 6, a);
}

// Three times, each one count above its millisecond value.
void EmulationTimeDefaults(TStreamDati& d, int32_t* a)
{
    TimeDefaults<500, 1000, 1500, 2000>(d, a);
    // Element 0 keeps its TimeDefaults value; only elements 1 to 3 are raised by one.
    for (int i = 1; i < 4; ++i)
        ++a[i];
}

void DefaultInjectionTimes(TStreamDati& d, int32_t* a)
{
    // Eight rows of two columns, 16 values in all as the TInjDefault field holds; row r gets 2.5 +
    // 0.1 r ms in both columns, so row 7 gets 3.2 ms.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 2; ++c)
            a[r * 2 + c] = TimeDefault(d, 2.5 + 0.1 * r);
}

void InjectionFilterDefaults(TStreamDati& d, int32_t* a)
{
    // Element 0 is a plain 1000, and the seven template values fill elements 1 to 7, eight in all
    // as the TInjFiltro block counts.
    a[0] = 1000;
    TimeDefaults<250, 800, 2000, 300, 1200, 2300, 2000>(d, a + 1);
}

// A delay shorter than 0.1 ms (none at all included) falls back to 2 ms.
void KeepSafeDelay(TStreamDati& d, TBlockStage stage, const TTransferRun&)
{
    // Acts only at the Loaded stage; every other stage leaves SafeDelay as it is.
    if (stage != TBlockStage::Loaded)
        return;
    // The constant factors multiply to 0.000001, so the delay in milliseconds is ClockFactor ×
    // SafeDelay / 1,000,000. With a factor of 1000, a SafeDelay of 50 gives 0.05 ms, which is
    // under the limit and gets replaced.
    if (d.GetClockFactor() * 0.00025 * 0.004 * d.SafeDelay < MinSafeDelayMs)
        d.SafeDelay = TimeDefault(d, SafeDelayDefaultMs);
}

// The correction map has one row per K-map row in use.
void MoveCorrectionMap(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    TTransferBlock rows = block;
    // Custom is cleared so that MoveBlock moves the copy generically instead of calling back into
    // this function; only the row count differs from the table's entry.
    rows.Custom = nullptr;
    // When the ECU has fewer K-map rows in use than the block, the remaining rows are not moved at
    // all, and with zero rows nothing is moved.
    rows.Rows = std::min(d.GetKMapRows(), block.Rows);
    if (rows.Rows > 0)
        MoveBlock(d, rows, run);
}

// ---- Differential-pressure corrections: the ECU keeps them as signed words (percent x 100) or
// signed bytes (percent x 10 / 3); the cache holds the word form unless CoeffPressDiffByte is set.

void ToWordForm(TStreamDati& d)
{
    // Already in word form: returning here means a second call changes nothing.
    if (!d.CoeffPressDiffByte)
        return;
    d.CoeffPressDiffByte = 0;
    // A value no byte holds (from a file) stays within what a word carries.
    for (int32_t& v : d.CoeffPressDiff)
        v = static_cast<int32_t>(std::clamp<int64_t>(int64_t(v) * ByteToWordFactor, INT16_MIN, INT16_MAX));
}

void ToByteForm(TStreamDati& d)
{
    // Already in byte form: returning here means a second call does not divide the values again.
    if (d.CoeffPressDiffByte)
        return;
    d.CoeffPressDiffByte = 1;
    for (int32_t& v : d.CoeffPressDiff)
        v = std::clamp<int32_t>(v / ByteToWordFactor, INT8_MIN, INT8_MAX);
}

int DiffCorrectionSize(TStreamDati& d)
{
    // The ECU's element size for the parameter: 1 selects the byte form in ReadDiffCorrections and
    // WriteDiffCorrections, and any other value selects the word form.
    return d.Protocol()->GetParamSize(static_cast<int>(TStreamDati::Spec(DiffCorrectionParam)), 1);
}

void LoadDiffCorrections(TStreamDati& d, const TTransferBlock& block)
{
    static const int32_t byteDefaults[DiffCorrectionCount] = {114, 99, 88, 77, 66, 56, 46, 36,
                                                              27,  17, 8,  0,  -10, -21, -31};
    // The byte defaults and the byte flag are set before the file is read; the flag the file gives
    // then tells ToWordForm whether the values read are in byte form.
    d.CoeffPressDiffByte = 1;
    std::copy(std::begin(byteDefaults), std::end(byteDefaults), d.CoeffPressDiff);
    for (int i = 0; i < DiffCorrectionCount; ++i)
        d.IniReadInteger(d.CoeffPressDiff[i], BlockKey(block, i).constData(), block.Section);
    d.IniReadBool(d.CoeffPressDiffByte, "CoeffPressDiffByte", block.Section);
    // Whatever form the file held, the cache is in word form with the flag cleared once loading
    // ends.
    ToWordForm(d);
}

void ReadDiffCorrections(TStreamDati& d)
{
    const int size = DiffCorrectionSize(d);
    // With bit 0x80 set in the reported size nothing is read, and the cache, flag included, stays
    // as it was.
    if (size & 0x80)
        return;
    // The flag follows the ECU's form before reading, so the values copied in below are marked
    // with the form they arrive in.
    d.CoeffPressDiffByte = size == 1 ? 1 : 0;
    ComSerGas* p = d.Protocol();
    std::array<int, 256> buffer{};
    // The buffer starts as a copy of the cache; its first 15 elements go back only when the ECU
    // did not reject the read.
    std::copy(std::begin(d.CoeffPressDiff), std::end(d.CoeffPressDiff), buffer.begin());
    p->ReadParam(TStreamDati::Spec(DiffCorrectionParam, size == 1 ? DiffCorrectionBytes : DiffCorrectionWords),
                 buffer.data());
    CheckReadFlags(d);
    if (!(p->GetErrorFlags() & efEcuRejected))
        std::copy_n(buffer.begin(), DiffCorrectionCount, d.CoeffPressDiff);
}

void SaveDiffCorrections(TStreamDati& d, const TTransferBlock& block)
{
    // The cache form is written as it stands, with the flag beside it, so a later load can tell a
    // byte-form file from a word-form one.
    for (int i = 0; i < DiffCorrectionCount; ++i)
        d.IniWriteInteger(d.CoeffPressDiff[i], BlockKey(block, i).constData(), block.Section);
    d.IniWriteBool(d.CoeffPressDiffByte, "CoeffPressDiffByte", block.Section);
}

// The cache takes the form the ECU has before it is written.
void WriteDiffCorrections(TStreamDati& d)
{
    // Converting first puts the array that is sent in the ECU's form; after a write to a byte-form
    // ECU the cache stays in byte form with the flag set.
    const bool bytes = DiffCorrectionSize(d) == 1;
    if (bytes)
        ToByteForm(d);
    else
        ToWordForm(d);
    d.Protocol()->WriteParamArray(
        TStreamDati::Spec(DiffCorrectionParam, bytes ? DiffCorrectionBytes : DiffCorrectionWords), d.CoeffPressDiff);
    CheckWriteFlags(d);
}

void MoveDiffCorrections(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    // Within one run the steps go load, read, save, write, so a run that both reads and saves
    // stores what the ECU just gave.
    if (BlockSelected(d, block, run)) {
        if (RunLoads(run))
            LoadDiffCorrections(d, block);
        if (run.Mode & TStreamDati::tmReadEcu)
            ReadDiffCorrections(d);
        if (run.Mode & TStreamDati::tmSaveFile)
            SaveDiffCorrections(d, block);
        if (run.Mode & TStreamDati::tmWriteEcu)
            WriteDiffCorrections(d);
    }
    // Progress is added whether or not the block was selected, so the grand total advances by
    // every block.
    d.AddTransferProgress(static_cast<int>(TStreamDati::Spec(DiffCorrectionParam, DiffCorrectionBytes)),
                          d.TransferGrandTotal, run.Progress);
}

// ---- Injector type: the ECU keeps its own code (element 0) and the software's (element 1); the
// file keeps the software's code and the injector's name.

void LoadInjectorType(TStreamDati& d)
{
    // The fields are cleared before the file is read; the ECU's own code is then taken to equal
    // the software's, since the file keeps only the latter.
    d.InjectorTypeEcu = 0;
    d.TipoIniettoreSoftware = 0;
    d.NomeIniettore[0] = 0;
    d.IniReadInteger(d.TipoIniettoreSoftware, "TipoIniettoreSoftware", InjectionSection);
    d.InjectorTypeEcu = d.TipoIniettoreSoftware;
    d.IniReadString(d.NomeIniettore, "NomeIniettore", InjectionSection, TStreamDati::InjectorNameSize);
}

void ReadInjectorType(TStreamDati& d, ParamSpec spec)
{
    ComSerGas* p = d.Protocol();
    // The buffer starts with the cached codes in elements 0 and 1; they change only when the ECU
    // did not reject the read.
    std::array<int, 256> buffer{d.InjectorTypeEcu, d.TipoIniettoreSoftware};
    p->ReadParam(spec, buffer.data());
    CheckReadFlags(d);
    if (p->GetErrorFlags() & efEcuRejected)
        return;
    d.InjectorTypeEcu = buffer[0];
    d.TipoIniettoreSoftware = buffer[1];
}

// The software's code goes into both elements, its own first.
void WriteInjectorType(TStreamDati& d)
{
    const ParamSpec element = TStreamDati::Spec(InjectorTypeParam);
    // Element 1 is written before element 0, and each write is followed by its own flag check.
    for (int index : {1, 0}) {
        d.Protocol()->WriteParamAt(element, index, d.TipoIniettoreSoftware);
        CheckWriteFlags(d);
    }
}

void MoveInjectorType(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    // The spec is taken before the selection check because the progress call at the end needs it
    // even for an unselected block.
    const ParamSpec spec = BlockSpec(d, block);
    if (BlockSelected(d, block, run)) {
        if (RunLoads(run))
            LoadInjectorType(d);
        if (run.Mode & TStreamDati::tmReadEcu)
            ReadInjectorType(d, spec);
        if (run.Mode & TStreamDati::tmSaveFile) {
            // Only the software's code and the injector's name are saved; the ECU's own code is
            // not kept in the file.
            d.IniWriteInteger(d.TipoIniettoreSoftware, "TipoIniettoreSoftware", InjectionSection);
            d.IniWriteString(d.NomeIniettore, "NomeIniettore", InjectionSection);
        }
        if (run.Mode & TStreamDati::tmWriteEcu)
            WriteInjectorType(d);
    }
    // As with the differential corrections, progress counts even when the block is not selected.
    d.AddTransferProgress(static_cast<int>(spec), d.TransferGrandTotal, run.Progress);
}

} // namespace

// The table is built anew on each call, so CorrectionMapDefaults runs every time it is requested.
std::vector<TTransferBlock> CalibrationBlocks()
{
    using enum TStreamDati::TTransferGroup;
    using E = TElement;
    // Each entry binds one parameter number to a cache field, an Ini section with its key or keys,
    // and its defaults. Entries marked First or Second apply to that ECU family only, so one
    // parameter number such as 111 or 152 can stand for different fields. For maps, Rows × Count
    // gives the field's size, as 3 × 12 = 36 for EmulazionePrt0000 and 8 × 2 = 16 for TInjDefault.
    // Entries with Custom move their data themselves, and Rule entries adjust values at a stage.
    return {
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Accensione-Cambio",
         .Key = "TemperaturaAccensioneGas", .Field = Array<9, &D::TemperaturaAccensioneGas>, .Count = 9, .Param = 110,
         .SetDefaults = SwitchOnPointDefaults},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione", .Key = "Prt0001",
         .Field = Array<4, &D::EmulazionePrt0001>, .Count = 4, .Param = 111, .Kind = E::Word,
         .Defaults = {2000, 2100, 2200, 2300}},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Accensione-Cambio",
         .Key = "RitardoPassaggioTempGas", .Field = Array<8, &D::RitardoPassaggioTempGas>, .Count = 8, .Param = 111,
         .Defaults = {15, 20, 25, 30, 40, 45, 50, 50}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione", .Key = "Prt0000",
         .Field = Array<36, &D::EmulazionePrt0000>, .Count = 12, .Rows = 3, .Param = 112, .Defaults = {26}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0006", .Key = "Prt0002",
         .Field = Array<8, &D::Sez0006Prt0002>, .Count = 8, .Param = 112, .Kind = E::Word,
         .Defaults = {1000, 1500, 2000, 2500, 3000, 4000, 5000, 6000}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Sez0003", .Key = "Prt0000",
         .Field = Array<144, &D::Sez0003Prt0000>, .Count = TStreamDati::KMapWidth, .Rows = TStreamDati::KMapWidth,
         .Param = CorrectionMapParam, .Defaults = CorrectionMapDefaults(), .EcuCount = KMapColumns,
         .Resize = TBlockResize::Row, .Custom = MoveCorrectionMap},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0006", .Key = "Prt0001",
         .Field = Array<2, &D::Sez0006Prt0001>, .Count = 2, .Param = 113, .Kind = E::Word, .Defaults = {100, 30}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Sez0003", .Key = "Prt0001",
         .Field = Array<12, &D::Sez0003Prt0001>, .Count = 12, .Param = 114, .Kind = E::Word,
         .SetDefaults = RpmRowDefaults, .KeyCount = KMapRows},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0006", .Key = "Prt0004",
         .Field = Array<64, &D::Sez0006Prt0004>, .Count = 8, .Rows = 8, .Param = 114, .Kind = E::Word,
         .SetDefaults = InjectionTimeMapDefaults},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Sez0003", .Key = "Prt0002",
         .Field = Array<12, &D::Sez0003Prt0002>, .Count = 12, .Param = 115, .Defaults = {0}, .EcuCount = KMapColumns,
         .Resize = TBlockResize::Row},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0006", .Key = "Prt0003",
         .Field = Array<8, &D::Sez0006Prt0003>, .Count = 8, .Param = 115, .Kind = E::Word,
         .Defaults = {300, 400, 500, 600, 700, 850, 1000, 1250}},
        {.Mask = grCalibration, .Family = F::First, .Section = "Sez0003", .Key = "Prt0003",
         .Field = Scalar<&D::Sez0003Prt0003>, .Param = 116, .Kind = E::SignedByte, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0006", .Key = "Prt0000",
         .Field = Scalar<&D::Sez0006Prt0000>, .Param = 116, .Defaults = {0}},
        {.Mask = grCalibration, .Family = F::First, .Section = "Accensione-Cambio", .Key = "TemperaturaMotoreCambio",
         .Field = Scalar<&D::ChangeoverTempGas>, .Param = 117, .SetDefaults = TemperatureDefaults<GasTempToRaw, 25>},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Accensione-Cambio",
         .Key = "TemperaturaMotoreCambio", .Field = Scalar<&D::ChangeoverTempReducer>, .Param = 117,
         .SetDefaults = TemperatureDefaults<ReducerTempToRaw, 0>},
        {.Mask = grCalibration | grInjectors, .Section = "Arricchimento", .Key = "FreqHoldingCurrent",
         .Field = Scalar<&D::FreqHoldingCurrent>, .Param = 118, .Defaults = {50}},
        {.Mask = grCalibration | grInjectors, .Section = "Arricchimento", .Key = "ValPercHoldingCurrent",
         .Field = Scalar<&D::ValPercHoldingCurrent>, .Param = 119, .Defaults = {45}},
        {.Mask = grCalibration, .Section = "Generale",
         .Keys = {"OffsetMapInterno", "PendenzaMapInterno", "OffsetMapEsterno", "PendenzaMapEsterno", "OffsetDiff",
                  "PendenzaDiff"},
         .Field = Array<6, &D::SensorCalibration>, .Count = 6, .Param = 120, .Kind = E::SignedWord,
         .SetDefaults = SensorCalibrationDefaults},
        {.Mask = grEcu, .Family = F::First, .Section = "Arricchimento", .Key = "SafetyTime",
         .Field = Scalar<&D::SafetyTime>, .Param = 122, .Defaults = {20}},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "MappaCoefficientiK",
         .Key = "KFactor", .Field = Scalar<&D::KFactor>, .Param = 122, .Defaults = {128}},
        {.Mask = grCalibration, .Section = DiffPressureSection, .Key = "RifPressDiff",
         .Field = Array<15, &D::RifPressDiff>, .Count = 15, .Param = 123, .Kind = E::Word,
         .Defaults = {500, 550, 589, 630, 670, 709, 750, 790, 829, 869, 910, 949, 1000, 1050, 1100}},
        {.Mask = grCalibration, .Section = DiffPressureSection, .Key = "CoeffPressDiff",
         .Field = Array<DiffCorrectionCount, &D::CoeffPressDiff>, .Count = DiffCorrectionCount,
         .Param = DiffCorrectionParam, .Kind = E::SignedWord, .Custom = MoveDiffCorrections},
        {.Mask = grCalibration | grInjectors, .Section = InjectionSection, .Key = "TempoMortoIniettoreBenzina",
         .Field = Scalar<&D::TempoMortoIniettoreBenzina>, .Param = 125, .Kind = E::Word,
         .SetDefaults = TimeDefaults<30>},
        {.Mask = grCalibration | grInjectors, .Section = InjectionSection, .Key = "TempoMortoIniettoreGas",
         .Field = Scalar<&D::TempoMortoIniettoreGas>, .Param = 126, .Kind = E::Word, .SetDefaults = TimeDefaults<110>},
        {.Mask = grCalibration | grInjectors, .Section = InjectionSection, .Key = "TempoFuoriStabilizzato",
         .Field = Scalar<&D::TempoFuoriStabilizzato>, .Param = 128, .Kind = E::Word, .SetDefaults = TimeDefaults<60>},
        {.Mask = grCalibration | grInjectors, .Section = InjectionSection,
         .Keys = {"KFiltro", "TempoEmulazioneMagra1", "KFiltro2"},
         .KeySections = {InjectionSection, "Emulazione", InjectionSection}, .Field = Array<3, &D::KFiltro>, .Count = 3,
         .Param = 129, .Defaults = {128}},
        {.Mask = grCalibration | grInjectors, .Section = "Emulazione", .Key = "RiferimentiSondaLambda",
         .Field = Array<12, &D::RiferimentiSondaLambda>, .Count = 12, .Param = 130, .Defaults = {26}},
        {.Mask = grCalibration | grInjectors, .Section = "Emulazione", .Key = "RitardoEmulazioneRicca",
         .Field = Array<12, &D::RitardoEmulazioneRicca>, .Count = 12, .Param = 131, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grCalibration, .Family = F::First, .Section = "Emulazione", .Key = "Prt0004",
         .Field = Array<4, &D::EmulazionePrt0004>, .Count = 4, .Param = 132, .Kind = E::Word,
         .SetDefaults = EmulationTimeDefaults},
        {.Mask = grCalibration | grInjectors, .Section = "Emulazione", .Keys = {"Opzione1", "Opzione2"},
         .Field = Array<2, &D::Opzione>, .Count = 2, .Param = 133, .Kind = E::Word, .Defaults = {0, 0}},
        {.Mask = grCalibration | grInjectors, .Section = "Emulazione", .Key = "RitardoGiriEmulazione",
         .Field = Scalar<&D::RitardoGiriEmulazione>, .Param = 135, .Defaults = {150}},
        {.Mask = grCalibration | grInjectors, .Section = "Emulazione", .Key = "SmagrimentoRientroCutoff",
         .Field = Scalar<&D::SmagrimentoRientroCutoff>, .Param = 136, .Defaults = {100}},
        {.Mask = grCalibration | grInjectors, .Section = "Emulazione", .Key = "NumeroIniettateSmagrimento",
         .Field = Scalar<&D::NumeroIniettateSmagrimento>, .Param = 137, .Defaults = {0}},
        {.Mask = grSettings | grCalibration | grInjectors, .Family = F::Second, .FileOnly = true,
         .Section = "RiferimentiMAP", .Key = "ParamMapEsterno", .Field = Array<4, &D::ParamMapEsterno>, .Count = 4,
         .Param = 140, .Defaults = {50, 158, 95, 0}},
        {.Mask = grCalibration | grInjectors, .Section = "Emulazione", .Key = "TempoEmulazioneMagra0",
         .Field = Scalar<&D::TempoEmulazioneMagra>, .Param = 141, .Kind = E::Word, .Defaults = {8000}},
        {.Mask = grEcu, .Section = "Arricchimento", .Key = "SafeDelay", .Field = Scalar<&D::SafeDelay>, .Param = 142,
         .Kind = E::Word, .SetDefaults = TimeDefaults<200>, .Rule = KeepSafeDelay},
        {.Mask = grInjectionTimes | grCalibration | grInjectors, .Section = "TInjDefault", .Key = "TInjDefault",
         .Field = Array<16, &D::TInjDefault>, .Count = 2, .Rows = 8, .Param = 143, .Kind = E::Word,
         .SetDefaults = DefaultInjectionTimes},
        {.Mask = grCalibration, .Section = "Accensione-Cambio", .Key = "TemperaturaAutotaratura",
         .Field = Scalar<&D::TemperaturaAutotaratura>, .Param = 144,
         .SetDefaults = TemperatureDefaults<ReducerTempToRaw, 60>},
        {.Mask = grCalibration, .Section = "AutoTaratura", .Key = "ScartoMinimoTaratura",
         .Field = Array<2, &D::ScartoMinimoTaratura>, .Count = 2, .Param = 145, .Kind = E::Word,
         .SetDefaults = TimeDefaults<20, 0>},
        {.Mask = grCalibration | grInjectors, .Section = "Accensione-Cambio", .Key = "TInjBenzMaxCambio",
         .Field = Scalar<&D::TInjBenzMaxCambio>, .Param = 146, .Kind = E::Word, .SetDefaults = TimeDefaults<1200>},
        {.Mask = grCalibration, .Section = "AutoTaratura", .Key = "SpostamentoTaratura",
         .Field = Scalar<&D::SpostamentoTaratura>, .Param = 147, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Section = InjectionSection, .Count = InjectorTypeElements,
         .Param = InjectorTypeParam, .Custom = MoveInjectorType},
        {.Mask = grCalibration | grInjectors, .Section = "AutoTaratura", .Key = "MappaCorrAutotaratura",
         .Field = Array<16, &D::MappaCorrAutotaratura>, .Count = 4, .Rows = 4, .Param = 149, .Kind = E::SignedByte,
         .Defaults = {0}},
        {.Mask = grCalibration, .Section = "AutoTaratura", .Key = "GiriAutotaratura",
         .Field = Scalar<&D::GiriAutotaratura>, .Param = 150, .Kind = E::Word, .Defaults = {2800}},
        {.Mask = grCalibration, .Section = "AutoTaratura", .Key = "ParametriAutotaratura",
         .Field = Array<3, &D::ParametriAutotaratura>, .Count = 3, .Param = 151, .Defaults = {1, 5, 2}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "TInjFiltro", .Key = "TInjFiltro",
         .Field = Array<8, &D::TInjFiltro>, .Count = 8, .Param = 152, .Kind = E::Word,
         .SetDefaults = InjectionFilterDefaults},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = DiffPressureSection,
         .Key = "PressBassaRetropas", .Field = Scalar<&D::PressBassaRetropas>, .Param = 152, .Kind = E::Word,
         .Defaults = {400}},
        {.Mask = grEcu, .Field = Array<10, &D::Param153>, .Count = 10, .Param = 153, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grEcu, .Field = Array<10, &D::Param154>, .Count = 10, .Param = 154, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Section = InjectionSection, .Key = "TempiExtraIniettate",
         .Field = Array<3, &D::TempiExtraIniettate>, .Count = 3, .Param = 155, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grInjectionTimes | grCalibration | grInjectors, .Section = InjectionSection,
         .Key = "TempoMaxExtraInjBenz", .Field = Scalar<&D::TempoMaxExtraInjBenz>, .Param = 156, .Kind = E::Word,
         .SetDefaults = TimeDefaults<200>},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = InjectionSection,
         .Key = "TInjBenzMaxCambio", .Field = Scalar<&D::IniezioneTInjBenzMaxCambio>, .Param = 157, .Kind = E::Word,
         .SetDefaults = TimeDefaults<2100>},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = InjectionSection,
         .Key = "CorrSecondaBancata", .Field = Array<12, &D::CorrSecondaBancata>, .Count = 12, .Param = 158,
         .Kind = E::SignedByte, .Defaults = {0}},
    };
}
