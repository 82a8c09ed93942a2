// The local time and zone texts of tracker one's records, for zones east and west of UTC.
#include "tests/analytics/TrackerRun.h"

namespace {

using namespace tracker_test;
using TAVROSTAT::KXStatHelper;

// Each test sets the wall clock or its zone, then compares the texts and date decisions the
// tracker derives from them. The expected texts are exact, trailing spaces included, because they
// go into the posted records as they are.
class KXStatTimeTest : public TrackerRun {};

TEST_F(KXStatTimeTest, ZoneAndLocalTimeTextsKeepTheirPadding) {
    struct Case {
        const char* name;
        std::chrono::seconds offset;
        std::string zone;
        const char* localTime; // of 2026-03-01 16:30:05 UTC
    };
    // The zone text ends in 21 spaces west of UTC and in 22 otherwise. Seconds appear only when
    // the offset has a part hour: GMT+08:00, but GMT+05:30:00.
    const Case cases[] = {
        {"eight hours east", 8h, "GMT+08:00" + std::string(22, ' '), "2026-03-02 00:30:05"},
        {"five hours west", -5h, "GMT-05:00" + std::string(21, ' '), "2026-03-01 11:30:05"},
        {"five and a half hours east", 5h + 30min, "GMT+05:30:00" + std::string(22, ' '), "2026-03-01 22:00:05"},
        {"UTC", 0s, "GMT+00:00" + std::string(22, ' '), "2026-03-01 16:30:05"},
        {"three and a half hours west", -(3h + 30min), "GMT-03:30:00" + std::string(21, ' '), "2026-03-01 13:00:05"},
    };
    KXStatHelper* tracker = StartTracker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Noon() is 12:00 UTC, so this makes 16:30:05; eight hours east that is already 00:30:05
        // on the next date.
        engine::WallClock::Of().Set(Noon() + 4h + 30min + 5s);
        engine::WallClock::Of().SetZone(c.offset, c.name);
        EXPECT_EQ(tracker->GetLocalTimeZone(), c.zone);
        EXPECT_EQ(KXStatHelper::ZoneText(c.offset), c.zone);
        EXPECT_EQ(tracker->GetLocalTime(), c.localTime);
    }
    // The trailing spaces reach the server.
    engine::WallClock::Of().SetZone(-5h, "Eastern Standard Time");
    server->ClearRequests();
    tracker->Track("zone");
    ASSERT_TRUE(WaitForPosts(1));
    EXPECT_EQ(Json::parse(Posts().at(0).body)["localTimeZone"], "GMT-05:00" + std::string(21, ' '));
}

TEST_F(KXStatTimeTest, UnixTimestampsRoundDownAndDateChangesFollowTheLocalCalendar) {
    // The fraction is cut off, not rounded to the nearest second: .9 still gives 1772366400.
    EXPECT_EQ(KXStatHelper::ConvertToUnixTimestamp(KXStatHelper::ConvertFromUnixTimestamp(1772366400.9)), 1772366400);
    EXPECT_EQ(KXStatHelper::ConvertToUnixTimestamp(Noon()), 1772366400);
    engine::WallClock::Of().SetZone(8h, "China Standard Time");
    // 15:59 and 16:01 UTC lie on two local dates eight hours east, on one date in UTC.
    const auto before = Noon() + 3h + 59min, after = Noon() + 4h + 1min;
    EXPECT_TRUE(KXStatHelper::CheckDateChange(before, after));
    engine::WallClock::Of().SetZone(0s, "UTC");
    EXPECT_FALSE(KXStatHelper::CheckDateChange(before, after));
    // The same time a day later is a change, so dates are compared and not times of day.
    EXPECT_TRUE(KXStatHelper::CheckDateChange(before, before + 24h));
}

} // namespace
