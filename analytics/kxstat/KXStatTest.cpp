/*
 * Exercises the holding tracker from its start to its release. Start sets the ids, starts the
 * tracker and tracks sample records while it still holds them; a routine then calls DoInit four
 * seconds later.
 */
#include "analytics/kxstat/KXStatTest.h"

#include "analytics/kxstat/RWDStatHelper.h"

namespace TAVROSTAT {

void KXStatTest::Start() {
    KXStatHelper* tracker = KXStatHelper::CreateInstance<RWDStatHelper>();
    tracker->mAppId = SAMPLE_APP_ID;
    tracker->mAppKey = SAMPLE_APP_ID;
    tracker->InitQV();
    tracker->TrackPreEvent("sessionIn", {"", ""});
    tracker->TrackPaurchase("10$", 100, "com.tavro.sample.item1");
    for (const char* name : {"event_name", "event_name1", "event_name2"})
        tracker->Track(name, {"p1", "p2", "p3", "p4", "p5"});
    tracker->Track("event_name3", {"v1", "v2"});
    tracker->TrackADS(ADSActionType::click, ADSShowType::video, "", "1", "1", "");
    StartRoutine(StartLater());
}

engine::Routine KXStatTest::StartLater() {
    co_await engine::WaitForSeconds{4.0f};
    // Looked up only after the wait, and skipped when the variant is not there.
    if (RWDStatHelper* variant = KXStatHelper::GetSubInstance<RWDStatHelper>()) variant->DoInit();
}

} // namespace TAVROSTAT
