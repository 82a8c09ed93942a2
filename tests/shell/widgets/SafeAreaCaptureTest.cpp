// What the compositor draws of a full-screen image under a safe-area panel on a long landscape screen.
#include "engine/render/Compositor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/widgets/SafeAreaUi.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Vector2;
using namespace render_test;

// Renders a white image that shares its object with the safe-area component and reads screen
// pixels on both sides of the expected edges. The panel starts stretched over the whole screen;
// the frame stepped before rendering lets the component pull its anchors in.
class SafeAreaCapture : public RenderTest {
protected:
    SafeAreaCapture() : RenderTest(2436, 1125) { PixelCamera(2436, 1125); }
};

TEST_F(SafeAreaCapture, AFullScreenImageLeavesTwoHundredPixelBandsOnTheLongSide) {
    auto* canvasObject = engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* o = engine::SceneObject::Create("SafePanel");
    o->SetParent(canvasObject, false);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(Vector2(0, 0));
    rect->SetAnchorMax(Vector2(1, 1));
    rect->SetSizeDelta(Vector2(0, 0));
    o->AddComponent<TAVRO::MODULE::SafeAreaUi>();
    o->AddComponent<engine::Image>()->SetColor(engine::Color(1, 1, 1, 1));
    rt.Step(1.0f / 60);
    engine::Compositor::RenderScreen();

    for (int y : {0, 562, 1124}) {
        // The pairs 99 and 100, and 2335 and 2336, pin the edges to the pixel: white covers 2236
        // columns, at the bottom, middle and top rows alike.
        for (int x : {0, 50, 99, 2336, 2400, 2435}) EXPECT_EQ(ScreenPixel(x, y), BLACK) << x << ", " << y;
        for (int x : {100, 1218, 2335}) EXPECT_EQ(ScreenPixel(x, y), WHITE) << x << ", " << y;
    }
}

} // namespace
