// Tracker one's session counter: resumes after a pause, the clock set back, the midnight tick and the
// persisted session record.
#include "analytics/kxstat/KXStatCache.h"
#include "tests/analytics/TrackerRun.h"

namespace {

using namespace tracker_test;
using TAVROSTAT::KXStatCache;
using TAVROSTAT::KXStatHelper;

class KXStatSessionTest : public TrackerRun {
protected:
    int Flag() { return KXStatCache::data().sessionFlag; }
    // Pauses, moves the wall clock by the given amount, resumes; answers how much the counter grew.
    int PauseFor(std::chrono::milliseconds away) {
        const int before = Flag();
        rt->SetPaused(true);
        engine::WallClock::Of().Advance(away);
        rt->SetPaused(false);
        return Flag() - before;
    }
    // Runs frames across the next local midnight, starting from 23:59:58.5 local (eight hours east).
    void RunAcrossMidnight() {
        engine::WallClock::Of().Set(Noon() + 3h + 59min + 58s + 500ms);
        for (int i = 0; i < 3 * 60; ++i) rt->Step(1.0f / 60);
    }
};

TEST_F(KXStatSessionTest, AResumeStartsANewSessionAfterMoreThanTheThresholdOrWithTheClockSetBack) {
    struct Case {
        const char* name;
        std::chrono::milliseconds away;
        int added;
    };
    const Case cases[] = {
        {"61 s away", 61s, 1},
        {"60 s away", 60s, 0},
        {"a moment away", 1s, 0},
        {"clock set back before the pause", -30s, 1},
        {"hours away", 5h, 1},
    };
    StartTracker();
    PauseFor(0s); // the first resume after install starts a session: the record had no pause yet
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PauseFor(c.away), c.added);
    }
    // The record is saved on each pause and change, as compact JSON.
    rt->SetPaused(true);
    EXPECT_EQ(KXStatCache::data().lastSessionEndTime,
              KXStatHelper::ConvertToUnixTimestamp(engine::WallClock::UtcNow()));
    const std::string stored = engine::PlayerPrefs::GetString(KXStatCache::CacheKey);
    EXPECT_EQ(stored, "{\"IsFirstInstall\":true,\"sessionFlag\":" + std::to_string(Flag()) +
                          ",\"lastSessionEndTime\":" + std::to_string(KXStatCache::data().lastSessionEndTime) + "}");
}

TEST_F(KXStatSessionTest, TheThresholdIsASettingOfTheRun) {
    StartTracker();
    PauseFor(0s);
    KXStatHelper::SESSION_INTERUPTION_THRESHOLD() = 120;
    EXPECT_EQ(PauseFor(90s), 0);
    EXPECT_EQ(PauseFor(121s), 1);
    NewRuntime();
    EXPECT_EQ(KXStatHelper::SESSION_INTERUPTION_THRESHOLD(), 60);
}

TEST_F(KXStatSessionTest, MidnightAdvancesTheCounterByOneOrTwoAndASecondStartDoesNotTickTwice) {
    struct Case {
        const char* name;
        int starts;
        std::chrono::seconds lastPauseBeforeMidnight;
        int added;
    };
    const Case cases[] = {
        {"last pause 30 s before midnight", 1, 30s, 1},
        {"last pause ten minutes before midnight", 1, 600s, 2},
        {"started twice, last pause 30 s before", 2, 30s, 1},
        {"started three times, last pause ten minutes before", 3, 600s, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewRuntime();
        for (int i = 0; i < c.starts; ++i) StartTracker();
        // A pause and an immediate resume at the given moment before local midnight (16:00 UTC).
        engine::WallClock::Of().Set(Noon() + 4h - c.lastPauseBeforeMidnight);
        PauseFor(0s);
        const int before = Flag();
        RunAcrossMidnight();
        EXPECT_EQ(Flag() - before, c.added);
        EXPECT_EQ(engine::PlayerPrefs::GetString(KXStatCache::CacheKey).find("\"sessionFlag\":" + std::to_string(Flag())) !=
                      std::string::npos,
                  true);
    }
}

TEST_F(KXStatSessionTest, AMissingOrBrokenSessionRecordStartsANewOne) {
    for (const char* stored : {"", "not json", "{\"sessionFlag\":7,\"lastSessionEndTime\":5,\"IsFirstInstall\":false}"}) {
        engine::PlayerPrefs::SetString(KXStatCache::CacheKey, stored);
        NewRuntime();
        StartTracker();
        const bool kept = std::string(stored).find('7') != std::string::npos;
        EXPECT_EQ(Flag(), kept ? 7 : 1) << stored;
        EXPECT_EQ(KXStatCache::data().IsFirstInstall, !kept);
        EXPECT_EQ(engine::PlayerPrefs::GetString(KXStatCache::CacheKey), stored) << "not rewritten by the start";
    }
}

} // namespace
