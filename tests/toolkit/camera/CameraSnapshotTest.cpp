/*
 * Pixel checks of a camera snapshot drawn into a texture of its own and read back one pixel at a
 * time. The fixture sets up the camera and the squares first and mounts the snapshot component
 * last, on the camera's own object, so the texture already exists when a test body begins. The
 * tests then change the mask or the size, snap, and compare pixels inside the squares. The last
 * test mounts the component on an object with no camera and catches the warning through a log
 * listener.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "toolkit/camera/CameraSnapshot.h"

using namespace engine;
using namespace render_test;

namespace {

// A 40 x 30 screen; a red square on layer 8 over [5, 15)^2 and a blue one on layer 9 over [20, 30) x [10, 20).
class CameraSnapshotTest : public RenderTest {
protected:
    CameraSnapshotTest() {
        camera = PixelCamera(40, 30);
        Square("Red", RED, Vector3(5, 5, 0), 8);
        Square("Blue", BLUE, Vector3(20, 10, 0), 9);
        snapshot = camera->gameObject()->AddComponent<CameraSnapshot>();
    }
    static void Square(const char* name, Color32 colour, const Vector3& at, int layer) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->SetPosition(at);
        o->layer = layer;
        o->AddComponent<SpriteRenderer>()->sprite = PixelSprite(Solid(10, 10, colour));
    }
    Color32 Snapped(int x, int y) const { return Color32(snapshot->renderTexture->GetPixel(x, y)); }

    Camera* camera = nullptr;
    CameraSnapshot* snapshot = nullptr;
};

TEST_F(CameraSnapshotTest, EachSnapDrawsItsOwnLayersAndLeavesTheCameraAsItWas) {
    ASSERT_TRUE(snapshot->renderTexture);
    EXPECT_EQ(snapshot->renderTexture->width(), 40);
    EXPECT_EQ(snapshot->renderTexture->height(), 30);
    EXPECT_EQ(snapshot->renderTexture->depth, 24);

    struct Case {
        int mask;
        Color32 atRed, atBlue;
    };
    // The samples (10, 10) and (25, 15) are the middles of the two squares. Black at the second
    // one also shows that nothing is left over from the snap before, since the cases share one
    // texture.
    for (const Case& c : {Case{1 << 8, RED, BLACK}, Case{1 << 9, BLACK, BLUE}, Case{0, BLACK, BLACK}}) {
        SCOPED_TRACE(c.mask);
        snapshot->cullingMask = c.mask;
        snapshot->Snap();
        EXPECT_TRUE(Near(Snapped(10, 10), c.atRed));
        EXPECT_TRUE(Near(Snapped(25, 15), c.atBlue));
        EXPECT_EQ(camera->cullingMask, -1);
        EXPECT_EQ(camera->targetTexture, nullptr);
    }
}

TEST_F(CameraSnapshotTest, TheTextureSizeIsSetOrFollowsTheScreen) {
    auto first = snapshot->renderTexture;
    snapshot->SetRenderTextureSize(20, 10);
    EXPECT_FALSE(snapshot->renderTextureSizeFollowScreen);
    EXPECT_NE(snapshot->renderTexture, first);
    EXPECT_EQ(snapshot->renderTexture->width(), 20);
    EXPECT_EQ(snapshot->renderTexture->height(), 10);
    snapshot->cullingMask = 1 << 8;
    snapshot->Snap(); // the camera's view squeezed into 20 x 10
    // The red middle (10, 10) of the 40 x 30 view lands at x = 10 * 20 / 40 = 5 and y = 10 * 10 /
    // 30 = 3.3, so in pixel (5, 3).
    EXPECT_TRUE(Near(Snapped(5, 3), RED));

    Screen::SetResolution(60, 50);
    snapshot->SetRenderTextureSizeFollowScreen();
    EXPECT_TRUE(snapshot->renderTextureSizeFollowScreen);
    EXPECT_EQ(snapshot->renderTexture->width(), 60);
    EXPECT_EQ(snapshot->renderTexture->height(), 50);
}

TEST_F(CameraSnapshotTest, WithoutACameraItWarnsAndSnapsNothing) {
    std::string warning;
    const int id = Log::AddListener([&](const LogMessage& m) {
        if (m.type == LogType::Warning) warning = m.text;
    });
    SceneObject* bare = SceneObject::Create("Bare");
    auto* s = bare->AddComponent<CameraSnapshot>();
    // The warning comes while the component is being added, so the listener can go now; it holds a
    // reference to a local string and must not outlive it.
    Log::RemoveListener(id);
    EXPECT_NE(warning.find("Bare has no camera"), std::string::npos);
    ASSERT_TRUE(s->renderTexture);
    s->Snap();
    // The texture object is there, but nothing was ever drawn into it, so it was not created.
    EXPECT_FALSE(s->renderTexture->IsCreated());
}

} // namespace
