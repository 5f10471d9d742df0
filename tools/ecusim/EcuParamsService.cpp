#include "EcuParamShapes.h"

using namespace EcuParamShapes;

std::vector<TEcuParam> TEcuParameterSet::ServiceParams()
{
    return {};
}
