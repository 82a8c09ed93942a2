// The attribution and social SDK wrappers against the engine's recording stand-ins: what reaches each SDK,
// the store-channel rule, one initialisation per run, and the developer key kept out of the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/AnalyticsSettings.h"
#include "analytics/sdk/AttributionEventHelper.h"
#include "analytics/sdk/FacebookEventHelper.h"
#include "analytics/sdk/InitSDK.h"
#include "core/bridge/ZNUtils.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Resources.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/serial/FieldSerializer.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/SocialSdk.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::sdk::AttributionNames;
using engine::sdk::AttributionParameters;
using engine::sdk::RecordingAttributionSdk;
using engine::sdk::RecordingSocialSdk;
using engine::sdk::SocialNames;
using engine::sdk::SocialParameters;

// NewRun puts this key into the settings asset, and the first test searches for it as a substring
// of each log line. It must therefore stay a text that no ordinary log line would contain.
const std::string DEV_KEY = "k3yFromTheSettings0042";
constexpr int CHANNEL_NAME = 126;

// Persistence is read from the scene that owns the object: one kept across scene loads is moved
// into the scene of this name.
bool Persists(engine::SceneObject* o) { return o->scene().name() == "DontDestroyOnLoad"; }

class SdkWrappersTest : public ::testing::Test {
protected:
    void SetUp() override { NewRun("GOOGLE_PLAY"); }
    // The runtime goes first, so that its scene objects are gone before the registered assets are
    // cleared.
    void TearDown() override {
        rt.reset();
        engine::Resources::Reset();
    }

    // Stands for a fresh start of the app on the given store channel. The recorders are new, so
    // call counts begin at zero, while the log capture is kept and goes on growing.
    void NewRun(const std::string& channel) {
        // Without this reset the assignment below would build the new runtime while the old one
        // was still alive.
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        engine::Resources::Register(AnalyticsSettings::ASSET_NAME,
                                    std::make_shared<engine::DataAsset>(
                                        AnalyticsSettings::ASSET_NAME,
                                        engine::Json{{"attributionDevKey", DEV_KEY}, {"packageId", "com.tavro.app"}}));
        host = std::make_shared<engine::ScriptableJavaHost>();
        host->Answer(ZNUtils::JAVA_CLASS, "android_callaction_retstring", CHANNEL_NAME, channel);
        engine::JavaHost::Install(host);
        // The fixture keeps its own reference to each recorder it installs, so a test can read the
        // recorded calls afterwards.
        attribution = std::make_shared<RecordingAttributionSdk>();
        engine::sdk::AttributionSdk::Install(attribution);
        social = std::make_shared<RecordingSocialSdk>();
        engine::sdk::SocialSdk::Install(social);
    }

    // Starts a component on a new object, as the first frame of a scene would.
    template <class C>
    engine::SceneObject* Place(const char* name) {
        // The object lives in the current runtime and the caller doesn't own it. NewRun ends that
        // runtime, so a pointer obtained before it must not be used after it.
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->AddComponent<C>();
        rt->Step(1.0f / 60);
        return o;
    }

    std::unique_ptr<engine::Runtime> rt;
    std::shared_ptr<engine::ScriptableJavaHost> host;
    std::shared_ptr<RecordingAttributionSdk> attribution;
    std::shared_ptr<RecordingSocialSdk> social;
    // One capture serves the whole test, across however many calls of NewRun it makes.
    test_support::LogCapture log;
};

TEST_F(SdkWrappersTest, AttributionStartsOnlyOnTheStoreChannelAndTheObjectPersistsEitherWay) {
    engine::SceneObject* o = Place<InitSDK>("InitSDK");
    // A fatal check, because the lines below index the calls. Their order counts too: key and app
    // id have to be set before Start.
    ASSERT_EQ(attribution->calls.size(), 3u);
    EXPECT_EQ(attribution->calls[0].what, "SetDeveloperKey");
    EXPECT_EQ(attribution->calls[0].args, std::vector<std::string>{DEV_KEY});
    EXPECT_EQ(attribution->calls[1].what, "SetAppId");
    EXPECT_EQ(attribution->calls[1].args, std::vector<std::string>{"com.tavro.app"});
    EXPECT_EQ(attribution->calls[2].what, "Start");
    EXPECT_EQ(attribution->calls[2].args, (std::vector<std::string>{DEV_KEY, AttributionNames::CALLBACK_OBJECT_NAME}));
    EXPECT_TRUE(Persists(o));

    NewRun("HUAWEI");
    // The pointer is taken anew, since the first object went with the runtime that NewRun
    // replaced.
    o = Place<InitSDK>("InitSDK");
    EXPECT_TRUE(attribution->calls.empty()) << "another channel starts nothing";
    EXPECT_TRUE(Persists(o));
    // The capture covers both runs, so this includes the store run, in which the key really was
    // handed to the SDK.
    for (const std::string& line : log.Texts()) EXPECT_EQ(line.find(DEV_KEY), std::string::npos) << line;
}

TEST_F(SdkWrappersTest, AttributionEventsReachTheSdkWithTheirMaps) {
    // No InitSDK is placed here: the static helpers pass events on even though Start was never
    // called.
    AttributionEventHelper::TrackEvent("opened");
    AttributionEventHelper::TrackEvent("bought", {{"sku", "gem"}});
    AttributionEventHelper::TrackLevelAchievedEvent(7);
    AttributionEventHelper::TrackTutorialCompleteEvent("t1", "intro");
    AttributionEventHelper::StopTracking();
    ASSERT_EQ(attribution->calls.size(), 5u);
    // What each call should have sent, in call order. Values are texts throughout: level 7 arrives
    // as "7" and the tutorial's success as "1".
    const struct {
        const char* name;
        AttributionParameters parameters;
    } sent[] = {
        {"opened", {}},
        {"bought", {{"sku", "gem"}}},
        {AttributionNames::LEVEL_ACHIEVED, {{AttributionNames::LEVEL, "7"}}},
        {AttributionNames::TUTORIAL_COMPLETION,
         {{AttributionNames::SUCCESS, "1"}, {AttributionNames::CONTENT_ID, "t1"}, {AttributionNames::CONTENT_TYPE, "intro"}}},
    };
    // Four of the five calls are events. The last one, StopTracking, has a different shape and is
    // checked after the loop.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(sent[i].name);
        EXPECT_EQ(attribution->calls[i].what, "SendEvent");
        EXPECT_EQ(attribution->calls[i].args, std::vector<std::string>{sent[i].name});
        EXPECT_EQ(attribution->calls[i].parameters, sent[i].parameters);
    }
    EXPECT_EQ(attribution->calls[4].what, "StopTracking");
    EXPECT_EQ(attribution->calls[4].args, std::vector<std::string>{"true"});
}

TEST_F(SdkWrappersTest, TheSocialSdkIsInitialisedOncePerRunAndLaterHelpersDoNothing) {
    for (bool success : {true, false}) {
        SCOPED_TRACE(success ? "initialised" : "failed");
        // Each outcome needs its own run. The second pass expects Init to be called again, so the
        // mark that it was called must not outlast the runtime.
        NewRun("GOOGLE_PLAY");
        engine::SceneObject* first = Place<FacebookEventHelper>("FacebookEventHelper");
        ASSERT_EQ(social->calls.size(), 1u);
        EXPECT_EQ(social->calls[0].what, "Init");
        // The mark is set by the request itself, before the SDK has answered through CompleteInit.
        EXPECT_TRUE(FacebookEventHelper::facebookInitCalled());
        EXPECT_TRUE(Persists(first));
        // Counted before the answer, so that exactly one new line can be demanded and back() is
        // sure to be that line.
        const std::size_t linesBefore = log.Texts().size();
        social->CompleteInit(success);
        ASSERT_EQ(log.Texts().size(), linesBefore + 1);
        EXPECT_EQ(log.Texts().back(), success ? "FacebookEventHelper: the social SDK is initialised"
                                              : "FacebookEventHelper: the social SDK failed to initialise");
        // Success adds ActivateApp to the recorded Init, making 2 calls; after a failure Init
        // stays the only one.
        EXPECT_EQ(social->calls.size(), success ? 2u : 1u);
        if (success) {
            EXPECT_EQ(social->calls[1].what, "ActivateApp");
        }

        // The count must hold after a failure as well: a later helper doesn't retry. It also stays
        // in its own scene, so only the first helper's object persists.
        engine::SceneObject* second = Place<FacebookEventHelper>("FacebookEventHelper2");
        EXPECT_EQ(social->calls.size(), success ? 2u : 1u) << "a second helper asks for nothing";
        EXPECT_FALSE(Persists(second));
    }
}

TEST_F(SdkWrappersTest, SocialEventsAreLoggedOnlyOnceTheSdkIsInitialised) {
    // Events sent too early are dropped, not queued. The five calls counted further down are
    // exactly the five made after initialisation, so neither of these two is replayed.
    FacebookEventHelper::TrackEvent("early");
    FacebookEventHelper::TrackAppActivateEvent();
    EXPECT_TRUE(social->calls.empty());
    EXPECT_TRUE(log.Has(engine::LogType::Log, "not initialised"));

    // Set directly on the recorder instead of through Init, so no Init is recorded and the first
    // event is call 0.
    social->initialized = true;
    FacebookEventHelper::TrackAppActivateEvent();
    FacebookEventHelper::TrackEvent("shared", {{"where", std::string("menu")}});
    FacebookEventHelper::TrackLevelAchievedEvent(3);
    FacebookEventHelper::TrackTutorialCompleteEvent("t1", "intro");
    FacebookEventHelper::TrackPurchaseEvent(1.99f, "USD", "gem", "Gem pack");
    ASSERT_EQ(social->calls.size(), 5u);
    EXPECT_EQ(social->calls[0].what, "ActivateApp");
    EXPECT_EQ(social->calls[1].name, "shared");
    EXPECT_FALSE(social->calls[1].value.has_value()) << "no value to sum";
    EXPECT_EQ(social->calls[1].parameters, (SocialParameters{{"where", std::string("menu")}}));
    EXPECT_EQ(social->calls[2].name, SocialNames::LEVEL_ACHIEVED);
    EXPECT_EQ(social->calls[2].parameters, (SocialParameters{{SocialNames::LEVEL, std::string("3")}}));
    EXPECT_EQ(social->calls[3].name, SocialNames::TUTORIAL_COMPLETED);
    // Parameters here keep their type: success is the number 1.0, where the attribution SDK gets
    // the text "1", while the level above is still sent as the text "3".
    EXPECT_EQ(social->calls[3].parameters, (SocialParameters{{SocialNames::SUCCESS, 1.0},
                                                             {SocialNames::CONTENT_ID, std::string("t1")},
                                                             {SocialNames::CONTENT_TYPE, std::string("intro")}}));
    EXPECT_EQ(social->calls[4].what, "LogPurchase");
    // The price is handed on without arithmetic, so an exact comparison of floats holds.
    EXPECT_EQ(social->calls[4].value, 1.99f);
    EXPECT_EQ(social->calls[4].currency, "USD");
    EXPECT_EQ(social->calls[4].parameters, (SocialParameters{{SocialNames::CONTENT_ID, std::string("gem")},
                                                             {SocialNames::CONTENT_TYPE, std::string("Gem pack")}}));
}

} // namespace
