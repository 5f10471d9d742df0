// The option-word, temperature-curve and ECU information blocks at the head of a transfer.
#include "TransferBlocks.h"

#include <algorithm>
#include <array>

namespace {

// On this ECU type, bit 0x20 of Flag1, the first option word of parameter 3, is masked off by
// ClearFlag1Bit5.
constexpr int EcuTypeWithoutFlag1Bit5 = 53;
constexpr int32_t Flag1Bit5 = 0x20;
constexpr int32_t DefaultClockFactor = 2560;
constexpr int GasSensorTypeParam = 134;
constexpr TElement GasSensorTypeKind = TElement::Word;
const int32_t ReducerCurveDefaults[30] = {231, 224, 216, 206, 195, 183, 170, 156, 142, 128,
                                          114, 101, 89,  78,  68,  59,  51,  44,  38,  33,
                                          29,  25,  22,  19,  16,  14,  12,  11,  10,  8};

// This ECU type has no use for bit 5 of Flag1: it never stays set in the cache, the file or the ECU.
void ClearFlag1Bit5(TStreamDati& d, TBlockStage stage, const TTransferRun&)
{
    // Every stage before Done masks the bit, so a value taken in by a load or read does not keep
    // it.
    if (stage != TBlockStage::Done && d.EcuType == EcuTypeWithoutFlag1Bit5)
        d.Flag1 &= ~Flag1Bit5;
}

// The clock factor is only loaded and read; a failed read falls back to the usual factor.
void MoveClockFactor(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    // The block has no file key. A load only sets 2560, and a read keeps the ECU's value when
    // ReadParam succeeds, or else goes back to 2560.
    if (BlockSelected(d, block, run)) {
        if (RunLoads(run))
            d.ClockFactor = DefaultClockFactor;
        if (run.Mode & TStreamDati::tmReadEcu) {
            int value = d.ClockFactor;
            if (d.Protocol()->ReadParam(BlockSpec(d, block), &value))
                d.ClockFactor = value;
            else
                d.ClockFactor = DefaultClockFactor;
        }
    }
    // Added whether or not the block was selected, so the progress step is counted for an
    // unselected block too.
    d.AddTransferProgress(static_cast<int>(BlockSpec(d, block)), d.TransferGrandTotal, run.Progress);
}

// The sensor type is read back after the write; the gas curve follows whatever it now is.
void FollowGasSensorType(TStreamDati& d, TBlockStage stage, const TTransferRun& run)
{
    if (stage != TBlockStage::Done)
        return;
    ComSerGas* p = d.Protocol();
    // After a connected write, the type is read back. A rejected read keeps the cached type, and
    // either way the gas curve is then reloaded from the type now held.
    if ((run.Mode & TStreamDati::tmWriteEcu) && p->IsConnected()) {
        int value = d.TipoSensoreTemperaturaGas;
        p->ReadParam(TStreamDati::Spec(GasSensorTypeParam, SpecFlags(GasSensorTypeKind)), &value);
        CheckWriteFlags(d);
        if (!(p->GetErrorFlags() & efEcuRejected))
            d.TipoSensoreTemperaturaGas = value;
    }
    d.LoadGasTempCurve(d.TipoSensoreTemperaturaGas);
}

void FollowReducerCurve(TStreamDati& d, TBlockStage stage, const TTransferRun&)
{
    if (stage == TBlockStage::Loaded)
        return; // the default curve was taken before the keys, see MoveReducerCurve
    // At Done, option flag 10 chooses the reducer curve, replacing the default one set in
    // MoveReducerCurve.
    if (stage == TBlockStage::Done)
        d.LoadReducerTempCurve(d.GetOptionFlag(10));
}

// The reducer curve: defaults, then the default curve in force before the keys are read.
void MoveReducerCurve(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    // The copy without Custom lets MoveBlock move the 30 points as a plain block once the defaults
    // are set here.
    TTransferBlock plain = block;
    plain.Custom = nullptr;
    if (BlockSelected(d, block, run) && RunLoads(run)) {
        std::copy(std::begin(ReducerCurveDefaults), std::end(ReducerCurveDefaults), d.EcuTempMotore);
        // The default curve (false) is loaded before the keys are read, so some curve is in force
        // even if the keys change nothing.
        d.LoadReducerTempCurve(false);
    }
    MoveBlock(d, plain, run);
}

// The information block: defaults on a load; read in both ECU directions, never written.
void MoveEcuInfo(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    const ParamSpec spec = BlockSpec(d, block);
    if (BlockSelected(d, block, run)) {
        if (RunLoads(run)) {
            std::fill(std::begin(d.EcuInfoBlock), std::end(d.EcuInfoBlock), 0);
            // A load sets elements 0, 1, 6, 7 and 8 to fixed values and the rest to zero, and
            // marks the block supported.
            d.EcuInfoBlock[0] = 2;
            d.EcuInfoBlock[1] = 12;
            d.EcuInfoBlock[6] = 255;
            d.EcuInfoBlock[7] = 87;
            d.EcuInfoBlock[8] = 127;
            d.EcuInfoSupported = 1;
        }
        if (ReadsBackFromEcu(d, run)) {
            ComSerGas* p = d.Protocol();
            // The buffer is seeded with the cached 30 values and has a fixed room of 256 ints. It
            // is copied back only when the ECU did not reject the read.
            std::array<int, 256> buffer{};
            std::copy_n(d.EcuInfoBlock, block.Count, buffer.begin());
            p->ReadParam(spec, buffer.data());
            const int flags = p->GetErrorFlags();
            // Support follows the answer only while connected; off line EcuInfoSupported keeps its
            // value.
            if (p->IsConnected())
                d.EcuInfoSupported = (flags & efEcuRejected) ? 0 : 1;
            CheckReadFlags(d);
            if (!(flags & efEcuRejected))
                std::copy_n(buffer.begin(), block.Count, d.EcuInfoBlock);
        }
    }
    d.AddTransferProgress(static_cast<int>(spec), d.TransferGrandTotal, run.Progress);
}

// Parameter 1 moves at the end of the transfer; here it only counts.
void CountResetFlag(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    d.AddTransferProgress(static_cast<int>(BlockSpec(d, block)), d.TransferGrandTotal, run.Progress);
}

} // namespace

std::vector<TTransferBlock> OptionBlocks()
{
    using enum TStreamDati::TTransferGroup;
    using D = TStreamDati;
    using E = TElement;
    using F = TBlockFamily;
    // The Flag3/Flag4 pair appears twice with one field and one pair of keys: parameter 192 for
    // the first family and 193 for the second, both gated by OptionFlags2Supported. The
    // reducer-curve entry has both a Rule and a Custom mover.
    return {
        {.Mask = grSettings | grCalibration, .Section = "Generale", .Keys = {"Flag1", "Flag2"},
         .Field = Array<2, &D::OptionWords>, .Count = 2, .Param = 3, .Kind = E::Word, .Defaults = {1044, 1},
         .Rule = ClearFlag1Bit5},
        {.Mask = grSettings | grCalibration, .Family = F::First, .Section = "Generale", .Keys = {"Flag3", "Flag4"},
         .Field = Array<2, &D::OptionWords2>, .Count = 2, .Param = 192, .Kind = E::Word, .Defaults = {0, 0},
         .Supported = &TStreamDati::OptionFlags2Supported},
        {.Mask = grSettings | grCalibration | grInjectors, .Family = F::Second, .Section = "Generale",
         .Keys = {"Flag3", "Flag4"}, .Field = Array<2, &D::OptionWords2>, .Count = 2, .Param = 193, .Kind = E::Word,
         .Defaults = {0, 0}, .Supported = &TStreamDati::OptionFlags2Supported},
        {.Mask = grEcu, .Field = Scalar<&D::ClockFactor>, .Param = 121, .Kind = E::Word, .Custom = MoveClockFactor},
        {.Mask = grSettings | grCalibration, .Section = "Temperatura", .Key = "TipoSensoreTemperaturaGas",
         .Field = Scalar<&D::TipoSensoreTemperaturaGas>, .Param = GasSensorTypeParam, .Kind = GasSensorTypeKind,
         .Defaults = {0}, .Rule = FollowGasSensorType},
        {.Mask = grSettings | grCalibration, .Section = "Temperatura", .Key = "ParametriTempMotore",
         .Field = Array<5, &D::ParametriTempMotore>, .Count = 5, .Param = 138, .Kind = E::SignedByte,
         .Defaults = {18, 92, 5, -20, 30}},
        {.Mask = grSettings | grCalibration, .Section = "Temperatura", .Key = "EcuTempMotore",
         .Field = Array<30, &D::EcuTempMotore>, .Count = 30, .Param = 139, .Rule = FollowReducerCurve,
         .Custom = MoveReducerCurve},
    };
}

std::vector<TTransferBlock> InformationBlocks()
{
    using enum TStreamDati::TTransferGroup;
    using D = TStreamDati;
    // Parameter 0 has Write false and 20 values. Parameter 1 has no field and only adds its
    // progress step here. Parameter 194 goes through MoveEcuInfo.
    return {
        {.Mask = grEcu, .Field = Array<20, &D::LiveBlock>, .Count = 20, .Param = 0, .Write = false},
        {.Mask = grEcu, .Param = 1, .Custom = CountResetFlag},
        {.Mask = grEcu, .Field = Array<30, &D::EcuInfoBlock>, .Count = 30, .Param = 194, .Custom = MoveEcuInfo},
    };
}
