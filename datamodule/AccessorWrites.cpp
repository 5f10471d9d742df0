// The write-through steps the typed accessors share: one element, one map cell, one scalar or a
// whole array, each stored in the cache only when the ECU acknowledged it; and whole-array reads
// that never trust the reply to fit the cache field.
#include "StreamDati.h"

#include <algorithm>
#include <array>

namespace {

// More elements than any reply frame can carry.
constexpr int ReplyCapacity = 256;

} // namespace

bool TStreamDati::WriteElementThrough(int32_t& field, ParamSpec spec, int index, int64_t raw, TMark mark)
{
    return WriteThroughField(field, spec, raw, mark,
                             [spec, index](ComSerGas& p, int r) { return p.WriteParamAt(spec, index, r); });
}

bool TStreamDati::WriteCellThrough(int32_t& field, ParamSpec spec, int row, int col, int64_t raw, TMark mark)
{
    return WriteThroughField(field, spec, raw, mark,
                             [spec, row, col](ComSerGas& p, int r) { return p.WriteParamAt2(spec, row, col, r); });
}

bool TStreamDati::WriteScalarThrough(int32_t& field, ParamSpec spec, int64_t raw, TMark mark)
{
    return WriteThroughField(field, spec, raw, mark, [spec](ComSerGas& p, int r) { return p.WriteParam(spec, r); });
}

// The marks follow WriteThroughField; the values are stored after them, once acknowledged.
bool TStreamDati::WriteArrayThrough(int32_t* fields, int count, ParamSpec spec, const int32_t* values, TMark mark)
{
    const ParamSpec arraySpec = (spec & ~ParamSpec(psCountMask)) | psArray | (ParamSpec(count) << psCountShift);
    std::array<int, ReplyCapacity> sent{};
    for (int i = 0; i < count; ++i)
        sent[i] = BoundToSpec(spec, values[i]);
    int32_t unused = 0;
    const bool acknowledged = WriteThroughField(unused, spec, 0, mark, [&](ComSerGas& p, int) {
        return p.WriteParamArray(arraySpec, sent.data());
    });
    if (acknowledged)
        std::copy_n(sent.begin(), count, fields);
    return acknowledged;
}

bool TStreamDati::ReadArrayFromEcu(ParamSpec spec, int32_t* out, int count)
{
    const ParamSpec arraySpec = (spec & ~ParamSpec(psCountMask)) | psArray | (ParamSpec(count) << psCountShift);
    std::array<int, ReplyCapacity> buffer{};
    std::copy_n(out, count, buffer.begin());
    if (!ReadFromEcu([&](ComSerGas& p) { return p.ReadParam(arraySpec, buffer.data()); }))
        return false;
    std::copy_n(buffer.begin(), count, out);
    return true;
}
