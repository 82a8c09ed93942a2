// Loops passed in one large frame: the position lands in the right loop and direction, every loop end is heard,
// and a loop count of 0 plays once.
#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

class TweenLoops : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        rt.time().maximumDeltaTime = 100.0f; // one frame may cover several loops
    }
    float X() const { return box->transform()->localPosition().x; }
    Runtime rt;
    SceneObject* box = SceneObject::Create("box");
};

TEST_F(TweenLoops, AYoyoOverThreeLoopsInOneLargeStep) {
    struct Case {
        float frame;      // one frame from the start
        float x;          // where it stands
        int completed;    // loops done
    };
    // Loops run 0 -> 10, 10 -> 0, 0 -> 10, one second each.
    const Case cases[] = {{0.25f, 2.5f, 0}, {1.25f, 7.5f, 1}, {2.25f, 2.5f, 2}, {2.75f, 7.5f, 2}, {5.0f, 10.0f, 3}};
    for (const Case& c : cases) {
        box->transform()->SetLocalPosition(Vector3(0, 0, 0));
        int steps = 0, completes = 0;
        auto t = Tweens::DoLocalMoveX(box->transform(), 10.0f, 1.0f)
                     ->SetEase(Ease::Linear)
                     ->SetLoops(3, LoopType::Yoyo)
                     ->OnStepComplete([&] { ++steps; })
                     ->OnComplete([&] { ++completes; });
        rt.Step(c.frame);
        EXPECT_NEAR(X(), c.x, 1e-4) << c.frame;
        EXPECT_EQ(t->CompletedLoops(), c.completed) << c.frame;
        EXPECT_EQ(steps, c.completed) << c.frame;
        EXPECT_EQ(completes, c.completed == 3 ? 1 : 0) << c.frame;
        t->Kill();
        rt.Step(0);
    }
}

TEST_F(TweenLoops, ZeroLoopsPlaysOnce) {
    int completes = 0;
    auto t = Tweens::DoLocalMoveX(box->transform(), 10.0f, 1.0f)
                 ->SetEase(Ease::Linear)
                 ->SetLoops(0)
                 ->OnComplete([&] { ++completes; });
    rt.Step(0.5f);
    EXPECT_NEAR(X(), 5.0f, 1e-4);
    rt.Step(3.0f);
    EXPECT_NEAR(X(), 10.0f, 1e-4);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(t->CompletedLoops(), 1);
}

} // namespace
