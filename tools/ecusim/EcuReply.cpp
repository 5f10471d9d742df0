/*
 * Builds reply frames. Ok puts the status and count before the data, Busy and Error carry a spare
 * byte, and Finish appends the sum of all bytes modulo 256.
 */
#include "EcuReply.h"

#include "ComSerGas.h"

#include <algorithm>

std::vector<uint8_t> TEcuReply::Finish(std::vector<uint8_t> bytes)
{
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum = static_cast<uint8_t>(sum + b);
    bytes.push_back(sum);
    return bytes;
}

std::vector<uint8_t> TEcuReply::Ok(const std::vector<uint8_t>& data)
{
    // Data beyond 255 bytes is dropped so the count fits one byte: 300 bytes go out as count 255
    // followed by the first 255.
    const size_t count = std::min(data.size(), MaxReplyData);
    std::vector<uint8_t> bytes{ReplyOk, static_cast<uint8_t>(count)};
    bytes.insert(bytes.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(count));
    return Finish(std::move(bytes));
}

std::vector<uint8_t> TEcuReply::Busy(uint8_t spare)
{
    return Finish({ReplyBusy, spare});
}

std::vector<uint8_t> TEcuReply::Error(uint8_t spare, uint8_t detail)
{
    return Finish({ReplyError, spare, detail});
}
