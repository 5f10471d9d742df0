// The library's three exports, the only symbols it makes visible.
#include "ProtoGas.h"

#include "Library.h"
#include "VersionRecord.h"

#define PROTOGAS_EXPORT extern "C" __attribute__((visibility("default")))

PROTOGAS_EXPORT ComSerGas* _CreateClassInstance()
{
    return new TProtoGas(DefaultBaudIndex);
}

PROTOGAS_EXPORT void _DestroyClassInstance(ComSerGas* object)
{
    delete object;
}

// Reads the FileVersion of the library's own file.
PROTOGAS_EXPORT bool _GetDLLVersion(int version[4])
{
    const std::string file = ModuleFileOf(reinterpret_cast<const void*>(&_GetDLLVersion));
    return !file.empty() && ReadFileVersion(file, version);
}
