/*
 * Derives the lambda page's flags from the inputs: the second probe list needs the first, and an
 * ECU type that is absent from the single-probe list.
 */
#include "LambdaPageRules.h"

#include "EcuSession.h"

#include <algorithm>

TLambdaPageRules TLambdaPageRules::Of(const TInputs& in)
{
    const bool oneProbeType = std::ranges::find(TEcuSession::NoSecondProbeTypes, in.EcuType) !=
                              TEcuSession::NoSecondProbeTypes.end();
    TLambdaPageRules r;
    r.ProbeList1 = in.ProbesSupported;
    r.ProbeList2 = r.ProbeList1 && !oneProbeType;
    r.FrontLevels = !in.OffsetEmulation;
    r.RearLevels = in.ProbesSupported;
    return r;
}
