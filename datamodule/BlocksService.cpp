// The second-family, split-fuel, advanced self-calibration and service blocks of a transfer.
#include "TransferBlocks.h"

#include "PersCodes.h"
#include "SensorCurves.h"

#include <algorithm>
#include <array>

namespace {

using F = TBlockFamily;
using D = TStreamDati;

// Position value that fills the unused half of each injector sequence row.
constexpr int32_t UnusedPosition = 182;
// Upper bound LimitKFactor puts on KFactor.
constexpr int32_t KFactorLimit = 85;
// Lowest ECU level for which FollowLambdaProbes reports the probes supported.
constexpr int MinLevelWithProbes = 2;
// Values at or above this in elements 2 and 3 of the instant-injection array are cleared by
// ClearWideInstantValues.
constexpr int32_t ByteRange = 256;
// The second family's parameter 172: sixteen signed words, the first of them written alone first.
constexpr int StepTextParam = 172;
constexpr int StepTextCount = 16;
constexpr TElement StepTextKind = TElement::SignedWord;

// True only when the run writes to the ECU and the protocol is connected. FollowLambdaProbes uses
// it to decide whether the error flags at Done answer this parameter.
bool WritesConnected(const TStreamDati& d, const TTransferRun& run)
{
    return (run.Mode & TStreamDati::tmWriteEcu) && d.Protocol()->IsConnected();
}

// The switch-on temperatures: the ends of the reading range around seven temperatures.
void SwitchOnTemperatureDefaults(TStreamDati& d, int32_t* a)
{
    // Nine values: element 0 is 0, element 8 is 255, and the seven in between are reducer-sensor
    // readings for 70 down to 10 degrees.
    a[0] = 0;
    TemperatureDefaults<ReducerTempToRaw, 70, 60, 50, 40, 30, 20, 10>(d, a + 1);
    a[8] = 255;
}

void ValveTimeDefaults(TStreamDati& d, int32_t* a)
{
    // One converted time of 30 fills elements 0 and 3, while 1 and 2 are 0. These defaults serve
    // both the first family's parameter 160 and the second family's 175, which share one field.
    const int32_t time = TimeDefault(d, 30);
    a[0] = time;
    a[1] = 0;
    a[2] = 0;
    a[3] = time;
}

void AdvanceRpmDefaults(TStreamDati&, int32_t* a)
{
    // Eight steps of 500: 500, 1000, ..., 4000.
    for (int i = 0; i < 8; ++i)
        a[i] = 500 * (i + 1);
}

void GasTemperatureStepDefaults(TStreamDati&, int32_t* a)
{
    // Sixteen gas-sensor readings for 0, 5, ..., 75 degrees.
    for (int i = 0; i < 16; ++i)
        a[i] = GasTempToRaw(float(5 * i));
}

void ChangeoverRpmDefaults(TStreamDati& d, int32_t* a)
{
    static const int32_t withOption[12] = {1800, 1800, 1900, 2000, 2000, 2000, 2100, 2100, 2100, 2140, 2140, 2200};
    static const int32_t plain[12] = {1000, 1000, 1040, 1100, 1140, 1180, 1240, 1300, 1300, 1340, 1400, 1440};
    // Option flag 1 chooses between the two fixed sets of twelve.
    std::copy_n(d.GetOptionFlag(1) ? withOption : plain, 12, a);
}

void SplitFuelAxisDefaults(TStreamDati&, int32_t* a)
{
    // Ten values: 22, 24, ..., 40.
    for (int i = 0; i < 10; ++i)
        a[i] = 22 + 2 * i;
}

void KFactorParamDefaults(TStreamDati& d, int32_t* a)
{
    // Elements 0 and 2 are the times 2 and 3.5, converted by TimeDefault; elements 1 and 3 are
    // fixed at 58 and 85.
    a[0] = TimeDefault(d, 2);
    a[1] = 58;
    a[2] = TimeDefault(d, 3.5);
    a[3] = 85;
}

void Param203Defaults(TStreamDati&, int32_t* a)
{
    // Eighteen values from 200 to 1900 in steps of 100.
    for (int i = 0; i < 18; ++i)
        a[i] = 200 + 100 * i;
}

// Elements 8-11 keep what they hold.
void Param206Defaults(TStreamDati&, int32_t* a)
{
    static const int32_t rpm[8] = {500, 1000, 1500, 2000, 2500, 3000, 4000, 5000};
    std::copy_n(rpm, 8, a);
}

void SplitFuelRowDefaults(TStreamDati& d, int32_t* a)
{
    // Elements 0-11 are fixed. Elements 12-17 are the times 2, 5, 8, 11, 14 and 17, converted by
    // TimeDefault. Together they fill the three rows of six.
    static const int32_t rows[12] = {1000, 2000, 3000, 4000, 5000, 6000, 320, 450, 550, 650, 750, 910};
    std::copy_n(rows, 12, a);
    for (int i = 0; i < 6; ++i)
        a[12 + i] = TimeDefault(d, 2 + 3 * i);
}

void InjectionTimeDefaults(TStreamDati& d, int32_t* a)
{
    // All six start at 0. Then element 0 is 1400, and element 1 is 22 when TipoIniettoreSoftware
    // is nonzero, or 2 when it is zero.
    std::fill_n(a, 6, 0);
    a[0] = 1400;
    a[1] = d.TipoIniettoreSoftware != 0 ? 22 : 2;
}

// Elements 10 and 11 keep what they hold.
void Param234Defaults(TStreamDati&, int32_t* a)
{
    std::fill_n(a, 10, 0);
}

// The lambda probes count only on an ECU of level 2 or more that knows the parameter.
void FollowLambdaProbes(TStreamDati& d, TBlockStage stage, const TTransferRun& run)
{
    // A load marks the probes supported. After a read, or at Done of a connected write, support
    // needs ECU level 2 or more and no rejection in the current error flags. Other stages leave
    // the flag alone.
    const bool answered = stage == TBlockStage::Read || (stage == TBlockStage::Done && WritesConnected(d, run));
    if (stage == TBlockStage::Loaded)
        d.LambdaProbesSupported = 1;
    else if (answered)
        d.LambdaProbesSupported =
            d.GetEcuLevel() >= MinLevelWithProbes && !(d.Protocol()->GetErrorFlags() & efEcuRejected) ? 1 : 0;
}

// A variant with this feature limits the K factor to 85.
void LimitKFactor(TStreamDati& d, TBlockStage stage, const TTransferRun&)
{
    // Acts only at Loaded and Writing, so a value above 85 is cut when loaded or about to be
    // written. A value read from the ECU is left as sent.
    if ((stage == TBlockStage::Loaded || stage == TBlockStage::Writing) && d.KFactor > KFactorLimit
        && HasPersFeature(GetPersCode2000()))
        d.KFactor = KFactorLimit;
}

// Elements 2 and 3 are bytes in a word array: a value past a byte, or negative, means 0.
void ClearWideInstantValues(TStreamDati& d, TBlockStage stage, const TTransferRun&)
{
    // Only values that came in from a file or from the ECU are checked.
    if (stage != TBlockStage::Loaded && stage != TBlockStage::Read)
        return;
    for (int i = 2; i < 4; ++i) {
        // The unsigned cast makes one comparison catch both cases. For example, -1 becomes a very
        // large number and 256 is not below 256, so both become 0, while 255 stays.
        if (uint32_t(d.AccensioneCambioPrt0025[i]) >= uint32_t(ByteRange))
            d.AccensioneCambioPrt0025[i] = 0;
    }
}

// Element 0 goes first alone; the array follows only when the ECU took it. Off line nothing
// follows the first write.
void WriteFirstElementFirst(TStreamDati& d, TBlockStage stage, const TTransferRun& run)
{
    // Runs only at Done of a run that writes to the ECU.
    if (stage != TBlockStage::Done || !(run.Mode & TStreamDati::tmWriteEcu))
        return;
    ComSerGas* p = d.Protocol();
    // Element 0 is sent alone, with a one-element spec of the same signed-word kind.
    p->WriteParamAt(TStreamDati::Spec(StepTextParam, SpecFlags(StepTextKind)), 0, d.Text0004[0]);
    if (!p->IsConnected())
        return;
    // Checked as read flags here; a rejection then stops before the array write.
    CheckReadFlags(d);
    if (p->GetErrorFlags() & efEcuRejected)
        return;
    // All sixteen words go in one array write, element 0 again among them.
    p->WriteParamArray(TStreamDati::Spec(StepTextParam, SpecFlags(StepTextKind, StepTextCount)), d.Text0004);
    CheckWriteFlags(d);
}

// The key of element i of sequence row r: one key base per row.
QByteArray SequenceKey(const TTransferBlock& block, int r, int i)
{
    // Row r takes its key base from Keys[r]. With the injector keys, row 1, element 3 is
    // SequenzaInjGas3. at() throws if the block has fewer key bases than rows.
    return QByteArray(block.Keys.at(size_t(r))) + QByteArray::number(i);
}

// The two injector sequences of the second family: both rows' keys in one loop, then each row
// read and written in turn; one progress call per row.
void MoveTwoSequences(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    // Spec and count are taken before the selection check, so the progress steps at the end are
    // added for an unselected block too.
    const ParamSpec spec = BlockSpec(d, block);
    const int n = block.Count;
    if (BlockSelected(d, block, run)) {
        ComSerGas* p = d.Protocol();
        int32_t* field = block.Field(d);
        // Defaults fill all Rows × Count values, 16 here, before the keys are read. at() throws if
        // Defaults holds fewer. The keys then go element by element across rows: SequenzaInjBenz0,
        // SequenzaInjGas0, SequenzaInjBenz1, and so on.
        if (LoadsBlock(block, run)) {
            for (int i = 0; i < block.Rows * n; ++i)
                field[i] = block.Defaults.at(size_t(i));
            for (int i = 0; i < n; ++i)
                for (int r = 0; r < block.Rows; ++r)
                    d.IniReadInteger(field[r * n + i], SequenceKey(block, r, i).constData(), block.Section);
        }
        // Each row is read at index r into a buffer seeded with that row's cached values. It is
        // copied back only when the ECU did not reject it, so a rejected row leaves the other row
        // untouched.
        for (int r = 0; r < block.Rows && (run.Mode & TStreamDati::tmReadEcu); ++r) {
            std::array<int, 256> buffer{};
            std::copy_n(field + r * n, n, buffer.begin());
            p->ReadParamAt(spec, buffer.data(), r);
            CheckReadFlags(d);
            if (!(p->GetErrorFlags() & efEcuRejected))
                std::copy_n(buffer.begin(), n, field + r * n);
        }
        // Saved in the same interleaved key order the load uses.
        for (int i = 0; i < n && (run.Mode & TStreamDati::tmSaveFile); ++i)
            for (int r = 0; r < block.Rows; ++r)
                d.IniWriteInteger(field[r * n + i], SequenceKey(block, r, i).constData(), block.Section);
        // Each row goes as its own array write at index r.
        for (int r = 0; r < block.Rows && (run.Mode & TStreamDati::tmWriteEcu); ++r) {
            p->WriteParamArrayAt(spec, field + r * n, r);
            CheckWriteFlags(d);
        }
    }
    // One progress step per row, two for the injector sequences, whether or not the block was
    // selected.
    for (int r = 0; r < block.Rows; ++r)
        d.AddTransferProgress(static_cast<int>(spec), d.TransferGrandTotal, run.Progress);
}

// Saved after the ECU write rather than before it.
void MoveSavingLast(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    // MoveBlock runs the plain block with the save bit cleared. The save then follows here, after
    // any ECU write MoveBlock made.
    TTransferBlock plain = block;
    plain.Custom = nullptr;
    TTransferRun noSave = run;
    noSave.Mode &= ~TStreamDati::tmSaveFile;
    MoveBlock(d, plain, noSave);
    // Keys are written only if the block was selected and the original run saves.
    if (!BlockSelected(d, block, run) || !(run.Mode & TStreamDati::tmSaveFile))
        return;
    const int32_t* field = block.Field(d);
    // One key per element from BlockKey, each element of the block's count written with
    // IniWriteInteger.
    for (int i = 0; i < block.Count; ++i)
        d.IniWriteInteger(field[i], BlockKey(block, i).constData(), block.Section);
}

} // namespace

// Returns the table of blocks for parameters 158 to 235. Most entries go through the shared block
// code; those with a Custom mover or a Rule are handled by the functions above.
std::vector<TTransferBlock> ServiceBlocks()
{
    using enum TStreamDati::TTransferGroup;
    using E = TElement;
    // Both injector sequences start alike: positions 0 to 3, the rest unused.
    constexpr int32_t U = UnusedPosition;
    // Row 0 then row 1 for MoveTwoSequences: each is 0, 1, 2, 3 followed by four unused positions.
    const std::vector<int32_t> sequences = {0, 1, 2, 3, U, U, U, U, 0, 1, 2, 3, U, U, U, U};
    // Parameters 160, 163, 171, 176, 177, 178 and 189 carry different values in the two families,
    // the second's entry FileOnly. Sez0004Prt0001 (160/175), Sez0004Prt0000 (161/176), StatusWord
    // (172/178) and EmulazionePrt0010 (185/189) share one field across families. Text0004 has
    // Write false, so its ECU write happens only through WriteFirstElementFirst.
    return {
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Accensione-Cambio",
         .Key = "TemperaturaAccensione", .Field = Array<9, &D::TemperaturaAccensione>, .Count = 9, .Param = 158,
         .SetDefaults = SwitchOnTemperatureDefaults},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Accensione-Cambio",
         .Key = "RitardoPassaggioGas", .Field = Array<8, &D::RitardoPassaggioGas>, .Count = 8, .Param = 159,
         .Defaults = {15, 20, 25, 30, 40, 45, 50, 50}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Sez0004", .Key = "Prt0001",
         .Field = Array<4, &D::Sez0004Prt0001>, .Count = 4, .Param = 160, .Kind = E::Word,
         .SetDefaults = ValveTimeDefaults},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Iniezione",
         .Keys = {"SequenzaInjBenz", "SequenzaInjGas"}, .Field = Array<16, &D::InjectionSequence>, .Count = 8,
         .Rows = 2, .Param = 160, .Defaults = sequences, .Custom = MoveTwoSequences},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Sez0004", .Key = "Prt0000",
         .Field = Array<2, &D::Sez0004Prt0000>, .Count = 2, .Param = 161, .Kind = E::Word, .Defaults = {0, 8500}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Iniezione", .Key = "TempoInjContinua",
         .Field = Scalar<&D::TempoInjContinua>, .Param = 162, .Defaults = {255}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Sez0004", .Key = "Prt0002",
         .Field = Array<2, &D::Sez0004Prt0002>, .Count = 2, .Param = 163, .Defaults = {20, 5}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Anticipo", .Key = "RifMapAnticipo",
         .Field = Array<5, &D::RifMapAnticipo>, .Count = 5, .Param = 163, .Defaults = {26, 77, 128, 179, 230}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Anticipo", .Key = "RifGiriAnticipo",
         .Field = Array<8, &D::RifGiriAnticipo>, .Count = 8, .Param = 164, .Kind = E::Word,
         .SetDefaults = AdvanceRpmDefaults},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Anticipo", .Key = "MapAnticipo",
         .Field = Array<40, &D::MapAnticipo>, .Count = 8, .Rows = 5, .Param = 165, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::First, .Section = "Emulazione", .Key = "EmulazionePosteriore",
         .Field = Array<2, &D::EmulazionePosteriore>, .Count = 2, .Param = 170, .Defaults = {5, 36}},
        {.Mask = grEcu, .Family = F::First, .Section = "Emulazione", .Key = "TipiLambda",
         .Field = Scalar<&D::TipiLambda>, .Param = 171, .Defaults = {0}, .Rule = FollowLambdaProbes},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Iniezione",
         .Key = "Text0003", .Field = Array<16, &D::Text0003>, .Count = 16, .Param = 171,
         .SetDefaults = GasTemperatureStepDefaults},
        {.Mask = grEcu, .Family = F::First, .Field = Scalar<&D::StatusWord>, .Param = 172, .Kind = E::Word,
         .Defaults = {0}},
        // Written by its rule, element 0 first.
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Iniezione",
         .Key = "Text0004", .Field = Array<StepTextCount, &D::Text0004>, .Count = StepTextCount, .Param = StepTextParam,
         .Kind = StepTextKind, .Defaults = {0}, .Write = false, .Rule = WriteFirstElementFirst},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Emulazione",
         .Key = "Text0001", .Field = Scalar<&D::Text0001>, .Param = 173, .Kind = E::Word, .Defaults = {8000}},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Emulazione",
         .Key = "Text0002", .Field = Scalar<&D::Text0002>, .Param = 174, .Defaults = {128}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0004", .Key = "Prt0001",
         .Field = Array<4, &D::Sez0004Prt0001>, .Count = 4, .Param = 175, .Kind = E::Word,
         .SetDefaults = ValveTimeDefaults},
        {.Mask = grEcu, .Family = F::First, .Section = "Emulazione", .Key = "LambdaOffset",
         .Field = Scalar<&D::LambdaOffset>, .Param = 176, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0004", .Key = "Prt0000",
         .Field = Array<2, &D::Sez0004Prt0000>, .Count = 2, .Param = 176, .Kind = E::Word, .Defaults = {0, 8500}},
        {.Mask = grEcu, .Family = F::First, .Section = "Emulazione", .Key = "DifMaxLevel",
         .Field = Array<12, &D::DifMaxLevel>, .Count = 12, .Param = 177, .Defaults = {23}},
        // Its supported byte follows only this block's own write while connected, as for the first
        // family's twin: off line the flags are those of some earlier request.
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0004", .Key = "Prt0003",
         .Field = Scalar<&D::Sez0004Prt0003>, .Param = 177, .Kind = E::Word, .Defaults = {10000},
         .Supported = &D::PetrolRpmLimitSupported},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Accensione-Cambio",
         .Key = "RitardoMinimoCambioHigh", .Field = Scalar<&D::RitardoMinimoCambioHigh>, .Param = 178, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Field = Scalar<&D::StatusWord>, .Param = 178,
         .Kind = E::Word, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione",
         .Keys = {"Prt0008", "Prt0009"}, .Field = Array<2, &D::EmulazionePrt0008>, .Count = 2, .Param = 179,
         .Kind = E::Word, .Defaults = {0, 0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione", .Key = "SmagrimentoMin",
         .Field = Scalar<&D::SmagrimentoMin>, .Param = 180, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Field = Scalar<&D::Param181>, .Param = 181,
         .EcuOwned = true},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Field = Scalar<&D::Param182>, .Param = 182,
         .Kind = E::Word, .EcuOwned = true},
        {.Mask = grCalibration, .Family = F::First, .Section = "Emulazione", .Keys = {"Prt0010", "Prt0011"},
         .Field = Array<2, &D::EmulazionePrt0010>, .Count = 2, .Param = 185, .Defaults = {0, 100}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Sez0005", .Key = "Prt0003",
         .Field = Array<72, &D::Sez0005Prt0003>, .Count = 6, .Rows = 12, .Param = 235, .Kind = E::SignedByte,
         .Defaults = {0}},
        {.Mask = grEcu, .Family = F::First, .FileOnly = true, .Section = "Sez0005", .Key = "Prt0001",
         .Field = Scalar<&D::Sez0006Prt0000>, .Param = 187, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .FileOnly = true, .Section = "Sez0005",
         .Key = "Prt0002", .Field = Scalar<&D::KFactor>, .Param = 188, .Defaults = {128}, .Rule = LimitKFactor},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .FileOnly = true, .Section = "Accensione-Cambio",
         .Key = "Prt0019", .Field = Array<12, &D::AccensioneCambioPrt0019>, .Count = 12, .Param = 189, .Kind = E::Word,
         .SetDefaults = ChangeoverRpmDefaults},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Emulazione", .Keys = {"Prt0010", "Prt0011"},
         .Field = Array<2, &D::EmulazionePrt0010>, .Count = 2, .Param = 189, .Defaults = {0, 100}},
        {.Mask = grEcu, .Family = F::First, .FileOnly = true, .Section = "Emulazione", .Key = "Prt0020",
         .Field = Scalar<&D::EmulazionePrt0020>, .Param = 191, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Section = "Accensione-Cambio", .Key = "TemperaturaGasCaldo",
         .Field = Scalar<&D::TemperaturaGasCaldo>, .Param = 195,
         .SetDefaults = TemperatureDefaults<ReducerTempToRaw, 60>},
        {.Mask = grCalibration, .Section = "Sez0004", .Key = "Prt0004", .Field = Array<10, &D::Sez0004Prt0004>,
         .Count = 10, .Param = 196, .SetDefaults = SplitFuelAxisDefaults, .Supported = &D::SplitFuelAxisSupported},
        {.Mask = grCalibration, .Section = "Sez0004", .Key = "Prt0005", .Field = Array<10, &D::Sez0004Prt0005>,
         .Count = 10, .Param = 197, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "MappaCoefficientiK",
         .Key = "KFactorParam", .Field = Array<4, &D::KFactorParam>, .Count = 4, .Param = 198, .Kind = E::Word,
         .SetDefaults = KFactorParamDefaults},
        {.Mask = grEcu, .FileOnly = true, .Section = "Emulazione", .Key = "Prt0021",
         .Field = Scalar<&D::EmulazionePrt0021>, .Param = 200, .Kind = E::Word, .Defaults = {500},
         .Supported = &D::SplitFuelRpmSupported},
        {.Mask = grEcu, .Family = F::First, .FileOnly = true, .Section = "Diagnosi", .Key = "OverPressure",
         .Field = Scalar<&D::OverPressure>, .Param = 201, .Kind = E::Word, .Defaults = {2500}},
        {.Mask = grEcu, .Section = "Accensione-Cambio", .Key = "Prt0025",
         .Field = Array<4, &D::AccensioneCambioPrt0025>, .Count = 4, .Param = 226, .Kind = E::Word, .Defaults = {0},
         .Supported = &D::InstantInjectionSupported, .Rule = ClearWideInstantValues},
        {.Mask = grEcu, .Field = Array<25, &D::ServiceRecord>, .Count = 25, .Param = 227,
         .Supported = &D::ServiceDataSupported, .EcuOwned = true},
        {.Mask = grEcu, .Field = Array<18, &D::Param203>, .Count = 18, .Param = 203, .Kind = E::Word,
         .SetDefaults = Param203Defaults, .Write = false},
        {.Mask = grEcu, .Field = Array<324, &D::Param204>, .Count = 18, .Rows = 18, .Param = 204, .Kind = E::Word,
         .Defaults = {0}, .Write = false},
        {.Mask = grEcu, .Field = Array<324, &D::Param205>, .Count = 18, .Rows = 18, .Param = 205, .Defaults = {0},
         .Write = false},
        {.Mask = grEcu, .Field = Array<12, &D::Param206>, .Count = 12, .Param = 206, .Kind = E::Word,
         .SetDefaults = Param206Defaults, .Write = false},
        {.Mask = grEcu, .Family = F::First, .FileOnly = true, .Section = "Accensione-Cambio", .Key = "Prt0023",
         .Field = Scalar<&D::AccensioneCambioPrt0023>, .Param = 207, .Kind = E::Word, .Defaults = {0},
         .Supported = &D::ActivationDelaySupported},
        {.Mask = grEcu, .Section = "Sez0004", .Key = "Prt0006", .Field = Array<144, &D::Sez0004Prt0006>, .Count = 12,
         .Rows = 12, .Param = 208, .Defaults = {0}},
        {.Mask = grEcu, .Section = "Sez0004", .Key = "Prt0007", .Field = Array<36, &D::Sez0004Prt0007>, .Count = 6,
         .Rows = 6, .Param = 209, .Defaults = {0}},
        {.Mask = grEcu, .Section = "Sez0004", .Key = "Prt0008", .Field = Array<36, &D::Sez0004Prt0008>, .Count = 6,
         .Rows = 6, .Param = 210, .Defaults = {0}},
        {.Mask = grEcu, .Section = "Sez0004", .Key = "Prt0009", .Field = Array<36, &D::Sez0004Prt0009>, .Count = 6,
         .Rows = 6, .Param = 211, .Kind = E::SignedByte, .Defaults = {0}},
        {.Mask = grEcu, .Section = "Sez0004", .Key = "Prt0010", .Field = Array<36, &D::Sez0004Prt0010>, .Count = 6,
         .Rows = 6, .Param = 212, .Kind = E::SignedByte, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::First, .FileOnly = true, .Section = "Accensione-Cambio", .Key = "Prt0024",
         .Field = Scalar<&D::AccensioneCambioPrt0024>, .Param = 213, .Defaults = {255}},
        {.Mask = grEcu, .Family = F::Second, .Section = "Accensione-Cambio", .Key = "SogliaLetturaGiri",
         .Field = Scalar<&D::SogliaLetturaGiri>, .Param = 214, .Defaults = {75}},
        {.Mask = grEcu, .Section = "Sez0004", .Key = "Prt0011", .Field = Array<18, &D::Sez0004Prt0011>, .Count = 6,
         .Rows = 3, .Param = 215, .Kind = E::Word, .SetDefaults = SplitFuelRowDefaults},
        {.Mask = grEcu, .Section = "AutoCalibrazioneAvanzata", .Key = "AutoCalibByteArray",
         .Field = Array<10, &D::AutoCalibByteArray>, .Count = 10, .Param = 217,
         .Defaults = {0, 10, 0, 0, 20, 50, 20, 0, 0, 0x01 | 0x08 | 0x04}},
        {.Mask = grEcu, .Section = "AutoCalibrazioneAvanzata", .Key = "AutoCalibWordArray",
         .Field = Array<10, &D::AutoCalibWordArray>, .Count = 10, .Param = 218, .Kind = E::Word,
         .Defaults = {120, 2250, 475, 0, 0, 0, 0, 0, 0, 0}},
        {.Mask = grCalibration | grInjectors, .Section = "Iniezione", .Key = "Prt0007",
         .Field = Array<6, &D::IniezionePrt0007>, .Count = 6, .Param = 219, .Kind = E::Word,
         .SetDefaults = InjectionTimeDefaults},
        {.Mask = grEcu, .Family = F::First, .Section = "Sez0005", .Key = "Prt0004", .Field = Scalar<&D::Sez0005Prt0004>,
         .Param = 230, .Defaults = {3}},
        {.Mask = grCalibration | grInjectors, .Section = "Iniezione", .Key = "Prt0008",
         .Field = Array<4, &D::IniezionePrt0008>, .Count = 4, .Param = 231,
         .SetDefaults = TemperatureDefaults<ReducerTempToRaw, -20, -40, -40, -40>},
        {.Mask = grCalibration | grInjectors, .Section = "Iniezione", .Key = "Prt0009",
         .Field = Array<2, &D::IniezionePrt0009>, .Count = 2, .Param = 232, .Kind = E::SignedWord, .Defaults = {0, 0}},
        {.Mask = grEcu, .Section = "AutoCalibrazioneAvanzata", .Key = "SoglieSestanti",
         .Field = Array<10, &D::SoglieSestanti>, .Count = 10, .Param = 233, .Defaults = {8, 5, 5, 3, 3, 2, 0, 0, 0, 0},
         .Custom = MoveSavingLast},
        {.Mask = grEcu, .Field = Array<12, &D::Param234>, .Count = 12, .Param = 234, .SetDefaults = Param234Defaults},
    };
}
