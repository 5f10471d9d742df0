// Interface and ECU discovery (slots 52 to 55, 59 to 61). Discovery is the only way the object
// gets a transport; until a search finds an interface these answer as with no transport.
#include "ProtoGas.h"

#include "transport/GasDevice.h"

bool TProtoGas::FindInterface(uint8_t* identity) { return false; }

bool TProtoGas::FindEcu(uint8_t* identity) { return false; }

bool TProtoGas::FindEcuOrBootLoader() { return false; }

bool TProtoGas::IdentifyAndConnect() { return Device && Identify(nullptr) && Connect(); }

bool TProtoGas::HasWirelessPort() { return false; }

void TProtoGas::ShowWirelessManager() {}

bool TProtoGas::WaitParamReady(ParamSpec spec, int timeoutMs) { return false; }
