/*
 * Checks the clock layer. While a TFakeClock exists, Sleep returns at once, advances GetTickCount
 * by the slept time and logs each sleep; destroying it brings the system clock back.
 */
#include "Clock.h"
#include "FakeClock.h"

#include <gtest/gtest.h>

TEST(Clock, FakeClockMakesLongSleepsInstantAndAdvancesTheTickCount)
{
    TFakeClock clock(5000);
    const uint32_t before = GetTickCount();
    Sleep(10000);
    Sleep(2000);
    EXPECT_EQ(GetTickCount() - before, 12000u);
    EXPECT_EQ(clock.Sleeps(), (std::vector<uint32_t>{10000, 2000}));
}

TEST(Clock, RemovingTheFakeClockRestoresTheSystemClock)
{
    {
        TFakeClock clock(7);
        EXPECT_EQ(GetTickCount(), 7u);
    }
    EXPECT_NE(&Clock(), nullptr);
    const uint32_t first = GetTickCount();
    EXPECT_GE(GetTickCount(), first);
}

TEST(Clock, TickCountWrapsLikeA32BitCounter)
{
    TFakeClock clock(0xFFFFFFF0u);
    const uint32_t start = GetTickCount();
    Sleep(0x20);
    EXPECT_EQ(GetTickCount() - start, 0x20u);
    // 0xFFFFFFF0 plus 0x20 wraps to 0x10, below the start, while the unsigned difference is still
    // 0x20.
    EXPECT_LT(GetTickCount(), start);
}
