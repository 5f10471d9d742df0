// The live frame decoded into the values the windows show, and the rules that need the ECU's own
// settings beside the frame: which lambda probes are fitted, how each probe's caption looks, and
// the tank level lamps by the ECU's thresholds. One decoding for every window that shows the frame.
#pragma once

#include "LiveDisplay.h"

#include <QColor>

#include <cstdint>

class TStreamDati;
struct TLiveFrame;

struct TLiveValues
{
    unsigned Rpm = 0;
    double Lambda1 = 0;
    double Lambda2 = 0;
    double GasTime1 = 0; // ms
    double PetrolTime1 = 0;
    double GasTime2 = 0;
    double PetrolTime2 = 0;
    uint8_t StateFlags = 0;    // TLiveFrame::sf...
    uint8_t FunctionFlags = 0; // TLiveFrame::ff...
    uint8_t Level = 0;
    uint8_t ReducerTemp = 0; // raw, through the reducer curve
    uint8_t GasTemp = 0;     // raw, through the gas curve
    int GasPressure = 0;      // hundredths of a bar
    int ManifoldPressure = 0; // hundredths of a bar
    int GasCorrection = 0;

    // Takes the newest frame; the second bank keeps its values when the frame has none.
    void Decode(const TLiveFrame& frame, const TStreamDati& data);

    // Whether a probe's voltage is shown: with probe positions when it is fitted; without them
    // every probe counts as fitted, except on the ECU type that has none.
    static bool ProbeShown(const TStreamDati& data, int probe);

    // A probe's caption: green on the lean side of the reference, red on the rich side (a rear
    // probe: lean below 0.55 V), greyed while the ECU does not use the probe, white and enabled
    // when the probe is not fitted or no ECU is connected (the frame then holds no measurement).
    struct TProbeCaption
    {
        QColor Colour;
        bool Enabled = true;
    };
    TProbeCaption ProbeCaption(TStreamDati& data, int probe, bool connected) const;

    // The tank level lamps by the ECU's thresholds and sensor direction.
    TLiveDisplay::TLevelLamps LevelLamps(const TStreamDati& data) const;
};
