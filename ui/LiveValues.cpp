/*
 * Fills TLiveValues from a TLiveFrame, converting voltages and pressures with TLiveFrame's helpers
 * and injection times with TStreamDati::TimeFromRaw. ProbeCaption and LevelLamps then combine the
 * decoded state flags, voltages and level with the ECU settings held by TStreamDati. Decode has to
 * run first, or those two work on the previous frame's values.
 */
#include "LiveValues.h"

#include "LiveFrame.h"
#include "StreamDati.h"

namespace {

// Index passed to GetVariable for the reference voltage used in the lean/rich test.
constexpr int LambdaReferenceVariable = 5;
// Without probe support, this ECU type shows neither probe's voltage.
constexpr int EcuTypeWithoutLambda = 93;

} // namespace

void TLiveValues::Decode(const TLiveFrame& frame, const TStreamDati& data)
{
    Rpm = frame.Rpm;
    Lambda1 = TLiveFrame::Volts(frame.Lambda1);
    GasTime1 = data.TimeFromRaw(frame.GasTime1);
    PetrolTime1 = data.TimeFromRaw(frame.PetrolTime1);
    StateFlags = frame.StateFlags;
    FunctionFlags = frame.FunctionFlags;
    ReducerTemp = frame.ReducerTemp;
    Level = frame.Level;
    GasPressure = TLiveFrame::PressureHundredths(frame.GasPressure);
    GasTemp = frame.GasTemp;
    ManifoldPressure = TLiveFrame::PressureHundredths(frame.ManifoldPressure);
    GasCorrection = frame.GasCorrection;
    // Bank-2 fields keep their earlier values when the frame has no second bank; ShowValues shows
    // zero for them in that case.
    if (!frame.SecondBank)
        return;
    Lambda2 = TLiveFrame::Volts(frame.Lambda2);
    GasTime2 = data.TimeFromRaw(frame.GasTime2);
    PetrolTime2 = data.TimeFromRaw(frame.PetrolTime2);
}

bool TLiveValues::ProbeShown(const TStreamDati& data, int probe)
{
    // With probe support, each probe's fitted state decides; without it, both probes count as
    // shown unless EcuType is the one without lambda.
    return data.LambdaProbesSupported ? data.IsLambdaProbeConnected(probe) : data.EcuType != EcuTypeWithoutLambda;
}

TLiveValues::TProbeCaption TLiveValues::ProbeCaption(TStreamDati& data, int probe, bool connected) const
{
    if (!connected || (data.LambdaProbesSupported && !data.IsLambdaProbeConnected(probe)))
        return {Qt::white, true};
    // The position is queried only with probe support; otherwise a probe is never treated as rear,
    // so the reference voltage decides.
    const bool rear = data.LambdaProbesSupported && data.GetLambdaProbePosition(probe) == TLiveDisplay::RearProbePosition;
    const double volts = probe == 1 ? Lambda1 : Lambda2;
    const bool lean = TLiveDisplay::LambdaLean(volts, data.GetVariable(LambdaReferenceVariable), data.IsLambdaInverted(), rear);
    const uint8_t inUse = probe == 1 ? TLiveFrame::sfLambda1InUse : TLiveFrame::sfLambda2InUse;
    // The colour still shows lean or rich while the caption is greyed; Enabled follows the frame's
    // in-use bit for that probe.
    return {TLiveDisplay::LambdaColour(lean), (StateFlags & inUse) != 0};
}

TLiveDisplay::TLevelLamps TLiveValues::LevelLamps(const TStreamDati& data) const
{
    std::array<unsigned, TLiveDisplay::LevelQuarters> thresholds{};
    for (int i = 0; i < TLiveDisplay::LevelQuarters; ++i)
        thresholds[static_cast<size_t>(i)] = data.GetLevelThreshold(static_cast<unsigned>(i));
    return TLiveDisplay::LevelLamps(StateFlags, Level, thresholds, data.IsLevelSensorInverted());
}
