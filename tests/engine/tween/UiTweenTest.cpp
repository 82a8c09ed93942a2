/*
 * Checks tweens on UI components: anchored position, size, colour and alpha of an image, and alpha
 * of a group. SetUp puts the three components on one panel, and the tests step the frame clock and
 * read the values back from them. The image and the group act as separate tween targets although
 * they share the panel.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class UiTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEcho(false);
        // Created here rather than in an initialiser because the components must be added to a
        // finished panel.
        panel = SceneObject::Create("panel");
        rect = panel->AddComponent<RectTransform>();
        image = panel->AddComponent<Image>();
        group = panel->AddComponent<CanvasGroup>();
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) rt.Step(dt);
    }

    Runtime rt;
    SceneObject* panel = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(UiTweenTest, MovesAnchoredPositionAndSize) {
    rect->SetAnchoredPosition(Vector2(100, 0));
    Tweens::DoAnchorPos(rect, Vector2(0, 20), 1.0f)->SetEase(Ease::Linear);
    Tweens::DoSizeDelta(rect, Vector2(450, 300), 1.0f)->SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(50, 10));
    // The size starts at 100 by 100, so halfway is (100 + 450) / 2 = 275 and (100 + 300) / 2 =
    // 200.
    EXPECT_EQ(rect->sizeDelta(), Vector2(275, 200));
    // The first move has 0.5 s left and also writes y. It ends before this one, which needs 0.7 s,
    // so the last value written is -2000.
    Tweens::DoAnchorPosY(rect, -2000.0f, 0.5f)->SetEase(Ease::InBack)->SetDelay(0.2f);
    Frames(4);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -2000.0f);
}

TEST_F(UiTweenTest, FadesGraphicsAndGroupsAndPulsesColours) {
    Tweens::DoFade(group, 0.0f, 0.5f)->SetEase(Ease::Linear);
    Tweens::DoFade(image, 0.0f, 1.0f)->SetEase(Ease::Linear);
    Frames(1);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(image->color().a, 0.75f);
    EXPECT_FLOAT_EQ(image->color().r, 1.0f); // only the alpha moves
    Frames(3);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);

    // A colour pulse between white and 0.7 white, endlessly back and forth.
    image->SetColor(Color::white);
    auto pulse = Tweens::DoColor(image, Color::white * 0.7f, 1.0f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
    Frames(6); // half way back
    // After 1.5 s the second loop is half way back from 0.7 to 1.
    EXPECT_NEAR(image->color().g, 0.85f, 1e-5f);
    EXPECT_TRUE(Tweens::IsTweening(image));
    // Just the pulse: the earlier fade on this image has finished and is no longer counted.
    EXPECT_EQ(Tweens::Kill(image), 1);
}

TEST_F(UiTweenTest, DestroyedGraphicStopsItsTweens) {
    auto t = Tweens::DoFade(image, 0.0f, 1.0f);
    Frames(1);
    Object::Destroy(panel);
    // 0.75 s in all, less than the fade's one second, so it is the destroyed panel that ended the
    // tween and not its completion.
    Frames(2);
    EXPECT_FALSE(t->IsActive());
}

} // namespace
