/*
 * Checks that blendable moves add their own share of movement to a transform instead of setting
 * its position, so several moves and direct changes can overlap. Each test starts tweens on one
 * object, advances the Runtime by fixed time steps and compares the position with a sum worked out
 * by hand. Linear easing keeps those sums simple. The last test starts the same moves from Lua.
 */
#include <gtest/gtest.h>

#include "engine/lua/ClassList.h"
#include "engine/lua/LuaState.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/setup/EngineClasses.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

class BlendableMoveTest : public ::testing::Test {
protected:
    BlendableMoveTest() { Log::SetConsoleEcho(false); }
    // Four default steps make one second, and 0.25 is exact in binary, so steps add up without
    // drift.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }
    Vector3 At() const { return box->transform()->position(); }

    // Must stay above box: members are initialised in order of declaration, so the runtime exists
    // when the object is created.
    Runtime rt;
    SceneObject* box = SceneObject::Create("box");
};

TEST_F(BlendableMoveTest, TwoMovesOfOneObjectAddUp) {
    box->transform()->SetPosition(Vector3(1, 0, 0));
    Tweens::DoBlendableMoveBy(box->transform(), Vector3(4, 0, 0), 1.0f)->SetEase(Ease::Linear);
    Tweens::DoBlendableMoveBy(box->transform(), Vector3(0, 2, 0), 0.5f)->SetEase(Ease::Linear);
    // After 0.25 s x is 1 + 4 * 0.25 = 2, and y is half of its 2 because that move lasts 0.5 s.
    Frames(1);
    EXPECT_NEAR(At().x, 2.0f, 1e-5f);
    EXPECT_NEAR(At().y, 1.0f, 1e-5f);
    Frames(3);
    EXPECT_NEAR(At().x, 5.0f, 1e-5f);
    EXPECT_NEAR(At().y, 2.0f, 1e-5f);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(BlendableMoveTest, AMoveMadeByCodeMeanwhileIsKept) {
    Tweens::DoBlendableMoveBy(box->transform(), Vector3(4, 0, 0), 1.0f)->SetEase(Ease::Linear);
    // Half the move is done, x = 2. The remaining half adds 2 more and leaves the z set in between
    // alone.
    Frames(2);
    box->transform()->SetPosition(At() + Vector3(0, 0, 3)); // an absolute move would undo this
    Frames(2);
    EXPECT_NEAR(At().x, 4.0f, 1e-5f);
    EXPECT_NEAR(At().z, 3.0f, 1e-5f);
}

TEST_F(BlendableMoveTest, KilledHalfwayStaysWhereItIs) {
    auto t = Tweens::DoBlendableMoveBy(box->transform(), Vector3(4, 0, 0), 1.0f)->SetEase(Ease::Linear)->SetId("m");
    Frames(2);
    EXPECT_EQ(Tweens::Kill("m"), 1);
    Frames(2);
    // Killing neither finishes the move, which would give 4, nor takes it back to 0.
    EXPECT_NEAR(At().x, 2.0f, 1e-5f);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(BlendableMoveTest, LoopsRestartOrGoOn) {
    Tweens::DoBlendableMoveBy(box->transform(), Vector3(2, 0, 0), 0.5f)->SetEase(Ease::Linear)->SetLoops(
        2, LoopType::Incremental);
    // Incremental loops build on each other: two loops of 2 units end at 4.
    Frames(4);
    EXPECT_NEAR(At().x, 4.0f, 1e-5f);
    box->transform()->SetPosition(Vector3::zero);
    Tweens::DoBlendableMoveBy(box->transform(), Vector3(2, 0, 0), 0.5f)->SetEase(Ease::Linear)->SetLoops(
        2, LoopType::Restart);
    // At 0.75 s the first loop's 2 units have been taken back and the second is half done, so x is
    // 1.
    Frames(3);
    EXPECT_NEAR(At().x, 1.0f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(At().x, 2.0f, 1e-5f);
}

TEST_F(BlendableMoveTest, ScriptsBlendTwoMovesOfATransform) {
    lua::ClassList classes;
    AddEngineClasses(classes);
    LuaState lua;
    ASSERT_TRUE(classes.RegisterInto(lua));
    ASSERT_TRUE(lua.SetGlobal("box", box->transform()));
    // Starts one move as a method of the transform and the other through the Tweens table; both
    // must blend in the same way.
    auto r = lua.DoString(R"(
        box:DoBlendableMoveBy(Vector3(2, 0, 0), 0.5):SetEase(Ease.Linear)
        Tweens.DoBlendableMoveBy(box, Vector3(0, 2, 0), 0.5, false):SetEase(Ease.Linear)
    )");
    ASSERT_TRUE(r.ok) << r.error;
    Frames(2);
    EXPECT_NEAR(At().x, 2.0f, 1e-5f);
    EXPECT_NEAR(At().y, 2.0f, 1e-5f);
}

} // namespace
