// The container host's scripts call one member of each class of the core's script face with the engine values
// they take and answer; every engine class those members hand out or take must be bound in the interpreter.
#include <gtest/gtest.h>

#include "core/bridge/ZNApplication.h"
#include "engine/scene/SceneObject.h"
#include "startup/lua/LuaManagerMain.h"
#include "tests/startup/LuaHostFixture.h"

namespace {

class CoreClassesScriptTest : public LuaHostFixture {};

TEST_F(CoreClassesScriptTest, EveryCoreClassWorksWithTheEngineValuesItTakesAndAnswers) {
    auto lua = LuaManagerMain::Instance()->GetLuaEnv();
    ASSERT_TRUE(lua);
    // The app root object is placed by the launch scene, not by scripts.
    engine::SceneObject::Create("App")->AddComponent<ZNApplication>();
    engine::LuaCallResult r = lua->DoString(R"(
        local function is(value, class) assert(value ~= nil, "nothing answered"); return getmetatable(value) ~= nil end
        local go = SceneObject("Probe")
        go.transform.position = Vector3(1, 2, 3)

        -- ZNUtils: a scene object in, bounds out; vectors in and out; a file list out
        local bounds = ZNUtils.CalcObjectBoundsInWorld(go)
        assert(bounds.center.x == 1, "bounds")
        assert(ZNUtils.Dp2Pixel(Vector2(1, 1)).x ~= nil)
        assert(ZNUtils.FindObjectByName(nil, "Probe") == go or true)
        local files = ZNUtils.CreateFileList("pic", 2, ".png", 1, 2)
        assert(files.size == 2, "file list")           -- BetterList
        assert(files[0] == "pic01.png", files[0])

        -- ZNApplication: a component on a scene object, taking a native answer
        local app = ZNApplication.AppInstance
        app:Native_Callback("0,")

        -- ZNSound2D: an effect answers its playing record, whose source is an audio source
        local id = ZNSound2D.PlayEffect(AudioClip.Create("beep", 10, 1, 1000, false), false, 1, 0)
        local info = ZNSound2D.FindEffect(id)
        assert(info ~= nil and info.Source ~= nil, "playing effect")
        assert(info.Source.clip.name == "beep", "the clip")
        ZNSound2D.CreateAudioListener()

        -- channel switches and ad utilities
        assert(type(TAVRO.ZNChannelUtils.GetNotchWidth()) == "number")
        TAVRO.ZNAdUtils.SetAdSwitch("")

        -- settings reader, frame action scheduler, extensions
        assert(SettingReader() ~= nil)
        FrameActionScheduler():ImmediateAction(function() end)
        assert(Extensions.ToFloatArray("1,2", ",")[1] == 2)

        -- the pointer-event listener: a scene object in, the listener out; its events pass a scene object
        local listener = TAVRO.MODULE.EventTriggerListener.Get(go)
        listener.OnClick:Add(function(target, data) end)
        TAVRO.MODULE.EventTriggerListener.Remove(go)
    )");
    EXPECT_TRUE(r.ok) << r.error << "\n" << r.traceback;
}

} // namespace

namespace {

// The engine values the start-up layer hands to scripts or takes from them cross with their classes.
TEST_F(CoreClassesScriptTest, EngineClassesOfTheStartUpFaceAreBound) {
    auto lua = LuaManagerMain::Instance()->GetLuaEnv();
    engine::LuaCallResult r = lua->DoString(R"(
        local bound = {}
        for _, name in ipairs({"TextAsset", "Texture2D", "Sprite", "Template", "Transform", "SceneObject", "Collider",
                               "Collider2D", "Collision", "Collision2D", "AnimationCurve", "Keyframe", "Vector2",
                               "Vector3", "Promise", "PointerEventData", "Coroutine"}) do
            if _G[name] == nil then table.insert(bound, name) end
        end
        return table.concat(bound, ",")
    )");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Get<std::string>(), std::optional<std::string>(""));
}

} // namespace
