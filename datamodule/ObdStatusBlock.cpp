/*
 * Reads block 8 into a new block; its bytes are all zero without a connected link or after a
 * failed read.
 */
#include "ObdStatusBlock.h"

#include "StreamDati.h"

TObdStatusBlock TObdStatusBlock::Read(TStreamDati& data)
{
    TObdStatusBlock block;
    ComSerGas* protocol = data.Protocol();
    if (!protocol || !protocol->IsConnected())
        return block;
    int length = Capacity;
    if (!protocol->ReadBlock(Block, block.Bytes.data(), &length))
        block.Bytes.fill(0);
    return block;
}
