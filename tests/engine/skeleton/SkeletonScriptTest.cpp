// The skeleton classes driven from Lua.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/setup/EngineClasses.h"
#include "engine/skeleton/SkeletonTypes.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TestFiles.h"

using namespace engine;
using namespace engine::skeleton;
using namespace render_test;

namespace {

// Each test starts with a fresh Lua state that knows the engine's and skeleton's classes, and with
// one hero asset. The tests build scene objects in C++, hand them to Lua as globals and let
// scripts do the asserting.
class SkeletonScriptTest : public RenderTest {
protected:
    void SetUp() override {
        RegisterSkeletonTypes();
        AddEngineClasses(classes);
        std::string error;
        ASSERT_TRUE(classes.RegisterInto(lua, &error)) << error;
        const auto root = Resources::Root();
        // The asset path starts with "skeleton/", so the root has to be the folder that holds it.
        // The old root returns before the null check, because a failed ASSERT leaves SetUp at once
        // and would leave the changed root to later tests.
        Resources::SetRoot(test_support::FixturePath("skeleton", "").parent_path().parent_path());
        hero = Resources::Load<SkeletonDataAsset>("skeleton/hero.skeleton.json");
        Resources::SetRoot(root);
        ASSERT_NE(hero, nullptr);
    }
    ::testing::AssertionResult Run(const std::string& code) {
        // A failed assert in the script is a Lua error, so it ends up here and fails the test with
        // its message and traceback.
        LuaCallResult r = lua.DoString(code, "test");
        if (r.ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << r.error << "\n" << r.traceback;
    }

    lua::ClassList classes;
    LuaState lua;
    std::shared_ptr<SkeletonDataAsset> hero;
};

} // namespace

TEST_F(SkeletonScriptTest, ScriptSetsAnAnimationOnTrackOneOfAUiGraphicAndWaitsForItsEnd) {
    auto* canvasObject = SceneObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* o = SceneObject::Create("Hint");
    o->SetParent(canvasObject, false);
    o->AddComponent<RectTransform>();
    auto* graphic = o->AddComponent<SkeletonGraphic>();
    graphic->skeletonDataAsset = hero;
    // The asset is assigned first, so that Initialize has data to build the skeleton from.
    graphic->Initialize(true);
    ASSERT_TRUE(lua.SetGlobal("hint", o));
    // duration, entry and completed are globals on purpose: the second chunk reads them after the
    // frames have run, while the locals end with this chunk. The refused "fly" must leave "jump"
    // running on track 1.
    ASSERT_TRUE(Run(R"(
        local g = hint:GetComponent("SkeletonGraphic")
        assert(g and g.valid, "the graphic has a skeleton")
        local data = g.skeletonDataAsset:GetSkeletonData(false)
        duration = data:FindAnimation("jump").duration
        assert(data:FindAnimation("fly") == nil)
        assert(data.skinCount == 3 and data:GetSkin(0).name == "default" and data:GetSkin(7) == nil)
        entry = g.AnimationState:SetAnimation(1, "jump", false)
        assert(entry.trackIndex == 1 and not entry.loop)
        completed = 0
        entry.Complete:Add(function(e) completed = completed + 1 end)
        assert(g.AnimationState:SetAnimation(1, "fly", false) == nil, "a missing name answers nil")
        assert(g.AnimationState:GetCurrent(1) ~= nil)
    )"));
    // 54 steps of 1/60 s make 0.9 s, six frames past the 0.8 s of "jump", so its end is surely
    // crossed.
    for (int i = 0; i < 54; ++i) rt.Step(1.0f / 60);
    ASSERT_TRUE(Run(R"(
        assert(math.abs(duration - 0.8) < 1e-5)
        assert(completed == 1, "completed once after its duration: " .. completed)
        assert(entry.isComplete)
    )"));
}

TEST_F(SkeletonScriptTest, ScriptChangesSkinsAndSlotsOfASceneSkeleton) {
    auto* o = SceneObject::Create("Hero");
    auto* animation = o->AddComponent<SkeletonAnimation>();
    animation->skeletonDataAsset = hero;
    animation->Initialize(true);
    ASSERT_TRUE(lua.SetGlobal("hero", o));
    // hat is fetched before SetAttachment and must show "cap" afterwards, so it follows the live
    // slot. The names list counts from 0, unlike a Lua table.
    ASSERT_TRUE(Run(R"(
        local a = hero:GetComponent("SkeletonAnimation")
        local s = a.skeleton
        assert(s:SetSkin("red"))
        assert(not s:SetSkin("green"))
        assert(s.skin.name == "red")
        local hat = s:FindSlot("hat")
        assert(hat.index == 1 and hat.attachmentName == "hat")
        assert(s:SetAttachment("hat", "cap") and hat.attachmentName == "cap")
        assert(s:FindSlot("shoe") == nil)
        local names = s.data.defaultSkin:FindNamesForSlot(1)
        assert(names.Count == 2 and names[0] == "cap" and names[1] == "hat")
        local copy = s.skin:Copy("mine")
        copy:AddSkin(s.data.defaultSkin)
        assert(copy.count == 3 and s.skin.count == 1, "the copy grows, its source does not")
        a.state:SetAnimation(0, "idle", true)
    )"));
    // The script's changes must be visible in the C++ component. Its copy "mine" was never set on
    // the skeleton, so the skin is still "red".
    EXPECT_EQ(animation->skeleton()->skin()->name(), "red");
    EXPECT_EQ(animation->skeleton()->FindSlot("hat")->attachment()->name, "cap");
    ASSERT_NE(animation->state()->GetCurrent(0), nullptr);
}
