/*
 * Checks an on-screen frame counter by stepping a runtime by hand and reading the label it writes.
 * Make starts a debug or release runtime and puts a label with the counter under a parent object;
 * the tests then step frames and look at the text, or at whether the parent survives.
 */
#include <gtest/gtest.h>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "startup/devtools/FPSCounter.h"
#include "tests/startup/devtools/LogWindowFixture.h"

namespace {

class FPSCounterTest : public LogWindowFixture {
protected:
    FPSCounter* Make(bool isDebugBuild) {
        Start(false, isDebugBuild);
        hud = engine::SceneObject::Create("Hud");
        engine::SceneObject* label = engine::SceneObject::Create("Fps");
        label->SetParent(hud.Get());
        text = label->AddComponent<engine::Text>();
        return label->AddComponent<FPSCounter>();
    }
    // A Ref rather than a raw pointer, because the release test asks whether the object still
    // exists after it was destroyed.
    engine::Ref<engine::SceneObject> hud;
    engine::Text* text = nullptr;
};

TEST_F(FPSCounterTest, ADebugBuildAt60FramesASecondReads60AfterHalfASecond) {
    FPSCounter* counter = Make(true);
    Frames(30);
    EXPECT_EQ(text->text(), "");
    Frames(2);
    EXPECT_EQ(text->text(), "60 FPS");
    EXPECT_EQ(counter->m_CurrentFps, 60);
    for (int period = 0; period < 4; ++period) {
        // 31 frames of 1/60 s last about 0.517 s, so each round gets past another half second.
        Frames(31);
        EXPECT_EQ(text->text(), "60 FPS") << period;
    }
    // Slower frames read lower.
    for (int i = 0; i < 40; ++i) rt->Step(1.0f / 30);
    EXPECT_EQ(text->text(), "30 FPS");
    EXPECT_EQ(FPSCounter::Display(12), "12 FPS");
}

TEST_F(FPSCounterTest, AReleaseBuildRemovesTheCounterWithItsParent) {
    Make(false);
    ASSERT_TRUE(hud);
    Frames(1);
    EXPECT_FALSE(hud);
    EXPECT_EQ(engine::SceneObject::FindObjectOfType<FPSCounter>(true), nullptr);
}

} // namespace
