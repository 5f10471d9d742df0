// Variables by number: each ECU parameter a window binds to by number, with its cache field, its
// conversion between raw value and engineering units, its ParamSpec flags and, for counters the
// ECU keeps changing, a read from the ECU on every get.
#include "SensorCurves.h"
#include "StreamDati.h"

#include <optional>

namespace {

// A lambda type travels as one of these codes and shows as its position in the table: a value of 1
// sends 40.
constexpr int LambdaTypeCodes[] = {2, 40, 25, 4, 136, 64};
constexpr int RpmSignalCodes[] = {1, 2, 3, 4, 5, 6, 8, 10};
// Only the low six bits select an RpmSignalCodes entry; bits 6 and 7 are carried over from the
// cached value on every write.
constexpr int RpmSignalKeptBits = 0xC0;
constexpr int ChangeoverModeBit = 0x01;
constexpr int LeanOffset = 100;
// Raw and units are inverse through this value: raw 100 shows as 1.28.
constexpr int KFactorUnit = 128;
// Short names for the ParamSpec flags of an unsigned word, a signed byte and a signed word.
constexpr uint32_t Word = psWord;
constexpr uint32_t Signed8 = psSigned;
constexpr uint32_t Signed16 = psWord | psSigned;

enum class TUnit
{
    Raw,           // raw as unsigned
    SignedRaw,     // raw as signed
    SignedByte,    // an 8-bit two's complement value kept as the byte the ECU holds (0..255)
    Volts,         // raw x 5 / 255
    Time,          // the ECU time base, milliseconds
    GasCurve,      // degrees C through the gas-temperature curve
    ReducerCurve,  // degrees C through the reducer-temperature curve
    Scaled,        // raw x Num / Den
    LambdaCode,    // index of the code in LambdaTypeCodes
    RpmSignalCode, // index of the low six bits in RpmSignalCodes, bits 6 and 7 kept
    ChangeoverRpm, // bit 0 is the changeover mode and is kept
    Cylinders,     // raw + 1
    LeanOffset,    // raw - 100
    KFactor,       // 128 / raw, 1.0 for raw 0
    Minutes,       // raw / 60, read back only; every write sends 0
};

// Whether a get first refreshes the cache from the ECU, and at which width; Never answers from the
// cache alone.
enum class TRead
{
    Never,
    Byte,
    Word
};

// One variable as the windows see it: Field points into the TStreamDati it came from and holds
// Count elements, Flags are its ParamSpec flags, and Num, Den and Nearest apply only to Scaled,
// Nearest rounding rather than truncating on a write.
struct TVariable
{
    int32_t* Field = nullptr;
    int Count = 1;
    TUnit Unit = TUnit::Raw;
    uint32_t Flags = 0;
    int Num = 1;
    int Den = 1;
    bool Nearest = false;
    TRead Read = TRead::Never;
};

TVariable Raw(int32_t* field, uint32_t flags = 0, int count = 1)
{
    return {field, count, TUnit::Raw, flags};
}
TVariable SignedRaw(int32_t* field, uint32_t flags, int count = 1)
{
    return {field, count, TUnit::SignedRaw, flags};
}
TVariable Volts(int32_t* field, int count = 1)
{
    return {field, count, TUnit::Volts};
}
// A time always carries the word flag.
TVariable Time(int32_t* field, int count = 1)
{
    return {field, count, TUnit::Time, Word};
}
TVariable Gas(int32_t* field)
{
    return {field, 1, TUnit::GasCurve};
}
TVariable Reducer(int32_t* field, int count = 1)
{
    return {field, count, TUnit::ReducerCurve};
}
TVariable Scaled(int32_t* field, int num, int den, bool nearest, uint32_t flags = 0, int count = 1)
{
    return {field, count, TUnit::Scaled, flags, num, den, nearest};
}
TVariable Unit(int32_t* field, TUnit unit, uint32_t flags = 0)
{
    return {field, 1, unit, flags};
}
TVariable ReadEachGet(TVariable v, TRead read)
{
    v.Read = read;
    return v;
}
// A counter is a word read on every get and shown times 20: raw 30 reads as 600.
TVariable Counter(int32_t* field)
{
    return ReadEachGet(Scaled(field, 20, 1, false, Word), TRead::Word);
}

// Maps a scalar variable number to its field and unit in d; several numbers change field or unit
// with SecondFamily, some share one field (31 and 110 both show TempoCicchetto), and any other
// number gives no value, which the callers treat as unknown.
std::optional<TVariable> PlainVariable(TStreamDati& d, int n)
{
    const bool second = d.SecondFamily != 0;
    switch (n) {
    case 4:
        return Unit(&d.TipoDiLambda, TUnit::LambdaCode);
    case 5:
        return Volts(&d.RifLambda);
    case 6:
        return Raw(&d.RitardoLetturaSonda);
    case 7:
        return Raw(&d.TempoSondaFredda);
    case 8:
        return Volts(&d.RifSupSondaFredda);
    case 9:
        return Volts(&d.RifInfSondaFredda);
    case 10:
        return Volts(&d.RifSupSondaCalda);
    case 11:
        return Volts(&d.RifInfSondaCalda);
    case 14:
        return Raw(&d.SmagrimentoExtra);
    case 15:
        // 15 shows ChangeoverTempGas through the gas curve in the second family and
        // ChangeoverTempReducer through the reducer curve in the first; 117 swaps them.
        return second ? Gas(&d.ChangeoverTempGas) : Reducer(&d.ChangeoverTempReducer);
    case 16:
        return Unit(&d.GiriPerCambio, TUnit::ChangeoverRpm, Word);
    case 17:
        return Raw(&d.RitardoMinimoCambio);
    case 18:
        return Raw(&d.Param18, Word);
    case 20:
        return Unit(&d.NumeroCilindri, TUnit::RpmSignalCode);
    case 22:
        return Raw(&d.SmagrimentoExtra);
    case 23:
        return Raw(&d.Param23);
    case 24:
        return Time(&d.Param24);
    case 26:
        return Raw(&d.TipoDiTps);
    case 31:
        return Scaled(&d.TempoCicchetto, 1, 50, true);
    case 48:
        return Raw(&d.AccensioneCambioPrt0014, Word);
    case 50:
        return Raw(&d.GiriCutoff, Word);
    case 51:
        return Time(&d.TempoCutoff);
    case 52:
        return Unit(&d.TipoIniezione, TUnit::Cylinders);
    case 54:
        return Scaled(&d.TempoInjContinua, 1, 50, true);
    case 56:
        return Scaled(&d.CorrenteMantenimento, 1, 10, false);
    case 59:
        return Counter(&d.GasMinutes);
    case 60:
        return Counter(&d.PetrolMinutes);
    case 62:
        return Raw(&d.TempoRitBenzina);
    case 67:
        return ReadEachGet(Raw(&d.Param67), TRead::Byte);
    case 68:
        return ReadEachGet(Raw(&d.Param68), TRead::Byte);
    case 70:
        return Volts(&d.EmulazionePrt0002);
    case 71:
        return Volts(&d.LivelloAlto);
    case 72:
        return Volts(&d.LivelloBasso);
    case 73:
        return Time(&d.TempoMaxCorrenteCutoff);
    case 75:
        return Scaled(&d.Cilindrata, 1, 1, true, Word);
    case 78:
        return ReadEachGet(Raw(&d.Param78), TRead::Byte);
    case 79:
        return Time(&d.IniezionePrt0000);
    case 85:
        return Counter(&d.Param85);
    case 88:
        return Counter(&d.Param88);
    case 98:
        return Time(&d.AccensioneCambioPrt0015);
    case 100:
        return Raw(&d.Sez0004Prt0003, Word);
    case 102:
        return Reducer(&d.EmulazionePrt0007);
    case 106:
        // 106 changes field and unit with the family: the second family shows its field divided by
        // 100, the first the raw value of another field.
        return second ? Scaled(&d.SogliaFlussoSubsonico, 1, 100, false) : Raw(&d.EmulazionePrt0012);
    case 107:
        return Raw(second ? &d.Sez0005Prt0000 : &d.EmulazionePrt0013);
    case 108:
        return Raw(second ? &d.Sez0005Prt0001 : &d.AccensioneCambioPrt0016);
    case 109:
        return Scaled(&d.TempoSovrapposizione, 1, 50, true);
    case 110:
        return Scaled(&d.TempoCicchetto, 1, 50, true);
    case 116:
        // Signed in both families; the second family's ECU and files keep it as an unsigned byte.
        return second ? Unit(&d.Sez0006Prt0000, TUnit::SignedByte) : SignedRaw(&d.Sez0003Prt0003, Signed8);
    case 117:
        return second ? Reducer(&d.ChangeoverTempReducer) : Gas(&d.ChangeoverTempGas);
    case 118:
        return Scaled(&d.FreqHoldingCurrent, 1, 10, false);
    case 119:
        return Raw(&d.ValPercHoldingCurrent);
    case 122:
        return Raw(second ? &d.KFactor : &d.SafetyTime);
    case 128:
        return Time(&d.TempoFuoriStabilizzato);
    case 135:
        return Raw(&d.RitardoGiriEmulazione);
    case 136:
        return Unit(&d.SmagrimentoRientroCutoff, TUnit::LeanOffset);
    case 137:
        return Raw(&d.NumeroIniettateSmagrimento);
    case 141:
        return Raw(&d.TempoEmulazioneMagra, Word);
    case 142:
        return Time(&d.SafeDelay);
    case 144:
        return Reducer(&d.TemperaturaAutotaratura);
    case 146:
        return Time(&d.TInjBenzMaxCambio);
    case 147:
        return Time(&d.SpostamentoTaratura);
    case 150:
        return Raw(&d.GiriAutotaratura, Word);
    case 152:
        return Scaled(&d.PressBassaRetropas, 1, 1000, false, Word);
    case 156:
        return Time(&d.TempoMaxExtraInjBenz);
    case 157:
        return Time(&d.IniezioneTInjBenzMaxCambio);
    case 162:
        return Scaled(&d.TempoInjContinua, 1, 50, true);
    case 171:
        return Raw(&d.TipiLambda);
    case 172:
        return ReadEachGet(Raw(&d.StatusWord, Word), TRead::Word);
    case 173:
        return Raw(&d.Text0001, Word);
    case 174:
        return Raw(&d.Text0002);
    case 176:
        return Volts(&d.LambdaOffset);
    case 177:
        return Raw(&d.Sez0004Prt0003, Word);
    case 178:
        // In the second family 178 reads StatusWord from the ECU on each get, like 172; in the
        // first it is a cached byte.
        return second ? ReadEachGet(Raw(&d.StatusWord, Word), TRead::Word) : Raw(&d.RitardoMinimoCambioHigh);
    case 180:
        return Raw(&d.SmagrimentoMin);
    case 181:
        return ReadEachGet(Raw(&d.Param181), TRead::Byte);
    case 182:
        return ReadEachGet(Raw(&d.Param182, Word), TRead::Word);
    case 187:
        // The second family keeps its enrichment (variable 116) in the first family's field of 187.
        return Raw(second ? &d.SecondFamilyObdType : &d.Sez0006Prt0000);
    case 188:
        return Unit(&d.KFactor, TUnit::KFactor);
    case 191:
        return Raw(&d.EmulazionePrt0020);
    case 195:
        return Reducer(&d.TemperaturaGasCaldo);
    case 200:
        return Raw(&d.EmulazionePrt0021, Word);
    case 201:
        return Scaled(&d.OverPressure, 1, 1000, false, Word);
    case 207:
        return Raw(&d.AccensioneCambioPrt0023, Word);
    case 213:
        return Raw(&d.AccensioneCambioPrt0024);
    case 214:
        return Raw(&d.SogliaLetturaGiri);
    case 230:
        return Raw(&d.Sez0005Prt0004);
    default:
        return std::nullopt;
    }
}

// The array variable n as element i sees it: some arrays mix units by element.
std::optional<TVariable> IndexedVariable(TStreamDati& d, int n, unsigned i)
{
    // Field is the start of the array and Count its length; i only chooses the unit, for 105 and
    // 198, and the bounds check is left to the callers.
    switch (n) {
    case 25:
        return Raw(d.Param25, 0, 10);
    case 74:
        return Time(d.TempoMaxCorrente, 2);
    case 86:
        // 86 holds three minute counters, each read from the ECU on every indexed get.
        return TVariable{d.Param86, 3, TUnit::Minutes, Word};
    case 105:
        // Elements 0 and 1 of 105 are raw words, elements 2 and 3 times.
        return i < 2 ? Raw(d.AccensioneCambioPrt0013, Word, 4) : Time(d.AccensioneCambioPrt0013, 4);
    case 113:
        return Scaled(d.Sez0006Prt0001, 1, 100, false, Word, 2);
    case 140:
        return Raw(d.ParamMapEsterno, 0, 4);
    case 151:
        return Raw(d.ParametriAutotaratura, 0, 3);
    case 153:
        return Raw(d.Param153, Word, 10);
    case 154:
        return Time(d.Param154, 10);
    case 155:
        return Time(d.TempiExtraIniettate, 3);
    case 158:
        // In the second family parameter 158 holds the switch-on temperatures, not the corrector.
        if (d.SecondFamily)
            return std::nullopt;
        return SignedRaw(d.CorrSecondaBancata, Signed8, 12);
    case 160:
        // In the second family parameter 160 is the injector-sequence map: number 175 serves there.
        if (d.SecondFamily)
            return std::nullopt;
        return Time(d.Sez0004Prt0001, 4);
    case 175:
        return Time(d.Sez0004Prt0001, 4);
    case 161:
    case 176:
        return Raw(d.Sez0004Prt0000, Word, 2);
    case 163:
        return Raw(d.Sez0004Prt0002, 0, 2);
    case 170:
        return Volts(d.EmulazionePosteriore, 2);
    case 179:
        return Raw(d.EmulazionePrt0008, Word, 2);
    case 185:
    case 189:
        return Raw(d.EmulazionePrt0010, 0, 2);
    case 198:
        // Even elements of 198 are times, odd ones K factors, so i 3 shows 128 divided by its raw
        // value.
        return i % 2 == 0 ? Time(d.KFactorParam, 4) : TVariable{d.KFactorParam, 4, TUnit::KFactor, Word};
    case 217:
        return Raw(d.AutoCalibByteArray, 0, 10);
    case 218:
        return Raw(d.AutoCalibWordArray, Word, 10);
    case 219:
        return Raw(d.IniezionePrt0007, Word, 6);
    case 226:
        return Raw(d.AccensioneCambioPrt0025, Word, 4);
    case 231:
        return Reducer(d.IniezionePrt0008, 4);
    case 232:
        return SignedRaw(d.IniezionePrt0009, Signed16, 2);
    case 233:
        return Raw(d.SoglieSestanti, 0, 10);
    case 234:
        return Raw(d.Param234, 0, 10);
    default:
        return std::nullopt;
    }
}

double ToUnits(const TStreamDati& d, const TVariable& v, int32_t raw)
{
    // The raw value is first taken as unsigned 32-bit, so Raw, Scaled, Cylinders and LeanOffset
    // show a negative cache value as a large one, while SignedRaw shows it as stored.
    const double unsignedRaw = static_cast<uint32_t>(raw);
    switch (v.Unit) {
    case TUnit::Raw:
        return unsignedRaw;
    case TUnit::SignedRaw:
        return raw;
    case TUnit::SignedByte:
        // The low byte read as two's complement: 200 shows as -56.
        return static_cast<int8_t>(static_cast<uint8_t>(raw));
    case TUnit::Volts:
        return TStreamDati::VoltsFromRaw(raw);
    case TUnit::Time:
        return d.TimeFromRaw(raw);
    case TUnit::GasCurve:
        return GasTempFromRaw(raw);
    case TUnit::ReducerCurve:
        return ReducerTempFromRaw(raw);
    case TUnit::Scaled:
        return unsignedRaw * v.Num / v.Den;
    case TUnit::LambdaCode:
        // Shows the position of the raw code in its table; for raw 0xC3, RpmSignalCode drops bits
        // 6 and 7 and looks up 3, which sits at index 2 of RpmSignalCodes.
        return TStreamDati::IndexOfCode(LambdaTypeCodes, std::size(LambdaTypeCodes), raw);
    case TUnit::RpmSignalCode:
        return TStreamDati::IndexOfCode(RpmSignalCodes, std::size(RpmSignalCodes), raw & ~RpmSignalKeptBits);
    case TUnit::ChangeoverRpm:
        // The mode bit is hidden: raw 2001 shows as 2000.
        return static_cast<uint32_t>(raw) & ~uint32_t(ChangeoverModeBit);
    case TUnit::Cylinders:
        return unsignedRaw + 1;
    case TUnit::LeanOffset:
        // Raw 95 shows as -5, and a write of -5 sends 95.
        return unsignedRaw - LeanOffset;
    case TUnit::KFactor:
        // Raw 0 shows 1.0 instead of dividing by zero; raw 100 shows 1.28.
        return raw == 0 ? 1.0 : KFactorUnit / unsignedRaw;
    case TUnit::Minutes:
        // Integer division: raw 150 shows 2.
        return static_cast<uint32_t>(raw) / 60;
    }
    return 0;
}

// The raw value to send, or nothing when no raw value corresponds: a code index outside its
// table, a K factor whose hundredfold truncates to 0 or less, a time with a clock factor of 0.
std::optional<int64_t> ToRaw(const TStreamDati& d, const TVariable& v, ParamSpec spec, double value,
                             int32_t cached)
{
    // Code units are positions: the value is truncated and must lie in 0..size-1, so 6 for the six
    // lambda codes gives no raw value.
    auto index = [&](int size) -> std::optional<int64_t> {
        const int64_t i = TStreamDati::TruncRaw(value);
        return i >= 0 && i < size ? std::optional<int64_t>(i) : std::nullopt;
    };
    switch (v.Unit) {
    case TUnit::Raw:
    case TUnit::SignedRaw:
        return TStreamDati::TruncRaw(value);
    case TUnit::SignedByte:
        // The value is bounded as a signed element by BoundToSpec, then kept as its byte: -56 is
        // sent as 200.
        return static_cast<uint8_t>(TStreamDati::BoundToSpec(spec | psSigned, TStreamDati::TruncRaw(value)));
    case TUnit::Volts:
        return TStreamDati::VoltsToRaw(value);
    case TUnit::Time:
        return d.TimeToRaw(value);
    case TUnit::GasCurve:
        return GasTempToRaw(static_cast<float>(value));
    case TUnit::ReducerCurve:
        return ReducerTempToRaw(static_cast<float>(value));
    case TUnit::Scaled: {
        // The inverse of the display scale: TempoCicchetto (1/50, nearest) at 2.0 gives 100.
        const double scaled = value * v.Den / v.Num;
        return v.Nearest ? TStreamDati::NearestRaw(scaled) : TStreamDati::TruncRaw(scaled);
    }
    case TUnit::LambdaCode: {
        const auto i = index(std::size(LambdaTypeCodes));
        return i ? std::optional<int64_t>(LambdaTypeCodes[*i]) : std::nullopt;
    }
    case TUnit::RpmSignalCode: {
        const auto i = index(std::size(RpmSignalCodes));
        // The chosen code keeps the cached bits 6 and 7: index 2 with a cached 0xC1 sends 3 | 0xC0
        // = 0xC3.
        return i ? std::optional<int64_t>(RpmSignalCodes[*i] | (cached & RpmSignalKeptBits)) : std::nullopt;
    }
    case TUnit::ChangeoverRpm:
        // The bounded value loses its bit 0, which comes from the cached field instead: 3000 with
        // an odd cached value sends 3001.
        return (TStreamDati::BoundToSpec(spec, TStreamDati::TruncRaw(value)) & ~ChangeoverModeBit) |
               (cached & ChangeoverModeBit);
    case TUnit::Cylinders:
        // 4 cylinders send 3.
        return TStreamDati::TruncRaw(value - 1);
    case TUnit::LeanOffset:
        return TStreamDati::TruncRaw(value + LeanOffset);
    case TUnit::KFactor: {
        // The value is cut to hundredths first: 1.28 gives 128 and 12800 / 128 = 100; anything
        // below 0.01 gives no raw value.
        const int64_t hundredfold = TStreamDati::TruncRaw(value * 100);
        return hundredfold > 0 ? std::optional<int64_t>(KFactorUnit * 100 / hundredfold) : std::nullopt;
    }
    case TUnit::Minutes:
        // The value given is never sent; every set of a minutes element sends 0.
        return 0;
    }
    return std::nullopt;
}

void ReadField(TStreamDati& d, int n, const TVariable& v)
{
    // value starts from the cache, so a failed read leaves the field as it was; the width comes
    // from Read, not from Flags.
    int value = *v.Field;
    const ParamSpec spec = TStreamDati::Spec(n, v.Read == TRead::Word ? Word : 0u);
    if (d.ReadFromEcu([&](ComSerGas& p) { return p.ReadParam(spec, &value); }))
        *v.Field = value;
}

} // namespace

double TStreamDati::GetVariable(unsigned n)
{
    // Only numbers up to 0xFF are scalar variables; larger and unknown numbers return
    // UnknownVariable.
    const auto v = n <= 0xFF ? PlainVariable(*this, static_cast<int>(n)) : std::nullopt;
    if (!v)
        return UnknownVariable;
    // Counters and status values are read from the ECU before the cache is converted.
    if (v->Read != TRead::Never)
        ReadField(*this, static_cast<int>(n), *v);
    return ToUnits(*this, *v, *v->Field);
}

double TStreamDati::GetVariableIndexed(int n, unsigned i)
{
    const auto v = n >= 0 ? IndexedVariable(*this, n, i) : std::nullopt;
    if (!v)
        return UnknownVariable;
    // An index past the array returns 0, not UnknownVariable.
    if (i >= static_cast<unsigned>(v->Count))
        return 0;
    int32_t& element = v->Field[i];
    // A minutes element is zeroed before the read, so a failed read shows 0 rather than an old
    // count.
    if (v->Unit == TUnit::Minutes) {
        element = 0;
        int value = 0;
        const ParamSpec spec = Spec(n, v->Flags);
        if (ReadFromEcu([&](ComSerGas& p) { return p.ReadParamAt(spec, &value, static_cast<int>(i)); }))
            element = value;
    }
    return ToUnits(*this, *v, element);
}

namespace {

// Sends raw and keeps it when acknowledged; only a changed value marks the configuration.
int StoreVariable(TStreamDati& d, int32_t& field, ParamSpec spec, int64_t raw,
                  const TStreamDati::TEcuWrite& write)
{
    // The raw value is bounded to the spec before sending, and that bounded value is what the
    // cache keeps.
    const int32_t sent = TStreamDati::BoundToSpec(spec, raw);
    // A write the ECU does not acknowledge returns 0 and leaves the cache unchanged.
    if (!d.WriteToEcu(write, sent))
        return 0;
    // An acknowledged but unchanged value returns 1 without touching the modified or official
    // state.
    if (sent == field)
        return 1;
    field = sent;
    // A changed value ends the configuration's official status before it is marked modified.
    if (d.IsOfficialConfig())
        d.SetOfficialConfig(false);
    d.SetModified();
    return 1;
}

} // namespace

int TStreamDati::SetVariable(int n, double value)
{
    // Returns -1 for a negative number, 0 when the number is unknown, has no raw value or is not
    // acknowledged, and 1 once the ECU acknowledged it.
    if (n < 0)
        return -1;
    const auto v = PlainVariable(*this, n);
    if (!v)
        return 0;
    const ParamSpec spec = Spec(n, v->Flags);
    // The cached value goes along so the code and changeover units can keep their carried bits.
    const auto raw = ToRaw(*this, *v, spec, value, *v->Field);
    if (!raw)
        return 0;
    const int stored = StoreVariable(*this, *v->Field, spec, *raw,
                                     [spec](ComSerGas& p, int r) { return p.WriteParam(spec, r); });
    // A value the connected ECU acknowledged is that ECU's own now.
    if (stored == 1 && Protocol() && Protocol()->IsConnected())
        EcuOwnedFromEcu.set(size_t(n & 0xFF));
    return stored;
}

int TStreamDati::SetVariableIndexed(int n, unsigned i, double value)
{
    if (n < 0)
        return -1;
    const auto v = IndexedVariable(*this, n, i);
    // Same return codes as SetVariable, and an index past the array also gives 0; the element is
    // written by its index into the array.
    if (!v || i >= static_cast<unsigned>(v->Count))
        return 0;
    const ParamSpec spec = Spec(n, v->Flags);
    int32_t& element = v->Field[i];
    const auto raw = ToRaw(*this, *v, spec, value, element);
    if (!raw)
        return 0;
    const int index = static_cast<int>(i);
    return StoreVariable(*this, element, spec, *raw,
                         [spec, index](ComSerGas& p, int r) { return p.WriteParamAt(spec, index, r); });
}
