// The ECU's parameters: each has an id, an element size of 1 or 2 bytes, a signedness, a shape
// (rows x columns elements; a scalar is 1 x 1) and the ECU family it belongs to.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct TEcuParam
{
    uint8_t Id = 0;
    int ElementSize = 1;    // 1 or 2 bytes, 16-bit values low byte first
    bool Signed = false;
    int Count = 1;          // elements in all
    int Columns = 0;        // elements per row of a map; 0: one row of Count elements
    int Family = 0;         // 0: every family, else the one family that has it
    std::vector<uint32_t> Raw; // element values as they travel, masked to the element size

    int RowLength() const { return Columns > 0 ? Columns : Count; }
    int Rows() const { return (Count + RowLength() - 1) / RowLength(); }
    uint32_t Mask() const { return ElementSize == 2 ? 0xFFFFu : 0xFFu; }
    int Value(int index) const;  // sign-extended for a signed parameter
    void Store(int index, uint32_t raw) { Raw[static_cast<size_t>(index)] = raw & Mask(); }
};

class TParamTable
{
public:
    // Adds a parameter, or replaces the one with the same id and family; values start at 0.
    void Define(TEcuParam param);
    void Clear() { Params.clear(); }

    // The parameter with this id that the family has.
    TEcuParam* Find(uint8_t id, int family);
    const TEcuParam* Find(uint8_t id, int family) const;
    // Every parameter of every family, in the order defined.
    const std::vector<TEcuParam>& All() const { return Params; }

private:
    std::vector<TEcuParam> Params;
};
