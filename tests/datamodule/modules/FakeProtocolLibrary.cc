// A protocol library whose object is the scripted fake: tests reach it through the connector's
// Protocol pointer.
#include "FakeProtocol.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT ComSerGas* _CreateClassInstance()
{
    return new TFakeProtocol;
}

FAKE_EXPORT void _DestroyClassInstance(ComSerGas* object)
{
    delete object;
}

FAKE_EXPORT bool _GetDLLVersion(int version[4])
{
    const int current[4] = {1, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        version[i] = current[i];
    return true;
}
