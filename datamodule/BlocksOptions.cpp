// The option-word, temperature-curve and ECU information blocks at the head of a transfer.
#include "TransferBlocks.h"

#include <algorithm>
#include <array>

namespace {

constexpr int EcuTypeWithoutFlag1Bit5 = 53;
constexpr int32_t Flag1Bit5 = 0x20;
constexpr int32_t DefaultClockFactor = 2560;
const int32_t ReducerCurveDefaults[30] = {231, 224, 216, 206, 195, 183, 170, 156, 142, 128,
                                          114, 101, 89,  78,  68,  59,  51,  44,  38,  33,
                                          29,  25,  22,  19,  16,  14,  12,  11,  10,  8};

// This ECU type has no use for bit 5 of Flag1: it never stays set in the cache, the file or the ECU.
void ClearFlag1Bit5(TStreamDati& d, TBlockStage stage, const TTransferRun&)
{
    if (stage != TBlockStage::Done && d.EcuType == EcuTypeWithoutFlag1Bit5)
        d.Flag1 &= ~Flag1Bit5;
}

// The clock factor is only loaded and read; a failed read falls back to the usual factor.
void MoveClockFactor(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    if (BlockSelected(d, block, run)) {
        if (RunLoads(run))
            d.ClockFactor = DefaultClockFactor;
        if (run.Mode & TStreamDati::tmReadEcu) {
            int value = d.ClockFactor;
            if (d.Protocol()->ReadParam(TStreamDati::Spec(block.Param, block.Flags), &value))
                d.ClockFactor = value;
            else
                d.ClockFactor = DefaultClockFactor;
        }
    }
    d.AddTransferProgress(static_cast<int>(TStreamDati::Spec(block.Param, block.Flags)), d.TransferGrandTotal,
                          run.Progress);
}

// The sensor type is read back after the write; the gas curve follows whatever it now is.
void FollowGasSensorType(TStreamDati& d, TBlockStage stage, const TTransferRun& run)
{
    if (stage != TBlockStage::Done)
        return;
    ComSerGas* p = d.Protocol();
    if ((run.Mode & TStreamDati::tmWriteEcu) && p->IsConnected()) {
        int value = d.TipoSensoreTemperaturaGas;
        p->ReadParam(TStreamDati::Spec(134, 0x200), &value);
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
    if (stage == TBlockStage::Done)
        d.LoadReducerTempCurve(d.GetOptionFlag(10));
}

int32_t* Flags12(TStreamDati& d) { return &d.Flag1; }
int32_t* Flags34(TStreamDati& d) { return &d.Flag3; }
int32_t* GasSensorType(TStreamDati& d) { return &d.TipoSensoreTemperaturaGas; }
int32_t* EngineTempParams(TStreamDati& d) { return d.ParametriTempMotore; }
int32_t* EngineTempCurve(TStreamDati& d) { return d.EcuTempMotore; }
int32_t* LiveValues(TStreamDati& d) { return d.LiveBlock; }

// The reducer curve: defaults, then the default curve in force before the keys are read.
void MoveReducerCurve(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    TTransferBlock plain = block;
    plain.Custom = nullptr;
    if (BlockSelected(d, block, run) && RunLoads(run)) {
        std::copy(std::begin(ReducerCurveDefaults), std::end(ReducerCurveDefaults), d.EcuTempMotore);
        d.LoadReducerTempCurve(false);
    }
    MoveBlock(d, plain, run);
}

// The information block: defaults on a load; read in both ECU directions, never written.
void MoveEcuInfo(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    const ParamSpec spec = TStreamDati::Spec(block.Param, block.Flags);
    if (BlockSelected(d, block, run)) {
        if (RunLoads(run)) {
            std::fill(std::begin(d.EcuInfoBlock), std::end(d.EcuInfoBlock), 0);
            d.EcuInfoBlock[0] = 2;
            d.EcuInfoBlock[1] = 12;
            d.EcuInfoBlock[6] = 255;
            d.EcuInfoBlock[7] = 87;
            d.EcuInfoBlock[8] = 127;
            d.EcuInfoSupported = 1;
        }
        if (ReadsBackFromEcu(d, run)) {
            ComSerGas* p = d.Protocol();
            std::array<int, 256> buffer{};
            std::copy_n(d.EcuInfoBlock, 30, buffer.begin());
            p->ReadParam(spec, buffer.data());
            const int flags = p->GetErrorFlags();
            if (p->IsConnected())
                d.EcuInfoSupported = (flags & efEcuRejected) ? 0 : 1;
            CheckReadFlags(d);
            if (!(flags & efEcuRejected))
                std::copy_n(buffer.begin(), 30, d.EcuInfoBlock);
        }
    }
    d.AddTransferProgress(static_cast<int>(spec), d.TransferGrandTotal, run.Progress);
}

// Parameter 1 moves at the end of the transfer; here it only counts.
void CountResetFlag(TStreamDati& d, const TTransferBlock& block, const TTransferRun& run)
{
    d.AddTransferProgress(static_cast<int>(TStreamDati::Spec(block.Param, block.Flags)), d.TransferGrandTotal,
                          run.Progress);
}

} // namespace

std::vector<TTransferBlock> OptionBlocks()
{
    using F = TBlockFamily;
    return {
        {.Mask = 0x30, .Section = "Generale", .Keys = {"Flag1", "Flag2"}, .Field = Flags12, .Count = 2,
         .Param = 3, .Flags = 0x2300, .Defaults = {1044, 1}, .Rule = ClearFlag1Bit5},
        {.Mask = 0x30, .Family = F::First, .Section = "Generale", .Keys = {"Flag3", "Flag4"}, .Field = Flags34,
         .Count = 2, .Param = 192, .Flags = 0x2300, .Defaults = {0, 0},
         .Supported = &TStreamDati::OptionFlags2Supported},
        {.Mask = 0x70, .Family = F::Second, .Section = "Generale", .Keys = {"Flag3", "Flag4"}, .Field = Flags34,
         .Count = 2, .Param = 193, .Flags = 0x2300, .Defaults = {0, 0},
         .Supported = &TStreamDati::OptionFlags2Supported},
        {.Mask = 0x01, .Param = 121, .Flags = 0x200, .Custom = MoveClockFactor},
        {.Mask = 0x30, .Section = "Temperatura", .Key = "TipoSensoreTemperaturaGas", .Field = GasSensorType,
         .Param = 134, .Flags = 0x200, .Defaults = {0}, .Rule = FollowGasSensorType},
        {.Mask = 0x30, .Section = "Temperatura", .Key = "ParametriTempMotore", .Field = EngineTempParams,
         .Count = 5, .Param = 138, .Flags = 0x5500, .Defaults = {18, 92, 5, -20, 30}},
        {.Mask = 0x30, .Section = "Temperatura", .Key = "EcuTempMotore", .Field = EngineTempCurve, .Count = 30,
         .Param = 139, .Flags = 0x1e100, .Rule = FollowReducerCurve, .Custom = MoveReducerCurve},
    };
}

std::vector<TTransferBlock> InformationBlocks()
{
    return {
        {.Mask = 0x01, .Field = LiveValues, .Count = 20, .Param = 0, .Flags = 0x14100, .Write = false},
        {.Mask = 0x01, .Param = 1, .Custom = CountResetFlag},
        {.Mask = 0x01, .Param = 194, .Flags = 0x1e100, .Custom = MoveEcuInfo},
    };
}
