// The live frame: ECU data block 1 as the poll leaves it in the live buffer, with the conversions
// the windows show its fields in. 16-bit fields travel low byte first.
#pragma once

#include <cstdint>
#include <optional>

struct TLiveFrame
{
    // Bytes the frame can hold, and the length above which it carries the second bank.
    static constexpr int Size = 30;
    static constexpr int FirstBankLength = 19;

    // State flag bits (byte 11).
    enum : uint8_t {
        sfCutOff = 0x04,
        sfChangeoverPending = 0x08,
        sfOnGas = 0x10,
        sfLambda1InUse = 0x20,
        sfLambda2InUse = 0x40,
        sfLevelDisplay = 0x80,
    };
    // Function flag bits (byte 10).
    enum : uint8_t {
        ffEnrichment = 0x01,
        ffPetrolFunction = 0x08,
        ffPetrolHighRpm = 0x10,
    };

    uint16_t Rpm = 0;
    uint8_t Lambda1 = 0;
    uint8_t ManifoldSensor = 0;
    uint16_t GasTime1 = 0;
    uint16_t PetrolTime1 = 0;
    uint8_t FunctionFlags = 0;
    uint8_t StateFlags = 0;
    uint8_t ReducerTemp = 0;
    uint8_t Level = 0;
    int16_t GasPressure = 0;
    uint8_t GasTemp = 0;
    int16_t ManifoldPressure = 0;
    int8_t GasCorrection = 0;

    bool SecondBank = false; // the fields below are decoded
    uint8_t Lambda2 = 0;
    uint16_t GasTime2 = 0;
    uint16_t PetrolTime2 = 0;

    // Decodes a buffer of at least Size bytes holding a frame of length bytes: bytes 0 to 20
    // whatever the length, the second bank only when this frame is longer than FirstBankLength.
    static TLiveFrame Decode(const uint8_t* buffer, int length);

    static double Volts(uint8_t raw) { return raw * 5.0 / 255; }
    // Pressures travel in thousandths of a bar and are shown in hundredths, cut toward zero;
    // 0 hundredths is no reading.
    static int PressureHundredths(int16_t raw) { return raw / 10; }
    static bool HasPressure(int hundredths) { return hundredths != 0; }
    // Pressures in bar, cut to hundredths; empty for no reading.
    static std::optional<double> PressureBar(int16_t raw);
    std::optional<double> GasPressureBar() const { return PressureBar(GasPressure); }
    std::optional<double> ManifoldPressureBar() const { return PressureBar(ManifoldPressure); }
    // A temperature byte of 0 is no reading.
    static bool HasTemperature(uint8_t raw) { return raw != 0; }
    // Degrees C through the sensor curves; empty for no reading.
    std::optional<double> GasTempDegrees() const;
    std::optional<double> ReducerTempDegrees() const;
    // The manifold sensor byte in bar: the fixed scale, or the external sensor's offset and slope.
    double ManifoldSensorBar(bool fixedScale, int offset, int slope) const;
    // The level is shown only with the level flag and while running on gas or changing over.
    static bool LevelShown(uint8_t stateFlags)
    {
        return (stateFlags & sfLevelDisplay) && (stateFlags & (sfChangeoverPending | sfOnGas));
    }
    bool LevelShown() const { return LevelShown(StateFlags); }
};
