// The ECU session's read of the ECU level straight from the ECU.
#include "EcuSession.h"

#include "StreamDati.h"

namespace {
constexpr int EcuLevelParam = 21;
} // namespace

int TEcuSession::ReadEcuLevel()
{
    int level = 0;
    if (!Data.ReadFromEcu([&level](ComSerGas& p) { return p.ReadParam(TStreamDati::Spec(EcuLevelParam), &level); }))
        return 0;
    return level;
}
