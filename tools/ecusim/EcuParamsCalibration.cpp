#include "EcuParamShapes.h"

using namespace EcuParamShapes;

// The ignition, map, calibration and injector-type parameters the standard set lacks or shapes
// otherwise. Parameter 124 keeps its corrections as signed words; a test that needs the byte form
// defines it as signed bytes.
std::vector<TEcuParam> TEcuParameterSet::CalibrationParams()
{
    return {
        Words(114, 12, First),
        {.Id = 114, .ElementSize = 2, .Count = 8 * 8, .Columns = 8, .Family = Second, .Raw = {}},
        Bytes(115, 12, First),
        Words(115, 8, Second),
        Word(125),
        Word(126),
        Bytes(129, 3),
        Words(131, 12),
        Words(133, 2),
        {.Id = 143, .ElementSize = 2, .Count = 8 * 2, .Columns = 2, .Raw = {}},
        Words(145, 2),
        Words(153, 10),
    };
}
