/*
 * Draws the hero through a UI canvas instead of a scene renderer and checks screen pixels after
 * stepped frames. The fixture places the graphic by its rectangle, and tests then change its
 * texture or animation, step the runtime and render. A changed texture is announced with
 * SetAllDirty, while a running animation renews the mesh by itself.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/skeleton/SkeletonAssetKinds.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TestFiles.h"

using namespace engine;
using namespace engine::skeleton;
using namespace render_test;

namespace {

// The hero on an overlay canvas, two pixels per unit, its origin at screen (10, 15): the body covers
// x 6..14, the hat x 28..32.
class SkeletonGraphicTest : public RenderTest {
protected:
    SkeletonGraphicTest() {
        SkeletonAssetKinds::Register();
        const auto root = Resources::Root();
        Resources::SetRoot(test_support::FixturePath("skeleton", "").parent_path().parent_path());
        auto asset = Resources::Load<SkeletonDataAsset>("skeleton/hero.skeleton.json");
        Resources::SetRoot(root);
        auto* canvasObject = SceneObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
        auto* o = SceneObject::Create("Hero");
        o->SetParent(canvasObject, false);
        rect = o->AddComponent<RectTransform>();
        // With both anchors in the lower left corner, the anchored position is the distance from
        // that corner.
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(0, 0));
        rect->SetPivot(Vector2(0.5f, 0.5f));
        rect->SetAnchoredPosition(Vector2(10, 15));
        graphic = o->AddComponent<SkeletonGraphic>();
        graphic->meshScale = 2;
        graphic->skeletonDataAsset = asset;
        graphic->Initialize(true);
    }
    SkeletonGraphic* graphic = nullptr;
    RectTransform* rect = nullptr;
};

} // namespace

TEST_F(SkeletonGraphicTest, CanvasDrawsTheSkeletonsOwnMesh) {
    ASSERT_TRUE(graphic->valid());
    rt.Step(1.0f / 60);
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(10, 15), RED);
    EXPECT_EQ(ScreenPixel(30, 15), GREEN);
    // Column 20 lies in the gap between the body's right edge at 14 and the hat's left edge at 28.
    EXPECT_EQ(ScreenPixel(20, 15), BLACK);
    graphic->SetNativeSize();
    // 13 by 4 units, times the mesh scale of 2, gives 26 by 8.
    EXPECT_EQ(rect->sizeDelta(), Vector2(26, 8)); // x -2..11 and y -2..2 units
}

TEST_F(SkeletonGraphicTest, OverrideTextureReplacesThePage) {
    graphic->overrideTexture = Solid(64, 32, BLUE);
    // The texture is a plain field, so the graphic has to be told that what it drew before is out
    // of date.
    graphic->SetAllDirty();
    rt.Step(1.0f / 60);
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(10, 15), BLUE);
}

TEST_F(SkeletonGraphicTest, AnimationOnTrackOneRebuildsTheMeshEachFrame) {
    // Track 0 stays empty, so this also shows that a higher track plays without one below it.
    auto entry = graphic->state()->SetAnimation(1, "jump", false);
    ASSERT_NE(entry, nullptr);
    for (int i = 0; i < 6; ++i) rt.Step(1.0f / 60);
    // A tenth of a second in: up 2.5 units and a little taller, the body covers y 15.75..24.25.
    Compositor::RenderScreen();
    // At rest the body covers y 11 to 19. Row 13 must now be free and row 22 newly covered, so a
    // mesh left from the first frame fails both checks.
    EXPECT_EQ(ScreenPixel(10, 13), BLACK);
    EXPECT_EQ(ScreenPixel(10, 22), RED);
}
