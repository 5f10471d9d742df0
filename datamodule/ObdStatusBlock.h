// The OBD status block: ECU data block 8, the petrol ECU's trims and oxygen sensors of both banks
// as the gas ECU reads them over OBD, the open-loop state and the OBD link's state, decoded from
// the bytes TEcuSession::ReadObdStatus leaves.
#pragma once

#include <array>
#include <cstdint>

struct TObdStatusBlock
{
    static constexpr int Block = 8;
    static constexpr int Capacity = 50;

    // Validity bits of bytes 0 (bank 1) and 1 (bank 2).
    enum : uint8_t { vbFastTrim = 0x02, vbSlowTrim = 0x04, vbOxygen = 0x08 };
    // Byte 2: open loop, and the bits that make the open-loop state not applicable.
    enum : uint8_t { olOpenLoop = 0x04, olNotApplicable = 0x01 | 0x08 | 0x10 };
    // Byte 10: the OBD state.
    enum : uint8_t { osGood = 0x01, osLinkUp = 0x02, osError = 0x04 };

    std::array<uint8_t, Capacity> Bytes{};

    uint8_t Validity(int bank) const { return Bytes[bank == 2 ? 1 : 0]; }
    uint8_t OpenLoopByte() const { return Bytes[2]; }
    uint8_t State() const { return Bytes[10]; }
    // Trims in percent, (raw - 128) x 0.78125; the oxygen sensor in volts, raw x 5 x 0.001.
    double FastTrim(int bank) const { return (Bytes[bank == 2 ? 6 : 4] - 128) * 0.78125; }
    double SlowTrim(int bank) const { return (Bytes[bank == 2 ? 7 : 5] - 128) * 0.78125; }
    double OxygenVolts(int bank) const { return Bytes[bank == 2 ? 9 : 8] * 5 * 0.001; }
};
