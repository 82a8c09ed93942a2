/*
 * Checks which graphic, if any, the event system reports under a screen point. Most situations are
 * rows of a table: a function builds the scene, a frame settles it, and TopHit is compared with
 * the expected name. Separate tests cover a camera canvas behind an overlay, an explicit raycaster
 * component, pointer queries by mouse and by finger, a missing event system, and sprites with
 * transparent parts. Points are given as offsets from the screen centre, so they can be compared
 * directly with the images' positions and sizes.
 */
#include <functional>

#include "UiTestSupport.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

namespace uitest {
namespace {

// Screen centre is (960, 540); a root overlay canvas maps its units 1:1 to pixels at scale 1.
const Vector2 CENTRE(960, 540);

// One row of the table. The build function takes the base fixture because HitTest is declared
// further down; the rows cast it back, which is valid since Build passes a HitTest.
struct HitCase {
    const char* name;
    std::function<void(UiFixture&, Canvas*)> build;
    Vector2 point;
    const char* expected; // "" for no hit
};

class HitTest : public UiFixture {
public:
    // The canvas exists before the row's function runs, so a row only adds to it. Afterwards the
    // scene is ready for TopHit.
    void Build(const HitCase& c) {
        MakeEventSystem();
        Canvas* canvas = MakeCanvas("Canvas");
        c.build(*this, canvas);
        Frame(); // culling by masks is settled during the frame
    }
    using UiFixture::MakeCanvas;
    using UiFixture::MakeImage;
};

TEST_F(HitTest, TopmostGraphicUnderThePointerIsHit) {
    const HitCase cases[] = {
        {"later sibling above earlier",
         [](UiFixture& f, Canvas* c) {
             // Below spans -100 to 100 and Above -50 to 150, so both cover x = 60 and the sibling
             // order decides.
             static_cast<HitTest&>(f).MakeImage("Below", c, {0, 0}, {200, 200});
             static_cast<HitTest&>(f).MakeImage("Above", c, {50, 0}, {200, 200});
         },
         CENTRE + Vector2(60, 0), "Above"},
        {"only the lower image reaches the point",
         [](UiFixture& f, Canvas* c) {
             // The same scene tested at x = -90, which lies left of where Above begins.
             static_cast<HitTest&>(f).MakeImage("Below", c, {0, 0}, {200, 200});
             static_cast<HitTest&>(f).MakeImage("Above", c, {50, 0}, {200, 200});
         },
         CENTRE + Vector2(-90, 0), "Below"},
        {"child above parent",
         [](UiFixture& f, Canvas* c) {
             Image* parent = static_cast<HitTest&>(f).MakeImage("Parent", c, {0, 0}, {300, 300});
             static_cast<HitTest&>(f).MakeImage("Child", parent, {0, 0}, {50, 50});
         },
         CENTRE, "Child"},
        {"higher sorting order canvas wins although made first",
         [](UiFixture& f, Canvas* c) {
             auto& t = static_cast<HitTest&>(f);
             // The canvas passed in is the older one. Order 5 against 0 has to outweigh the newer
             // canvas.
             c->SetSortingOrder(5);
             t.MakeImage("OnFront", c, {0, 0}, {200, 200});
             Canvas* back = t.MakeCanvas("Back", 0);
             t.MakeImage("OnBack", back, {0, 0}, {200, 200});
         },
         CENTRE, "OnFront"},
        {"inactive graphic is skipped",
         [](UiFixture& f, Canvas* c) {
             static_cast<HitTest&>(f).MakeImage("Below", c, {0, 0}, {200, 200});
             // Hidden would win as the later sibling if its object were active. The next two rows
             // use the same arrangement and switch off one other property each.
             static_cast<HitTest&>(f).MakeImage("Hidden", c, {0, 0}, {200, 200})->gameObject()->SetActive(false);
         },
         CENTRE, "Below"},
        {"disabled graphic is skipped",
         [](UiFixture& f, Canvas* c) {
             static_cast<HitTest&>(f).MakeImage("Below", c, {0, 0}, {200, 200});
             static_cast<HitTest&>(f).MakeImage("Off", c, {0, 0}, {200, 200})->SetEnabled(false);
         },
         CENTRE, "Below"},
        {"non-raycast graphic is skipped",
         [](UiFixture& f, Canvas* c) {
             static_cast<HitTest&>(f).MakeImage("Below", c, {0, 0}, {200, 200});
             static_cast<HitTest&>(f).MakeImage("Decoration", c, {0, 0}, {200, 200})->SetRaycastTarget(false);
         },
         CENTRE, "Below"},
        {"canvas group that does not block raycasts",
         [](UiFixture& f, Canvas* c) {
             static_cast<HitTest&>(f).MakeImage("Below", c, {0, 0}, {200, 200});
             // The group on the panel also lets the pointer through the panel's child, so both are
             // passed over and the image behind them is hit.
             Image* panel = static_cast<HitTest&>(f).MakeImage("Panel", c, {0, 0}, {200, 200});
             static_cast<HitTest&>(f).MakeImage("PanelChild", panel, {0, 0}, {100, 100});
             panel->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         CENTRE, "Below"},
        {"inner group ignoring its parents blocks again",
         [](UiFixture& f, Canvas* c) {
             Image* panel = static_cast<HitTest&>(f).MakeImage("Panel", c, {0, 0}, {200, 200});
             Image* child = static_cast<HitTest&>(f).MakeImage("PanelChild", panel, {0, 0}, {100, 100});
             panel->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             // The child's own group still blocks raycasts and cuts off the panel's setting, so
             // the child is hit although its parent is not.
             child->gameObject()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
         },
         CENTRE, "PanelChild"},
        {"masked child outside its mask is not hit",
         [](UiFixture& f, Canvas* c) {
             Image* viewport = static_cast<HitTest&>(f).MakeImage("Viewport", c, {0, 0}, {100, 100});
             viewport->gameObject()->AddComponent<Mask>();
             // Item spans 100 to 200 and holds the point at 150, but the mask ends at 50. The
             // viewport does not reach the point either, so nothing is hit.
             static_cast<HitTest&>(f).MakeImage("Item", viewport, {150, 0}, {100, 100});
         },
         CENTRE + Vector2(150, 0), ""},
        {"masked child inside its mask is hit",
         [](UiFixture& f, Canvas* c) {
             Image* viewport = static_cast<HitTest&>(f).MakeImage("Viewport", c, {0, 0}, {100, 100});
             viewport->gameObject()->AddComponent<Mask>();
             // Item spans -10 to 90. The point at 30 is within both Item and the mask, and Item
             // wins over the viewport as its child.
             static_cast<HitTest&>(f).MakeImage("Item", viewport, {40, 0}, {100, 100});
         },
         CENTRE + Vector2(30, 0), "Item"},
        {"rect mask clips the part outside it",
         [](UiFixture& f, Canvas* c) {
             Image* viewport = static_cast<HitTest&>(f).MakeImage("Viewport", c, {0, 0}, {100, 100});
             viewport->gameObject()->AddComponent<RectMask2D>();
             // The point at 70 is inside Item, which reaches 90, but beyond the rect mask's edge
             // at 50.
             static_cast<HitTest&>(f).MakeImage("Item", viewport, {40, 0}, {100, 100});
         },
         CENTRE + Vector2(70, 0), ""},
        {"point outside every graphic",
         [](UiFixture& f, Canvas* c) { static_cast<HitTest&>(f).MakeImage("Only", c, {0, 0}, {10, 10}); },
         CENTRE + Vector2(20, 20), ""},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be made before Build, so that the event system and the canvases belong to it and
        // nothing is left over from the row before.
        Runtime own; // each case in a runtime of its own
        Build(c);
        EXPECT_EQ(TopHit(c.point), c.expected);
    }
}

// The orders are chosen against the expected result: 100 for the camera canvas and -5 for the
// overlay. The overlay must still win, so the render mode counts before the sorting order.
TEST_F(HitTest, OverlayCanvasIsAboveCameraCanvas) {
    MakeEventSystem();
    SceneObject* camObject = SceneObject::Create("Camera");
    camObject->transform()->SetPosition(Vector3(0, 0, -10));
    auto* cam = camObject->AddComponent<TestCamera>();
    Canvas* world = MakeCanvas("CameraCanvas", 100, RenderMode::ScreenSpaceCamera);
    world->worldCamera = Ref<Component>(cam);
    world->planeDistance = 5;
    // Applies the camera and the plane distance set just above.
    world->UpdatePlacement();
    MakeImage("OnCamera", world, {0, 0}, {400, 400});
    Canvas* overlay = MakeCanvas("Overlay", -5);
    MakeImage("OnOverlay", overlay, {100, 0}, {200, 200});
    Frame();
    // The overlay image spans 0 to 200, so both images lie under this point. At -150 only the
    // camera canvas has one.
    EXPECT_EQ(TopHit(CENTRE + Vector2(120, 0)), "OnOverlay");
    EXPECT_EQ(TopHit(CENTRE + Vector2(-150, 0)), "OnCamera") << "the camera canvas fills the camera's view";
    // The camera canvas sits planeDistance in front of the camera.
    EXPECT_NEAR(world->transform()->position().z, -5, 1e-4);
}

TEST_F(HitTest, RaycasterComponentAndPointerOverObject) {
    EventSystem* es = MakeEventSystem();
    Canvas* canvas = MakeCanvas("Canvas");
    canvas->gameObject()->AddComponent<GraphicRaycaster>();
    MakeImage("Button", canvas, {0, 0}, {100, 100});
    PointerEventData data(es);
    data.position = CENTRE;
    std::vector<RaycastResult> hits;
    es->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 1u) << "a canvas with a raycaster is not tested twice";
    // A module shows that the hit came through the raycaster component.
    EXPECT_NE(hits[0].module, nullptr);

    InputSimulator::MoveMouse(CENTRE);
    Frame();
    // Without an argument the query is about the mouse; the frame before it is needed for the move
    // to be seen.
    EXPECT_TRUE(EventSystem::current->IsPointerOverGameObject());
    InputSimulator::MoveMouse(Vector2(10, 10));
    Frame();
    EXPECT_FALSE(EventSystem::current->IsPointerOverGameObject());
    // The mouse still rests off the button, so a true answer for finger 4 has to come from that
    // touch.
    InputSimulator::PressTouch(4, CENTRE);
    Frame();
    EXPECT_TRUE(EventSystem::current->IsPointerOverGameObject(4));
}

// A plain TEST without the fixture, with a bare runtime. Using the empty reference must throw an
// error that can be caught, not go through a null pointer.
TEST(EventSystemCurrent, ReadsAsNoneWithoutOne) {
    Runtime rt;
    EXPECT_FALSE(EventSystem::current);
    EXPECT_THROW(EventSystem::current->IsPointerOverGameObject(), NullReferenceError);
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

TEST_F(HitTest, AlphaThresholdIgnoresTransparentParts) {
    MakeEventSystem();
    Canvas* canvas = MakeCanvas("Canvas");
    auto texture = std::make_shared<Texture2D>(4, 4);
    std::vector<Color32> pixels(16, Color32(255, 255, 255, 255));
    // Pixels are stored row by row, so y * 4 + x is the index; columns 0 and 1 become fully
    // transparent.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) pixels[static_cast<size_t>(y * 4 + x)] = Color32(0, 0, 0, 0); // left half clear
    texture->SetPixels32(pixels);
    auto sprite = Sprite::Create(texture, Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f));
    Image* image = MakeImage("Picture", canvas, {0, 0}, {1, 1});
    image->SetSprite(sprite);
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(4, 4)) << "one sprite pixel per canvas unit";
    // Stretches the 4 pixel picture to 200 units, 50 per pixel, so that the two halves are easy to
    // point at.
    image->rectTransform()->SetSizeDelta({200, 200});
    image->alphaHitTestMinimumThreshold = 0.5f;
    Frame();
    // x = -60 is 40 units from the left edge, in column 0 with alpha 0, below the threshold. x =
    // 60 is 160 units in, in column 3, which is opaque.
    EXPECT_EQ(TopHit(CENTRE + Vector2(-60, 0)), "");
    EXPECT_EQ(TopHit(CENTRE + Vector2(60, 0)), "Picture");
}

} // namespace
} // namespace uitest
