/*
 * Puts skeleton components into a scene, steps the runtime and reads pixels of the composed screen
 * to see what was drawn. The fixture places one hero on a black 40 x 30 view, and tests change its
 * skin, material or animation before rendering again. Settings such as the skin name are taken up
 * by Initialize, while changes to the live skeleton or its state show in a later render. The last
 * test compares a whole frame, scene and UI together, with a stored picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonAnimator.h"
#include "engine/render/ScreenCapture.h"
#include "engine/skeleton/SkeletonAssetKinds.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

using namespace engine;
using namespace engine::skeleton;
using namespace render_test;

namespace {

constexpr Color32 YELLOW{255, 255, 0, 255};

// The resource root is shared by the process, so it is swapped for this one load and then put
// back. Two parent steps from the fixture path give the folder that holds skeleton/, because the
// resource name begins with that folder. The asset kinds are registered before the load asks for
// one of them.
std::shared_ptr<SkeletonDataAsset> LoadHero() {
    SkeletonAssetKinds::Register();
    const auto root = Resources::Root();
    Resources::SetRoot(test_support::FixturePath("skeleton", "").parent_path().parent_path());
    auto asset = Resources::Load<SkeletonDataAsset>("skeleton/hero.skeleton.json");
    Resources::SetRoot(root);
    return asset;
}

// The hero at (10, 15), twice its size: its 4 x 4 body covers x 6..14, y 11..19, and the 2 x 2 hat on the
// arm (10 units right) x 28..32, y 13..17.
class SkeletonComponentTest : public RenderTest {
protected:
    // The asset has to be assigned before Initialize, which builds the skeleton from it. The
    // component belongs to its scene object, and hero is a plain pointer that does not own it.
    SkeletonComponentTest() {
        PixelCamera(40, 30);
        auto* o = SceneObject::Create("Hero");
        o->transform()->SetPosition(Vector3(10, 15, 0));
        o->transform()->SetLocalScale(Vector3(2, 2, 1));
        hero = o->AddComponent<SkeletonAnimation>();
        hero->skeletonDataAsset = LoadHero();
        hero->Initialize(true);
    }
    // Steps whole frames of 1/60 s, with the count rounded so that 0.35 s gives 21 frames.
    void Frame(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) rt.Step(1.0f / 60);
    }
    SkeletonAnimation* hero = nullptr;
};

} // namespace

TEST_F(SkeletonComponentTest, CompositorDrawsRegionsAndMeshesWithTheirPagePictures) {
    ASSERT_TRUE(hero->valid());
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(10, 15), RED);  // body
    // This point lies one pixel inside the body's corner at (6, 11), so it also checks the scale.
    EXPECT_EQ(ScreenPixel(7, 12), RED);
    EXPECT_EQ(ScreenPixel(4, 15), BLACK); // outside it
    EXPECT_EQ(ScreenPixel(30, 15), GREEN); // the hat mesh
    EXPECT_EQ(ScreenPixel(34, 15), BLACK);
    // The bounds are in world units and span both attachments, from the body's left edge to the
    // hat's right edge.
    const Bounds b = hero->bounds();
    EXPECT_NEAR(b.min().x, 6, 1e-3);
    EXPECT_NEAR(b.max().x, 32, 1e-3);
}

TEST_F(SkeletonComponentTest, InitialSkinAndInstanceSkinChangesDraw) {
    hero->initialSkinName = "blue";
    // Without the overwrite flag an existing skeleton stays as it is, so the new skin name has no
    // effect until the call with true builds the skeleton again.
    hero->Initialize(false); // kept
    EXPECT_EQ(hero->skeleton()->skin(), nullptr);
    hero->Initialize(true);
    ASSERT_NE(hero->skeleton()->skin(), nullptr);
    EXPECT_EQ(hero->skeleton()->skin()->name(), "blue");
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(10, 15), YELLOW); // body-blue is the yellow picture
    // This acts on the live skeleton, so no new Initialize is needed before it is drawn.
    hero->skeleton()->SetAttachment("hat", "cap"); // the linked mesh: the hat's shape, the yellow picture
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(30, 15), YELLOW);
}

TEST_F(SkeletonComponentTest, MaterialOverrideDrawsTheReplacement) {
    auto source = hero->skeletonDataAsset->atlasAssets[0]->materials()[0];
    // The material is copied because the original belongs to the shared atlas asset, and changing
    // it there would reach other users of the same page.
    auto replacement = std::make_shared<Material>(*source);
    replacement->SetMainTexture(Solid(64, 32, BLUE));
    // The key is the page's material object itself. Body and hat lie on the same page, so this one
    // entry turns both blue.
    hero->customMaterialOverride[source] = replacement;
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(10, 15), BLUE);
    EXPECT_EQ(ScreenPixel(30, 15), BLUE);
    // The override is looked up while drawing, so removing it brings the page's picture back
    // without another Initialize.
    hero->customMaterialOverride.erase(source);
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(10, 15), RED);
}

TEST_F(SkeletonComponentTest, AnimationRunsOnTheFrameClockAndCompletes) {
    auto entry = hero->state()->SetAnimation(0, "jump", false);
    ASSERT_NE(entry, nullptr);
    int completions = 0;
    entry->Complete.Add([&](std::shared_ptr<TrackEntry>) { ++completions; });
    Frame(0.5f);
    // Up 10 units (20 pixels after the object's scale): the body now covers y 31 and above, off screen.
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(10, 15), BLACK);
    EXPECT_EQ(hero->skeleton()->FindSlot("hat")->attachment()->name, "cap");
    EXPECT_EQ(completions, 0);
    // 0.5 and 0.35 s together pass the jump's length of 0.8 s once.
    Frame(0.35f);
    EXPECT_EQ(completions, 1);
    hero->state()->SetEmptyAnimation(0, 0);
    // The empty animation resets the pose when it is applied, so a frame has to run before the
    // screen is rendered.
    Frame(1.0f / 60);
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(10, 15), RED);
}

TEST_F(SkeletonComponentTest, MissingDataLeavesNoSkeletonAndDrawsNothing) {
    test_support::LogCapture log;
    auto* o = SceneObject::Create("Empty");
    auto* empty = o->AddComponent<SkeletonAnimation>();
    // Two ways to have no data are tried: no asset at all, and an asset with nothing in it. Both
    // must leave the component invalid but still fit to be stepped and rendered.
    empty->Initialize(true);
    EXPECT_FALSE(empty->valid());
    EXPECT_EQ(empty->state(), nullptr);
    empty->skeletonDataAsset = std::make_shared<SkeletonDataAsset>();
    empty->Initialize(true);
    EXPECT_FALSE(empty->valid());
    rt.Step(1.0f / 60);
    Compositor::RenderScreen();
}

TEST_F(SkeletonComponentTest, AnimatorDrivenSkeletonIsPosedByNameAndTimeAndHasItsOwnInstance) {
    auto* o = SceneObject::Create("Driven");
    auto* driven = o->AddComponent<SkeletonAnimator>();
    driven->skeletonDataAsset = hero->skeletonDataAsset;
    driven->Initialize(true);
    ASSERT_TRUE(driven->valid());
    // The data asset is shared, but each component builds a skeleton of its own, so posing one
    // must not move the other.
    EXPECT_NE(driven->skeleton(), hero->skeleton());
    ASSERT_TRUE(driven->Pose("idle", 0.5f, true));
    EXPECT_NEAR(driven->skeleton()->FindBone("arm")->rotation, 100, 1e-3);
    // With looping on, 1.5 s wraps to 0.5 s in the one second idle, hence the same 100 degrees as
    // before.
    EXPECT_TRUE(driven->Pose("idle", 1.5f, true));
    EXPECT_NEAR(driven->skeleton()->FindBone("arm")->rotation, 100, 1e-3);
    EXPECT_NEAR(hero->skeleton()->FindBone("arm")->rotation, 90, 1e-3); // the other instance stays
    test_support::LogCapture log;
    EXPECT_FALSE(driven->Pose("fly", 0, false));
    EXPECT_TRUE(log.Has(LogType::Warning, "Animation not found: fly"));
}

// The scene skeleton and, on an overlay canvas above it, the UI graphic of the same data in its blue skin
// playing the jump, against a capture kept beside the fixture skeleton.
TEST_F(SkeletonComponentTest, SceneSkeletonAndUiGraphicMatchTheReferenceCapture) {
    auto* canvasObject = SceneObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* o = SceneObject::Create("Hint");
    o->SetParent(canvasObject, false);
    auto* rect = o->AddComponent<RectTransform>();
    // Both anchors at the lower left corner make the anchored position count from there.
    rect->SetAnchorMin(Vector2(0, 0));
    rect->SetAnchorMax(Vector2(0, 0));
    rect->SetAnchoredPosition(Vector2(12, 4));
    auto* graphic = o->AddComponent<SkeletonGraphic>();
    graphic->meshScale = 1.5f;
    graphic->skeletonDataAsset = hero->skeletonDataAsset;
    graphic->initialSkinName = "blue";
    graphic->startingAnimation = "jump";
    // Skin and starting animation are set before this call, as it is the one that takes them up.
    graphic->Initialize(true);
    hero->state()->SetAnimation(0, "idle", true);
    Frame(0.25f);
    Compositor::RenderScreen();
    auto frame = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_NE(frame, nullptr);
    const auto path = test_support::FixturePath("skeleton", "hero_capture.png");
    // With the variable set, the reference is overwritten by this frame before it is read, so such
    // a run compares the frame with itself. It serves to renew the picture after a wanted change
    // in drawing.
    if (std::getenv("SKELETON_WRITE_CAPTURE")) test_support::WriteFile(path, frame->EncodeToPNG());
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Texture2D reference;
    // A file that cannot be opened gives an empty string, and the message then names the path that
    // was tried.
    ASSERT_TRUE(reference.LoadImage(bytes)) << path;
    // The sizes are compared first because the loop reads the reference at the frame's
    // coordinates.
    ASSERT_EQ(reference.width(), frame->width());
    ASSERT_EQ(reference.height(), frame->height());
    int shown = 0;
    for (int y = 0; y < frame->height(); ++y)
        for (int x = 0; x < frame->width(); ++x) {
            const Color32 got = frame->GetPixel32(x, y);
            // The comparison allows small colour differences and stops at the first pixel that is
            // too far off, giving its place.
            ASSERT_TRUE(Near(got, reference.GetPixel32(x, y))) << "at " << x << ", " << y;
            if (got != BLACK) ++shown;
        }
    EXPECT_GT(shown, 100); // the capture shows both skeletons, not an empty frame
}
