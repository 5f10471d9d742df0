// Shorthands for the parameter shapes of the simulated ECU, shared by the parameter sets.
#pragma once

#include "EcuParameterSet.h"

#include <cstdint>
#include <vector>

namespace EcuParamShapes {
// Family 0, which the model lets answer for every family; First and Second take the set's own
// numbers, so these shapes and TEcuParameterSet agree on them.
inline constexpr int Both = 0;
inline constexpr int First = TEcuParameterSet::FirstFamily;
inline constexpr int Second = TEcuParameterSet::SecondFamily;

// Each shorthand names only some fields, in TEcuParam's declaration order as designated
// initializers require; every other field keeps its default, and Raw starts empty.
inline TEcuParam Byte(uint8_t id, int family = Both)
{
    return {.Id = id, .Family = family, .Raw = {}};
}
inline TEcuParam SignedByte(uint8_t id, int family = Both)
{
    return {.Id = id, .Signed = true, .Family = family, .Raw = {}};
}
inline TEcuParam Word(uint8_t id, int family = Both)
{
    return {.Id = id, .ElementSize = 2, .Family = family, .Raw = {}};
}
inline TEcuParam Bytes(uint8_t id, int count, int family = Both)
{
    return {.Id = id, .Count = count, .Family = family, .Raw = {}};
}
inline TEcuParam SignedBytes(uint8_t id, int count, int family = Both)
{
    return {.Id = id, .Signed = true, .Count = count, .Family = family, .Raw = {}};
}
inline TEcuParam Words(uint8_t id, int count, int family = Both)
{
    return {.Id = id, .ElementSize = 2, .Count = count, .Family = family, .Raw = {}};
}
inline TEcuParam SignedWords(uint8_t id, int count, int family = Both)
{
    return {.Id = id, .ElementSize = 2, .Signed = true, .Count = count, .Family = family, .Raw = {}};
}
// A map is stored flat as rows times columns elements, with Columns giving the row length: Map(84,
// 13, 12) holds 156 elements in rows of 12.
inline TEcuParam Map(uint8_t id, int rows, int columns, int family = Both)
{
    return {.Id = id, .Count = rows * columns, .Columns = columns, .Family = family, .Raw = {}};
}
inline TEcuParam SignedMap(uint8_t id, int rows, int columns, int family = Both)
{
    return {.Id = id, .Signed = true, .Count = rows * columns, .Columns = columns, .Family = family, .Raw = {}};
}
// Takes the parameter by value and replaces its Raw, so a shape can carry starting values inline,
// as in WithValues(Word(121), {2560}).
inline TEcuParam WithValues(TEcuParam p, std::vector<uint32_t> raw)
{
    p.Raw = std::move(raw);
    return p;
}

} // namespace EcuParamShapes
