// The extend margin of the extended images and the web image: native size, the picture shrunk inside the
// rect, and the cases that leave the mesh alone.
#include <algorithm>
#include <functional>
#include <string>

#include "AdvancedImageTestSupport.h"
#include "shell/widgets/ExtendImage.h"
#include "shell/widgets/ExtendRawImage.h"
#include "shell/widgets/WebImage.h"

namespace {

using namespace engine;

// One of the three graphics with a margin, reached through the same few calls.
struct Kind {
    std::string name;
    std::function<Graphic*(SceneObject*)> add;                    // adds the graphic with a 100 x 100 picture
    std::function<Graphic*(SceneObject*)> addEmpty;               // adds it without a picture
    // The call downcasts the Graphic*, so the pointer must come from add or addEmpty of the same
    // Kind; a graphic of another kind would be cast to the wrong type.
    std::function<void(Graphic*, Vector2)> setExtend;
    std::function<bool(Graphic*, Vector2)> sameExtend;
};

// Covers the graphics that draw a texture. T must derive from Graphic and have SetTexture,
// SetExtend and extend(), which the lambdas call on it directly.
template <class T>
Kind RawKind(const std::string& name) {
    return Kind{name,
                [](SceneObject* o) {
                    auto* g = o->AddComponent<T>();
                    g->SetTexture(advanced_image_test::Blank(100, 100));
                    return static_cast<Graphic*>(g);
                },
                [](SceneObject* o) { return static_cast<Graphic*>(o->AddComponent<T>()); },
                [](Graphic* g, Vector2 e) { static_cast<T*>(g)->SetExtend(e); },
                [](Graphic* g, Vector2 e) { return static_cast<T*>(g)->extend() == e; }};
}

Kind SpriteKind() {
    return Kind{"ExtendImage",
                [](SceneObject* o) {
                    auto* g = o->AddComponent<ExtendImage>();
                    // Plain makes one pixel one canvas unit, so the native size is 100 x 100, as
                    // with the texture in RawKind, and the same expected numbers fit every kind.
                    g->SetSprite(advanced_image_test::Plain(100, 100));
                    return static_cast<Graphic*>(g);
                },
                [](SceneObject* o) { return static_cast<Graphic*>(o->AddComponent<ExtendImage>()); },
                [](Graphic* g, Vector2 e) { static_cast<ExtendImage*>(g)->SetExtend(e); },
                [](Graphic* g, Vector2 e) { return static_cast<ExtendImage*>(g)->extend() == e; }};
}

class ExtendMarginTest : public advanced_image_test::AdvancedImageFixture, public ::testing::WithParamInterface<Kind> {
protected:
    // Anchored at the canvas centre; stretched, the rect also takes half the canvas.
    SceneObject* Object(Vector2 size, Vector2 pivot = Vector2(0.5f, 0.5f), bool stretched = false) {
        SceneObject* o = SceneObject::Create("Extended");
        o->SetParent(canvas->gameObject(), false);
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetAnchorMin(Vector2(0.5f, 0.5f));
        rect->SetAnchorMax(stretched ? Vector2(1, 1) : Vector2(0.5f, 0.5f));
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        return o;
    }
    // Left, bottom, right, top of the mesh's vertex positions.
    static Vector4 Bounds(Graphic* g) {
        g->RebuildIfDirty();
        // The bounds start inside out so that the first vertex replaces all four. An empty mesh
        // leaves them so, and the width comes out near -2e9, which fails the size checks.
        Vector4 b(1e9f, 1e9f, -1e9f, -1e9f);
        for (const UIVertex& v : g->vertices())
            b = Vector4(std::min(b.x, v.position.x), std::min(b.y, v.position.y), std::max(b.z, v.position.x),
                        std::max(b.w, v.position.y));
        return b;
    }
};

// The margin is a total per axis, not a width per side: 100 of picture plus 20 gives a rect of
// 120, and the mesh is scaled by 100 / 120 back to 100.
TEST_P(ExtendMarginTest, NativeSizeIsThePictureAndTheMarginDrawsThePictureAtItsSize) {
    for (Vector2 pivot : {Vector2(0.5f, 0.5f), Vector2(0, 0)}) {
        SCOPED_TRACE(pivot.x);
        SceneObject* o = Object({10, 10}, pivot, true);
        Graphic* g = GetParam().add(o);
        GetParam().setExtend(g, Vector2(20, 20));
        g->SetNativeSize();
        auto* rect = o->GetComponent<RectTransform>();
        EXPECT_EQ(rect->anchorMax(), rect->anchorMin());
        EXPECT_EQ(rect->rect().width, 120);
        EXPECT_EQ(rect->rect().height, 120);
        // Scaled towards the pivot: 100 x 100 around it.
        Vector4 b = Bounds(g);
        EXPECT_NEAR(b.z - b.x, 100, 1e-3f);
        EXPECT_NEAR(b.w - b.y, 100, 1e-3f);
        // Pivot 0.5 puts the left edge at -50 and pivot 0 puts it at 0; scaling about the middle
        // of the 120 rect would start the second one at 10.
        EXPECT_NEAR(b.x, -100 * pivot.x, 1e-3f);
        EXPECT_NEAR(b.y, -100 * pivot.y, 1e-3f);
    }
}

TEST_P(ExtendMarginTest, RectSmallerThanTheMarginKeepsTheMeshUnscaled) {
    SceneObject* o = Object({30, 200});
    Graphic* g = GetParam().add(o);
    // Only the width is too small for its margin, 30 against 40, yet the height also stays at 200
    // instead of shrinking to 190: one axis that does not fit turns the scaling off for both.
    GetParam().setExtend(g, Vector2(40, 10));
    Vector4 b = Bounds(g);
    EXPECT_NEAR(b.z - b.x, 30, 1e-3f);
    EXPECT_NEAR(b.w - b.y, 200, 1e-3f);
}

TEST_P(ExtendMarginTest, SameValueLeavesTheMeshCleanAndADifferentOneMarksIt) {
    Graphic* g = GetParam().add(Object({100, 100}));
    GetParam().setExtend(g, Vector2(4, 6));
    // Clears the dirty mark left by the set-up, so the next check sees only what the repeated
    // SetExtend does.
    g->RebuildIfDirty();
    GetParam().setExtend(g, Vector2(4, 6));
    EXPECT_FALSE(g->verticesDirty());
    // Swapping 4 and 6 keeps the sum, so the components have to be compared one by one to notice
    // the change.
    GetParam().setExtend(g, Vector2(6, 4));
    EXPECT_TRUE(g->verticesDirty());
    EXPECT_TRUE(GetParam().sameExtend(g, Vector2(6, 4)));
}

TEST_P(ExtendMarginTest, NativeSizeWithoutAPictureChangesNothing) {
    SceneObject* o = Object({30, 40}, Vector2(0.5f, 0.5f), true);
    Graphic* g = GetParam().addEmpty(o);
    GetParam().setExtend(g, Vector2(20, 20));
    g->SetNativeSize();
    auto* rect = o->GetComponent<RectTransform>();
    EXPECT_EQ(rect->sizeDelta(), Vector2(30, 40));
    EXPECT_EQ(rect->anchorMax(), Vector2(1, 1));
}

// GoogleTest puts these names into the test names, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ExtendMarginTest,
                         ::testing::Values(RawKind<ExtendRawImage>("ExtendRawImage"), RawKind<WebImage>("WebImage"),
                                           SpriteKind()),
                         [](const auto& info) { return info.param.name; });

} // namespace
