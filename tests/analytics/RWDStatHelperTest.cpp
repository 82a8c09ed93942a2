// The holding variant: every post held in the store until DoInit, then sent with the configuration version
// "1030", stored entities of an earlier run included.
#include "analytics/kxstat/KXStatTest.h"
#include "analytics/kxstat/RWDStatHelper.h"
#include "engine/scene/SceneObject.h"
#include "tests/analytics/TrackerRun.h"

namespace {

using namespace tracker_test;
using TAVROSTAT::KXStatDataType;
using TAVROSTAT::KXStatFailedMsgEntity;
using TAVROSTAT::KXStatHelper;
using TAVROSTAT::KXStatLog;
using TAVROSTAT::RWDStatHelper;

// Runs the holding variant of tracker one against the local server. What is tracked before DoInit
// piles up in the store of KXStatLog, and DoInit, called directly, after a delay or by the debug
// component, lets it go out. The cases watch both ends: Stored() for what still waits, and the
// server's recorded requests for what was sent and how it was signed.
class RWDStatHelperTest : public TrackerRun {
protected:
    // Creates the variant, then gives it KEY, the key ExpectSigned checks with by default. The
    // result comes from the lookup by type rather than from t, so that lookup is tested too. A
    // function that returns a value cannot use ASSERT macros, hence the null check in the caller.
    RWDStatHelper* StartVariant() {
        KXStatHelper* t = KXStatHelper::CreateInstance<RWDStatHelper>();
        EXPECT_EQ(t->gameObject()->name, "KXStatHelper:RWDStatHelper");
        t->InitQV("com.tavro.app", KEY);
        return KXStatHelper::GetSubInstance<RWDStatHelper>();
    }
};

TEST_F(RWDStatHelperTest, PostsAreHeldUntilDoInitThenSentWithTheFixedConfVersion) {
    // Must come before NewRuntime, which copies the flag into the options; the runtime made in
    // SetUp was already built with false.
    debugBuild = true;
    NewRuntime();
    RWDStatHelper* variant = StartVariant();
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(KXStatHelper::Instance(), variant);
    variant->Track("held", {"a"});
    variant->TrackPreEvent("sessionIn");
    variant->TrackADS(TAVROSTAT::ADSActionType::click, TAVROSTAT::ADSShowType::video, "", "1", "1", "");
    ASSERT_EQ(Stored(), 3u) << "held posts go straight into the store";
    // The store keeps the order of the calls, so the ad, tracked last, is at index 2.
    EXPECT_EQ(KXStatLog::jsonList()->list[2].data_type, KXStatDataType::ADSData);
    EXPECT_TRUE(log.HasLine(engine::LogType::Log, "KXStat 获取configversion失败>缓存事件:" + KXStatLog::jsonList()->list[0].json));
    // 90 frames of 1/60 s are 1.5 s of stepped time.
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(server->RequestCount(), 0u) << "nothing is sent before DoInit";
    EXPECT_EQ(Stored(), 3u);

    variant->DoInit();
    ASSERT_TRUE(WaitForPosts(3));
    // A recorded request does not mean the tracker has handled its answer; an entry leaves the
    // store only once later frames have done so.
    ASSERT_TRUE(StepUntil([] { return KXStatLog::InFlightCount() == 0 && Stored() == 0; }));
    std::map<std::string, Json> byPath;
    for (const auto& r : Posts()) {
        ExpectSigned(r);
        // A second post to the same path gets its own key, such as "/v2/promo#2", instead of
        // overwriting the first, so the count below still sees it.
        byPath[r.path + (byPath.count(r.path) ? "#2" : "")] = Json::parse(r.body);
    }
    ASSERT_EQ(byPath.size(), 3u);
    for (const auto& [path, body] : byPath) EXPECT_EQ(body["confVersion"], "1030") << path;
    EXPECT_EQ(byPath.at("/v2/event_custom")["customEvent"], "held");
    EXPECT_EQ(byPath.at("/v2/promo")["adShowType"], "video");
    EXPECT_FALSE(byPath.at("/v2/promo").contains("sessionFlag")) << "kept an ad record";
}

TEST_F(RWDStatHelperTest, EntitiesOfAnEarlierRunTakeTheirKindFromTheirAddress) {
    // Stored before a restart: no kind, a configuration version of the base tracker.
    TAVROSTAT::KXStatFailedMsg stored;
    KXStatFailedMsgEntity ad, event;
    ad.url = Url("/v2/promo");
    ad.json = R"({"udid":"","appId":"a","promotedAppId":"","deviceType":"Android","channel":"c","version":"1.4.4",)"
              R"("confVersion":"1440","actionType":"show","adSource":"","adShowType":"banner","pictureId":"",)"
              R"("videoId":"","adLocation":"","localTime":"t","localTimeZone":"z"})";
    event.url = Url("/v2/event_custom");
    event.json = R"({"appId":"a","confVersion":"1440","actionType":"custom","customEvent":"old","sessionFlag":4})";
    stored.list = {ad, event};
    // The list is written before the variant starts, so both entities are already in the store
    // when it is first counted, and DoInit sends them like posts held in this run.
    engine::PlayerPrefs::SetString(KXStatLog::QVKeyName, engine::serial::ToText(stored));

    RWDStatHelper* variant = StartVariant();
    ASSERT_EQ(Stored(), 2u);
    variant->DoInit();
    ASSERT_TRUE(WaitForPosts(2));
    for (const auto& r : Posts()) {
        Json body = Json::parse(r.body);
        // The stored "1440" is replaced on sending. As the entities carry no kind, the path
        // decides the record: "/v2/promo" stays an ad without sessionFlag, the other is filled up
        // with event fields its stored text lacked, such as purchaseCost.
        EXPECT_EQ(body["confVersion"], "1030");
        if (r.path == "/v2/promo") {
            EXPECT_EQ(body["adShowType"], "banner");
            EXPECT_FALSE(body.contains("sessionFlag")) << r.body;
        } else {
            EXPECT_EQ(r.path, "/v2/event_custom");
            EXPECT_EQ(body["customEvent"], "old");
            EXPECT_EQ(body["sessionFlag"], 4);
            EXPECT_TRUE(body.contains("purchaseCost")) << "written again as a whole event record";
        }
    }
}

TEST_F(RWDStatHelperTest, DelayInitStartsTheFlowThreeSecondsLater) {
    RWDStatHelper* variant = StartVariant();
    variant->Track("later");
    variant->DelayInit();
    // 170 frames are about 2.83 s, just short of the delay; the 20 after them bring it to about
    // 3.17 s, just past it.
    for (int i = 0; i < 170; ++i) Frame();
    EXPECT_FALSE(variant->isInit);
    EXPECT_EQ(server->RequestCount(), 0u);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(variant->isInit);
    ASSERT_TRUE(WaitForPosts(1));
}

TEST_F(RWDStatHelperTest, TheDebugComponentSendsItsSamplesAfterFourSeconds) {
    engine::SceneObject::Create("test scene")->AddComponent<TAVROSTAT::KXStatTest>();
    Frame();
    ASSERT_NE(KXStatHelper::GetSubInstance<RWDStatHelper>(), nullptr);
    EXPECT_EQ(Stored(), 7u);
    // With the frame above this makes 201 frames, about 3.35 s, still inside the four seconds.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(server->RequestCount(), 0u);
    ASSERT_TRUE(StepUntil([] { return Stored() == 0 && KXStatLog::InFlightCount() == 0; }));
    ASSERT_TRUE(WaitForPosts(7)); // the server logs a request after it answered
    EXPECT_EQ(server->RequestCount(), 7u);
    // The component signs with its own sample app id, so the default KEY would not match here.
    for (const auto& r : Posts()) ExpectSigned(r, TAVROSTAT::KXStatTest::SAMPLE_APP_ID);
}

} // namespace
