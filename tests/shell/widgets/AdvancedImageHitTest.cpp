// Native size with mirrors, hit testing by rectangle, scale, collider and sprite mesh, and hiding.
#include <functional>
#include <string>

#include "AdvancedImageTestSupport.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsRegistration.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/serial/Template.h"
#include "engine/ui/RectMask2D.h"

namespace advanced_image_test {
namespace {

using T = Image::Type;

// These tests configure an AdvancedImage through its setters and public fields, then ask it for
// its native size or whether a screen point hits it. The table tests make an image for each case
// and deactivate it before the next, so that finished images do not stay active. Points are given
// as offsets from Centre(image), and IsRaycastLocationValid is called directly except where the
// event system does the asking. Settings that change the mesh need RebuildIfDirty or Frame before
// the vertices or rebuild counts are read, while the hit settings act at the next query.
class AdvancedImageSize : public AdvancedImageFixture {};

// Simple and Sliced images double the sprite's size along a mirrored axis, so 50 x 100 with both
// mirrors gives 100 x 200. Tiled and Filled ignore the mirrors here and keep 50 x 100.
TEST_F(AdvancedImageSize, NativeSizeDoublesAlongEachMirroredAxis) {
    struct Case {
        const char* what;
        T type;
        bool h, v;
        // A factory instead of a sprite, so that a case can also supply a null pointer.
        std::function<std::shared_ptr<Sprite>()> sprite;
        Vector2 expected;
    };
    auto tall = [] { return Plain(50, 100); }; // 50 x 100 pixels at one pixel per canvas unit
    // The margins count towards the size: 40 + 5 + 5 = 50 wide and 90 + 5 + 5 = 100 high, then the
    // width doubles to 100. Without them the result would be 80 x 90.
    auto trimmed = [] {
        auto s = Sprite::Create(Blank(40, 90), Rect(0, 0, 40, 90), Vector2(0.5f, 0.5f), 100.0f);
        s->margins = Vector4(5, 5, 5, 5);
        return s;
    };
    const Case cases[] = {
        {"horizontal mirror", T::Simple, true, false, tall, {100, 100}},
        {"vertical mirror", T::Simple, false, true, tall, {50, 200}},
        {"both mirrors", T::Simple, true, true, tall, {100, 200}},
        {"no mirror: the image's own", T::Simple, false, false, tall, {50, 100}},
        {"sliced, horizontal mirror", T::Sliced, true, false, tall, {100, 100}},
        {"tiled: the image's own", T::Tiled, true, true, tall, {50, 100}},
        {"filled: the image's own", T::Filled, true, false, tall, {50, 100}},
        {"trimmed sprite: the whole picture doubled", T::Simple, true, false, trimmed, {100, 100}},
        {"no sprite: unchanged", T::Simple, true, true, [] { return std::shared_ptr<Sprite>(); }, {30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdvancedImage* image = MakeAdvanced({30, 30}, c.sprite());
        RectTransform* rect = image->rectTransform();
        // Equal minimum and maximum anchors make sizeDelta the rectangle's full size, so it can be
        // compared directly with the expected size.
        rect->SetAnchorMin(Vector2(0.2f, 0.3f));
        rect->SetAnchorMax(Vector2(0.2f, 0.3f));
        image->SetType(c.type);
        image->SetHorizontalMirror(c.h);
        image->SetVerticalMirror(c.v);
        // Comes after the type and the mirrors because the result depends on all three. Without a
        // sprite it must leave the starting 30 x 30 alone.
        image->SetNativeSize();
        EXPECT_EQ(rect->sizeDelta(), c.expected);
        image->gameObject()->SetActive(false);
    }

    // The anchors collapse onto the minimum anchor, as for the image's own native size.
    AdvancedImage* image = MakeAdvanced({30, 30}, tall());
    // Stretched anchors, 0.8 of the parent wide and 0.6 high. If they stayed apart, that share of
    // the parent would be added to sizeDelta and the image would not have its native size.
    image->rectTransform()->SetAnchorMin(Vector2(0.1f, 0.2f));
    image->rectTransform()->SetAnchorMax(Vector2(0.9f, 0.8f));
    image->SetHorizontalMirror(true);
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->anchorMax(), Vector2(0.1f, 0.2f));
    // Checks the resulting rectangle and not sizeDelta, since only the rectangle shows the effect
    // of the anchors as well: 2 x 50 by 100.
    EXPECT_EQ(image->rectTransform()->rect().size(), Vector2(100, 100));
}

// The borders of a triangle count as inside, but a triangle without area contains no point, not
// even its own corners.
TEST(AdvancedImagePointInTriangle, EdgesAndCornersAreInsideDegenerateTrianglesHoldNothing) {
    // The long edge BC is the line x + y = 4. So (2, 2) lies on it, while (2.1, 2.1) adds up to
    // 4.2 and is just outside.
    const Vector2 A(0, 0), B(4, 0), C(0, 4);
    struct Case {
        const char* what;
        Vector2 p;
        bool inside;
    };
    const Case cases[] = {
        {"corner A", A, true},          {"corner B", B, true},          {"corner C", C, true},
        {"edge AB", {2, 0}, true},      {"edge AC", {0, 2}, true},      {"edge BC", {2, 2}, true},
        {"inside", {1, 1}, true},       {"past BC", {2.1f, 2.1f}, false}, {"left of AC", {-0.1f, 1}, false},
        {"below AB", {1, -0.1f}, false}, {"far away", {100, 100}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdvancedImage::PointinTriangle(A, B, C, c.p), c.inside) << c.what;
        // Swapping B and C reverses the winding, which flips the sign of any edge test. The answer
        // must stay the same for both orders.
        EXPECT_EQ(AdvancedImage::PointinTriangle(A, C, B, c.p), c.inside) << c.what << ", other winding";
    }
    // The point is itself the middle corner, so a test that only accepted borders would say yes.
    // The missing area has to decide first.
    EXPECT_FALSE(AdvancedImage::PointinTriangle({0, 0}, {1, 1}, {2, 2}, {1, 1})) << "corners on one line";
    EXPECT_FALSE(AdvancedImage::PointinTriangle({1, 1}, {1, 1}, {1, 1}, {1, 1})) << "one point";
}

// Box has to be public: the case lambdas call it through an AdvancedImageHits reference, and a
// TEST_F body belongs to a derived class, which may not reach a protected member through a
// reference to its base. HalfClear is static, so it can serve as a sprite factory without an
// object.
class AdvancedImageHits : public AdvancedImageFixture {
public:
    // Left half transparent, right half opaque.
    static std::shared_ptr<Sprite> HalfClear() {
        auto t = std::make_shared<Texture2D>(20, 20);
        std::vector<Color32> pixels(400, Color32(255, 255, 255, 255));
        // Pixels are stored row by row, so column x of row y is at y * 20 + x. Columns 0 to 9
        // become clear and 10 to 19 stay opaque.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 10; ++x) pixels[static_cast<std::size_t>(y) * 20 + x] = Color32(0, 0, 0, 0);
        t->SetPixels32(pixels);
        // Point filtering keeps the step between columns 9 and 10 sharp, with no half-transparent
        // values near the threshold of 0.5.
        t->filterMode = FilterMode::Point;
        t->Apply();
        return Sprite::Create(t, Rect(0, 0, 20, 20), Vector2(0.5f, 0.5f), 100.0f);
    }

    BoxCollider2D* Box(Vector2 at, Vector2 size) {
        SceneObject* o = SceneObject::Create("HitArea");
        // The callers pass a point derived from Centre(image), so the same numbers serve as world
        // position here and as screen position in the probes.
        o->transform()->SetPosition(Vector3(at.x, at.y, 0));
        auto* box = o->AddComponent<BoxCollider2D>();
        box->size = size;
        return box;
    }
};

// Runs each case with the mesh switched on and off, because the hit result must not depend on
// whether anything is drawn.
TEST_F(AdvancedImageHits, HitTable) {
    struct Probe {
        Vector2 offset; // from the image's centre, in screen pixels
        bool hit;
    };
    struct Case {
        std::string what;
        Vector2 size;
        std::function<std::shared_ptr<Sprite>()> sprite;
        // Gets the fixture as well as the image, so that a case can create a collider and hand it
        // over as hitArea.
        std::function<void(AdvancedImage&, AdvancedImageHits&)> set;
        std::vector<Probe> probes;
    };
    auto plain = [] { return Plain(20, 20); };
    // With scale (1, 1), no collider and no sprite hit area, the image's own alpha test answers,
    // and threshold 0 accepts even a point 50 pixels out. Another scale tests a scaled rectangle:
    // half of 20 times 2 reaches 20, so 19 hits and 21 misses; times 0.5 it reaches 5, so 4 hits
    // and 6 misses. The 40 x 10 collider reaches 20 sideways but only 5 upwards, so (0, 8) misses
    // although the rectangle contains it.
    const std::vector<Case> cases = {
        {"the image's own alpha test, threshold 0: every point", {20, 20}, plain, [](AdvancedImage&, AdvancedImageHits&) {},
         {{{0, 0}, true}, {{50, 0}, true}}},
        {"the image's own alpha test, threshold 0.5", {20, 20}, HalfClear,
         [](AdvancedImage& i, AdvancedImageHits&) { i.alphaHitTestMinimumThreshold = 0.5f; },
         {{{-5, 0}, false}, {{5, 0}, true}}},
        {"hitScale (2, 2): up to twice as far as the edge", {20, 20}, plain,
         [](AdvancedImage& i, AdvancedImageHits&) { i.hitScale = Vector2(2, 2); },
         {{{0, 0}, true}, {{19, 0}, true}, {{0, -19}, true}, {{19, 19}, true}, {{21, 0}, false}, {{0, 21}, false}}},
        {"hitScale (0.5, 0.5): half as far", {20, 20}, plain,
         [](AdvancedImage& i, AdvancedImageHits&) { i.hitScale = Vector2(0.5f, 0.5f); },
         {{{4, 0}, true}, {{-4, 4}, true}, {{6, 0}, false}, {{0, -6}, false}}},
        {"hitScale (0, 1): no area", {20, 20}, plain, [](AdvancedImage& i, AdvancedImageHits&) { i.hitScale = Vector2(0, 1); },
         {{{0, 0}, false}, {{1, 0}, false}}},
        {"a box collider 40 x 10 as hit area, not the rectangle", {20, 20}, plain,
         [](AdvancedImage& i, AdvancedImageHits& f) { i.hitArea = f.Box(Centre(&i), Vector2(40, 10)); },
         {{{0, 0}, true}, {{15, 0}, true}, {{-19, 4}, true}, {{0, 8}, false}, {{25, 0}, false}}},
        {"the sprite's concave mesh: the notch misses", {30, 30}, Cup,
         [](AdvancedImage& i, AdvancedImageHits&) { i.useSpriteHitArea = true; },
         {{{0, 10}, false}, {{0, -10}, true}, {{-10, 10}, true}, {{10, 10}, true}, {{20, 0}, false}, {{0, 14}, false}}},
        {"the sprite's mesh, scaled by two", {30, 30}, Cup,
         [](AdvancedImage& i, AdvancedImageHits&) {
             i.useSpriteHitArea = true;
             // The scale applies to the mesh test too, as if the offset were divided by it: (0,
             // 20) becomes (0, 10) in the notch, (-20, 20) becomes (-10, 10) in an arm, and (0,
             // -31) becomes (0, -15.5), below the rectangle's edge at -15.
             i.hitScale = Vector2(2, 2);
         },
         {{{0, 20}, false}, {{-20, 20}, true}, {{0, -25}, true}, {{0, -31}, false}}},
        {"the sprite's mesh or a collider over the notch", {30, 30}, Cup,
         [](AdvancedImage& i, AdvancedImageHits& f) {
             i.useSpriteHitArea = true;
             // Either area is enough for a hit. The box covers x from -2 to 2 and y from 8 to 12,
             // so (0, 10) hits through it, (3, 10) misses both, and (-10, 10) hits through the
             // mesh alone.
             i.hitArea = f.Box(Centre(&i) + Vector2(0, 10), Vector2(4, 4));
         },
         {{{0, 10}, true}, {{3, 10}, false}, {{-10, 10}, true}}},
        {"the sprite's mesh on a zero-width rectangle: a miss", {0, 30}, Cup,
         [](AdvancedImage& i, AdvancedImageHits&) { i.useSpriteHitArea = true; }, {{{0, 0}, false}, {{0, -10}, false}}},
    };
    for (const Case& c : cases) {
        for (bool meshOn : {true, false}) {
            SCOPED_TRACE(c.what + (meshOn ? "" : ", mesh switched off"));
            AdvancedImage* image = MakeAdvanced(c.size, c.sprite());
            c.set(*image, *this);
            image->SetEnabledPopulateMesh(meshOn);
            // The vertices change only in a rebuild, so the check below would otherwise look at
            // the state before the settings.
            image->RebuildIfDirty();
            // Confirms that the round really runs with or without a mesh, so the probes prove what
            // the trace says. A zero-width rectangle yields no vertices even with the mesh on.
            EXPECT_EQ(image->vertices().empty(), !meshOn || c.size.x == 0);
            for (const Probe& p : c.probes)
                EXPECT_EQ(image->IsRaycastLocationValid(Centre(image) + p.offset, nullptr), p.hit)
                    << "at (" << p.offset.x << ", " << p.offset.y << ")";
            image->gameObject()->SetActive(false);
            // The collider sits on an object of its own, not below the image, so deactivating the
            // image leaves it active.
            if (image->hitArea) image->hitArea->gameObject()->SetActive(false);
        }
    }
}

TEST_F(AdvancedImageHits, ScreenPointGoesThroughTheEventCamera) {
    // Two screen pixels per world unit, centred on the image.
    AdvancedImage* image = MakeAdvanced({20, 20}, Plain(20, 20));
    SceneObject* cameraObject = SceneObject::Create("Camera");
    const Vector2 c = Centre(image);
    // Offsets from the screen's middle are halved by this camera: 30 pixels become 15 units and 42
    // become 21.
    cameraObject->transform()->SetPosition(Vector3(c.x, c.y, -10));
    auto* camera = cameraObject->AddComponent<uitest::TestCamera>();
    camera->size = 270;
    // Replaces the image's own alpha test, which at threshold 0 would accept all three points. The
    // hit area now reaches 20 units from the centre.
    image->hitScale = Vector2(2, 2);
    EXPECT_TRUE(image->IsRaycastLocationValid(c + Vector2(30, 0), camera)) << "15 units out, in a hit area of 20";
    // Without a camera the pixels count as units, so the same screen point is 30 units out and
    // beyond the 20.
    EXPECT_FALSE(image->IsRaycastLocationValid(c + Vector2(30, 0), nullptr)) << "30 units out";
    EXPECT_FALSE(image->IsRaycastLocationValid(c + Vector2(42, 0), camera));
}

TEST_F(AdvancedImageHits, TheEventSystemAsksItAsTheRaycastFilter) {
    MakeEventSystem();
    AdvancedImage* cup = MakeAdvanced({30, 30}, Cup());
    cup->useSpriteHitArea = true;
    // A frame passes before the first query so that the new image takes part in the raycast.
    Frame();
    const Vector2 c = Centre(cup);
    EXPECT_EQ(TopHit(c + Vector2(0, -10)), "Advanced");
    EXPECT_EQ(TopHit(c + Vector2(-10, 10)), "Advanced");
    // The notch lies inside the image's 30 x 30 rectangle, so only the filter can reject it.
    EXPECT_EQ(TopHit(c + Vector2(0, 10)), "") << "the notch";

    cup->useSpriteHitArea = false;
    // Half of 30 times 0.5 is 7.5, so 7 hits and 8 misses. No frame is needed in between, since
    // the hit settings are read when the event system asks.
    cup->hitScale = Vector2(0.5f, 0.5f);
    EXPECT_EQ(TopHit(c + Vector2(7, 0)), "Advanced");
    EXPECT_EQ(TopHit(c + Vector2(8, 0)), "") << "inside the rectangle, outside the hit area";
}

class CountingImage : public AdvancedImage {
public:
    void Rebuild(CanvasUpdate executing) override {
        // Rebuild is called with the stage being run. Counting only PreRender gives one per
        // graphic rebuild, whatever other stages call it, and the base call still does the work.
        if (executing == CanvasUpdate::PreRender) ++rebuilds;
        AdvancedImage::Rebuild(executing);
    }
    int rebuilds = 0;
};

// Hiding only stops the drawing: layout, hit testing and the built mesh stay as they were, and
// showing the image again costs a single rebuild.
TEST_F(AdvancedImageHits, HiddenImageIsCulledKeepsLayoutAndHitsAndQueuesOneRebuildWhenShown) {
    SceneObject* o = SceneObject::Create("Counted");
    o->SetParent(canvas->gameObject(), false);
    o->AddComponent<RectTransform>()->SetSizeDelta(Vector2(20, 20));
    auto* image = o->AddComponent<CountingImage>();
    image->SetSprite(Plain(20, 20));
    image->hitScale = Vector2(2, 2);
    // Lets the rebuilds caused by creating and configuring the image finish, so that the counter
    // can start from zero.
    Frame(3);
    image->rebuilds = 0;
    const Vector2 c = Centre(image);
    const Rect before = image->rectTransform()->rect();

    image->SetVisible(false);
    EXPECT_FALSE(image->visible());
    // The renderer is culled at once, before any frame runs.
    EXPECT_TRUE(image->canvasRenderer().cull);
    Frame();
    EXPECT_EQ(image->rebuilds, 0);
    EXPECT_EQ(image->rectTransform()->rect(), before);
    EXPECT_FLOAT_EQ(image->preferredWidth(), 20);
    // The hit area still reaches 10 x 2 = 20 units while the image is hidden, so 19 hits and 21
    // misses.
    EXPECT_TRUE(image->IsRaycastLocationValid(c + Vector2(19, 0), nullptr));
    EXPECT_FALSE(image->IsRaycastLocationValid(c + Vector2(21, 0), nullptr));
    EXPECT_TRUE(image->Raycast(c, nullptr));
    EXPECT_EQ(image->vertices().size(), 4u) << "the mesh stays";

    // Still hidden after the component is switched off and on.
    image->SetEnabled(false);
    image->SetEnabled(true);
    EXPECT_TRUE(image->canvasRenderer().cull);
    // Uses up whatever rebuild the switching off and on has queued, so that the count below
    // belongs to SetVisible alone.
    Frame();
    image->rebuilds = 0;

    image->SetVisible(true);
    // The cull flag clears immediately, while the rebuild waits for the next frame.
    EXPECT_FALSE(image->canvasRenderer().cull);
    Frame();
    EXPECT_EQ(image->rebuilds, 1);
    image->SetVisible(true);
    Frame();
    EXPECT_EQ(image->rebuilds, 1) << "the same value queues nothing";
}

// The renderer is culled while either reason holds, the image being hidden or lying outside the
// mask. Each must leave the other's state alone when it changes.
TEST_F(AdvancedImageHits, HidingAndMaskCullingDoNotUndoEachOther) {
    SceneObject* maskObject = SceneObject::Create("Mask");
    maskObject->SetParent(canvas->gameObject(), false);
    maskObject->AddComponent<RectTransform>()->SetSizeDelta(Vector2(40, 40));
    maskObject->AddComponent<RectMask2D>();
    SceneObject* o = SceneObject::Create("Masked");
    o->SetParent(maskObject, false);
    auto* rect = o->AddComponent<RectTransform>();
    rect->SetSizeDelta(Vector2(20, 20));
    // The mask reaches 20 units from its centre, and the image now covers 190 to 210, so it is
    // fully outside.
    rect->SetAnchoredPosition(Vector2(200, 0));
    auto* image = o->AddComponent<AdvancedImage>();
    image->SetSprite(Plain(20, 20));
    Frame();
    // An assertion, because the steps below mean nothing unless the mask has culled the image
    // first.
    ASSERT_TRUE(image->culledByMask());
    EXPECT_TRUE(image->canvasRenderer().cull);

    // Shown again while outside the mask: the mask still culls it.
    image->SetVisible(false);
    // No frame runs before the check, so SetVisible itself has to respect the mask's verdict.
    image->SetVisible(true);
    EXPECT_TRUE(image->canvasRenderer().cull);

    // Hidden, then moved inside: the mask lets it back in, but it stays hidden.
    image->SetVisible(false);
    rect->SetAnchoredPosition(Vector2(0, 0));
    // The mask judges the new position only when a frame runs.
    Frame();
    EXPECT_FALSE(image->culledByMask());
    EXPECT_TRUE(image->canvasRenderer().cull);
    image->SetVisible(true);
    EXPECT_FALSE(image->canvasRenderer().cull);
}

// The values given for the fields checked at the end all differ from their defaults, so a field
// that was not read would show.
TEST_F(AdvancedImageHits, TemplatesPlaceItByNameWithItsSettingsAndHitArea) {
    // Has to come before the template is used, because it names BoxCollider2D as a component type.
    RegisterPhysicsTypes();
    std::string error;
    auto t = Template::Parse(R"({"name": "Badge", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": {"x": 20, "y": 20}}},
        {"type": "AdvancedImage", "fields": {"type": 1, "fillCenter": false, "m_Visible": false,
            "m_EnabledPopulateMesh": false, "m_IsUseSpriteMesh": true, "m_HorizontalMirror": true,
            "m_VerticalMirror": true, "m_FillBorders": {"x": 0.1, "y": 0.2, "z": 0.3, "w": 0.4},
            "hitArea": {"path": "Area", "component": "BoxCollider2D"}, "useSpriteHitArea": true,
            "hitScale": {"x": 2, "y": 3}}}],
        "children": [{"name": "Area", "components": [{"type": "BoxCollider2D"}]}]})",
                             "Badge", &error);
    ASSERT_TRUE(t) << error;
    SceneObject* o = Instantiate(*t, canvas->gameObject());
    auto* image = o->GetComponent<AdvancedImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ComponentRegistry::NameOf(*image), "AdvancedImage");
    EXPECT_EQ(image->type(), Image::Type::Sliced);
    EXPECT_FALSE(image->fillCenter());
    EXPECT_FALSE(image->visible());
    // The hidden state loaded from the template must reach the renderer without a call to
    // SetVisible.
    EXPECT_TRUE(image->canvasRenderer().cull);
    EXPECT_FALSE(image->enabledPopulateMesh());
    EXPECT_TRUE(image->IsUseSpriteMesh());
    EXPECT_TRUE(image->horizontalMirror());
    EXPECT_TRUE(image->verticalMirror());
    EXPECT_EQ(image->fillBorders(), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    ASSERT_TRUE(image->hitArea);
    // The template gives hitArea as a path and a component name. It must end up as the collider of
    // the child made by this template, although the child is listed after the image.
    EXPECT_EQ(image->hitArea->gameObject()->name, "Area");
    EXPECT_TRUE(image->useSpriteHitArea);
    EXPECT_EQ(image->hitScale, Vector2(2, 3));

    // A fresh one starts from the documented defaults.
    AdvancedImage* plain = MakeAdvanced({20, 20}, Plain(20, 20));
    // Together these defaults draw one unmirrored picture and leave hit testing to the image's own
    // alpha test, since the scale is (1, 1) and no other hit area is set.
    EXPECT_TRUE(plain->visible());
    EXPECT_TRUE(plain->enabledPopulateMesh());
    EXPECT_FALSE(plain->IsUseSpriteMesh() || plain->horizontalMirror() || plain->verticalMirror());
    EXPECT_EQ(plain->fillBorders(), Vector4());
    EXPECT_FALSE(plain->hitArea);
    EXPECT_FALSE(plain->useSpriteHitArea);
    EXPECT_EQ(plain->hitScale, Vector2(1, 1));
}

} // namespace
} // namespace advanced_image_test
