// Tracker one's session counter: pauses, resumes and the midnight tick.
#include "analytics/kxstat/KXStatCache.h"
#include "analytics/kxstat/KXStatHelper.h"
#include "engine/runtime/Log.h"

namespace TAVROSTAT {

long long KXStatHelper::ConvertToUnixTimestamp(DateTime dateTime) { return engine::WallClock::ToUnixSeconds(dateTime); }

KXStatHelper::DateTime KXStatHelper::ConvertFromUnixTimestamp(double seconds) {
    return engine::WallClock::FromUnixSeconds(seconds);
}

bool KXStatHelper::CheckDateChange(DateTime a, DateTime b) {
    // Both moments become local dates first, so 23:59 and 00:01 of the next day differ although
    // they are two minutes apart.
    const engine::WallClock& clock = engine::WallClock::Of();
    return !clock.ToLocal(a).SameDate(clock.ToLocal(b));
}

void KXStatHelper::OnApplicationPause(bool paused) {
    if (paused) {
        TrackSessionOut();
        TrackSessionRecord2();
        return;
    }
    TrackSessionIn();
    TrackDaySpanActive();
    // The start time must be set before UpdateSessionIndex, which measures the absence from the
    // last recorded end up to it.
    sessionStartTime = engine::WallClock::UtcNow();
    UpdateSessionIndex();
}

void KXStatHelper::TrackSessionRecord2() {
    KXStatCache::data().lastSessionEndTime = ConvertToUnixTimestamp(engine::WallClock::UtcNow());
    // Saved at once, since a paused app may be ended without another call.
    KXStatCache::Save();
}

void KXStatHelper::TrackDaySpanActive() {
    // An end time of 0, before any pause was recorded, reads as the start of 1970 and so counts as
    // a date change.
    const DateTime lastEnd = ConvertFromUnixTimestamp(static_cast<double>(KXStatCache::data().lastSessionEndTime));
    if (CheckDateChange(lastEnd, engine::WallClock::UtcNow())) TrackActive();
}

void KXStatHelper::UpdateSessionIndex() {
    // With the default threshold of 60, an absence of 60 seconds keeps the session and 61 starts a
    // new one. An end time of 0 starts one too, the gap being decades.
    const long long s = ConvertToUnixTimestamp(sessionStartTime);
    const long long e = KXStatCache::data().lastSessionEndTime;
    // A clock set back before the last pause also starts a new session.
    if (s < e || s - e > SESSION_INTERUPTION_THRESHOLD()) {
        KXStatCacheData& data = KXStatCache::data();
        ++data.sessionFlag;
        engine::Log::Info("KXStatCache.data.sessionFlag:>>>>" + std::to_string(data.sessionFlag));
        KXStatCache::Save();
    }
}

void KXStatHelper::OnTickBySecond() {
    // One reading serves both tests, so hour, minute and second belong to the same moment.
    const engine::CalendarTime now = engine::WallClock::LocalNow();
    if (now.hour == 23 && now.minute == 59 && now.second == 59) {
        TrackSessionOut();
        return;
    }
    if (now.hour == 0 && now.minute == 0 && now.second == 0) {
        TrackSessionIn();
        TrackActive();
        sessionStartTime = engine::WallClock::UtcNow();
        UpdateSessionIndex();
        ++KXStatCache::data().sessionFlag;
        KXStatCache::Save();
    }
}

} // namespace TAVROSTAT
