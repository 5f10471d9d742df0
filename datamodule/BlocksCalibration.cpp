// The ignition, map, calibration and injector-type blocks of a transfer.
#include "TransferBlocks.h"

std::vector<TTransferBlock> CalibrationBlocks()
{
    return {};
}
