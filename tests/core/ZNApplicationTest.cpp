// The app root object: its start, the duplicate rule, and the host's messages reaching it by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bridge/ZNApplication.h"
#include "core/bridge/ZNSound2D.h"
#include "core/bridge/ZNUtils.h"
#include "engine/audio/AudioListener.h"
#include "engine/host/JavaHost.h"
#include "engine/host/ScriptableJavaHost.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Counts the calls of the start hook, so that a test can tell one start from a start on each
// frame.
struct CountingApp : ZNApplication {
    int starts = 0;
    void OnApplicationStart() override { ++starts; }
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        // Detaches a store that an earlier test may have set, so that saved switches do not leak
        // into this one.
        PlayerPrefs::SetStore(nullptr);
        JavaHost::Install(host);
    }
    void TearDown() override {
        PlayerPrefs::SetStore(nullptr);
    }

    Runtime rt;
    // Plays the Java side. SetUp installs it, and the tests send their messages to scene objects
    // through this same pointer.
    std::shared_ptr<ScriptableJavaHost> host = std::make_shared<ScriptableJavaHost>();
    test_support::LogCapture log;
};

// The checks before the first step show that adding the component does the whole set-up at once:
// name, frame rate, player, listener and scene.
TEST_F(AppTest, TheRootNamesItselfAddsThePlayerAndPersists) {
    SceneObject* obj = SceneObject::Create("Launch");
    auto* app = obj->AddComponent<CountingApp>();
    EXPECT_EQ(obj->name, ZNApplication::OBJECT_NAME);
    EXPECT_EQ(ZNApplication::AppInstance(), app);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    ASSERT_NE(obj->GetComponent<ZNSound2D>(), nullptr);
    EXPECT_EQ(ZNSound2D::s_instance(), obj->GetComponent<ZNSound2D>());
    EXPECT_NE(obj->GetComponent<AudioListener>(), nullptr);
    // The object was created without naming a scene, so the root itself must have put it into the
    // persistent one.
    EXPECT_EQ(obj->scene(), rt.Scenes().persistentScene());

    rt.Step(1.0f / 60);
    rt.Step(1.0f / 60);
    // Two frames have passed, but the start hook has run just once.
    EXPECT_EQ(app->starts, 1);
}

TEST_F(AppTest, ASecondRootTakesTheNameLogsAndDestroysItself) {
    SceneObject* first = SceneObject::Create("A");
    auto* app = first->AddComponent<ZNApplication>();
    SceneObject* second = SceneObject::Create("B");
    second->AddComponent<ZNApplication>();
    // The reference turns null when the object is destroyed, whereas the raw pointer would dangle
    // after the step below.
    Ref<SceneObject> secondRef(second);
    EXPECT_EQ(second->name, ZNApplication::OBJECT_NAME);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "KXLibrary: There can be only one instance for ZNApplication. This object would be destroyed");
    // The duplicate stops before it adds a sound player, so the first root's player stays the
    // shared instance.
    EXPECT_EQ(second->GetComponent<ZNSound2D>(), nullptr);
    // Destruction waits for the next step, which is why the name and components of the second
    // object could still be read above.
    rt.Step(1.0f / 60);
    EXPECT_TRUE(secondRef.IsNull());
    EXPECT_EQ(ZNApplication::AppInstance(), app);
    EXPECT_EQ(first->name, ZNApplication::OBJECT_NAME);
    EXPECT_EQ(ZNSound2D::s_instance(), first->GetComponent<ZNSound2D>());
}

// Messages are addressed by object name, so they arrive although the object was created as
// "Launch": the root has renamed itself to OBJECT_NAME.
TEST_F(AppTest, HostMessagesReachTheRootByName) {
    SceneObject::Create("Launch")->AddComponent<ZNApplication>();
    std::vector<std::string> seen;
    ZNApplication::onApplicationDidEnterBackground().Add([&] { seen.push_back("background"); });
    ZNApplication::onApplicationWillEnterForeground().Add([&] { seen.push_back("foreground"); });
    ZNApplication::onMoreGameEventCallback().Add(
        [&](ZNApplication::MoreGameEvent e) { seen.push_back("moregame" + std::to_string(static_cast<int>(e))); });
    // The handler reads the source while the event runs, so the source must be set before the
    // event is raised.
    ZNUtils::OnInterstitialStart().Add([&] { seen.push_back("interstitial:" + ZNUtils::interstitialSource()); });

    // The text has three fields split by "#$#": here "0", "crosspromote" and the code "119", which
    // raises the interstitial start.
    host->SendMessage(ZNApplication::OBJECT_NAME, "Native_Callback", "0#$#crosspromote#$#119");
    host->SendMessage(ZNApplication::OBJECT_NAME, "ApplicationDidEnterBackground", "");
    host->SendMessage(ZNApplication::OBJECT_NAME, "ApplicationWillEnterForeground", "");
    // The middle field is empty here, hence two separators in a row. Codes 68, 69 and 70 arrive as
    // the event values 0, 1 and 2.
    for (const char* code : {"68", "69", "70"})
        host->SendMessage(ZNApplication::OBJECT_NAME, "Native_Callback", std::string("0#$##$#") + code);
    // SendMessage only queues. The handlers run inside the next step, in the order of sending.
    EXPECT_TRUE(seen.empty());
    rt.Step(1.0f / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"interstitial:crosspromote", "background", "foreground", "moregame0",
                                              "moregame1", "moregame2"}));
    // The listener is still silent at the end, so the foreground message alone does not bring the
    // volume back.
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(AppTest, TheMoreGamesAnswersNeedNoRoot) {
    int called = 0;
    // A callback is left waiting to show that codes 68 and 69 are handled on their own path and do
    // not trigger it.
    ZNUtils::CallAction_Void_Callback(3, 1, "", [&](int, const std::string&) { ++called; });
    EXPECT_TRUE(ZNUtils::HandleActionCallback(0, "", 68));
    ZNUtils::Native_Callback("0#$##$#69");
    EXPECT_EQ(called, 0);
}

TEST_F(AppTest, ScriptsReachTheRootAndItsEvents) {
    SceneObject::Create("Launch")->AddComponent<ZNApplication>();
    LuaState lua;
    lua::ClassList classes;
    classes.Add<ZNApplication>("ZNApplication").Add<ZNUtils>("ZNUtils");
    ASSERT_TRUE(classes.RegisterInto(lua));
    // Remove needs the very function value that was added, so bg is a named local, and the second
    // background call then adds nothing. Selected has the value 2, which gives "more2", and code
    // 153 raises OnBannerShow. The script calls the methods directly, so no step is needed.
    auto result = lua.DoString(R"(
        local seen = {}
        local app = ZNApplication.AppInstance
        assert(app ~= nil and not app:IsNull())
        local function bg() seen[#seen + 1] = "bg" end
        ZNApplication.onApplicationDidEnterBackground:Add(bg)
        ZNApplication.onMoreGameEventCallback:Add(function(e) seen[#seen + 1] = "more" .. e end)
        ZNUtils.OnBannerShow:Add(function() seen[#seen + 1] = "banner" end)
        app:ApplicationDidEnterBackground()
        ZNApplication.onApplicationDidEnterBackground:Remove(bg)
        app:ApplicationDidEnterBackground()
        app:OnMoreGameEvent(ZNApplication.MoreGameEvent.Selected)
        app:Native_Callback("0#$##$#153")
        return table.concat(seen, ",")
    )");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.Get<std::string>(), "bg,more2,banner");
}

} // namespace
