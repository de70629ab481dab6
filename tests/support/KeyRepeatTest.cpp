/*
 * Checks that KeyRepeat's delay steps 0 to 3 and speed steps 0 to 31 convert to milliseconds and
 * back. Also checks that a KeyRepeat from MakeKeyRepeat, where the display supports it, sets both
 * values and reads them back.
 */
#include "platform/KeyRepeat.h"

#include <gtest/gtest.h>

using namespace j460::platform;

TEST(KeyRepeat, UnitsConvertBothWays)
{
    // The ends of both ranges: delay 0 to 3 spans 250 to 1000 ms, and speed 0 to 31 spans 400 to
    // 33 ms between repeats.
    EXPECT_EQ(RepeatDelayMs(0), 250);
    EXPECT_EQ(RepeatDelayMs(3), 1000);
    EXPECT_EQ(RepeatIntervalMs(0), 400); // 2.5 keys a second
    EXPECT_EQ(RepeatIntervalMs(31), 33); // 30 keys a second
    for (int delay = 0; delay <= 3; ++delay)
        EXPECT_EQ(RepeatDelayFromMs(RepeatDelayMs(delay)), delay);
    for (int speed = 0; speed <= 31; ++speed)
        EXPECT_EQ(RepeatSpeedFromIntervalMs(RepeatIntervalMs(speed)), speed) << speed;
    // Values outside the range clamp: 5000 ms gives delay 3, and an interval of 0 gives the
    // fastest speed 31.
    EXPECT_EQ(RepeatDelayFromMs(5000), 3);
    EXPECT_EQ(RepeatSpeedFromIntervalMs(0), 31);
}

// The real X server's repeat, where the tests have one (they run under Xvfb).
TEST(KeyRepeat, SetsTheDisplaysAutoRepeat)
{
    const std::unique_ptr<KeyRepeat> made = MakeKeyRepeat();
    KeyRepeat& repeat = *made;
    if (!repeat.Supported())
        GTEST_SKIP() << "no X display";
    const int delay = repeat.Delay();
    const int speed = repeat.Speed();
    ASSERT_TRUE(repeat.SetDelay(2, false));
    ASSERT_TRUE(repeat.SetSpeed(20, false));
    EXPECT_EQ(repeat.Delay(), 2);
    EXPECT_EQ(repeat.Speed(), 20);
    // The X server keeps its setting after the test ends, so the values read at the start are put
    // back.
    repeat.SetDelay(delay, false);
    repeat.SetSpeed(speed, false);
}
