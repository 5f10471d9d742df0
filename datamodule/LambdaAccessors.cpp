// Lambda-probe settings, the emission tables and axes, the cut-off pair, the tank level sensor,
// the changeover mode and the rpm-signal options.
#include "StreamDati.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr int EmissionRpmParam = 12;
constexpr int LambdaReferenceParam = 130;
constexpr int LambdaReferenceMapParam = 112;
constexpr int EmissionPressureParam = 111;
constexpr int EmissionTinjParam = 132;
constexpr int CutoffParam = 50;
constexpr int LambdaProbesParam = 171;
constexpr int LevelSensorTypeParam = 36;
constexpr int LevelThresholdParam = 37;
constexpr int ChangeoverRpmParam = 16;
constexpr int RpmSignalParam = 20;

constexpr unsigned MaxEmissionRpm = 10000;
constexpr double MaxEmissionPressureBar = 3.0;
constexpr double MaxEmissionTinjMs = 30.0;
constexpr double MaxVolts = 5.0;
constexpr double MaxOffset = 127.0;
constexpr int OffsetZeroRaw = 127;
constexpr int EmissionColumns = 12;
constexpr int LambdaMapRows = 3;
constexpr double ResetVolts = 0.5;
constexpr int DefaultChangeoverRpm = 1600;
constexpr int ChangeoverModeBit = 0x01;
constexpr int StartOnGas = 2;
constexpr int WeakRpmSignalBit = 1 << 6;
constexpr int RpmSignalTypeDisabledBit = 1 << 7;
constexpr int EcuTypeWithoutRpmSignalType = 93;

// The position of a code here is its row in LambdaTypeDefaults; a TipoDiLambda missing from the
// list gives a negative index, which callers treat as having no defaults.
constexpr int LambdaTypeCodes[] = {2, 40, 25, 4, 136, 64};

// Defaults of the variables 5, 9, 8, 11, 10, 72 and 71 (volts), by lambda type index.
constexpr int LambdaDefaultVariables[] = {5, 9, 8, 11, 10, 72, 71};
// Rows follow LambdaTypeCodes and columns follow LambdaDefaultVariables; column 0, the value of
// variable 5, is also the reset voltage used by ResetLambdaReferences.
constexpr double LambdaTypeDefaults[6][7] = {
    {0.55, 0.3, 0.6, 0.3, 0.6, 0.1, 1.0}, {2.5, 2.0, 3.0, 2.0, 3.0, 0.0, 4.9},
    {2.5, 2.0, 3.0, 2.0, 3.0, 0.0, 4.9},  {1.35, 1.1, 1.4, 1.1, 1.4, 0.8, 1.6},
    {2.5, 2.0, 3.0, 2.0, 3.0, 0.0, 4.9},  {3.0, 0.3, 0.6, 2.8, 0.6, 2.6, 3.4}};

// GetLevelSensorType returns a position here and SetLevelSensorType writes the code at a position;
// codes with bit 0x80 set (129, 133, 131, 193, 195) are the inverted sensors, and only positions 0
// to 5 have rows in LevelSensorDefaults.
constexpr int LevelSensorTypes[] = {129, 2, 133, 0, 6, 7, 4, 131, 193, 66, 68, 195};
constexpr int LevelSensorDefaults[6][4] = {{199, 140, 93, 39}, {17, 44, 77, 100}, {190, 174, 148, 96},
                                           {19, 36, 56, 69},   {40, 64, 100, 137}, {66, 108, 148, 190}};
constexpr unsigned LevelThresholds = 4;
constexpr unsigned MaxLevel = 255;

int LambdaTypeIndex(int32_t code)
{
    return TStreamDati::IndexOfCode(LambdaTypeCodes, static_cast<int>(std::size(LambdaTypeCodes)), code);
}

} // namespace

// ---- Emission tables, axes and cut-off. The tables of parameters 111, 112, 132 and 50 belong to
// the first family; the second keeps other values under those numbers, so they are not written
// there.

unsigned TStreamDati::GetEmissionRpmAxis(unsigned i) const
{
    return i < EmissionColumns ? static_cast<uint32_t>(RifGiri[i]) : 0;
}

void TStreamDati::SetEmissionRpmAxis(unsigned i, unsigned rpm)
{
    // An rpm above 10000 is ignored rather than clamped, so the cache keeps its old value.
    if (i >= EmissionColumns || rpm > MaxEmissionRpm)
        return;
    WriteElementThrough(RifGiri[i], Spec(EmissionRpmParam, psWord), static_cast<int>(i), rpm, TMark::First);
}

namespace {

double ReferenceFromRaw(bool offset, int32_t raw)
{
    // In offset emulation raw 127 is a zero offset: raw 100 reads 27, raw 200 reads -73.
    return offset ? OffsetZeroRaw - raw : TStreamDati::VoltsFromRaw(raw);
}

int64_t ReferenceToRaw(bool offset, double value)
{
    // The offset is clamped to ±127 and subtracted from 127, so +127 stores 0 and -127 stores 254.
    if (offset)
        return TStreamDati::TruncRaw(OffsetZeroRaw - std::clamp(value, -MaxOffset, MaxOffset));
    return TStreamDati::VoltsToRaw(std::clamp(value, 0.0, MaxVolts));
}

} // namespace

double TStreamDati::GetLambdaReference(unsigned i) const
{
    // The mode is read at each call, so changing bit 0x80 of TipoDiLambda changes how the stored
    // raw values read without converting them.
    return i < EmissionColumns ? ReferenceFromRaw(IsLambdaOffsetEmulation(), RiferimentiSondaLambda[i]) : 0;
}

void TStreamDati::SetLambdaReference(unsigned i, double value)
{
    // Unlike the map and axes below, parameter 130 is written in both families.
    if (i < EmissionColumns)
        WriteElementThrough(RiferimentiSondaLambda[i], Spec(LambdaReferenceParam), static_cast<int>(i),
                            ReferenceToRaw(IsLambdaOffsetEmulation(), value), TMark::Ack);
}

double TStreamDati::GetLambdaReferenceMap(unsigned row, unsigned col) const
{
    if (row >= LambdaMapRows || col >= EmissionColumns)
        return 0;
    return ReferenceFromRaw(IsLambdaOffsetEmulation(), EmulazionePrt0000[row * EmissionColumns + col]);
}

void TStreamDati::SetLambdaReferenceMap(unsigned row, unsigned col, double value)
{
    // In the second family the return comes before WriteCellThrough, so neither the cache nor the
    // ECU changes.
    if (row >= LambdaMapRows || col >= EmissionColumns || SecondFamily)
        return;
    WriteCellThrough(EmulazionePrt0000[row * EmissionColumns + col], Spec(LambdaReferenceMapParam),
                     static_cast<int>(row), static_cast<int>(col), ReferenceToRaw(IsLambdaOffsetEmulation(), value),
                     TMark::Ack);
}

double TStreamDati::GetEmissionPressureAxis(unsigned i) const
{
    // Raw values are thousandths of a bar: 1500 reads 1.5.
    return i < 4 ? static_cast<uint32_t>(EmulazionePrt0001[i]) * 0.001 : 0;
}

void TStreamDati::SetEmissionPressureAxis(unsigned i, double bar)
{
    if (i >= 4 || SecondFamily)
        return;
    const double bounded = std::clamp(bar, 0.0, MaxEmissionPressureBar);
    // Adding half a thousandth before truncating rounds to the nearest step: 1.2345 bar becomes
    // 1235.
    WriteElementThrough(EmulazionePrt0001[i], Spec(EmissionPressureParam, psWord), static_cast<int>(i),
                        TruncRaw((bounded + 0.0005) * 1000), TMark::Ack);
}

double TStreamDati::GetEmissionDelay(unsigned row, unsigned col) const
{
    // This table is only read here, and its raw value is returned unscaled.
    return row < 4 && col < EmissionColumns ? static_cast<uint32_t>(EmulazionePrt0003[row * EmissionColumns + col])
                                            : 0;
}

double TStreamDati::GetEmissionTinjAxis(unsigned i) const
{
    return i < 4 ? TimeFromRaw(EmulazionePrt0004[i]) : 0;
}

void TStreamDati::SetEmissionTinjAxis(unsigned i, double ms)
{
    if (i >= 4 || SecondFamily)
        return;
    // The time is clamped to 0..30 ms; when TimeToRaw yields no value nothing is written.
    const auto raw = TimeToRaw(std::clamp(ms, 0.0, MaxEmissionTinjMs));
    if (raw)
        WriteElementThrough(EmulazionePrt0004[i], Spec(EmissionTinjParam, psWord), static_cast<int>(i), *raw,
                            TMark::Ack);
}

double TStreamDati::GetCutoffValue(unsigned i) const
{
    // Entry 0 is a plain count, entry 1 a time; any other index reads 0.
    if (i == 0)
        return static_cast<uint32_t>(IniezionePrt0014[0]);
    return i == 1 ? TimeFromRaw(IniezionePrt0014[1]) : 0;
}

void TStreamDati::SetCutoffValue(unsigned i, double value)
{
    if (i >= 2 || SecondFamily)
        return;
    // Entry 0 is truncated without clamping; entry 1 goes through the time conversion and is
    // skipped if that fails.
    const auto raw = i == 0 ? std::optional<int64_t>(TruncRaw(value)) : TimeToRaw(value);
    if (raw)
        WriteElementThrough(IniezionePrt0014[i], Spec(CutoffParam, psWord), static_cast<int>(i), *raw, TMark::Ack);
}

// ---- Lambda type and probes

bool TStreamDati::IsLambdaInverted() const
{
    return TipoDiLambda & 0x01;
}

bool TStreamDati::IsLambdaOffsetEmulation() const
{
    return TipoDiLambda & 0x80;
}

// A lambda type that the table lacks has no default voltage: its thresholds stay.
void TStreamDati::ResetLambdaReferences()
{
    double v = 0;
    // Bit 0x02 takes 0.5 V whatever the type; offset emulation leaves v at 0, a zero offset (raw
    // 127); otherwise the table gives it, e.g. code 40 gives 2.5 V.
    if (TipoDiLambda & 0x02) {
        v = ResetVolts;
    } else if (!IsLambdaOffsetEmulation()) {
        const int k = LambdaTypeIndex(TipoDiLambda);
        if (k < 0)
            return;
        v = LambdaTypeDefaults[k][0];
    }
    for (unsigned i = 0; i < EmissionColumns; ++i) {
        // Each column's reference and all three map rows get the same value; in the second family
        // the map writes are dropped by SetLambdaReferenceMap.
        SetLambdaReference(i, v);
        for (unsigned row = 0; row < LambdaMapRows; ++row)
            SetLambdaReferenceMap(row, i, v);
    }
}

// A lambda type that the table lacks has no defaults: nothing is written.
bool TStreamDati::ApplyLambdaTypeDefaults()
{
    const int k = LambdaTypeIndex(TipoDiLambda);
    // Returns true whether or not the type had defaults.
    if (k < 0)
        return true;
    // Variable LambdaDefaultVariables[j] gets column j: for code 4 (row 3) variable 5 becomes 1.35
    // V and variable 71 becomes 1.6 V.
    for (size_t j = 0; j < std::size(LambdaDefaultVariables); ++j)
        SetVariable(LambdaDefaultVariables[j], LambdaTypeDefaults[k][j]);
    return true;
}

namespace {

int ProbeShift(int probe)
{
    // Probe 1 owns bits 0-1 and probe 2 bits 4-5; the low bit of a pair means connected and the
    // high bit position 2.
    return probe == 1 ? 0 : probe == 2 ? 4 : -1;
}

} // namespace

bool TStreamDati::IsLambdaProbeConnected(int probe) const
{
    const int shift = ProbeShift(probe);
    if (shift < 0)
        return false;
    if (LambdaProbesSupported)
        return (TipiLambda >> shift) & 1;
    // Without probe support in the ECU, probe 1 counts as always connected and probe 2 follows the
    // second bank.
    return probe == 1 ? true : HasSecondBank();
}

int TStreamDati::GetLambdaProbePosition(int probe) const
{
    const int shift = ProbeShift(probe);
    // This reads the bits even when LambdaProbesSupported is false, so it can report a position
    // the ECU does not use.
    if (shift < 0 || !((TipiLambda >> shift) & 1))
        return 0;
    return (TipiLambda >> (shift + 1)) & 1 ? 2 : 1;
}

// The probe positions are the first family's parameter 171; the second keeps another table there.
void TStreamDati::SetLambdaProbePosition(int probe, int position)
{
    const int shift = ProbeShift(probe);
    if (SecondFamily)
        return;
    // Position 2 sets both bits, 1 only the low bit, any other value clears both; an unknown probe
    // writes the word unchanged. From 0x01, probe 2 at position 2 gives 0x31.
    int32_t word = TipiLambda;
    if (shift >= 0) {
        word &= ~(3 << shift);
        if (position == 2)
            word |= 3 << shift;
        else if (position == 1)
            word |= 1 << shift;
    }
    WriteScalarThrough(TipiLambda, Spec(LambdaProbesParam), word, TMark::Always);
}

// ---- Level sensor

int TStreamDati::GetLevelSensorType() const
{
    return IndexOfCode(LevelSensorTypes, static_cast<int>(std::size(LevelSensorTypes)), TipoSensore);
}

// An index outside the table names no sensor: nothing is written.
void TStreamDati::SetLevelSensorType(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(LevelSensorTypes)))
        return;
    // The configuration is marked modified before the write and stays so even if the write fails.
    SetModified();
    // The type is written first so that SetLevelThreshold converts the default thresholds with the
    // new type's inversion bit.
    if (!WriteScalarThrough(TipoSensore, Spec(LevelSensorTypeParam), LevelSensorTypes[index], TMark::None))
        return;
    if (index < static_cast<int>(std::size(LevelSensorDefaults))) {
        for (unsigned i = 0; i < LevelThresholds; ++i)
            SetLevelThreshold(i, LevelSensorDefaults[index][i]);
    }
    // A sensor change clears the official-configuration flag.
    if (IsOfficialConfig())
        SetOfficialConfig(false);
}

unsigned TStreamDati::GetLevelThreshold(unsigned i) const
{
    if (i >= LevelThresholds)
        return 0;
    const uint32_t raw = static_cast<uint32_t>(RifSensore[i]);
    // For an inverted sensor raw 56 reads 199.
    return IsLevelSensorInverted() ? MaxLevel - raw : raw;
}

void TStreamDati::SetLevelThreshold(unsigned i, unsigned value)
{
    // This runs before the checks, so an index of 4 or more or a value above 255 still marks the
    // configuration modified.
    SetModified();
    if (i >= LevelThresholds || value > MaxLevel)
        return;
    const unsigned raw = IsLevelSensorInverted() ? MaxLevel - value : value;
    WriteElementThrough(RifSensore[i], Spec(LevelThresholdParam), static_cast<int>(i), raw, TMark::First);
}

bool TStreamDati::IsLevelSensorInverted() const
{
    return TipoSensore & 0x80;
}

// ---- Changeover mode and rpm signal

int TStreamDati::GetChangeoverMode() const
{
    // A zero rpm word means start on gas; otherwise bit 0 of the rpm word is the mode, so 1601
    // reads mode 1.
    return GiriPerCambio == 0 ? StartOnGas : GiriPerCambio & ChangeoverModeBit;
}

// Start on gas keeps the changeover rpm aside, so that choosing a changeover mode again restores
// it; choosing start on gas again keeps what was set aside.
void TStreamDati::SetChangeoverMode(int mode)
{
    const ParamSpec spec = Spec(ChangeoverRpmParam, psWord);
    if (mode == 0 || mode == 1) {
        // The rpm comes from the saved value, else the current word, else 1600: with GiriPerCambio
        // 0 and 1800 saved, mode 1 writes 1801.
        int32_t w = SavedChangeoverRpm ? SavedChangeoverRpm : GiriPerCambio ? GiriPerCambio : DefaultChangeoverRpm;
        w = mode == 1 ? w | ChangeoverModeBit : w & ~ChangeoverModeBit;
        // The saved rpm is dropped only when the write succeeds, so a failed write keeps it for
        // the next try.
        if (WriteScalarThrough(GiriPerCambio, spec, w, TMark::Ack))
            SavedChangeoverRpm = 0;
    } else if (mode == StartOnGas) {
        const int32_t old = GiriPerCambio;
        // When the word was already 0 the earlier saved rpm stays.
        if (WriteScalarThrough(GiriPerCambio, spec, 0, TMark::Ack) && old != 0)
            SavedChangeoverRpm = old;
    }
}

int TStreamDati::GetRpmSignalType() const
{
    return (NumeroCilindri & WeakRpmSignalBit) ? 1 : 0;
}

void TStreamDati::SetRpmSignalType(bool on)
{
    // Only bit 6 changes; the rest of the parameter-20 word is kept.
    const int32_t word = on ? NumeroCilindri | WeakRpmSignalBit : NumeroCilindri & ~WeakRpmSignalBit;
    WriteScalarThrough(NumeroCilindri, Spec(RpmSignalParam), word, TMark::Mod);
}

bool TStreamDati::IsRpmSignalTypeEnabled() const
{
    return !(NumeroCilindri & RpmSignalTypeDisabledBit);
}

void TStreamDati::SetRpmSignalTypeEnabled(bool on)
{
    // ECU type 93 always gets the disabled bit, whatever on is.
    const bool enable = on && EcuType != EcuTypeWithoutRpmSignalType;
    const int32_t word =
        enable ? NumeroCilindri & ~RpmSignalTypeDisabledBit : NumeroCilindri | RpmSignalTypeDisabledBit;
    WriteScalarThrough(NumeroCilindri, Spec(RpmSignalParam), word, TMark::Mod);
}

int TStreamDati::GetTpsTypeBit0() const
{
    return TipoDiTps & 1;
}
