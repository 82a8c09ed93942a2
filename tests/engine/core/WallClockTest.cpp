// The run's wall clock: set by tests, running on with the frame clock, zones east and west, calendar texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/runtime/Runtime.h"
#include "engine/runtime/WallClock.h"

namespace {

using namespace std::chrono_literals;
using engine::WallClock;

// Adds the time since midnight to a UTC calendar day.
WallClock::TimePoint At(int y, unsigned m, unsigned d, std::chrono::milliseconds timeOfDay) {
    return WallClock::TimePoint(std::chrono::sys_days(std::chrono::year(y) / m / d) + timeOfDay);
}

TEST(WallClockTest, ASetClockRunsOnWithTheFramesAndEachRunHasItsOwn) {
    engine::Runtime rt;
    const auto start = At(2026, 12, 31, 23h + 59min + 59s);
    WallClock::Of().Set(start);
    WallClock::Of().SetZone(0s, "UTC");
    EXPECT_EQ(WallClock::UtcNow(), start);
    // Ninety steps of a sixtieth of a second make 1.5 s; the bounds leave 10 ms either way for
    // rounding.
    for (int i = 0; i < 90; ++i) rt.Step(1.0f / 60);
    const auto moved = WallClock::UtcNow() - start;
    EXPECT_GE(moved, 1490ms);
    EXPECT_LE(moved, 1510ms);
    // 23:59:59 plus 1.5 s is half a second into the new year, and the text drops the fraction.
    const engine::CalendarTime c = WallClock::LocalNow();
    EXPECT_EQ(c.ToText(), "2027-01-01 00:00:00");
    // From 00:00:00.5 two seconds back is 23:59:58.5, so the date returns to the old year as well.
    WallClock::Of().Advance(-2s);
    EXPECT_EQ(WallClock::LocalNow().ToText(), "2026-12-31 23:59:58");
    {
        engine::Runtime next;
        EXPECT_NE(WallClock::UtcNow(), start) << "a new run reads the system clock";
    }
}

TEST(WallClockTest, TheZoneGivesTheLocalCalendarTheOffsetAndTheName) {
    engine::Runtime rt;
    struct Case {
        std::chrono::seconds offset;
        const char* name;
        const char* local; // of 2026-03-01 16:30:05.250 UTC
    };
    // Eight hours after 16:30:05 is past midnight, hence the next day in the first row; 5 h 30 min
    // gives 22:00:05 on the same day.
    const Case cases[] = {{8h, "China Standard Time", "2026-03-02 00:30:05"},
                          {-5h, "Eastern Standard Time", "2026-03-01 11:30:05"},
                          {5h + 30min, "India Standard Time", "2026-03-01 22:00:05"},
                          {0s, "UTC", "2026-03-01 16:30:05"}};
    for (const Case& c : cases) {
        WallClock::Of().Set(At(2026, 3, 1, 16h + 30min + 5s + 250ms));
        WallClock::Of().SetZone(c.offset, c.name);
        EXPECT_EQ(WallClock::LocalNow().ToText(), c.local) << c.name;
        // ToText stops at seconds, so the 250 ms are checked on their own.
        EXPECT_EQ(WallClock::LocalNow().millisecond, 250);
        EXPECT_EQ(WallClock::UtcOffsetNow(), c.offset);
        EXPECT_EQ(WallClock::StandardNameNow(), c.name);
        EXPECT_EQ(WallClock::UtcCalendarNow().ToText(), "2026-03-01 16:30:05");
    }
}

TEST(WallClockTest, TheSystemZoneIsReadWhenNoneIsSet) {
    engine::Runtime rt;
    const char* saved = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv; saved itself then only tells
    // whether the variable was set.
    const std::string before = saved ? saved : "";
    // POSIX counts this offset westwards, so minus three lies ahead of UTC and 22:00 becomes 01:00
    // the next day.
    setenv("TZ", "XST-3", 1); // three hours east, named XST
    tzset();
    WallClock::Of().Set(At(2026, 3, 1, 22h));
    EXPECT_EQ(WallClock::UtcOffsetNow(), 3h);
    EXPECT_EQ(WallClock::StandardNameNow(), "XST");
    EXPECT_EQ(WallClock::LocalNow().ToText(), "2026-03-02 01:00:00");
    // The environment belongs to the whole process, so later tests would see the change. A
    // variable that was unset is removed, not left empty.
    if (saved) setenv("TZ", before.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(WallClockTest, UnixSecondsRoundDownAndOutOfRangeInputReadsAs1970) {
    EXPECT_EQ(WallClock::ToUnixSeconds(WallClock::FromUnixSeconds(1772366400.999)), 1772366400);
    // Rounding is towards the earlier second: -1.5 gives -2, where cutting off the fraction would
    // give -1.
    EXPECT_EQ(WallClock::ToUnixSeconds(WallClock::FromUnixSeconds(-1.5)), -2);
    // Converting such doubles straight to an integer is undefined in C++, so they need a defined
    // result of their own.
    for (double bad : {1e300, -1e300, std::nan("")})
        EXPECT_EQ(WallClock::ToUnixSeconds(WallClock::FromUnixSeconds(bad)), 0);
}

} // namespace
