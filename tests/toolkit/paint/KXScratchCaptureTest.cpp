// What a camera with a scratch surface shows over a plain scene: the ribbon's centre and edge colours where the
// stroke lies, the scene's own pixels everywhere else.
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/toolkit/paint/ScratchTestSupport.h"

namespace {

using namespace scratch_test;
using render_test::BLACK;
using render_test::GREEN;

class KXScratchCapture : public ScratchTest {};

TEST_F(KXScratchCapture, TheRibbonShowsItsCentreAndEdgeColoursOverTheScene) {
    // A green square in the lower left corner is the scene.
    SceneObject* square = SceneObject::Create("Square");
    square->AddComponent<SpriteRenderer>()->sprite = render_test::PixelSprite(render_test::Solid(20, 20, GREEN));
    // A wide horizontal stroke across the middle: red above, blue below, white along its centre.
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);
    scratch->AddScratch(Vector2(0.1f, 0.5f), Vector2(0.9f, 0.5f), 0.24f, 0.05f, blue, red, white, 0, 10, 0.001f);
    Frames(1);
    auto capture = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(capture);
    auto at = [&](int x, int y) { return capture->GetPixel32(x, y); };

    // Point 10 of 12 lies at x = 0.1 + 10 x 0.8 / 11 (pixel 165) with a half-width of 10 / 12 x 0.24 = 0.2
    // (20 pixels): the rows next to the centre line are nearly white, those next to the edges nearly the edge
    // colour.
    for (int y : {49, 50}) {
        const Color32 c = at(165, y);
        EXPECT_GT(c.r, 240) << y;
        EXPECT_GT(c.g, 225) << y;
        EXPECT_GT(c.b, 240) << y;
    }
    const Color32 top = at(165, 69), bottom = at(165, 30);
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.g, 30);
    EXPECT_LT(top.b, 30);
    EXPECT_GT(bottom.b, 240);
    EXPECT_LT(bottom.r, 30);
    EXPECT_LT(bottom.g, 30);
    // Beyond the edges, ahead of the tip, behind the tail and over the scene: untouched.
    EXPECT_EQ(at(165, 72), BLACK);
    EXPECT_EQ(at(165, 27), BLACK);
    EXPECT_EQ(at(195, 50), BLACK);
    EXPECT_EQ(at(15, 50), BLACK);
    EXPECT_EQ(at(10, 10), GREEN);
    int touched = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (!(at(x, y) == BLACK) && !(x < 20 && y < 20)) {
                ++touched;
                ASSERT_TRUE(x >= 19 && x <= 190 && y >= 28 && y <= 71) << x << ", " << y;
            }
    EXPECT_GT(touched, 2000);
}

} // namespace
