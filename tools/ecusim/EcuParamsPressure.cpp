#include "EcuParamShapes.h"

using namespace EcuParamShapes;

namespace {

TEcuParam WordMap(uint8_t id, int rows, int columns, int family)
{
    TEcuParam p = Map(id, rows, columns, family);
    p.ElementSize = 2;
    return p;
}

} // namespace

std::vector<TEcuParam> TEcuParameterSet::PressureParams()
{
    return {
        // Injector closing and opening times.
        Word(82),
        Word(83),
        // Pressure tables and emulation of the first family.
        Words(95, 15, First),
        SignedWords(96, 15, First),
        Words(101, 2, First),
        WordMap(103, 4, 12, First),
        // Return pressures of the second family.
        Bytes(103, 12, Second),
    };
}
