// The host's side of a line whose far end is a simulator in this process (see FarEnd.h). It counts
// the bytes the host wrote and took, and lets a read's time-out expire exactly when the far end has
// settled: it has answered every byte written and the host has taken every byte it sent. Then a
// silent far end times out at once and a slow but correct answer never does, however busy the
// machine. Only a far end that stays unsettled for MaxWait (a hang) ends a read without it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TFarEndLink
{
public:
    // Moves up to max bytes that have arrived, waiting up to waitMs when none has: the count moved,
    // or -1 when the line failed.
    using TPull = std::function<int(uint8_t* buf, unsigned max, int waitMs)>;

    static constexpr std::chrono::seconds MaxWait{30};
    // How long a pull may wait for the next byte.
    static constexpr int PullWaitMs = 2;

    // The link of a line just opened at path; null when no far end serves it. Counting starts at
    // the far end's own tally.
    static std::unique_ptr<TFarEndLink> ToPath(const std::string& path);

    void Wrote(unsigned count) { Written += count; }
    void Took(unsigned count) { Received += count; }

    // The far end has answered all that was written and sent nothing the host has not taken; a far
    // end that is gone has settled for good.
    bool Settled() const;

    // A read of len bytes that ends when they came or when the far end has settled.
    bool Read(uint8_t* buf, unsigned len, unsigned& got, const TPull& pull);
    // Takes and drops whatever the far end sends until it has settled, as a purge finds a line
    // whose far end answers at once.
    bool Drain(const TPull& pull);
    // Waits until everything the far end sends has arrived; waiting() counts the bytes that have.
    void AwaitArrival(const std::function<int()>& waiting) const;

private:
    explicit TFarEndLink(std::string path) : Path(std::move(path)) {}

    // Whether the far end has answered all that was written and sent no more than the host took
    // plus `extra` bytes.
    bool AnsweredWithin(uint64_t extra) const;

    std::string Path;
    uint64_t Written = 0;
    uint64_t Received = 0;
};
