// The parameter cache's write-through: every change goes to the ECU first and reaches the cache
// only when the ECU acknowledged it; the modified and official marks; the unit conversions.
#include "StreamDati.h"

#include <algorithm>
#include <cmath>

namespace {

// Bit 7 of the first configuration-header element marks the configuration official.
constexpr int32_t OfficialBit = 0x80;
constexpr int ConfigHeaderParam = 53;

// Tolerance of the to-raw conversions: far above the rounding error of a decimal typed in units,
// far below any fraction that a typed value means.
constexpr double RawTolerance = 1e-9;
// Bounds values before truncation so that the conversion to int64 stays in range.
constexpr double RawLimit = 1e15;

} // namespace

ComSerGas* TStreamDati::Protocol() const
{
    return GasConnection ? GasConnection->Protocol : nullptr;
}

// True when the ECU acknowledged the write, or when no port is open. A refused write, or one
// without a connection, is counted in RefusedWrites.
bool TStreamDati::WriteToEcu(const TEcuWrite& write, int raw)
{
    ComSerGas* protocol = Protocol();
    if (!protocol || !protocol->IsPortOpen())
        return true; // off-line: the configuration is edited without an ECU
    const bool acknowledged = protocol->IsConnected() && write(*protocol, raw);
    if (!acknowledged)
        ++RefusedWrites;
    return acknowledged;
}

bool TStreamDati::ReadFromEcu(const std::function<bool(ComSerGas&)>& read)
{
    ComSerGas* protocol = Protocol();
    // False without a protocol object; otherwise whatever read returns.
    return protocol && read(*protocol);
}

bool TStreamDati::WriteThroughField(int32_t& field, ParamSpec spec, int64_t raw, TMark mark,
                                    const TEcuWrite& write)
{
    // Raw is clamped into the spec's range first: 300 for an unsigned byte is sent as 255, and
    // -200 for a signed byte as -128.
    const int32_t sent = BoundToSpec(spec, raw);
    // First marks the configuration modified before the write, whatever the ECU answers.
    if (mark == TMark::First)
        SetModified();
    // With write-through off, the field is simply set.
    const bool acknowledged = !WriteThrough || WriteToEcu(write, sent);
    if (acknowledged)
        field = sent;
    // Ack, Always and Mod mark the configuration modified, and every mark except Mod and None
    // clears the official bit. Always does both even when the ECU refused the write.
    if (acknowledged || mark == TMark::Always) {
        if (mark == TMark::Ack || mark == TMark::Always || mark == TMark::Mod)
            SetModified();
        if ((acknowledged || mark == TMark::Always) && mark != TMark::Mod && mark != TMark::None &&
            IsOfficialConfig())
            SetOfficialConfig(false);
    }
    return acknowledged;
}

void TStreamDati::SetOfficialConfig(bool on)
{
    // Only bit 7 of element 0 changes; the rest of the element is kept.
    const int32_t element = on ? ConfigHeader[0] | OfficialBit : ConfigHeader[0] & ~OfficialBit;
    const bool acknowledged =
        !WriteThrough ||
        WriteToEcu([](ComSerGas& p, int raw) { return p.WriteParamAt(Spec(ConfigHeaderParam), 0, raw); },
                   element);
    if (acknowledged)
        ConfigHeader[0] = element;
}

bool TStreamDati::IsOfficialConfig() const
{
    return (ConfigHeader[0] & OfficialBit) != 0;
}

int TStreamDati::IndexOfCode(const int* table, int count, int code)
{
    // A null table or a code not found gives -1.
    for (int i = 0; table && i < count; ++i) {
        if (table[i] == code)
            return i;
    }
    return -1;
}

std::pair<int32_t, int32_t> TStreamDati::SpecRange(ParamSpec spec)
{
    const bool word = spec & psWord;
    if (spec & psSigned)
        return word ? std::pair(-32768, 32767) : std::pair(-128, 127);
    return {0, word ? 0xFFFF : 0xFF};
}

int32_t TStreamDati::BoundToSpec(ParamSpec spec, int64_t raw)
{
    const auto [low, high] = SpecRange(spec);
    return static_cast<int32_t>(std::clamp<int64_t>(raw, low, high));
}

int64_t TStreamDati::TruncRaw(double value)
{
    if (std::isnan(value))
        return 0;
    // Values are pushed away from zero by a relative 1e-9 before truncation. So 2.3 x 100,
    // computed as 229.99999999999997, gives 230, while 2.299 x 100 still gives 229; NaN gives 0.
    const double nudged = value + std::copysign(RawTolerance * std::max(1.0, std::fabs(value)), value);
    return static_cast<int64_t>(std::trunc(std::clamp(nudged, -RawLimit, RawLimit)));
}

double TStreamDati::TimeFromRaw(int32_t raw) const
{
    // One raw unit is ClockFactor x 0.00025 x 0.004 ms. With a ClockFactor of 1000 that is 0.001,
    // so raw 5000 gives 5 ms.
    return double(static_cast<uint32_t>(raw)) * static_cast<uint32_t>(ClockFactor) * 0.00025 * 0.004;
}

std::optional<int64_t> TStreamDati::TimeToRaw(double ms) const
{
    const double unit = double(static_cast<uint32_t>(ClockFactor)) * 0.00025 * 0.004;
    // A zero ClockFactor gives an empty result rather than a division by zero.
    if (unit <= 0)
        return std::nullopt;
    return NearestRaw(ms / unit);
}

double TStreamDati::VoltsFromRaw(int32_t raw)
{
    // Raw 255 gives 5 V, and raw 51 gives 1 V.
    return static_cast<uint32_t>(raw) * 5 * (1.0 / 255);
}
