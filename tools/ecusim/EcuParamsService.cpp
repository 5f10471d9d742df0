#include "EcuParamShapes.h"

using namespace EcuParamShapes;

namespace {
TEcuParam WordMap(uint8_t id, int rows, int columns, int family = Both)
{
    TEcuParam p = Map(id, rows, columns, family);
    p.ElementSize = 2;
    return p;
}
} // namespace

std::vector<TEcuParam> TEcuParameterSet::ServiceParams()
{
    return {
        // Second-family changeover delays and ignition advance.
        Bytes(159, 8, Second),
        Bytes(163, 5, Second),
        Words(164, 8, Second),
        Map(165, 5, 8, Second),
        // First-family calibration corrections.
        SignedMap(235, 12, 6, First),
        // ECU-only tables, read and kept.
        Words(203, 18),
        WordMap(204, 18, 18),
        Map(205, 18, 18),
        Words(206, 12),
        // Split-fuel maps.
        Map(208, 12, 12),
        Map(209, 6, 6),
        Map(210, 6, 6),
        SignedMap(211, 6, 6),
        SignedMap(212, 6, 6),
        WordMap(215, 3, 6),
    };
}
