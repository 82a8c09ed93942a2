// Tracker one's failed-message store against the local server: failed posts stored and persisted, resends
// five per frame, the size limit, restarts and kills, time-outs, and a server that fails for a while.
#include <map>
#include <set>

#include "tests/analytics/TrackerRun.h"

namespace {

using namespace tracker_test;
using TAVROSTAT::KXStatDataType;
using TAVROSTAT::KXStatFailedMsgEntity;
using TAVROSTAT::KXStatHelper;
using TAVROSTAT::KXStatLog;

// Failed posts go into a list that is saved to PlayerPrefs, and the tests follow a record from the
// refused post through that list and its saved text to the resend. Two switches steer this: the
// server's status decides whether a post fails, and the reachability reading decides whether
// stored records may be resent. New events are posted even while the device reads as offline.
// Tests therefore store records offline under status 500, then change the status before going
// online. StepUntil runs frames until the list, the in-flight count and the pending save have
// settled, and only then are values compared.
class KXStatStoreTest : public TrackerRun {
protected:
    // n records fail while the device reads as offline (so nothing is resent yet) and are saved.
    std::vector<std::string> StoreFailures(KXStatHelper* tracker, int n, const std::string& prefix = "event_") {
        SetReachable(false);
        status = 500;
        const std::size_t before = Stored();
        for (int i = 0; i < n; ++i) tracker->Track(prefix + std::to_string(i), {std::to_string(i)});
        EXPECT_TRUE(StepUntil([&] { return Stored() == before + n; }));
        // The list changes first and is saved later, so a restart or kill straight after the
        // return would otherwise lose the newest records.
        EXPECT_TRUE(StepUntil([&] { return !KXStatLog::NeedToSave(); }));
        std::vector<std::string> bodies;
        // The whole list is returned, in stored order, so entries from before the call are
        // included too.
        for (const auto& e : KXStatLog::jsonList()->list) bodies.push_back(e.json);
        return bodies;
    }
};

TEST_F(KXStatStoreTest, AFailedPostIsStoredAndPersistedWithItsAddressAndBody) {
    KXStatHelper* tracker = StartTracker();
    SetReachable(false);
    status = 500;
    tracker->Track("lost", {"x"});
    // Waiting for the first failure before the second event is sent fixes the order of the list;
    // two posts under way together could fail in either order.
    ASSERT_TRUE(StepUntil([] { return Stored() == 1; }));
    tracker->TrackADS(TAVROSTAT::ADSActionType::show, TAVROSTAT::ADSShowType::banner, "", "", "", "");
    ASSERT_TRUE(StepUntil([] { return Stored() == 2; }));
    const auto& list = KXStatLog::jsonList()->list;
    EXPECT_EQ(list[0].data_type, KXStatDataType::BaseData);
    EXPECT_EQ(list[1].data_type, KXStatDataType::ADSData);
    ASSERT_TRUE(StepUntil([] { return !KXStatLog::NeedToSave(); }));
    ASSERT_TRUE(WaitForPosts(2));
    std::map<std::string, std::string> received;
    for (const auto& r : Posts()) received[r.path] = r.body;
    ASSERT_EQ(received.size(), 2u);
    // A body is JSON itself and is stored as a quoted, escaped string, which dump() produces here.
    // Each entry holds its address and its body but not its data_type, and the exact text is
    // compared, so member order counts.
    const std::string expected = "{\"list\":[{\"url\":" + Json(Url("/v2/event_custom")).dump() + ",\"json\":" +
                                 Json(received["/v2/event_custom"]).dump() + "},{\"url\":" +
                                 Json(Url("/v2/promo")).dump() + ",\"json\":" + Json(received["/v2/promo"]).dump() +
                                 "}]}";
    EXPECT_EQ(engine::PlayerPrefs::GetString(KXStatLog::QVKeyName), expected);
}

TEST_F(KXStatStoreTest, TwelveStoredDrainFiveFiveAndTwoInThreeFramesAndEachIsAcceptedOnce) {
    KXStatHelper* tracker = StartTracker();
    const std::vector<std::string> bodies = StoreFailures(tracker, 12);
    status = 200;
    SetReachable(true);
    server->ClearRequests();
    // At most five records leave the store per frame: 12 - 5 = 7, 7 - 5 = 2, and the last frame
    // takes the remaining two.
    for (std::size_t left : {7u, 2u, 0u}) {
        engine::PlayerPrefs::DeleteKey(KXStatLog::QVKeyName); // so the frame's save shows
        Frame();
        EXPECT_EQ(Stored(), left);
        EXPECT_TRUE(engine::PlayerPrefs::HasKey(KXStatLog::QVKeyName)) << "saved after the frame's resends";
        // Until their posts succeed, the entities on their way stay in the persisted store, in their order.
        const auto persisted = Persisted().list;
        ASSERT_GE(persisted.size(), left + KXStatLog::InFlightCount());
        // Waiting records are compared from the end of the saved list, after those on their way.
        // With 12 saved and 7 left, saved index 5 must match list index 0.
        for (std::size_t i = 0; i < left; ++i)
            EXPECT_EQ(persisted[persisted.size() - left + i].json, KXStatLog::jsonList()->list[i].json);
    }
    // The last success still has to be taken out of the saved list, so an empty in-flight count
    // alone is not enough.
    ASSERT_TRUE(StepUntil([] { return KXStatLog::InFlightCount() == 0 && !KXStatLog::NeedToSave(); }));
    EXPECT_TRUE(Persisted().list.empty());
    ASSERT_TRUE(WaitForPosts(12)); // the server logs a request after it answered
    std::multiset<std::string> accepted;
    for (const auto& r : Posts()) {
        ExpectSigned(r);
        accepted.insert(r.body);
    }
    // A multiset ignores arrival order but keeps repeats, so a body accepted twice would make the
    // two sides differ.
    EXPECT_EQ(accepted, std::multiset<std::string>(bodies.begin(), bodies.end()));
}

TEST_F(KXStatStoreTest, TheTwoThousandAndFirstEntryDropsTheOldest) {
    StartTracker();
    SetReachable(false);
    // One more than the limit: entries #1 to #2001 go in, #1 is dropped, and the 2000 left start
    // at #2.
    for (int i = 1; i <= KXStatLog::SaveMaxNum + 1; ++i) {
        KXStatFailedMsgEntity e;
        e.url = "u";
        e.json = "#" + std::to_string(i);
        KXStatLog::AddNewLog(e);
    }
    const auto& list = KXStatLog::jsonList()->list;
    ASSERT_EQ(list.size(), 2000u);
    EXPECT_EQ(list.front().json, "#2");
    EXPECT_EQ(list.back().json, "#2001");
}

TEST_F(KXStatStoreTest, WithoutResendsAChangeIsSavedOnceASecondHasPassed) {
    StartTracker();
    KXStatFailedMsgEntity e;
    e.url = "u";
    // Offline, and online while resends are held (the variant before its start), alike.
    for (bool reachable : {false, true}) {
        SCOPED_TRACE(reachable ? "held" : "offline");
        SetReachable(reachable);
        // Exactly one of the two conditions for a resend is missing in each pass: offline with
        // resends started, then online with resends held.
        KXStatLog::IsStartResend() = !reachable;
        const std::size_t before = Persisted().list.size();
        e.json = reachable ? "b" : "a";
        KXStatLog::AddNewLog(e);
        // 55 steps make about 0.92 s, still inside the second; the 10 after them bring it to about
        // 1.08 s.
        for (int i = 0; i < 55; ++i) rt->Step(1.0f / 60);
        EXPECT_EQ(Persisted().list.size(), before) << "not yet";
        for (int i = 0; i < 10; ++i) rt->Step(1.0f / 60);
        EXPECT_EQ(Persisted().list.size(), before + 1);
        EXPECT_FALSE(KXStatLog::NeedToSave());
    }
}

// The saved text has no record kind, so a reloaded entry comes back as None while its address,
// body and place are kept.
TEST_F(KXStatStoreTest, ARestartReloadsTheListWithoutRecordKinds) {
    const std::vector<std::string> bodies = StoreFailures(StartTracker(), 3);
    NewRuntime();
    StartTracker();
    ASSERT_EQ(Stored(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& e = KXStatLog::jsonList()->list[i];
        EXPECT_EQ(e.json, bodies[i]);
        EXPECT_EQ(e.url, Url("/v2/event_custom"));
        EXPECT_EQ(e.data_type, KXStatDataType::None);
    }
}

TEST_F(KXStatStoreTest, AnEmptyOrBrokenStoredListGivesAnEmptyStore) {
    for (const char* stored : {"", "{\"list\":", "[1,2]"}) {
        engine::PlayerPrefs::SetString(KXStatLog::QVKeyName, stored);
        NewRuntime();
        StartTracker();
        EXPECT_EQ(Stored(), 0u) << stored;
    }
}

TEST_F(KXStatStoreTest, APostThatHangsPastTheTimeOutIsStored) {
    timeoutSeconds = 1;
    NewRuntime();
    KXStatHelper* tracker = StartTracker();
    SetReachable(false);
    testserver::TestFault hang;
    hang.delay = 4s;
    server->SetFault("/v2", hang);
    tracker->Track("slow");
    ASSERT_TRUE(StepUntil([] { return Stored() == 1; }));
    EXPECT_EQ(KXStatLog::jsonList()->list[0].url, Url("/v2/event_custom"));
    server->ClearFaults();
}

TEST_F(KXStatStoreTest, AKillWhileResendsAreOnTheirWayLosesNone) {
    const std::vector<std::string> bodies = StoreFailures(StartTracker(), 7);
    // The server takes its time: the resends are still on their way when the process dies.
    testserver::TestFault slow;
    slow.delay = 3s;
    server->SetFault("/v2", slow);
    status = 200;
    SetReachable(true);
    Frame();
    Frame();
    ASSERT_EQ(Stored(), 0u);
    ASSERT_EQ(KXStatLog::InFlightCount(), 7u);
    Kill();
    server->ClearFaults();
    // Offline before the start, so the reloaded records stay in the list to be compared instead of
    // being sent again.
    SetReachable(false);
    StartTracker();
    std::vector<std::string> reloaded;
    for (const auto& e : KXStatLog::jsonList()->list) reloaded.push_back(e.json);
    // Order is compared as well: a kill must bring records in flight back at their old places.
    EXPECT_EQ(reloaded, bodies);
}

TEST_F(KXStatStoreTest, AFailingServerSeesFewResendsAndOnceRecoveredAcceptsEveryRecordOnce) {
    KXStatHelper* tracker = StartTracker();
    const std::vector<std::string> bodies = StoreFailures(tracker, 10);
    server->ClearRequests();
    SetReachable(true);
    // A simulated minute against a server that answers 500.
    for (int i = 0; i < 600; ++i) Frame(0.1f);
    const std::size_t failedPosts = server->RequestCount();
    EXPECT_GT(failedPosts, 5u);
    // 600 frames of five would give the 3000; the hold between failing resends keeps the count far
    // lower.
    EXPECT_LT(failedPosts, 120u) << "five per frame would be 3000";
    EXPECT_EQ(Stored() + KXStatLog::InFlightCount(), 10u);
    EXPECT_EQ(Persisted().list.size(), 10u) << "nothing lost while the server fails";

    status = 200;
    ASSERT_TRUE(StepUntil([] { return Stored() == 0 && KXStatLog::InFlightCount() == 0; }, test_support::HANG_LIMIT, 0.1f));
    ASSERT_TRUE(StepUntil([] { return !KXStatLog::NeedToSave(); }, test_support::HANG_LIMIT, 0.1f));
    EXPECT_TRUE(Persisted().list.empty());
    const std::vector<std::string> accepted = Accepted();
    EXPECT_EQ(std::multiset<std::string>(accepted.begin(), accepted.end()),
              std::multiset<std::string>(bodies.begin(), bodies.end()));
    // After a success the hold starts again from one second.
    status = 500;
    StoreFailures(tracker, 1, "again_");
    SetReachable(true);
    server->ClearRequests();
    ASSERT_TRUE(WaitForPosts(1));
    ASSERT_TRUE(StepUntil([] { return KXStatLog::InFlightCount() == 0; }));
    // The hold is read just after the new resend has failed; one that had gone on growing from the
    // minute of failures would be over a second.
    EXPECT_LE(KXStatLog::HoldRemaining(), 1.0);
    EXPECT_GT(KXStatLog::HoldRemaining(), 0.0);
}

TEST_F(KXStatStoreTest, NothingIsResentWhileOfflineAndTheStoreIsSavedOnPause) {
    KXStatHelper* tracker = StartTracker();
    StoreFailures(tracker, 2);
    server->ClearRequests();
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(server->RequestCount(), 0u);
    tracker->Track("one more");
    ASSERT_TRUE(StepUntil([] { return Stored() == 3; }));
    // Pausing saves at once: no frame is stepped between it and the check, so the one-second wait
    // does not apply.
    rt->SetPaused(true);
    EXPECT_EQ(Persisted().list.size(), 3u);
}

} // namespace

namespace {

using namespace tracker_test;

class KXStatPostLogTest : public tracker_test::TrackerRun {};

TEST_F(KXStatPostLogTest, SendErrorsAreLoggedInDebugBuildsOnlyAndSuccessesAlways) {
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug build" : "release build");
        debugBuild = debug;
        NewRuntime();
        TAVROSTAT::KXStatHelper* tracker = StartTracker();
        SetReachable(false);
        test_support::LogCapture lines;
        status = 500;
        server->ClearRequests();
        tracker->Track("refused");
        ASSERT_TRUE(StepUntil([] { return Stored() == 1; }));
        ASSERT_TRUE(WaitForPosts(1)); // the server logs a request after it answered
        const std::string body = Posts().at(0).body;
        const std::string prefix = "<color=#DC143C>KXStat-SEND-ERROR: ";
        const std::string tail = " post url:" + Url("/v2/event_custom") + "--" + body + " </color>\n";
        // The middle of the line, the error text, is left open; only start and end are compared.
        // The size check comes before the subtraction, which is unsigned and would wrap on a line
        // shorter than the tail.
        bool logged = false;
        for (const std::string& line : lines.Texts({engine::LogType::Error}))
            logged = logged || (line.rfind(prefix, 0) == 0 && line.size() > tail.size() &&
                                line.compare(line.size() - tail.size(), tail.size(), tail) == 0);
        EXPECT_EQ(logged, debug);
        status = 200;
        tracker->Track("accepted");
        ASSERT_TRUE(StepUntil([&] { return lines.HasLine(engine::LogType::Log, "QV request successed"); }));
    }
}

} // namespace
