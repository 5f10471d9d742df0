// Marks a stretch in which the program talks to the ECU, for as long as it lives, so that what a
// box or a progress report lets run meanwhile does not talk to the ECU in between (see
// TStreamDati::EcuOperationUnderWay).
#pragma once

#include "StreamDati.h"

class TEcuOperation
{
public:
    explicit TEcuOperation(TStreamDati& data) : Data(data) { ++Data.EcuOperations; }
    ~TEcuOperation() { --Data.EcuOperations; }

    TEcuOperation(const TEcuOperation&) = delete;
    TEcuOperation& operator=(const TEcuOperation&) = delete;

private:
    TStreamDati& Data;
};
