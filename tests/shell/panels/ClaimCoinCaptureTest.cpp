// What the compositor draws of an opened claim-coins panel on the 1920 x 1080 screen.
#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "shell/panels/ClaimCoinManager.h"
#include "shell/panels/ClaimCoinScript.h"
#include "tests/shell/panels/PanelTestSupport.h"

namespace {

using namespace panel_test;

// Renders the opened panel and compares single pixels of the screen frame with known colours. The
// fixture clears the screen to white, so a pixel that neither body nor mask covers reads 255. Each
// test opens the panel through the manager, runs frames and renders before it reads; after a
// change it must render again, or it would read the earlier picture.
struct Rgb {
    int r, g, b;
};

class ClaimCoinCapture : public PanelFixture {
protected:
    ClaimCoinCapture() {
        // A white screen, so that the mask's tint would show.
        SceneObject* o = SceneObject::Create("Camera");
        auto* camera = o->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(1, 1, 1, 1);
    }
    // The body is 900 x 600 around the screen's centre raised by 20: (960, 560).
    static Rgb At(int bodyX, int bodyY) {
        // Offsets count from the body's centre: the left edge lies at 960 - 450 = 510, so -440
        // reads column 520, inside, and -460 reads column 500, outside.
        Color32 c = Compositor::screenFrame().Get(960 + bodyX, 560 + bodyY);
        return Rgb{c.r, c.g, c.b};
    }
    static void ExpectNear(Rgb got, Rgb want, const char* where) {
        EXPECT_NEAR(got.r, want.r, 3) << where;
        EXPECT_NEAR(got.g, want.g, 3) << where;
        EXPECT_NEAR(got.b, want.b, 3) << where;
    }
};

TEST_F(ClaimCoinCapture, OpenedPanelShowsItsBodyAtFullScaleWithoutMaskAndTheReadySprite) {
    videoReady = true;
    ClaimCoinScript* panel = ClaimCoinManager::Show(true, nullptr, 50, nullptr, canvas, nullptr);
    ASSERT_NE(panel, nullptr);
    Frames(60);
    Compositor::RenderScreen();

    const Rgb body{250, 240, 209}, white{255, 255, 255}, ready{255, 160, 0};
    ExpectNear(At(-440, 0), body, "inside the body's left edge");
    ExpectNear(At(-460, 0), white, "outside the body's left edge");
    ExpectNear(At(440, -200), body, "inside the body's right edge");
    ExpectNear(At(460, -200), white, "outside the body's right edge");
    ExpectNear(At(0, 290), body, "inside the body's top edge");
    ExpectNear(At(0, 310), white, "outside the body's top edge");
    // Column 5 is far left of the body's edge at 510, so only the mask could darken it.
    ExpectNear(Rgb{Compositor::screenFrame().Get(5, 540).r, Compositor::screenFrame().Get(5, 540).g,
                   Compositor::screenFrame().Get(5, 540).b},
               white, "the mask is not drawn");
    ExpectNear(At(195, -190), ready, "the get button's ready sprite");

    // While no video is ready the button shows the waiting sprite.
    videoReady = false;
    // One frame is enough, because the panel checks the video's readiness every frame.
    Frames(1);
    Compositor::RenderScreen();
    ExpectNear(At(195, -190), Rgb{128, 128, 128}, "the get button's waiting sprite");
}

TEST_F(ClaimCoinCapture, WhileOpeningTheMaskTintsTheScreen) {
    ClaimCoinManager::Show(true, nullptr, 50, nullptr, canvas, nullptr);
    Frames(1);
    Compositor::RenderScreen();
    Color32 corner = Compositor::screenFrame().Get(5, 540);
    // 255 x (1 - 0.3) = 178.5.
    EXPECT_NEAR(corner.r, 178, 3); // white under black at 0.3
}

} // namespace
