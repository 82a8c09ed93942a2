// Tracker one's records as the tracking server receives them: address, field order, values, compact JSON,
// and the "sign" header over the raw body bytes.
#include "tests/analytics/TrackerRun.h"

namespace {

using namespace tracker_test;
using TAVROSTAT::ADSActionType;
using TAVROSTAT::ADSShowType;
using TAVROSTAT::KXStatHelper;

// The expected field order of custom, predefined and purchase records, which share one layout. The
// order is compared too, so adding or moving a field in the record means changing this list. There
// are eight parameter slots, v1 to v8.
const std::vector<std::string> EVENT_KEYS = {
    "udid",         "appId",       "deviceType", "channel", "version", "confVersion", "actionType",
    "actionSource", "deviceModel", "osVersion",  "sessionFlag", "currency", "purchaseCost", "purchaseItem",
    "customEvent",  "level",       "v1",         "v2",      "v3",      "v4",          "v5",
    "v6",           "v7",          "v8",         "localTime", "localTimeZone"};
// Ad records have their own layout, with no parameter slots and no session or purchase fields.
const std::vector<std::string> AD_KEYS = {"udid",       "appId",     "promotedAppId", "deviceType", "channel",
                                          "version",    "confVersion", "actionType",  "adSource",   "adShowType",
                                          "pictureId",  "videoId",   "adLocation",    "localTime",  "localTimeZone"};

// Keys come out in the iteration order of Json, so comparing them with the lists above also checks
// field order. This relies on Json keeping the order of the parsed text; a type that sorts its
// keys would fail the comparison.
std::vector<std::string> KeysOf(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

class KXStatRecordsTest : public TrackerRun {
protected:
    // The one post a track call sends, parsed; its address and signature checked.
    Json PostOf(const std::function<void(KXStatHelper&)>& track, const std::string& path) {
        // Posts from the start or from an earlier case are dropped first, so that the count of one
        // below covers this track call alone.
        server->ClearRequests();
        // The clock moves with every frame the earlier cases waited through, however long their posts took.
        engine::WallClock::Of().Set(Noon());
        track(*tracker);
        EXPECT_TRUE(WaitForPosts(1));
        auto posts = Posts();
        EXPECT_EQ(posts.size(), 1u);
        // The count is checked with EXPECT, which carries on after a failure, and ASSERT cannot be
        // used in a function that returns a value. This guard keeps posts[0] from being read when
        // nothing arrived.
        if (posts.empty()) return Json();
        EXPECT_EQ(posts[0].method, "POST");
        EXPECT_EQ(posts[0].path, path);
        ExpectSigned(posts[0]);
        Json body = Json::parse(posts[0].body);
        // Writing the parsed body out again must give the same bytes, so a stray space or a
        // different number format in the post would show up here.
        EXPECT_EQ(posts[0].body, body.dump()) << "compact JSON, no spaces between tokens";
        return body;
    }
    // Null until a test sets it; PostOf dereferences it, so the assignment must come first.
    KXStatHelper* tracker = nullptr;
};

// Runs each kind of record through PostOf and compares its address, its full key order and a
// chosen set of values.
TEST_F(KXStatRecordsTest, EachTrackCallPostsItsRecordToItsAddress) {
    tracker = StartTracker();
    struct Case {
        const char* name;
        std::function<void(KXStatHelper&)> track;
        const char* path;
        std::vector<std::string> keys;
        Json expected; // fields that must hold these values
    };
    // In the second case 42 and 2.5 become text, the null becomes an empty string that still takes
    // slot v3, and "ninth" has no slot. The exact key list proves that no v9 is added.
    const Case cases[] = {
        {"custom event with two texts", [](KXStatHelper& t) { t.Track("event_name3", {"v1", "v2"}); },
         "/v2/event_custom", EVENT_KEYS,
         {{"appId", "com.tavro.app"}, {"deviceType", "Android"}, {"version", "1.4.4"}, {"confVersion", "1440"},
          {"actionType", "custom"}, {"actionSource", ""}, {"customEvent", "event_name3"}, {"sessionFlag", 1},
          {"level", 1}, {"currency", ""}, {"purchaseCost", 0.0}, {"v1", "v1"}, {"v2", "v2"}, {"v3", ""},
          {"v4", ""}, {"v5", ""}, {"v6", ""}, {"v7", ""}, {"v8", ""}}},
        {"numbers, a null and more than eight parameters",
         [](KXStatHelper& t) { t.Track("n", {42, 2.5, nullptr, "d", "e", "f", "g", "h", "ninth"}); }, "/v2/event_custom",
         EVENT_KEYS, {{"v1", "42"}, {"v2", "2.5"}, {"v3", ""}, {"v4", "d"}, {"v8", "h"}}},
        {"predefined event", [](KXStatHelper& t) { t.TrackPreEvent("sessionIn"); }, "/v2/event_pre", EVENT_KEYS,
         {{"actionType", "sessionIn"}, {"customEvent", ""}, {"v1", ""}, {"v8", ""}}},
        {"purchase", [](KXStatHelper& t) { t.TrackPaurchase("10$", 100, "item.gold"); }, "/v2/event_pre", EVENT_KEYS,
         {{"actionType", "purchase"}, {"customEvent", ""}, {"currency", "10$"}, {"purchaseCost", 100.0},
          {"purchaseItem", "item.gold"}}},
        {"paid page", [](KXStatHelper& t) { t.TrackEnter_Product_Details_Page(); }, "/v2/event_pre", EVENT_KEYS,
         {{"actionType", "enter_product_details_page"}, {"actionSource", "tp_pay"}, {"customEvent", ""}}},
        {"ad record",
         [](KXStatHelper& t) { t.TrackADS(ADSActionType::palySkip, ADSShowType::Float, "inner", "p1", "v9", "home"); },
         "/v2/promo", AD_KEYS,
         {{"appId", "com.tavro.app"}, {"promotedAppId", ""}, {"deviceType", "Android"}, {"confVersion", "1440"},
          {"actionType", "palySkip"}, {"adSource", "inner"}, {"adShowType", "float"}, {"pictureId", "p1"},
          {"videoId", "v9"}, {"adLocation", "home"}}},
        {"ad record with a named show type",
         [](KXStatHelper& t) { t.TrackADS(ADSActionType::click, ADSShowType::moregame_promotion, "", "", "", ""); },
         "/v2/promo", AD_KEYS, {{"actionType", "click"}, {"adShowType", "moregame_promotion"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json body = PostOf(c.track, c.path);
        // The keys are compared before the values, because the [] lookup below adds a null entry
        // for a key that is absent and would change the list.
        EXPECT_EQ(KeysOf(body), c.keys);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) EXPECT_EQ(body[it.key()], it.value()) << it.key();
        // PostOf sets the clock to noon UTC, and local time is eight hours ahead, hence 20:00.
        EXPECT_EQ(body["localTime"], "2026-03-01 20:00:00");
        // The zone text is padded with 22 spaces after its 9 characters, 31 in all, and the
        // padding is part of the record.
        EXPECT_EQ(body["localTimeZone"], "GMT+08:00" + std::string(22, ' '));
        // Ad records have no sessionFlag and skip this block. The type checks are needed because a
        // JSON integer 1 and a float 1.0 compare as equal, so the value checks above would accept
        // either.
        if (body.contains("sessionFlag")) {
            EXPECT_TRUE(body["sessionFlag"].is_number_integer());
            EXPECT_TRUE(body["level"].is_number_integer());
            EXPECT_TRUE(body["purchaseCost"].is_number());
        }
    }
}

// Removing the dots from "1.4.4" gives "144", and a zero on the right makes it "1440"; "3" becomes
// "3000". Five digits, as in "12.34.5", are kept whole rather than cut to four.
TEST_F(KXStatRecordsTest, TheConfigurationVersionIsTheAppVersionWithoutDotsFilledToFourDigits) {
    struct Case {
        const char* version;
        const char* conf;
    };
    for (const Case& c : {Case{"1.4.4", "1440"}, Case{"2.0", "2000"}, Case{"1.10.2", "1102"}, Case{"3", "3000"},
                          Case{"12.34.5", "12345"}}) {
        // The version is changed before the tracker is started again, and both version fields of
        // the next record must follow it.
        rt->app().version = c.version;
        tracker = StartTracker();
        Json body = PostOf([](KXStatHelper& t) { t.Track("v"); }, "/v2/event_custom");
        EXPECT_EQ(body["confVersion"], c.conf) << c.version;
        EXPECT_EQ(body["version"], c.version);
    }
}

// Uses non-ASCII text in the key, the event name and a parameter, so a signature made over any
// other encoding of them would not match.
TEST_F(KXStatRecordsTest, TheKeyIsHashedAsUtf8AndAPostWithoutKeyHasNoSignature) {
    tracker = StartTracker();
    // The key is replaced after the start, so the check also shows that signing uses the current
    // mAppKey.
    tracker->mAppKey = "clé";
    server->ClearRequests();
    tracker->Track("événement", {"数据"});
    ASSERT_TRUE(WaitForPosts(1));
    auto post = Posts().at(0);
    ExpectSigned(post, "clé");
    EXPECT_NE(post.body.find("événement"), std::string::npos) << "UTF-8 as is, not escaped";

    // With an empty key the record is still posted, and only the header is left out.
    tracker->mAppKey.clear();
    server->ClearRequests();
    tracker->Track("unsigned");
    ASSERT_TRUE(WaitForPosts(1));
    EXPECT_FALSE(Posts().at(0).HasHeader("sign"));
}

TEST_F(KXStatRecordsTest, RecordsBeforeTheStartGoToTheDebugBaseAndSetUrlSwitchesBases) {
    // Takes the instance directly instead of calling StartTracker, since the point is to track
    // before InitQV has run. The key is therefore set by hand.
    tracker = KXStatHelper::Instance();
    tracker->mAppKey = KEY;
    server->ClearRequests();
    tracker->Track("early");
    ASSERT_TRUE(WaitForPosts(1));
    EXPECT_EQ(Posts().at(0).path, "/log_entry/event_custom");

    // InitQV moves the base from "/log_entry" to "/v2". After that SetUrl(true) selects the debug
    // base and SetUrl(false) the release one.
    tracker->InitQV();
    EXPECT_EQ(tracker->URL, Url("/v2"));
    tracker->SetUrl(true);
    EXPECT_EQ(tracker->URL, Url("/log_entry"));
    tracker->SetUrl(false);
    EXPECT_EQ(tracker->URL, Url("/v2"));
}

TEST_F(KXStatRecordsTest, DebugBuildsLogEachTrackedRecordAndReleaseBuildsDoNot) {
    for (bool debug : {true, false}) {
        // The flag is set before the runtime and the tracker are made anew, so both run under the
        // build kind being tested.
        debugBuild = debug;
        NewRuntime();
        tracker = StartTracker();
        // The capture must exist before the track call and stay alive until its lines are read.
        test_support::LogCapture lines;
        Json body = PostOf([](KXStatHelper& t) { t.Track("seen", {"a"}); }, "/v2/event_custom");
        // PostOf has already checked that body.dump() equals the posted bytes, so the log line
        // must hold the record exactly as sent, after a coloured heading.
        const std::string expected = "<color=#00FF00>KXStat-TRACK-EVENT:</color> <color=#F020F0>custom:seen</color>\n" +
                                     body.dump();
        bool found = false;
        for (const std::string& line : lines.Texts()) found = found || line == expected;
        // One comparison covers both builds: the line must be present in the debug run and absent
        // in the other.
        EXPECT_EQ(found, debug);
    }
}

} // namespace
