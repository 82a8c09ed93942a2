/*
 * Checks how rect transforms turn anchors, pivots and offsets into rects and positions, and how a
 * canvas scaler fits the root canvas to the screen. The first tests use bare rects without a
 * canvas and read the results straight after the setters. The scaler, screen change and template
 * tests need Frame() before reading, because the canvas takes up its scale there. Expected values
 * follow from a 400 x 300 parent or a 1920 x 1080 screen unless a test sets another size.
 */
#include <cmath>
#include <functional>

#include "UiTestSupport.h"
#include "engine/serial/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"

namespace uitest {
namespace {

// A rect's x and y are its lower left corner measured from its own pivot, so they do not tell
// where it lies in the parent; the tests check the position separately.
void ExpectRect(const Rect& r, const Rect& expected) {
    EXPECT_NEAR(r.x, expected.x, 1e-3);
    EXPECT_NEAR(r.y, expected.y, 1e-3);
    EXPECT_NEAR(r.width, expected.width, 1e-3);
    EXPECT_NEAR(r.height, expected.height, 1e-3);
}

class Layout : public UiFixture {
protected:
    // A 400 x 300 rect centred on the origin, outside any canvas.
    RectTransform* MakeParent(const std::string& name = "Parent", Vector2 size = {400, 300}) {
        auto* rt = SceneObject::Create(name)->AddComponent<RectTransform>();
        rt->SetSizeDelta(size);
        return rt;
    }
    // Parented first, so the RectTransform is added to an object that already has its parent. It
    // starts with centred anchors and pivot and a size of 100 x 100, which several cases rely on.
    RectTransform* MakeChild(RectTransform* parent) {
        SceneObject* o = SceneObject::Create("Child");
        o->SetParent(parent->gameObject(), false);
        return o->AddComponent<RectTransform>();
    }
};

TEST_F(Layout, AnchorsPivotAndOffsetsPlaceTheRect) {
    struct Case {
        const char* name;
        std::function<void(RectTransform*)> set;
        Rect rect;
        Vector2 local;
    };
    // The parent's edges lie at x = -200 and 200, y = -150 and 150. For the inset case the top
    // edge is 150 - 10 = 140, and half of the height of 40 below it gives the centre at 120. In
    // the pivot case the position stays at 0 and the rect shifts around it instead.
    const Case cases[] = {
        {"centred, fixed size",
         [](RectTransform* r) {
             r->SetSizeDelta({100, 50});
             r->SetAnchoredPosition({10, 20});
         },
         Rect(-50, -25, 100, 50), {10, 20}},
        {"stretched with offsets",
         [](RectTransform* r) {
             // The edges become -190 and 170 in x, -130 and 110 in y. That makes 360 x 240 with
             // its centre at (-10, -10).
             r->SetAnchorMin({0, 0});
             r->SetAnchorMax({1, 1});
             r->SetOffsetMin({10, 20});
             r->SetOffsetMax({-30, -40});
         },
         Rect(-180, -120, 360, 240), {-10, -10}},
        {"bottom-left corner, pivot at its own corner",
         [](RectTransform* r) {
             // The corner is at (-200, -150), and the anchored position adds 5 to each. With the
             // pivot on its own corner the rect starts at 0.
             r->SetAnchorMin({0, 0});
             r->SetAnchorMax({0, 0});
             r->SetPivot({0, 0});
             r->SetSizeDelta({50, 50});
             r->SetAnchoredPosition({5, 5});
         },
         Rect(0, 0, 50, 50), {-195, -145}},
        {"pivot moved to the top left keeps the anchored position",
         [](RectTransform* r) { r->SetPivot({0, 1}); },
         Rect(0, -100, 100, 100), {0, 0}},
        {"stretched horizontally only",
         [](RectTransform* r) {
             // On a stretched axis the size delta is added to the parent's size: 400 - 20 = 380.
             // On the other axis it is the height itself.
             r->SetAnchorMin({0, 0.5f});
             r->SetAnchorMax({1, 0.5f});
             r->SetSizeDelta({-20, 30});
         },
         Rect(-190, -15, 380, 30), {0, 0}},
        {"inset from the top edge",
         [](RectTransform* r) { r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 40); },
         Rect(-50, -20, 100, 40), {0, 120}},
        {"size with current anchors on a stretched axis",
         [](RectTransform* r) {
             // Changing the anchors keeps the size delta of 100, so the height becomes 300 + 100 =
             // 400. The width call has to arrive at 100 in spite of the stretch, which takes a
             // delta of -300.
             r->SetAnchorMin({0, 0});
             r->SetAnchorMax({1, 1});
             r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
         },
         Rect(-50, -200, 100, 400), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* child = MakeChild(MakeParent());
        c.set(child);
        ExpectRect(child->rect(), c.rect);
        EXPECT_NEAR(child->localPosition().x, c.local.x, 1e-3);
        EXPECT_NEAR(child->localPosition().y, c.local.y, 1e-3);
    }
}

TEST_F(Layout, StretchedChildFollowsItsParentAndNewParents) {
    RectTransform* parent = MakeParent();
    RectTransform* child = MakeChild(parent);
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    child->SetOffsetMin({10, 10});
    child->SetOffsetMax({-10, -10});
    RectTransform* grandchild = MakeChild(child);
    // Pinned to the child's top right corner, so it moves whenever the child's size changes.
    grandchild->SetAnchorMin({1, 1});
    grandchild->SetAnchorMax({1, 1});
    grandchild->SetSizeDelta({20, 20});

    // Only the outermost rect is changed. The child becomes 800 - 20 = 780 wide, and half of that,
    // 390, is where the grandchild lands.
    parent->SetSizeDelta({800, 300});
    ExpectRect(child->rect(), Rect(-390, -140, 780, 280));
    EXPECT_NEAR(grandchild->localPosition().x, 390, 1e-3) << "the change reaches the grandchild";
    auto corners = grandchild->GetWorldCorners();
    // The grandchild's centre is at (390, 140) and half its size is 10, so its outer corner meets
    // the parent's corner at (400, 150).
    EXPECT_NEAR(corners[2].x, 400, 1e-3);
    EXPECT_NEAR(corners[2].y, 150, 1e-3);

    // Moved under a 100 x 100 parent keeping its local values: the offsets now apply to that parent.
    RectTransform* small = MakeParent("Small", {100, 100});
    small->SetLocalPosition(Vector3(1000, 0, 0));
    child->gameObject()->SetParent(small->gameObject(), false);
    // 100 less 10 on either side leaves 80, and the grandchild follows to 40.
    ExpectRect(child->rect(), Rect(-40, -40, 80, 80));
    EXPECT_NEAR(child->position().x, 1000, 1e-3);
    EXPECT_NEAR(grandchild->localPosition().x, 40, 1e-3);

    // Moved keeping its world placement: the anchored position absorbs the difference.
    child->gameObject()->SetParent(parent->gameObject(), true);
    EXPECT_NEAR(child->position().x, 1000, 1e-3);
    // The parent is centred on the origin, so staying at x = 1000 takes an anchored position of
    // 1000.
    EXPECT_NEAR(child->anchoredPosition().x, 1000, 1e-3);
}

TEST_F(Layout, CanvasScalerScalesTheRootCanvasWithTheScreen) {
    struct Case { float match; float scale; };
    // 1920 x 1080 against 800 x 600: the width asks for 2.4, the height for 1.8.
    const Case cases[] = {{0.0f, 2.4f}, {1.0f, 1.8f}, {0.5f, std::sqrt(2.4f * 1.8f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        // Gives each case a runtime of its own, so canvases do not pile up.
        Runtime own;
        Canvas* canvas = MakeCanvas("Canvas");
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {800, 600};
        scaler->matchWidthOrHeight = c.match;
        // Size zero with the anchors stretched over the whole parent means exactly as large as the
        // canvas.
        Image* full = MakeImage("Full", canvas, {0, 0}, {0, 0});
        full->rectTransform()->SetAnchorMin({0, 0});
        full->rectTransform()->SetAnchorMax({1, 1});
        Frame();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
        // The canvas measures the screen in scaled units: at 2.4 it is 800 x 450, with the pivot
        // in the middle.
        ExpectRect(canvas->rectTransform()->rect(), Rect(-960 / c.scale, -540 / c.scale, 1920 / c.scale, 1080 / c.scale));
        auto corners = full->rectTransform()->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, 0, 1e-2) << "a stretched child covers the screen in pixels";
        EXPECT_NEAR(corners[2].x, 1920, 1e-2);
        EXPECT_NEAR(corners[2].y, 1080, 1e-2);
    }
}

// At a physical size the screen's 320 dpi become the scale per unit, and the sprites' 96 dpi the pixels per unit.
TEST_F(Layout, CanvasScalerKeepsAPhysicalSizeInEachUnit) {
    using Unit = CanvasScaler::Unit;
    struct Case {
        Unit unit;
        // How many of the unit make up an inch.
        float perInch;
    };
    const Case cases[] = {{Unit::Centimeters, 2.54f}, {Unit::Millimeters, 25.4f}, {Unit::Inches, 1.0f},
                          {Unit::Points, 72.0f},      {Unit::Picas, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        Runtime own;
        Canvas* canvas = MakeCanvas("Canvas");
        auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPhysicalSize;
        scaler->physicalUnit = c.unit;
        Frame();
        // For points this is 320 / 72, about 4.44 pixels per unit.
        EXPECT_NEAR(canvas->scaleFactor(), 320.0f / c.perInch, 1e-3);
        // For points this is 100 * 72 / 96 = 75.
        EXPECT_NEAR(canvas->referencePixelsPerUnit, 100.0f * c.perInch / 96.0f, 1e-3);
    }
}

TEST_F(Layout, RootCanvasFollowsAScreenChange) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
    Image* corner = MakeImage("Corner", canvas, {0, 0}, {10, 10});
    corner->rectTransform()->SetAnchorMin({1, 1});
    corner->rectTransform()->SetAnchorMax({1, 1});
    // Settles the canvas at the old resolution first, so the next frame has to react to a change
    // and not just set up.
    Frame();
    Screen::SetResolution(1280, 720);
    Frame();
    // The width asks for 1280 / 800 = 1.6 and the height for 1.2; the scaler's default match goes
    // by the width.
    EXPECT_NEAR(canvas->scaleFactor(), 1.6f, 1e-4);
    // The image's centre sits on its anchor, so its position is the screen's new top right corner
    // in pixels.
    EXPECT_NEAR(corner->transform()->position().x, 1280, 1e-2);
    EXPECT_NEAR(corner->transform()->position().y, 720, 1e-2);
}

TEST_F(Layout, TemplatesSetUiFields) {
    auto t = Template::Parse(R"({
      "name": "Panel",
      "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 3}}],
      "children": [{"name": "Close", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": {"x": 1, "y": 1}, "anchorMax": {"x": 1, "y": 1},
                                              "sizeDelta": {"x": 80, "y": 60}, "anchoredPosition": {"x": -40, "y": -30}}},
          {"type": "Image", "fields": {"color": {"r": 1, "g": 0, "b": 0, "a": 1}, "type": 1}},
          {"type": "Button", "fields": {"interactable": false}}]}]
    })", "Panel");
    // The asserts here and below end the test before a null result is used.
    ASSERT_TRUE(t);
    SceneObject* panel = Instantiate(*t);
    Frame();
    SceneObject* close = panel->FindChild("Close");
    ASSERT_TRUE(close);
    auto* image = close->GetComponent<Image>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->color(), Color::red);
    // The template gives the type as the number 1, which has to arrive as this enum value.
    EXPECT_EQ(image->type(), Image::Type::Sliced);
    EXPECT_FALSE(close->GetComponent<Button>()->interactable());
    EXPECT_EQ(panel->GetComponent<Canvas>()->sortingOrder(), 3);
    // The close box sits in the screen's top right corner.
    auto corners = image->rectTransform()->GetWorldCorners();
    // The box is 80 x 60 and its centre lies 40 left of and 30 below the corner, so it touches
    // both screen edges and begins at 1920 - 80 = 1840.
    EXPECT_NEAR(corners[2].x, 1920, 1e-2);
    EXPECT_NEAR(corners[2].y, 1080, 1e-2);
    EXPECT_NEAR(corners[0].x, 1840, 1e-2);
}

} // namespace
} // namespace uitest
