// The counter, emulation, injector-time and pressure-table blocks of a transfer.
#include "TransferBlocks.h"

#include "SensorCurves.h"

#include <algorithm>

namespace {

using F = TBlockFamily;

// The diagnosis thresholds, -40 and 180 degrees C of each sensor: the family's own sensor first.
void DiagnosisTemperatureDefaults(TStreamDati& d, int32_t* a)
{
    using TDefaults = void (*)(TStreamDati&, int32_t*);
    // Both pairs come from TemperatureDefaults at -40 and 180 through one sensor's conversion.
    // When SecondFamily is set, the gas pair goes in elements 0-1 and the reducer pair in 2-3;
    // otherwise the reducer pair comes first.
    const TDefaults gas = TemperatureDefaults<GasTempToRaw, -40, 180>;
    const TDefaults reducer = TemperatureDefaults<ReducerTempToRaw, -40, 180>;
    (d.SecondFamily ? gas : reducer)(d, a);
    (d.SecondFamily ? reducer : gas)(d, a + 2);
}

// Fifteen points from 0 to 100 by integer division. For example, i = 1 gives 7 (100/14 truncated),
// i = 7 gives 50, and i = 14 gives exactly 100.
void AbsolutePressureDefaults(TStreamDati&, int32_t* a)
{
    for (int i = 0; i < 15; ++i)
        a[i] = 100 * i / 14;
}

void SwitchOverDefaults(TStreamDati& d, int32_t* a)
{
    // Elements 0 and 1 are plain numbers, 300 and 200. Elements 2 and 3 are the times 450 and 700,
    // converted by TimeDefaults, so they differ from these raw figures.
    a[0] = 300;
    a[1] = 200;
    TimeDefaults<450, 700>(d, a + 2);
}

// Writing a configuration clears the ECU's stored error words.
void ClearStoredErrors(TStreamDati& d, TBlockStage stage, const TTransferRun&)
{
    // Only the Writing stage zeroes all five words, so the write sends cleared error words. Other
    // stages leave them as they were loaded or read.
    if (stage == TBlockStage::Writing)
        std::fill_n(d.ErrorWords, std::size(d.ErrorWords), 0);
}

} // namespace

// Returns the table of blocks for parameters 54 to 110. Each entry is moved by the shared block
// code, so only the fields set here tell them apart: group mask, family, file section and keys,
// cached field, element count and rows, element kind, and defaults.
std::vector<TTransferBlock> PressureBlocks()
{
    using enum TStreamDati::TTransferGroup;
    using D = TStreamDati;
    using E = TElement;
    // Several parameter numbers appear twice: 92, 93 and 103 to 108 each have one entry for the
    // first family and a FileOnly one for the second, with different fields and keys. So a
    // parameter number alone does not name a value; the family does. Likewise, RifMot and CoeffMot
    // keys are shared by the gas and reducer correction tables of the two families.
    return {
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Iniezione", .Key = "TempoInjContinua",
         .Field = Scalar<&D::TempoInjContinua>, .Param = 54, .Defaults = {255}},
        {.Mask = grCalibration | grInjectors, .Section = "Arricchimento", .Key = "CorrenteMantenimento",
         .Field = Scalar<&D::CorrenteMantenimento>, .Param = 56, .Defaults = {10}},
        {.Mask = grSettings | grCalibration | grInjectors, .Family = F::Second, .FileOnly = true,
         .Field = Array<5, &D::ErrorWords>, .Count = 5, .Param = 57, .Defaults = {0}, .Rule = ClearStoredErrors},
        {.Mask = grSettings | grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Diagnosi",
         .Key = "Abilitazione", .Field = Array<5, &D::Abilitazione>, .Count = 5, .Param = 58, .Defaults = {0}},
        {.Mask = grSettings, .Field = Scalar<&D::GasMinutes>, .Param = 59, .Kind = E::Word, .EcuOwned = true},
        {.Mask = grEcu, .Field = Scalar<&D::PetrolMinutes>, .Param = 60, .Kind = E::Word, .EcuOwned = true},
        {.Mask = grCalibration, .Section = "SensoreDiLivello", .Key = "TempoRitBenzina",
         .Field = Scalar<&D::TempoRitBenzina>, .Param = 62, .Defaults = {0}},
        {.Mask = grEcu, .Field = Scalar<&D::Param67>, .Param = 67, .Defaults = {0}, .Write = false},
        {.Mask = grEcu, .Field = Scalar<&D::Param68>, .Param = 68, .Defaults = {0}, .Write = false},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione", .Key = "Prt0002",
         .Field = Scalar<&D::EmulazionePrt0002>, .Param = 70, .Defaults = {51}},
        {.Mask = grCalibration | grInjectors, .Section = "Emulazione", .Key = "LivelloAlto",
         .Field = Scalar<&D::LivelloAlto>, .Param = 71, .Defaults = {51}},
        {.Mask = grCalibration | grInjectors, .Section = "Emulazione", .Key = "LivelloBasso",
         .Field = Scalar<&D::LivelloBasso>, .Param = 72, .Defaults = {5}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Arricchimento",
         .Key = "TempoMaxCorrenteCutoff", .Field = Scalar<&D::TempoMaxCorrenteCutoff>, .Param = 73, .Kind = E::Word,
         .SetDefaults = TimeDefaults<550>},
        {.Mask = grCalibration | grInjectors, .Section = "Arricchimento",
         .Keys = {"TempoMaxCorrente", "TempoMaxCorrente1"}, .Field = Array<2, &D::TempoMaxCorrente>, .Count = 2,
         .Param = 74, .Kind = E::Word, .SetDefaults = TimeDefaults<300, 0>},
        {.Mask = grCalibration | grInjectors, .Section = "Generale", .Key = "Cilindrata",
         .Field = Scalar<&D::Cilindrata>, .Param = 75, .Kind = E::Word, .Defaults = {1600}},
        {.Mask = grEcu, .Family = F::First, .Field = Scalar<&D::Param78>, .Param = 78, .Write = false,
         .ReadFromZero = true},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Iniezione", .Key = "Prt0000",
         .Field = Scalar<&D::IniezionePrt0000>, .Param = 79, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grCalibration, .Section = "Diagnosi", .Key = "TempDiagnosi", .Field = Array<4, &D::TempDiagnosi>,
         .Count = 4, .Param = 81, .SetDefaults = DiagnosisTemperatureDefaults},
        {.Mask = grCalibration | grInjectors, .Section = "Iniezione", .Key = "TempoChiusuraIniettore",
         .Field = Scalar<&D::TempoChiusuraIniettore>, .Param = 82, .Kind = E::Word, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Section = "Iniezione", .Key = "TempoAperturaIniettore",
         .Field = Scalar<&D::TempoAperturaIniettore>, .Param = 83, .Kind = E::Word, .SetDefaults = TimeDefaults<150>},
        {.Mask = grEcu, .Family = F::First, .Field = Scalar<&D::Param85>, .Param = 85, .Kind = E::Word},
        {.Mask = grEcu, .Family = F::First, .Field = Scalar<&D::Param88>, .Param = 88, .Kind = E::Word,
         .Defaults = {1080}},
        {.Mask = grCalibration, .Family = F::First, .Section = "Temperatura", .Key = "RifMot",
         .Field = Array<10, &D::GasTempRif>, .Count = 10, .Param = 92,
         .SetDefaults = CorrectionPointDefaults<GasTempToRaw, 70, 60, 50, 40, 35, 30, 25, 20>},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Temperatura",
         .Key = "RifMot", .Field = Array<10, &D::ReducerTempRif>, .Count = 10, .Param = 92,
         .SetDefaults = CorrectionPointDefaults<ReducerTempToRaw, 68, 56, 45, 32, 20, 10, 5, 0>},
        {.Mask = grCalibration, .Family = F::First, .Section = "Temperatura", .Key = "CoeffMot",
         .Field = Array<9, &D::GasTempCoeff>, .Count = 9, .Param = 93,
         .Defaults = {100, 99, 97, 94, 92, 90, 88, 86, 84}},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Temperatura",
         .Key = "CoeffMot", .Field = Array<9, &D::ReducerTempCoeff>, .Count = 9, .Param = 93,
         .Defaults = {109, 106, 103, 100, 97, 94, 91, 88, 85}},
        // 1000 x 0.3 ... 1.7 as the ECU's table of doubles truncates them.
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Sez0002", .Key = "Prt0000",
         .Field = Array<15, &D::Sez0002Prt0000>, .Count = 15, .Param = 95, .Kind = E::Word,
         .Defaults = {299, 400, 500, 599, 699, 800, 900, 1000, 1100, 1199, 1300, 1399, 1500, 1600, 1699}},
        {.Mask = grCalibration, .Family = F::First, .Section = "Sez0002", .Key = "Prt0001",
         .Field = Array<15, &D::Sez0002Prt0001>, .Count = 15, .Param = 96, .Kind = E::SignedWord, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::First, .Section = "Accensione-Cambio", .Key = "Prt0015",
         .Field = Scalar<&D::AccensioneCambioPrt0015>, .Param = 98, .Kind = E::Word, .SetDefaults = TimeDefaults<3000>},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Sez0004", .Key = "Prt0003",
         .Field = Scalar<&D::Sez0004Prt0003>, .Param = 100, .Kind = E::Word, .Defaults = {9000},
         .Supported = &D::PetrolRpmLimitSupported},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione",
         .Keys = {"Prt0005", "Prt0006"}, .Field = Array<2, &D::EmulazionePrt0005>, .Count = 2, .Param = 101,
         .Kind = E::Word, .Defaults = {0, 0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione", .Key = "Prt0007",
         .Field = Scalar<&D::EmulazionePrt0007>, .Param = 102,
         .SetDefaults = TemperatureDefaults<ReducerTempToRaw, -40>},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione", .Key = "Prt0003",
         .Field = Array<48, &D::EmulazionePrt0003>, .Count = 12, .Rows = 4, .Param = 103, .Kind = E::Word,
         .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true, .Section = "Accensione-Cambio",
         .Key = "PressRetropassaggio", .Field = Array<12, &D::PressRetropassaggio>, .Count = 12, .Param = 103,
         .Defaults = {0}},
        {.Mask = grEcu, .Family = F::First, .Section = "Accensione-Cambio", .Key = "Prt0012",
         .Field = Array<2, &D::AccensioneCambioPrt0012>, .Count = 2, .Param = 104,
         .SetDefaults = TemperatureDefaults<ReducerTempToRaw, 5, 15>},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true,
         .Section = "PressioneDifferenziale", .Key = "RifPressAss", .Field = Array<15, &D::RifPressAss>, .Count = 15,
         .Param = 104, .SetDefaults = AbsolutePressureDefaults},
        {.Mask = grEcu, .Family = F::First, .Section = "Accensione-Cambio", .Key = "Prt0013",
         .Field = Array<4, &D::AccensioneCambioPrt0013>, .Count = 4, .Param = 105, .Kind = E::Word,
         .SetDefaults = SwitchOverDefaults},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true,
         .Section = "PressioneDifferenziale", .Key = "CoeffPressAss", .Field = Array<15, &D::CoeffPressAss>,
         .Count = 15, .Param = 105, .Kind = E::SignedWord, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione", .Key = "Prt0012",
         .Field = Scalar<&D::EmulazionePrt0012>, .Param = 106, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::Second, .FileOnly = true,
         .Section = "PressioneDifferenziale", .Key = "SogliaFlussoSubsonico",
         .Field = Scalar<&D::SogliaFlussoSubsonico>, .Param = 106, .Defaults = {52}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Emulazione", .Key = "Prt0013",
         .Field = Scalar<&D::EmulazionePrt0013>, .Param = 107, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0005", .Key = "Prt0000",
         .Field = Scalar<&D::Sez0005Prt0000>, .Param = 107, .Defaults = {1}},
        {.Mask = grEcu, .Family = F::First, .Section = "Accensione-Cambio", .Key = "Prt0016",
         .Field = Scalar<&D::AccensioneCambioPrt0016>, .Param = 108, .Defaults = {0}},
        {.Mask = grEcu, .Family = F::Second, .FileOnly = true, .Section = "Sez0005", .Key = "Prt0001",
         .Field = Scalar<&D::Sez0005Prt0001>, .Param = 108, .Defaults = {45}},
        {.Mask = grCalibration | grInjectors, .Section = "Accensione-Cambio", .Key = "TempoSovrapposizione",
         .Field = Scalar<&D::TempoSovrapposizione>, .Param = 109, .Defaults = {0}},
        {.Mask = grCalibration | grInjectors, .Family = F::First, .Section = "Accensione-Cambio",
         .Key = "TempoCicchetto", .Field = Scalar<&D::TempoCicchetto>, .Param = 110, .Defaults = {75}},
    };
}
