// The second-family, split-fuel, advanced self-calibration and service blocks of a transfer.
#include "TransferBlocks.h"

std::vector<TTransferBlock> ServiceBlocks()
{
    return {};
}
