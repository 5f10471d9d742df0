// Marks a stretch in which the program talks to the ECU, for as long as it lives, so that what a
// box or a progress report lets run meanwhile does not talk to the ECU in between (see
// TStreamDati::EcuOperationUnderWay).
#pragma once

#include "DepthScope.h"
#include "StreamDati.h"

class TEcuOperation : TDepthScope<int>
{
public:
    explicit TEcuOperation(TStreamDati& data) : TDepthScope(data.EcuOperations) {}
};
