// The counter, emulation, injector-time and pressure-table blocks of a transfer.
#include "TransferBlocks.h"

std::vector<TTransferBlock> PressureBlocks()
{
    return {};
}
