// The Windows-style read time-outs that the FTDI drivers measure on top of a source that hands over
// what has arrived: total, per-byte and interval limits, on the fake clock.
#include "FakeClock.h"
#include "FtdiDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A batch of bytes that becomes available AtMs milliseconds after the source's start time.
struct TArrival
{
    uint32_t AtMs;
    std::vector<uint8_t> Bytes;
};

// Hands over the bytes whose arrival time has come.
class TScriptedSource
{
public:
    TScriptedSource(std::vector<TArrival> script, uint32_t start) : Script(std::move(script)), Start(start) {}

    // Copies bytes from batches that are due, in order, up to max. Offset resumes a batch that was
    // cut short. For example, with {1,2} due at 0, {3,4} due at 50 and max 3, a pull at t=0
    // returns 2. It returns 0 when nothing is due.
    int Pull(uint8_t* buf, unsigned max)
    {
        const uint32_t now = GetTickCount() - Start;
        unsigned n = 0;
        while (Next < Script.size() && Script[Next].AtMs <= now && n < max) {
            auto& bytes = Script[Next].Bytes;
            while (Offset < bytes.size() && n < max)
                buf[n++] = bytes[Offset++];
            if (Offset == bytes.size()) {
                ++Next;
                Offset = 0;
            }
        }
        return static_cast<int>(n);
    }

private:
    std::vector<TArrival> Script;
    uint32_t Start;
    size_t Next = 0;
    size_t Offset = 0;
};

struct TCase
{
    const char* Name;
    TSerialTimeouts Timeouts;
    unsigned Len;
    std::vector<TArrival> Script;
    unsigned Got;
    uint32_t ElapsedMs;
};

// The timeouts read as interval, per-byte multiplier, total constant and then two further fields.
// In "total grows", 4 bytes × 5 + 10 gives 30 ms. In "interval starts", bytes at 100 and 103 move
// the end to 108, so the byte due at 120 is missed. With the interval alone, a line with nothing
// waiting returns at once.
TEST(ReadWithTimeouts, EndsAtTheFirstLimitReached)
{
    const TCase cases[] = {
        {"all there at once", {5, 5, 100, 0, 0}, 3, {{0, {1, 2, 3}}}, 3, 0},
        {"no time-outs take only what waits", {0, 0, 0, 0, 0}, 3, {{0, {1}}, {1, {2}}}, 1, 0},
        {"no time-outs and nothing waiting", {5, 0, 0, 0, 0}, 3, {{1, {1}}}, 0, 0},
        {"total constant bounds a silent line", {0, 0, 200, 0, 0}, 1, {}, 0, 200},
        {"total grows with the length", {0, 5, 10, 0, 0}, 4, {{0, {1, 2}}, {50, {3, 4}}}, 2, 30},
        {"interval starts with the first byte", {5, 0, 1000, 0, 0}, 3, {{100, {1}}, {103, {2}}, {120, {3}}}, 2, 108},
        {"bytes within the interval keep the read going", {5, 0, 1000, 0, 0}, 3,
         {{100, {1}}, {104, {2}}, {108, {3}}}, 3, 108},
        {"interval alone keeps collecting", {5, 0, 0, 0, 0}, 4, {{0, {1}}, {3, {2}}, {9, {3}}}, 2, 8},
        {"late byte beyond the total", {0, 0, 50, 0, 0}, 1, {{51, {1}}}, 0, 50},
    };
    for (const TCase& c : cases) {
        TFakeClock clock;
        TScriptedSource source(c.Script, GetTickCount());
        std::vector<uint8_t> buf(c.Len, 0);
        // Preset to 99 so the check below proves that the read wrote the count.
        unsigned got = 99;
        EXPECT_TRUE(ReadWithTimeouts(c.Timeouts, buf.data(), c.Len, got,
                                     [&](uint8_t* to, unsigned max) { return source.Pull(to, max); }))
            << c.Name;
        EXPECT_EQ(got, c.Got) << c.Name;
        // Each fresh fake clock is taken here to start at 1000 ms, so subtracting 1000 gives the
        // time the read spent.
        EXPECT_EQ(GetTickCount() - 1000, c.ElapsedMs) << c.Name;
        for (unsigned i = 0; i < got; ++i)
            EXPECT_EQ(buf[i], i + 1) << c.Name;
    }
}

// The source fails on its second call. The read returns false but still reports the byte it
// already took.
TEST(ReadWithTimeouts, SourceFailureEndsTheReadWithWhatCame)
{
    TFakeClock clock;
    int calls = 0;
    uint8_t buf[4] = {};
    unsigned got = 0;
    EXPECT_FALSE(ReadWithTimeouts({5, 5, 100, 0, 0}, buf, 4, got, [&](uint8_t* to, unsigned) {
        if (calls++ > 0)
            return -1;
        to[0] = 7;
        return 1;
    }));
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(buf[0], 7);
}

TEST(ReadWithTimeouts, HugeMultiplierDoesNotWrapIntoAnEarlyEnd)
{
    TFakeClock clock;
    TScriptedSource source({{300, {1, 2}}}, GetTickCount());
    uint8_t buf[2] = {};
    unsigned got = 0;
    // 0x80000000 * 2 wraps to 0 in 32 bits, which would end the read at once.
    ASSERT_TRUE(ReadWithTimeouts({0, 0x80000000u, 0, 0, 0}, buf, 2, got,
                                 [&](uint8_t* to, unsigned max) { return source.Pull(to, max); }));
    // Both bytes arrive at 300 ms, so the total was not wrapped to 0.
    EXPECT_EQ(got, 2u);
}

} // namespace
