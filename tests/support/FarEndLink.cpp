#include "FarEndLink.h"

#include "FarEnd.h"

#include <thread>

std::unique_ptr<TFarEndLink> TFarEndLink::ToPath(const std::string& path)
{
    // Bytes an earlier host left are answered first, so that they do not count for this one.
    auto tally = FarEndTally(path);
    const auto deadline = std::chrono::steady_clock::now() + MaxWait;
    while (tally && !tally->Idle && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(PullWaitMs));
        tally = FarEndTally(path);
    }
    if (!tally)
        return nullptr;
    std::unique_ptr<TFarEndLink> link(new TFarEndLink(path));
    link->Written = tally->Handled;
    link->Received = tally->Sent;
    return link;
}

bool TFarEndLink::AnsweredWithin(uint64_t extra) const
{
    const auto tally = FarEndTally(Path);
    // A far end that answered bytes of an earlier host may be ahead of this one's count.
    return !tally || (tally->Handled >= Written && tally->Quiet && tally->Sent <= Received + extra);
}

bool TFarEndLink::Settled() const
{
    return AnsweredWithin(0);
}

bool TFarEndLink::Read(uint8_t* buf, unsigned len, unsigned& got, const TPull& pull)
{
    got = 0;
    const auto deadline = std::chrono::steady_clock::now() + MaxWait;
    // What has arrived is taken at once; the far end is asked only when that is not enough.
    int waitMs = 0;
    while (got < len) {
        const int n = pull(buf + got, len - got, waitMs);
        if (n < 0)
            return false;
        got += static_cast<unsigned>(n);
        Took(static_cast<unsigned>(n));
        if (got == len || (n == 0 && Settled()) || std::chrono::steady_clock::now() >= deadline)
            return true;
        waitMs = n > 0 ? 0 : PullWaitMs;
    }
    return true;
}

bool TFarEndLink::Drain(const TPull& pull)
{
    uint8_t dropped[256];
    const auto deadline = std::chrono::steady_clock::now() + MaxWait;
    while (!Settled() && std::chrono::steady_clock::now() < deadline) {
        const int n = pull(dropped, sizeof dropped, PullWaitMs);
        if (n < 0)
            return false;
        Took(static_cast<unsigned>(n));
    }
    return true;
}

void TFarEndLink::AwaitArrival(const std::function<int()>& waiting) const
{
    const auto deadline = std::chrono::steady_clock::now() + MaxWait;
    for (;;) {
        const int count = waiting();
        if (count < 0 || AnsweredWithin(static_cast<uint64_t>(count))
            || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(PullWaitMs));
    }
}
