// The lambda, changeover, level-sensor, diagnosis and temperature-correction blocks of a transfer.
#include "TransferBlocks.h"

#include "PersCodes.h"
#include "SensorCurves.h"

#include <algorithm>
#include <array>

namespace {

using F = TBlockFamily;
// ECU type whose NumeroCilindri MarkCylinders tags with CylinderBit, bit 7.
constexpr int EcuTypeWithCylinderBit = 93;
constexpr int32_t CylinderBit = 0x80;
// Filler for four positions of InjectionSequenceDefaults.
constexpr int32_t UnusedPosition = 182;
// Level-sensor type codes; LevelSensorTypeDefault uses only entry 0 (129) and entry 7 (131).
const int32_t LevelSensorTypes[12] = {129, 2, 133, 0, 6, 7, 4, 131, 193, 66, 68, 195};

bool HasExtendedLevelSensor()
{
    // Both level-sensor defaults, type and reference points, switch on this one check.
    return HasPersFeature(GetPersCode4000000());
}

void RpmDefaults(TStreamDati&, int32_t* a)
{
    // Twelve RifGiri points, 500, 1000, ... 6000.
    for (int i = 0; i < 12; ++i)
        a[i] = 500 * (i + 1);
}

// One value: the reducer converter's raw reading for 0, used only by the ChangeoverTempReducer
// block.
void ChangeoverReducerDefault(TStreamDati&, int32_t* a) { *a = ReducerTempToRaw(0); }
// One value: the gas converter's raw reading for 25, used only by the FileOnly ChangeoverTempGas
// block.
void ChangeoverGasDefault(TStreamDati&, int32_t* a) { *a = GasTempToRaw(25); }

// Entry 7 (131) with the extended sensor, entry 0 (129) otherwise.
void LevelSensorTypeDefault(TStreamDati&, int32_t* a)
{
    *a = LevelSensorTypes[HasExtendedLevelSensor() ? 7 : 0];
}

void LevelSensorDefaults(TStreamDati&, int32_t* a)
{
    // Four reference points for RifSensore; the set is chosen by the same check as the sensor
    // type, so type and points always match.
    static const int32_t extended[4] = {253, 181, 159, 89};
    static const int32_t plain[4] = {199, 140, 93, 39};
    std::copy_n(HasExtendedLevelSensor() ? extended : plain, 4, a);
}

void SwitchOnDefaults(TStreamDati&, int32_t* a)
{
    // Nine switch-on points from -20 up to 40, each converted through GasTempToRaw in the order
    // listed.
    const float degrees[9] = {-20, -10, 0, 5, 10, 15, 20, 30, 40};
    for (int i = 0; i < 9; ++i)
        a[i] = GasTempToRaw(degrees[i]);
}

void CutoffTimeDefault(TStreamDati& d, int32_t* a)
{
    *a = TimeDefault(d, 2.5);
}

// This ECU type marks its cylinder count with bit 7.
void MarkCylinders(TStreamDati& d, TBlockStage stage, const TTransferRun&)
{
    // Acts at the Loaded and Writing stages only; OR-ing makes a repeated pass harmless, e.g. 4
    // becomes 0x84 and stays 0x84.
    if ((stage == TBlockStage::Loaded || stage == TBlockStage::Writing) && d.EcuType == EcuTypeWithCylinderBit)
        d.NumeroCilindri |= CylinderBit;
}

// Writing a configuration clears the ECU's stored error words.
void ClearErrorWords(TStreamDati& d, TBlockStage stage, const TTransferRun&)
{
    // Only the Writing stage clears them, so a load or read keeps what it got.
    if (stage == TBlockStage::Writing)
        std::fill(std::begin(d.ErrorWords), std::end(d.ErrorWords), 0);
}

// Values the ECU reports but takes from no file: loaded as defaults, read in both ECU directions.
void MoveReportedValue(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    const ParamSpec spec = BlockSpec(d, block);
    if (BlockSelected(d, block, run)) {
        int32_t* field = block.Field(d);
        if (RunLoads(run))
            *field = block.Defaults.at(0);
        // value starts as the current field, and the field takes the answer only when the ECU did
        // not reject the request.
        if (ReadsBackFromEcu(d, run)) {
            int value = *field;
            d.Protocol()->ReadParam(spec, &value);
            CheckReadFlags(d);
            if (!(d.Protocol()->GetErrorFlags() & efEcuRejected))
                *field = value;
        }
    }
    // Progress is added whether or not the block is selected, so the grand total advances the same
    // either way.
    d.AddTransferProgress(static_cast<int>(spec), d.TransferGrandTotal, run.Progress);
}

// Loaded (from a file only) and read; never saved or written.
void MoveReadOnlyBlock(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    // Works on a copy with Custom cleared and Write off, then hands it to MoveBlock; the caller's
    // block is left unchanged.
    TTransferBlock plain = block;
    plain.Custom = nullptr;
    plain.Write = false;
    MoveBlock(d, plain, run);
}

// Two rows of eight: 0, 0, 0, 0 and UnusedPosition four times, then 1, 2, 4, 8 and four zeros.
const std::vector<int32_t> InjectionSequenceDefaults = {0, 0, 0, 0, UnusedPosition, UnusedPosition, UnusedPosition,
                                                        UnusedPosition, 1, 2, 4, 8, 0, 0, 0, 0};

} // namespace

// Each entry gives either a Defaults list or a SetDefaults function, never both. Several Param
// numbers occur twice, once under F::First and once under F::Second, each bound to its own field;
// Param 42 holds ReducerTempRif under First and GasTempRif under Second, and Param 50 holds
// IniezionePrt0014 under First and GiriCutoff under Second.
std::vector<TTransferBlock> LambdaBlocks()
{
    using enum TStreamDati::TTransferGroup;
    using D = TStreamDati;
    using E = TElement;
    // Some fields and keys are shared across families: Azione is at Param 31 under First and Param
    // 49 under Second with the same Section and Key; TemperaturaCambio serves
    // ChangeoverTempReducer and the FileOnly ChangeoverTempGas; SmagrimentoExtra is at Param 22
    // under First and Param 14 under Second, with keys SmagrimentoExtra and SmagrimentoExtraLR.
    return {
        {.Mask = grSettings | grCalibration, .Section = "Lambda", .Key = "TipoDiLambda",
         .Field = Scalar<&D::TipoDiLambda>, .Param = 4, .Defaults = {2}},
        {.Mask = grEcu | grSettings, .Section = "Lambda", .Key = "RifLambda", .Field = Scalar<&D::RifLambda>,
         .Param = 5, .Defaults = {28}},
        {.Mask = grEcu | grSettings, .Section = "Lambda", .Key = "RitardoLetturaSonda",
         .Field = Scalar<&D::RitardoLetturaSonda>, .Param = 6, .Defaults = {0}},
        {.Mask = grEcu | grSettings, .Section = "Lambda", .Key = "TempoSondaFredda",
         .Field = Scalar<&D::TempoSondaFredda>, .Param = 7, .Defaults = {5}},
        {.Mask = grEcu | grSettings, .Section = "Lambda", .Key = "RifSupSondaFredda",
         .Field = Scalar<&D::RifSupSondaFredda>, .Param = 8, .Defaults = {31}},
        {.Mask = grEcu | grSettings, .Section = "Lambda", .Key = "RifInfSondaFredda",
         .Field = Scalar<&D::RifInfSondaFredda>, .Param = 9, .Defaults = {15}},
        {.Mask = grEcu | grSettings, .Section = "Lambda", .Key = "RifSupSondaCalda",
         .Field = Scalar<&D::RifSupSondaCalda>, .Param = 10, .Defaults = {31}},
        {.Mask = grEcu | grSettings, .Section = "Lambda", .Key = "RifInfSondaCalda",
         .Field = Scalar<&D::RifInfSondaCalda>, .Param = 11, .Defaults = {15}},
        {.Mask = grCalibration | grInjectors, .Section = "RiferimentiGiri", .Key = "RifGiri",
         .Field = Array<12, &D::RifGiri>, .Count = 12, .Param = 12, .Kind = E::Word, .SetDefaults = RpmDefaults},
        {.Mask = grEcu, .Family = F::First, .Section = "Sez0001", .Key = "Prt0000",
         .Field = Array<16, &D::InjectionSequence>, .Count = 8, .Rows = 2, .Param = 13,
         .Defaults = InjectionSequenceDefaults},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .Section = "MappaCoefficientiK",
         .Key = "SmagrimentoExtraLR", .Field = Scalar<&D::SmagrimentoExtra>, .Param = 14, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Field = Array<5, &D::Param13Block>, .Count = 5,
         .Param = 13, .Defaults = {0}, .Custom = MoveReadOnlyBlock},
        {.Mask = grCalibration, .Family = F::First, .Section = "Accensione-Cambio", .Key = "TemperaturaCambio",
         .Field = Scalar<&D::ChangeoverTempReducer>, .Param = 15, .SetDefaults = ChangeoverReducerDefault},
        {.Mask = grSettings | grCalibration, .Family = F::Second, .FileOnly = true, .Section = "Accensione-Cambio",
         .Key = "TemperaturaCambio", .Field = Scalar<&D::ChangeoverTempGas>, .Param = 15,
         .SetDefaults = ChangeoverGasDefault},
        {.Mask = grSettings | grCalibration, .Section = "Accensione-Cambio", .Key = "GiriPerCambio",
         .Field = Scalar<&D::GiriPerCambio>, .Param = 16, .Kind = E::Word, .Defaults = {1600}},
        {.Mask = grSettings | grCalibration, .Section = "Accensione-Cambio", .Key = "RitardoMinimoCambio",
         .Field = Scalar<&D::RitardoMinimoCambio>, .Param = 17, .Defaults = {60}},
        {.Mask = grEcu, .Field = Scalar<&D::Param18>, .Param = 18, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grEcu, .Section = "Accensione-Cambio", .Key = "NumeroCilindri", .Field = Scalar<&D::NumeroCilindri>,
         .Param = 20, .Defaults = {2}, .Rule = MarkCylinders},
        {.Mask = grEcu, .Field = Scalar<&D::EcuLevel>, .Param = 21, .Defaults = {2}, .Custom = MoveReportedValue},
        {.Mask = grEcu, .Field = Scalar<&D::Param193Word>, .Param = 193, .Kind = E::Word, .Defaults = {0},
         .Custom = MoveReportedValue},
        {.Mask = grCalibration, .Family = F::First, .Section = "MappaCoefficientiK", .Key = "SmagrimentoExtra",
         .Field = Scalar<&D::SmagrimentoExtra>, .Param = 22, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Iniezione", .Key = "TagliaIniettore",
         .Field = Scalar<&D::TagliaIniettore>, .Param = 22, .Kind = E::SignedByte, .Defaults = {0}},
        {.Mask = grEcu, .Field = Scalar<&D::Param23>, .Param = 23, .Defaults = {0}},
        {.Mask = grEcu, .Field = Scalar<&D::Param24>, .Param = 24, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grEcu, .Field = Array<10, &D::Param25>, .Count = 10, .Param = 25, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Section = "TPS", .Key = "TipoDiTps", .Field = Scalar<&D::TipoDiTps>,
         .Param = 26, .Defaults = {0}},
        {.Mask = grCalibration, .Family = F::First, .Section = "Diagnosi", .Key = "Abilitazione",
         .Field = Array<5, &D::Abilitazione>, .Count = 5, .Param = 28, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Field = Array<5, &D::ErrorWords>, .Count = 5,
         .Param = 29, .Defaults = {0}, .Rule = ClearErrorWords},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Diagnosi", .Key = "Azione",
         .Field = Array<9, &D::Azione>, .Count = 3, .Rows = 3, .Param = 31, .Defaults = {0}},
        {.Mask = grCalibration, .Family = F::Second, .Section = "Accensione-Cambio", .Key = "TempoCicchetto",
         .Field = Scalar<&D::TempoCicchetto>, .Param = 31, .Defaults = {75}},
        {.Mask = grCalibration, .Section = "SensoreDiLivello", .Key = "TipoSensore", .Field = Scalar<&D::TipoSensore>,
         .Param = 36, .SetDefaults = LevelSensorTypeDefault},
        {.Mask = grCalibration, .Section = "SensoreDiLivello", .Key = "RifSensore", .Field = Array<4, &D::RifSensore>,
         .Count = 4, .Param = 37, .SetDefaults = LevelSensorDefaults},
        {.Mask = grCalibration, .Family = F::First, .Section = "Iniezione", .Key = "Prt0003",
         .Field = Array<8, &D::IniezionePrt0003>, .Count = 8, .Param = 38, .Kind = E::Word,
         .Defaults = {950, 1250, 1750, 2250, 2750, 3250, 4750, 5250}},
        {.Mask = grCalibration, .Family = F::First, .Section = "Iniezione", .Key = "Prt0004",
         .Field = Array<8, &D::IniezionePrt0004>, .Count = 8, .Param = 39, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Temperatura", .Key = "Rif",
         .Field = Array<10, &D::ReducerTempRif>, .Count = 10, .Param = 42,
         .SetDefaults = CorrectionPointDefaults<ReducerTempToRaw, 68, 56, 45, 32, 20, 10, 5, 0>},
        {.Mask = grCalibration, .Family = F::Second, .FileOnly = true, .Section = "Temperatura", .Key = "Rif",
         .Field = Array<10, &D::GasTempRif>, .Count = 10, .Param = 42,
         .SetDefaults = CorrectionPointDefaults<GasTempToRaw, 70, 60, 50, 40, 35, 30, 25, 20>},
        {.Mask = grCalibration, .Family = F::First, .Section = "Temperatura", .Key = "Coeff",
         .Field = Array<9, &D::ReducerTempCoeff>, .Count = 9, .Param = 43,
         .Defaults = {109, 106, 103, 100, 97, 94, 91, 88, 85}},
        {.Mask = grCalibration, .Family = F::Second, .FileOnly = true, .Section = "Temperatura", .Key = "Coeff",
         .Field = Array<9, &D::GasTempCoeff>, .Count = 9, .Param = 43,
         .Defaults = {100, 99, 97, 94, 92, 90, 88, 86, 84}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Iniezione", .Key = "Prt0006",
         .Field = Array<40, &D::IniezionePrt0006>, .Count = 8, .Rows = 5, .Param = 44, .Defaults = {0}},
        {.Mask = grCalibration, .Family = F::First, .Section = "Iniezione", .Key = "Prt0005",
         .Field = Array<5, &D::IniezionePrt0005>, .Count = 5, .Param = 45, .Defaults = {0, 21, 41, 62, 82}},
        {.Mask = grEcu, .Family = F::First, .Section = "Accensione-Cambio", .Key = "Prt0017",
         .Field = Array<18, &D::AccensioneCambioPrt0017>, .Count = 9, .Rows = 2, .Param = 46,
         .Defaults = {255, 240, 150, 105, 75, 60, 45, 30, 15, 225, 225, 180, 150, 120, 90, 60, 45, 45}},
        {.Mask = grEcu, .Family = F::First, .Section = "Accensione-Cambio", .Key = "Prt0018",
         .Field = Array<9, &D::AccensioneCambioPrt0018>, .Count = 9, .Param = 47, .SetDefaults = SwitchOnDefaults},
        {.Mask = grEcu, .Family = F::First, .Section = "Accensione-Cambio", .Key = "Prt0014",
         .Field = Scalar<&D::AccensioneCambioPrt0014>, .Param = 48, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grSettings | grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Diagnosi",
         .Key = "Azione", .Field = Array<9, &D::Azione>, .Count = 3, .Rows = 3, .Param = 49, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .FileOnly = true, .Section = "Iniezione",
         .Keys = {"Prt0014", "Prt0015"}, .Field = Array<2, &D::IniezionePrt0014>, .Count = 2, .Param = 50,
         .Kind = E::Word, .Defaults = {0, 0}},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Iniezione",
         .Key = "GiriCutoff", .Field = Scalar<&D::GiriCutoff>, .Param = 50, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Iniezione",
         .Key = "TempoCutoff", .Field = Scalar<&D::TempoCutoff>, .Param = 51, .Kind = E::Word,
         .SetDefaults = CutoffTimeDefault},
        {.Mask = grEcu, .Section = "Arricchimento", .Key = "TipoIniezione", .Field = Scalar<&D::TipoIniezione>,
         .Param = 52, .Defaults = {3}},
    };
}
