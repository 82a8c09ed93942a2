/*
 * Composes small scenes in software and compares single pixels with colours worked out by hand.
 * The fixture sets up a camera whose world units are pixels and two overlapping sprites; each test
 * changes the scene, calls RenderScreen or a camera's own Render, and then reads the screen or a
 * target texture. Drawing order is the common thread: sorting layer, then sorting order, then
 * distance within a camera, depth between cameras, and overlay canvases on top. Some tests change
 * state reached through static calls, such as the shader kernels and the every-frame switch, and
 * put it back before they end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "RenderTestSupport.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/GL.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ShaderKernelRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/AtomicFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SortingLayer.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Compositor;
using engine::SpriteRenderer;
using engine::Vector3;
using namespace render_test;

// A 40 x 30 screen, world units = pixels; red sprite A over [5, 15)^2, blue sprite B over [10, 20)^2.
class CompositorTest : public RenderTest {
protected:
    // The base class is constructed first, so whatever RenderTest sets up is in place before scene
    // objects are created here. Both sprites start at z 0 in the same layer, so a test has to set
    // order, layer or distance to decide the overlap.
    CompositorTest() {
        camera = PixelCamera(40, 30);
        a = AddSprite("A", RED, Vector3(5, 5, 0));
        b = AddSprite("B", BLUE, Vector3(10, 10, 0));
    }

    // The position is the sprite's lower left corner: size 10 at (5, 5) covers pixels 5 to 14.
    SpriteRenderer* AddSprite(const char* name, Color32 colour, const Vector3& at, int size = 10) {
        auto* o = engine::SceneObject::Create(name);
        o->transform()->SetPosition(at);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = PixelSprite(Solid(size, size, colour));
        return r;
    }

    // A plain image on an overlay canvas covering screen pixels [x, x + size)^2.
    engine::Image* AddOverlayImage(float x, float y, float size, const Color& colour) {
        auto* canvasObject = engine::SceneObject::Create("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        auto* o = engine::SceneObject::Create("Image");
        o->SetParent(canvasObject, false);
        // With both anchors and the pivot at the lower left corner, the anchored position is
        // simply the pixel offset from the parent's corner, and the size delta is the full size.
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->SetAnchorMin(engine::Vector2(0, 0));
        rect->SetAnchorMax(engine::Vector2(0, 0));
        rect->SetPivot(engine::Vector2(0, 0));
        rect->SetSizeDelta(engine::Vector2(size, size));
        rect->SetAnchoredPosition(engine::Vector2(x, y));
        auto* image = o->AddComponent<engine::Image>();
        image->SetColor(colour);
        return image;
    }

    engine::Camera* camera;
    SpriteRenderer* a;
    SpriteRenderer* b;
};

TEST_F(CompositorTest, SortingOrderDecidesWhichOverlappingSpriteIsOnTop) {
    a->sortingOrder = 1;
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(7, 7), RED);
    EXPECT_EQ(ScreenPixel(12, 12), RED); // overlap
    // Only B covers this pixel, so its colour does not depend on the order.
    EXPECT_EQ(ScreenPixel(17, 17), BLUE);
    EXPECT_EQ(ScreenPixel(25, 25), BLACK);
    // Sprite edges fall on pixel edges: nothing bleeds into the next pixel.
    EXPECT_EQ(ScreenPixel(4, 7), BLACK);
    // B ends at 20, which is exclusive: pixel 19 is its last.
    EXPECT_EQ(ScreenPixel(20, 15), BLACK);
    EXPECT_EQ(ScreenPixel(19, 19), BLUE);

    b->sortingOrder = 2;
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(12, 12), BLUE);
    // One count for each of the two RenderScreen calls.
    EXPECT_EQ(Compositor::framesComposed(), 2u);
}

TEST_F(CompositorTest, SortingLayerValueComesBeforeOrderAndDistanceBreaksTies) {
    int front = engine::SortingLayer::Add("Front");
    b->SetSortingLayerName("Front");
    EXPECT_EQ(b->sortingLayerID, front);
    // The orders favour A by 15, so B can be on top only because its layer is compared first.
    b->sortingOrder = -5;
    a->sortingOrder = 10;
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(12, 12), BLUE);

    // Same layer and order: the one nearer the camera is drawn last.
    b->SetSortingLayerName("No such layer");
    // An unknown name falls back to the default layer instead of keeping the previous one.
    EXPECT_EQ(b->sortingLayerName(), "Default");
    a->sortingOrder = 0;
    b->sortingOrder = 0;
    // The camera looks along +z from z -10, so A is now 13 away against B's 10. At z -3 it is 7
    // away and wins.
    a->transform()->SetPosition(Vector3(5, 5, 3));
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(12, 12), BLUE);
    a->transform()->SetPosition(Vector3(5, 5, -3));
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(12, 12), RED);
}

TEST_F(CompositorTest, TranslucentSpriteBlendsOverWhatIsBelow) {
    b->sortingOrder = 1;
    // Half of 255 rounds to 128: over red, half the red stays and half the blue is added; over
    // black, only the blue half shows. The alpha of the result stays full.
    b->color = Color(1, 1, 1, 0.5f);
    Compositor::RenderScreen();
    EXPECT_TRUE(Near(ScreenPixel(12, 12), Color32(128, 0, 128, 255))); // half blue over red
    EXPECT_TRUE(Near(ScreenPixel(17, 17), Color32(0, 0, 128, 255)));   // half blue over black
}

TEST_F(CompositorTest, OverlayCanvasIsDrawnOverEveryCamera) {
    // Even a high sorting order does not lift a sprite above an overlay, which is drawn after the
    // cameras.
    a->sortingOrder = 100;
    AddOverlayImage(11, 11, 3, Color(0, 1, 0, 1));
    AddOverlayImage(30, 2, 4, Color(1, 1, 1, 0.5f));
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(11, 11), GREEN);
    EXPECT_EQ(ScreenPixel(13, 13), GREEN);
    // The image covers 11 to 13, so pixel 14 shows sprite A again.
    EXPECT_EQ(ScreenPixel(14, 14), RED);
    EXPECT_EQ(ScreenPixel(10, 10), RED);
    EXPECT_EQ(ScreenPixel(31, 3), Color32(128, 128, 128, 255));
    EXPECT_EQ(ScreenPixel(34, 3), BLACK);
}

TEST_F(CompositorTest, CameraCanvasSortsWithTheSceneByItsPlaneDistance) {
    auto* canvasObject = engine::SceneObject::Create("CameraCanvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->worldCamera = engine::Ref<engine::Component>(camera);
    canvas->planeDistance = 5; // nearer than the sprites, ten units in front of the camera
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    auto* o = engine::SceneObject::Create("Image");
    o->SetParent(canvasObject, false);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(engine::Vector2(0, 0));
    rect->SetAnchorMax(engine::Vector2(0, 0));
    rect->SetPivot(engine::Vector2(0, 0));
    rect->SetSizeDelta(engine::Vector2(4, 4));
    rect->SetAnchoredPosition(engine::Vector2(6, 6));
    o->AddComponent<engine::Image>()->SetColor(Color(0, 1, 0, 1));
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(7, 7), GREEN);
    // Outside the image, which covers 6 to 9, but inside sprite A.
    EXPECT_EQ(ScreenPixel(12, 6), RED);

    // Sorting order is compared before distance, so -1 puts the nearer canvas below the sprites at
    // 0.
    canvas->SetSortingOrder(-1);
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(7, 7), RED);

    // Without its camera the canvas is drawn as an overlay.
    canvas->SetSortingOrder(0);
    // With an empty mask the camera draws no layer at all, so the green pixel below can come only
    // from the overlay pass.
    camera->cullingMask = 0;
    canvas->worldCamera = nullptr;
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(7, 7), GREEN);
}

TEST_F(CompositorTest, RectMaskClipsTheGraphicsBelowIt) {
    auto* canvasObject = engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    // Positions count from the parent's corner, so the picture placed at (5, 5) in a mask at (20,
    // 0) starts at screen (25, 5).
    auto place = [](engine::SceneObject* o, float x, float y, float size) {
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->SetAnchorMin(engine::Vector2(0, 0));
        rect->SetAnchorMax(engine::Vector2(0, 0));
        rect->SetPivot(engine::Vector2(0, 0));
        rect->SetSizeDelta(engine::Vector2(size, size));
        rect->SetAnchoredPosition(engine::Vector2(x, y));
    };
    auto* mask = engine::SceneObject::Create("Mask");
    mask->SetParent(canvasObject, false);
    place(mask, 20, 0, 10);
    mask->AddComponent<engine::RectMask2D>();
    auto* inside = engine::SceneObject::Create("Picture");
    inside->SetParent(mask, false);
    place(inside, 5, 5, 20); // reaches out of the mask to (45, 25)
    inside->AddComponent<engine::Image>()->SetColor(Color(0, 1, 0, 1));
    Compositor::RenderScreen();
    // The picture starts at (25, 5) and the mask ends at (30, 10), so green is left on pixels 25
    // to 29 across and 5 to 9 up. The three black checks lie just past the right, upper and left
    // edges.
    EXPECT_EQ(ScreenPixel(26, 6), GREEN);
    EXPECT_EQ(ScreenPixel(29, 9), GREEN);
    EXPECT_EQ(ScreenPixel(30, 9), BLACK);
    EXPECT_EQ(ScreenPixel(26, 10), BLACK);
    EXPECT_EQ(ScreenPixel(24, 6), BLACK);
}

TEST_F(CompositorTest, MaterialKernelsByShaderName) {
    struct Case {
        const char* shader;
        Color32 expected;
        // Warnings expected over both frames of a case, not per frame.
        int warnings;
    };
    // White sprite texture, material colour (0.5, 0.25, 1, 1), sprite colour (1, 1, 0.5, 1).
    const Case cases[] = {
        {"Sprites/Default", Color32(128, 64, 128, 255), 0},
        {"UI/Default", Color32(128, 64, 128, 255), 0},
        {"Unlit/Texture", Color32(255, 255, 128, 255), 0}, // the plain kernel ignores the material colour
        {"Made/Up", Color32(255, 255, 128, 255), 1},       // unknown: drawn plain, warned about once
    };
    test_support::LogCapture capture;
    auto* white = AddSprite("White", WHITE, Vector3(25, 5, 0), 4);
    // The default kernels multiply texture, material and sprite colour: red 1 * 0.5, green 1 *
    // 0.25 and blue 0.5 * 1 give (128, 64, 128).
    white->color = Color(1, 1, 0.5f, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader);
        auto shader = engine::Shader::Find(c.shader);
        // Find gives nothing for an unregistered name. A shader built by hand still carries that
        // name into the renderer, which is how the unknown case is reached.
        if (!shader) shader = std::make_shared<engine::Shader>(c.shader);
        auto material = std::make_shared<engine::Material>(shader);
        material->SetColor(Color(0.5f, 0.25f, 1, 1));
        white->SetSharedMaterial(material);
        // Cleared for each case, so the count covers only the two frames below. The second frame
        // shows that the warning is not repeated.
        capture.Clear();
        Compositor::RenderScreen();
        Compositor::RenderScreen();
        EXPECT_EQ(ScreenPixel(26, 6), c.expected);
        EXPECT_EQ(static_cast<int>(capture.Count(engine::LogType::Warning)), c.warnings);
    }
    // The registry is not part of the fixture, so it is reset here rather than left to the tests
    // that follow.
    engine::ShaderKernelRegistry::Reset();
}

TEST_F(CompositorTest, OwnMaterialCopyTintsOnlyThatRenderer) {
    auto* other = AddSprite("Other", WHITE, Vector3(30, 20, 0), 4);
    auto* tinted = AddSprite("Tinted", WHITE, Vector3(30, 5, 0), 4);
    // Asking for the renderer's own material gives it a separate copy. Tinting the shared one
    // instead would also turn the other sprite green.
    tinted->material()->SetColor(Color(0, 1, 0, 1));
    EXPECT_NE(tinted->sharedMaterial(), other->sharedMaterial());
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(31, 6), GREEN);
    EXPECT_EQ(ScreenPixel(31, 21), WHITE);
}

TEST_F(CompositorTest, CamerasDrawInDepthOrderEachClearingItsViewport) {
    // Takes the fixture's camera out, so that only the two cameras below clear the screen.
    camera->gameObject()->SetActive(false);
    engine::Camera* left = PixelCamera(40, 30, Color(1, 0, 0, 1));
    engine::Camera* right = PixelCamera(40, 30, Color(0, 0, 1, 1));
    // Covers pixels 20 to 39. The other camera keeps the full screen in spite of its name, which
    // matters once it is drawn last.
    right->rect = engine::Rect(0.5f, 0, 0.5f, 1);
    // With empty masks no sprites are drawn, so each pixel shows the background of the last camera
    // that cleared it.
    right->cullingMask = 0;
    left->cullingMask = 0;
    right->SetDepth(1);
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(5, 5), RED);
    EXPECT_EQ(ScreenPixel(35, 5), BLUE);

    left->SetDepth(2); // now drawn after, clearing the whole screen
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(35, 5), RED);

    // It still draws last but no longer clears colour, so the right camera's blue remains. The
    // left half is black and not the red of the frame before: a new frame does not start from the
    // old picture.
    left->clearFlags = engine::CameraClearFlags::Depth; // keeps what is there
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(35, 5), BLUE);
    EXPECT_EQ(ScreenPixel(5, 5), BLACK);
}

TEST_F(CompositorTest, CullingMaskAndTargetTexture) {
    b->gameObject()->layer = 5;
    // Every layer except 5, which leaves out B alone.
    camera->cullingMask = ~(1 << 5);
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(17, 17), BLACK);
    EXPECT_TRUE(a->isVisible());
    // Visibility follows what was really drawn: B is active and enabled, but no camera showed it.
    EXPECT_FALSE(b->isVisible());

    // A camera with a target texture draws there and leaves the screen alone.
    auto target = std::make_shared<engine::RenderTexture>(20, 15);
    // The view still spans 40 x 30 units, now on 20 x 15 pixels, so each pixel covers two units.
    engine::Camera* snap = PixelCamera(40, 30, Color(0, 1, 0, 1));
    snap->targetTexture = target;
    snap->cullingMask = 1 << 5;
    // Draws this one camera at once without composing the screen, which keeps its earlier picture.
    snap->Render();
    EXPECT_EQ(target->buffer().Get(0, 0), GREEN);
    EXPECT_EQ(target->buffer().Get(8, 8), BLUE); // world (17, 17) at half the pixels
    // The centre of this pixel is world (7, 7), inside sprite A. A is not on layer 5, so only the
    // clear colour shows.
    EXPECT_EQ(target->buffer().Get(3, 3), GREEN);
    EXPECT_EQ(ScreenPixel(17, 17), BLACK);
}

TEST_F(CompositorTest, AScreenShowsTheCurrentFrameOfATextureDrawnByAHigherCamera) {
    // The texture's camera has the higher depth, so by depth it would draw after the screen's camera: the
    // screen must still show what the texture holds in this frame, not in the one before.
    b->gameObject()->layer = 5;
    // The two cameras split the scene: this one sees everything but B, the texture's camera sees
    // only B. B's colour can therefore reach the screen only by way of the texture.
    camera->cullingMask = ~(1 << 5);
    auto target = std::make_shared<engine::RenderTexture>(40, 30);
    engine::Camera* snap = PixelCamera(40, 30);
    // The helper tags its cameras as main; without the tag this one cannot be taken for the main
    // camera.
    snap->gameObject()->tag = "Untagged";
    snap->targetTexture = target;
    snap->cullingMask = 1 << 5;
    snap->SetDepth(5);
    camera->SetDepth(0);
    // Shown by the screen's camera itself, on a canvas in front of it.
    auto* canvasObject = engine::SceneObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->worldCamera = engine::Ref<engine::Component>(camera);
    canvas->planeDistance = 5;
    auto* o = engine::SceneObject::Create("Shown");
    o->SetParent(canvasObject, false);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(engine::Vector2(0, 0));
    rect->SetAnchorMax(engine::Vector2(0, 0));
    rect->SetPivot(engine::Vector2(0, 0));
    rect->SetSizeDelta(engine::Vector2(40, 30));
    rect->SetAnchoredPosition(engine::Vector2(0, 0));
    // Fills the whole screen at one texel per pixel, so B appears at the same coordinates as in
    // the world.
    o->AddComponent<engine::RawImage>()->SetTexture(target);

    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(17, 17), BLUE);
    // Changes the source between frames. If the texture were drawn after the screen's camera, the
    // second frame would still show blue.
    b->sprite = PixelSprite(Solid(10, 10, GREEN));
    Compositor::RenderScreen();
    EXPECT_EQ(ScreenPixel(17, 17), GREEN) << "the screen showed the texture's previous frame";
}

TEST_F(CompositorTest, ParticlesAreDrawnAsSquaresFacingTheCamera) {
    auto* o = engine::SceneObject::Create("Sparks");
    o->transform()->SetPosition(Vector3(30, 20, 0));
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    // Without automatic play, speed or emission shape, the one particle emitted by hand stays
    // exactly at the object's position.
    ps->main.playOnAwake = false;
    ps->main.startSpeed = 0;
    ps->main.startSize = 4;
    ps->main.startColor = Color(0, 1, 0, 1);
    ps->shape.enabled = false;
    ps->Emit(1);
    Compositor::RenderScreen();
    // Size 4 around (30, 20) covers 28 to 31 across and 18 to 21 up, so (32, 22) is just outside.
    EXPECT_EQ(ScreenPixel(28, 18), GREEN);
    EXPECT_EQ(ScreenPixel(31, 21), GREEN);
    EXPECT_EQ(ScreenPixel(32, 22), BLACK);
}

// Draws a white square in the camera's target after the camera's own drawing, as post-render effects do.
class PostDraw : public engine::Component, public engine::RenderCallbacks {
public:
    // The pixel matrix makes the coordinates below pixels of the current target, and the push and
    // pop restore the previous matrix for whatever draws next. The corners go round the square in
    // turn; in a crossed order the quad would fold over itself.
    void OnPostRender() override {
        ++calls;
        engine::GL::PushMatrix();
        engine::GL::LoadPixelMatrix();
        engine::GL::SetPass(nullptr);
        engine::GL::Begin(engine::GL::QUADS);
        engine::GL::Vertex3(0, 0, 0);
        engine::GL::Vertex3(0, 2, 0);
        engine::GL::Vertex3(2, 2, 0);
        engine::GL::Vertex3(2, 0, 0);
        engine::GL::End();
        engine::GL::PopMatrix();
        // Read during the callback, because the active target is back to null once the camera has
        // finished. The pointer is only compared, never dereferenced.
        sawTarget = engine::RenderTexture::active();
    }
    int calls = 0;
    engine::RenderTexture* sawTarget = nullptr;
};

TEST_F(CompositorTest, PostRenderDrawsIntoTheCamerasPicture) {
    auto* post = camera->gameObject()->AddComponent<PostDraw>();
    Compositor::RenderScreen();
    EXPECT_EQ(post->calls, 1);
    EXPECT_EQ(post->sawTarget, nullptr); // the screen
    EXPECT_EQ(ScreenPixel(1, 1), WHITE);
    // The square covers pixels 0 and 1, so (2, 2) keeps the background.
    EXPECT_EQ(ScreenPixel(2, 2), BLACK);

    auto target = std::make_shared<engine::RenderTexture>(8, 8);
    camera->targetTexture = target;
    camera->Render();
    EXPECT_EQ(post->sawTarget, target.get());
    EXPECT_EQ(target->buffer().Get(1, 1), WHITE);
    // Rendering into a texture must not leave it active, or later drawing would go there instead
    // of to the screen.
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
}

TEST_F(CompositorTest, CaptureGivesTheComposedFrame) {
    a->sortingOrder = 1;
    // No RenderScreen comes before this, so the capture has to compose the frame itself.
    auto shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_EQ(shot->width(), 40);
    ASSERT_EQ(shot->height(), 30);
    EXPECT_EQ(shot->GetPixel32(12, 12), RED);
    EXPECT_EQ(shot->GetPixel32(25, 25), BLACK);
    auto big = engine::ScreenCapture::CaptureScreenshotAsTexture(2);
    EXPECT_EQ(big->width(), 80);
    // At twice the size, pixel 25 falls on world 12, in the overlap, where A's higher order makes
    // it red.
    EXPECT_EQ(big->GetPixel32(25, 25), RED);

    // The process id keeps test runs that share the temporary folder from writing the same file.
    auto path = std::filesystem::temp_directory_path() / ("render-capture-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot(path.string()));
    auto bytes = engine::AtomicFile::Read(path);
    ASSERT_TRUE(bytes);
    engine::Texture2D decoded;
    ASSERT_TRUE(decoded.LoadImage(*bytes));
    // Only B covers this pixel, so blue shows that the picture kept its colours and position
    // through the file.
    EXPECT_EQ(decoded.GetPixel32(17, 17), BLUE);
    std::filesystem::remove(path);
    // Folders cannot be created under /proc, so this write fails whatever rights the test runs
    // with. Failure is reported by the return value, not by an exception.
    EXPECT_FALSE(engine::ScreenCapture::CaptureScreenshot("/proc/no/such/folder/shot.png"));
}

TEST_F(CompositorTest, RenderEveryFrameComposesAfterTheLatePass) {
    // While this is on, each Step composes one frame without a call to RenderScreen, so two steps
    // count 2. Switched off, the third step leaves the count alone.
    Compositor::SetRenderEveryFrame(true);
    rt.Step(1.0f / 60);
    rt.Step(1.0f / 60);
    EXPECT_EQ(Compositor::framesComposed(), 2u);
    Compositor::SetRenderEveryFrame(false);
    rt.Step(1.0f / 60);
    EXPECT_EQ(Compositor::framesComposed(), 2u);
    EXPECT_FALSE(Compositor::renderEveryFrame());
}

} // namespace
