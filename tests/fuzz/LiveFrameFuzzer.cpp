// The live frame and the conversions its fields are shown with, through a sensor curve that the
// input describes as an ECU-held characteristic.
#include "LiveFrame.h"
#include "SensorCurves.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Copies up to four bytes into a zeroed word and advances the cursor; once the input runs out it
// reads nothing and returns 0, so every later field is zero.
int32_t Int(const uint8_t*& data, size_t& size)
{
    uint32_t value = 0;
    const size_t n = std::min<size_t>(size, 4);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The frame is taken from the first byte and up to Size bytes after it; every byte not
    // supplied stays zero, so even an empty input decodes a frame.
    uint8_t buffer[TLiveFrame::Size] = {};
    // The length is the first byte modulo Size + 10, so lengths up to nine past a full frame are
    // drawn and then cut to Size at the Decode call; an empty input gives length 0.
    const int length = size > 0 ? data[0] % (TLiveFrame::Size + 10) : 0;
    std::copy_n(data + std::min<size_t>(size, 1), std::min<size_t>(size > 0 ? size - 1 : 0, TLiveFrame::Size), buffer);
    const TLiveFrame frame = TLiveFrame::Decode(buffer, std::min(length, TLiveFrame::Size));
    // The cursor always skips one byte plus a whole frame, even when fewer frame bytes were
    // present, so the curve parameters begin at a fixed offset in the input.
    data += std::min<size_t>(size, 1 + TLiveFrame::Size);
    size -= std::min<size_t>(size, 1 + TLiveFrame::Size);

    int32_t parameters[5];
    for (int32_t& p : parameters)
        p = Int(data, size);
    int32_t points[30];
    for (int32_t& p : points)
        p = Int(data, size);
    // The global curve is replaced for the conversions below and put back at the end, so each run
    // starts from the same curve.
    const TSensorCurve saved = ReducerTempCurve;
    TSensorCurve curve = EcuHeldCurve(parameters, points);
    // Count comes straight from input bytes, so it is clamped to 0 to Capacity before any
    // conversion uses the curve.
    curve.Count = std::clamp(curve.Count, 0, TSensorCurve::Capacity);
    ReducerTempCurve = curve; // conversions must hold for any curve, sound or not
    frame.ReducerTempDegrees();
    frame.GasTempDegrees();
    frame.GasPressureBar();
    frame.ManifoldPressureBar();
    frame.LevelShown();
    const int32_t offset = Int(data, size);
    const int32_t slope = Int(data, size);
    frame.ManifoldSensorBar(false, offset, slope);
    frame.ManifoldSensorBar(true, offset, slope);
    curve.FromRaw(offset);
    // Dividing by 7 turns the integer slope into a fractional value for the inverse conversion.
    curve.ToRaw(static_cast<float>(slope) / 7.0f);
    curve.IsSoundCharacteristic();
    ReducerTempCurve = saved;
    return 0;
}
