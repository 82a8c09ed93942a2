// A scene and an interface built by a script alone (tests/fixtures/lua/scene_from_script.lua), driven on the
// simulated clock and checked from C++: objects and components by type, a click handled in Lua, a tween
// awaited and a timed wait in a script routine, a raycast, and a preference that reaches the store.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/input/InputSimulator.h"
#include "engine/lua/Lua.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/setup/EngineClasses.h"
#include "engine/setup/EngineSetup.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferencesStore.h"
#include "engine/ui/Button.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

using namespace engine;

namespace {

std::string ReadFixture(const std::string& folder, const std::string& name) {
    std::ifstream in(test_support::FixturePath(folder, name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SceneFromScript : public ::testing::Test {
protected:
    static RuntimeOptions Options(const std::filesystem::path& persistent) {
        RuntimeOptions o;
        o.app.persistentDataPath = persistent;
        o.screen.width = 800;
        o.screen.height = 600;
        return o;
    }
    SceneFromScript() : runtime(Options(folder.Path())) {
        Log::SetConsoleEcho(false);
        InstallEngine(runtime);
    }
    void SetUp() override {
        lua::ClassList classes;
        AddEngineClasses(classes);
        ASSERT_TRUE(classes.RegisterInto(lua));
        std::string script = ReadFixture("lua", "scene_from_script.lua");
        ASSERT_FALSE(script.empty());
        LuaCallResult r = lua.DoString(script, "scene_from_script");
        ASSERT_TRUE(r.ok) << r.error << "\n" << r.traceback;
    }
    template <class T>
    T Result(const std::string& key) {
        LuaCallResult r = lua.DoString("return results." + key, "read");
        EXPECT_TRUE(r.ok) << r.error;
        std::optional<T> v = r.Get<T>();
        EXPECT_TRUE(v.has_value()) << key << " is missing";
        return v.value_or(T{});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Step(1.0f / 60);
    }
    void Tap(const Vector2& at) {
        InputSimulator::PressTouch(0, at);
        Frames(1);
        InputSimulator::ReleaseTouch(0, at);
        Frames(1);
    }

    test_support::TempFolder folder{"scene-script"};
    Runtime runtime;
    test_support::LogCapture logs;
    LuaState lua;
};

TEST_F(SceneFromScript, BuildsTheSceneAndTheInterface) {
    EXPECT_NE(SceneObject::Find("Main Camera"), nullptr);
    EXPECT_NE(SceneObject::Find("Box"), nullptr);
    SceneObject* buttonObject = SceneObject::Find("Button");
    ASSERT_NE(buttonObject, nullptr);
    EXPECT_NE(buttonObject->GetComponent<Button>(), nullptr);
    EXPECT_EQ(buttonObject->transform()->parent(), SceneObject::Find("Canvas")->transform());
    EXPECT_TRUE(Result<bool>("buttonByName"));
}

TEST_F(SceneFromScript, AClickReachesTheScriptHandler) {
    Frames(1);
    // The button is centred on the overlay canvas, which covers the 800 x 600 screen.
    Tap(Vector2(400, 300));
    EXPECT_EQ(Result<int>("clicks"), 1);
    Tap(Vector2(20, 20)); // outside the button
    EXPECT_EQ(Result<int>("clicks"), 1);
}

TEST_F(SceneFromScript, TheRoutineAwaitsTheTweenThenWaitsASecond) {
    Frames(20); // a third of a second: the tween is still running
    EXPECT_FALSE(lua.DoString("return results.tweenDoneAt ~= nil").Get<bool>().value());
    Frames(20);
    float doneAt = Result<float>("tweenDoneAt");
    EXPECT_NEAR(doneAt, 0.5f, 1.5f / 60);
    EXPECT_NEAR(Result<float>("movedTo"), 3.0f, 1e-4f);
    EXPECT_NEAR(SceneObject::Find("Mover")->transform()->position().x, 3.0f, 1e-4f);
    Frames(50); // 0.83 s later: the second has not passed
    EXPECT_FALSE(lua.DoString("return results.waitedAt ~= nil").Get<bool>().value());
    Frames(15);
    EXPECT_NEAR(Result<float>("waitedAt") - doneAt, 1.0f, 1.5f / 60);
}

TEST_F(SceneFromScript, TheRaycastHitsTheBoxAndMissesBehind) {
    EXPECT_TRUE(Result<bool>("rayHit"));
    EXPECT_NEAR(Result<float>("rayDistance"), 4.5f, 1e-4f); // the unit box's near face
    EXPECT_TRUE(Result<bool>("rayMissedBehind"));
}

TEST_F(SceneFromScript, ThePreferenceReachesTheStore) {
    EXPECT_TRUE(Result<bool>("prefSaved"));
    EXPECT_EQ(Result<int>("prefRead"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("script_score", 0), 7);
    // Saved means durable: a second store on the same file reads it.
    PreferencesStore reopened;
    ASSERT_TRUE(reopened.Open(PreferencesFile(folder.Path())));
    EXPECT_EQ(reopened.GetString("script_name", ""), "fox");
}

TEST_F(SceneFromScript, NothingWasLoggedAsAnError) {
    Frames(120);
    Tap(Vector2(400, 300));
    EXPECT_TRUE(logs.Errors().empty()) << logs.Errors().front();
}

} // namespace
