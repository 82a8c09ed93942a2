// The quad path against the rasteriser: each scene is composed both ways and every channel of every pixel must
// agree within one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Graphics.h"
#include "engine/render/QuadSourceCache.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Compositor;
using engine::Vector2;
using engine::Vector3;
using namespace render_test;

// PixelCamera shows one world unit per pixel, so the positions in the scenes below read as pixels.
constexpr int WIDTH = 64;
constexpr int HEIGHT = 48;

// 16 x 16: smooth ramps in red and green, blue checks, alpha falling from opaque at the bottom to a quarter at
// the top (unless opaque), and a hard white cross through the middle.
std::shared_ptr<engine::Texture2D> Picture(engine::FilterMode filter, bool opaque = false) {
    auto t = std::make_shared<engine::Texture2D>(16, 16);
    std::vector<Color32> texels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Column 7 and row 8 are white and opaque, which puts hard edges next to the smooth
            // ramps.
            bool cross = x == 7 || y == 8;
            // Red runs 0..240 from left to right, green and alpha 255..75 from bottom to top, and
            // blue changes every 4 texels.
            Color32 c(static_cast<uint8_t>(x * 16), static_cast<uint8_t>(255 - y * 12),
                      static_cast<uint8_t>((x / 4 + y / 4) % 2 ? 200 : 40), opaque ? 255 : static_cast<uint8_t>(255 - y * 12));
            texels.push_back(cross ? WHITE : c);
        }
    t->SetPixels32(texels);
    t->filterMode = filter;
    t->wrapMode = engine::TextureWrapMode::Clamp;
    t->Apply();
    return t;
}

// A texel is one unit and the position is the sprite's lower left corner. Scales and rotations
// that the scenes apply turn about that corner too.
engine::SpriteRenderer* AddSprite(std::shared_ptr<engine::Texture2D> t, const Vector3& at) {
    auto* o = engine::SceneObject::Create("Sprite");
    o->transform()->SetPosition(at);
    auto* r = o->AddComponent<engine::SpriteRenderer>();
    r->sprite = PixelSprite(std::move(t));
    return r;
}

// With both anchors and the pivot at the lower left, the size delta is the size itself and (x, y)
// is the offset from the parent's lower left corner.
engine::SceneObject* Place(engine::SceneObject* parent, float x, float y, float w, float h) {
    auto* o = engine::SceneObject::Create("Element");
    o->SetParent(parent, false);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(Vector2(0, 0));
    rect->SetAnchorMax(Vector2(0, 0));
    rect->SetPivot(Vector2(0, 0));
    rect->SetSizeDelta(Vector2(w, h));
    rect->SetAnchoredPosition(Vector2(x, y));
    return o;
}

engine::SceneObject* OverlayCanvas() {
    auto* o = engine::SceneObject::Create("Canvas");
    o->AddComponent<engine::Canvas>();
    return o;
}

// A panel picture: dark 3-pixel frame, light inside, a red dot in each corner.
std::shared_ptr<engine::Sprite> PanelSprite() {
    auto t = Solid(12, 12, Color32(220, 225, 235, 255));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 3 || y < 3 || x > 8 || y > 8) t->SetPixel(x, y, Color(0.15f, 0.15f, 0.25f, 1));
    // The bits of c pick the corner: 0 is (0, 0), 1 is (11, 0), 2 is (0, 11) and 3 is (11, 11).
    for (int c = 0; c < 4; ++c) t->SetPixel(c % 2 ? 11 : 0, c / 2 ? 11 : 0, Color(1, 0, 0, 1));
    t->filterMode = engine::FilterMode::Bilinear;
    t->wrapMode = engine::TextureWrapMode::Clamp;
    t->Apply();
    // The border of 4 takes in the 3 dark pixels and one light one, so the part that stretches,
    // texels 4..7, is plain light.
    return engine::Sprite::Create(t, engine::Rect(0, 0, 12, 12), Vector2(0.5f, 0.5f), 100.0f, 0,
                                  engine::SpriteMeshType::FullRect, engine::Vector4(4, 4, 4, 4));
}

// One scene of the comparison. The steps are plain functions, so the test can build the scene once
// and render it by either path.
struct Case {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void()> build;
    std::function<void()> change = nullptr;      // after a first frame, before the compared ones
    std::function<void()> beforeFrame = nullptr; // drawing before each frame, by the path under test
};

// The list is built on first use and kept. The two statics beside it let a later step of a case
// reach a texture that its build step made, since the lambdas capture nothing.
const std::vector<Case>& Cases() {
    static std::shared_ptr<engine::Texture2D> changing;
    static std::shared_ptr<engine::RenderTexture> target;
    static const std::vector<Case> cases = {
        {"Opaque",
         [] {
             AddSprite(Solid(10, 8, Color32(30, 200, 90, 255)), Vector3(3, 4, 0));
             AddSprite(Picture(engine::FilterMode::Point), Vector3(20, 10, 0))->color = Color(1, 1, 1, 1);
         },
         nullptr},
        {"Translucent",
         [] {
             // A solid ground beneath gives the translucent picture something to blend with;
             // sorting order 1 puts the picture on top.
             AddSprite(Solid(30, 30, Color32(200, 40, 40, 255)), Vector3(5, 5, 0));
             auto* r = AddSprite(Picture(engine::FilterMode::Bilinear), Vector3(12, 12, 0));
             // Multiplies with the texel's alpha: the top row, at 75, comes to 75 * 0.6 = 45.
             r->color = Color(1, 1, 1, 0.6f);
             r->sortingOrder = 1;
         },
         nullptr},
        {"Tinted",
         [] {
             AddSprite(Solid(40, 30, Color32(10, 60, 200, 255)), Vector3(2, 2, 0));
             auto* r = AddSprite(Picture(engine::FilterMode::Point), Vector3(8, 8, 0));
             r->color = Color(1, 0.5f, 0.25f, 0.8f);
             r->sortingOrder = 1;
             auto* m = AddSprite(Picture(engine::FilterMode::Point), Vector3(30, 20, 0));
             m->sortingOrder = 2;
             // This tint goes in through the material, the one above through the renderer; both
             // routes have to give the same result on either path.
             m->material()->SetColor(Color(0.3f, 1, 0.6f, 1));
         },
         nullptr},
        {"Rotated",
         [] {
             auto* r = AddSprite(Picture(engine::FilterMode::Point), Vector3(30, 4, 0));
             r->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 33));
             auto* q = AddSprite(Picture(engine::FilterMode::Point), Vector3(50, 20, 0));
             // A quarter turn about the lower left corner swings the sprite to the left, over x
             // 34..50.
             q->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 90));
         },
         nullptr},
        {"ScaledWithBilinearFiltering",
         [] {
             auto* r = AddSprite(Picture(engine::FilterMode::Bilinear, true), Vector3(2, 2, 0));
             // 32 x 64 pixels, higher than the screen, so the top is cut off as well.
             r->transform()->SetLocalScale(Vector3(2, 4, 1));
             auto* s = AddSprite(Picture(engine::FilterMode::Bilinear, true), Vector3(40, 10, 0));
             // 20.8 x 12 pixels: one direction enlarged by a fraction, the other reduced.
             s->transform()->SetLocalScale(Vector3(1.3f, 0.75f, 1));
         },
         nullptr},
        {"HalvedWithPointFiltering", // every pixel centre falls on a texel edge
         [] {
             // At half size the centre of the first pixel, 0.5, falls on texel position 1.0, just
             // between texels 0 and 1. Both paths must settle such ties in the same way, or whole
             // columns would differ.
             AddSprite(Picture(engine::FilterMode::Point), Vector3(3, 3, 0))->transform()->SetLocalScale(Vector3(0.5f, 0.5f, 1));
             AddSprite(Picture(engine::FilterMode::Point), Vector3(20, 3, 0))->transform()->SetLocalScale(Vector3(0.25f, 0.5f, 1));
         },
         nullptr},
        {"Sliced",
         [] {
             auto* canvas = OverlayCanvas();
             auto sprite = PanelSprite();
             // Position and size of each panel: one on whole pixels, one on fractions, and one of
             // 8 x 8, which is just two borders of 4.
             const float rects[][4] = {{2, 2, 30, 20}, {20.5f, 14.25f, 41, 27}, {40, 2, 8, 8}};
             for (const auto& r : rects) {
                 auto* image = Place(canvas, r[0], r[1], r[2], r[3])->AddComponent<engine::Image>();
                 image->SetSprite(sprite);
                 image->SetType(engine::Image::Type::Sliced);
             }
         },
         nullptr},
        {"ClippedByAMask",
         [] {
             auto* canvas = OverlayCanvas();
             // The mask covers x 10..40 and y 6..31 of the canvas. The image below starts at (4,
             // 2) and loses its left and lower edges.
             auto* mask = Place(canvas, 10, 6, 30, 25);
             mask->AddComponent<engine::RectMask2D>();
             auto* image = Place(mask, -6, -4, 28, 20)->AddComponent<engine::Image>();
             image->SetSprite(PanelSprite());
             image->SetType(engine::Image::Type::Sliced);
             image->SetColor(Color(0.9f, 0.8f, 1, 0.75f));
             auto* group = Place(mask, 0, 0, 30, 25);
             // The group's alpha halves that of the text inside it, on top of the clipping from
             // the mask further up.
             group->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
             // Its box runs from x = 22 to 62, well beyond the mask's right edge at 40.
             auto* text = Place(group, 12, 10, 40, 20)->AddComponent<engine::Text>();
             text->SetText("WWWW");
             text->SetFontSize(8);
             text->SetColor(Color(0.1f, 0.9f, 0.3f, 1));
         },
         nullptr},
        {"OffScreen",
         [] {
             // Only the upper right part is on screen, 8 x 11 pixels; of the next sprite, the
             // lower left 6 x 9 pixels are.
             AddSprite(Picture(engine::FilterMode::Point), Vector3(-8, -5, 0));
             AddSprite(Picture(engine::FilterMode::Bilinear), Vector3(WIDTH - 6, HEIGHT - 9, 0));
             // This sprite and the next lie wholly outside and must leave no trace.
             AddSprite(Picture(engine::FilterMode::Point), Vector3(500, 20, 0));
             AddSprite(Picture(engine::FilterMode::Point), Vector3(20, -300, 0));
         },
         nullptr},
        {"ZeroSized",
         [] {
             AddSprite(Solid(4, 4, RED), Vector3(50, 40, 0)); // so that something is drawn
             // With no width, or no size at all, the transform cannot be inverted to find texels;
             // neither path may draw anything.
             AddSprite(Picture(engine::FilterMode::Point), Vector3(10, 10, 0))->transform()->SetLocalScale(Vector3(0, 1, 1));
             AddSprite(Picture(engine::FilterMode::Point), Vector3(30, 10, 0))->transform()->SetLocalScale(Vector3(0, 0, 1));
             auto* canvas = OverlayCanvas();
             Place(canvas, 5, 5, 0, 12)->AddComponent<engine::Image>()->SetColor(Color(1, 0, 0, 1));
             // Has an area but covers no pixel centre: it spans 20..20.3 and the nearest centre is
             // at 20.5.
             Place(canvas, 20, 30, 0.3f, 0.3f)->AddComponent<engine::Image>()->SetColor(Color(1, 0, 0, 1));
         },
         nullptr},
        {"ClippedByAViewport",
         [] {
             auto* inset = PixelCamera(WIDTH, HEIGHT);
             // In pixels this starts at (12.8, 12) and is 32 x 24, so the left and right edges cut
             // through pixels.
             inset->rect = engine::Rect(0.2f, 0.25f, 0.5f, 0.5f);
             // Depth 1 draws this camera after the main one, and clearing depth only keeps the
             // main camera's picture around and beneath it.
             inset->SetDepth(1);
             inset->clearFlags = engine::CameraClearFlags::Depth;
             AddSprite(Picture(engine::FilterMode::Bilinear, true), Vector3(-4, 20, 0))->transform()->SetLocalScale(Vector3(3, 1, 1));
             AddSprite(Picture(engine::FilterMode::Point), Vector3(40, 30, 0));
         },
         nullptr},
        {"UnderAPerspectiveCamera", // a turned sprite is rasterised, one facing the camera composed
         [] {
             // Changes the camera made by the fixture's constructor, which runs before the scene
             // is built.
             engine::Camera::main()->orthographic = false;
             // The camera sees about x 24..40 and y 18..30 at z = 0.
             auto* facing = AddSprite(Picture(engine::FilterMode::Point, true), Vector3(25, 19, 0));
             facing->transform()->SetLocalScale(Vector3(0.375f, 0.375f, 1));
             auto* turned = AddSprite(Picture(engine::FilterMode::Point, true), Vector3(32, 22, 0));
             turned->transform()->SetLocalScale(Vector3(0.4f, 0.4f, 1));
             turned->transform()->SetRotation(engine::Quaternion::Euler(0, 40, 0));
         },
         nullptr},
        {"RenderTextureShownByARawImage",
         [] {
             // Shown at 48 x 32, so it is stretched to twice its width. Its picture is blitted
             // anew before each frame, which puts the blit itself under the same comparison.
             target = std::make_shared<engine::RenderTexture>(24, 32);
             auto* image = Place(OverlayCanvas(), 6, 4, 48, 32)->AddComponent<engine::RawImage>();
             image->SetTexture(target);
         },
         nullptr,
         [] { engine::Graphics::Blit(Picture(engine::FilterMode::Point, true).get(), target.get()); }},
        {"TextureChangedAfterItWasCached",
         [] {
             changing = Picture(engine::FilterMode::Point);
             AddSprite(changing, Vector3(5, 5, 0));
         },
         [] {
             // Pixels set without Apply show at once, as the rasteriser reads them.
             for (int y = 0; y < 16; y += 2) changing->SetPixel(3, y, Color(0, 0, 1, 1));
             // Reads back the texels including the blue ones just set. The first half of the list
             // is the lower 8 rows, which turn half-transparent yellow, while the blue ones above
             // stay.
             std::vector<Color32> half = changing->GetPixels32();
             for (std::size_t i = 0; i < half.size() / 2; ++i) half[i] = Color32(255, 255, 0, 128);
             changing->SetPixels32(half);
         }},
    };
    return cases;
}

// GoogleTest finds this by argument type and prints the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class QuadPathTest : public RenderTest, public ::testing::WithParamInterface<Case> {
protected:
    // The camera has to exist before a case builds its scene. The bluish background differs in
    // every channel, so an error in blending with it shows.
    QuadPathTest() : RenderTest(WIDTH, HEIGHT) { PixelCamera(WIDTH, HEIGHT, Color(0.1f, 0.2f, 0.3f, 1)); }

    // The path is chosen before beforeFrame runs, so that drawing follows it too, and the switch
    // is put back so that no later frame inherits it. The pixels are returned as a copy, because
    // the next frame overwrites the screen.
    static std::vector<Color32> Frame(bool rasterizerOnly) {
        Compositor::SetRasterizerOnly(rasterizerOnly);
        if (GetParam().beforeFrame) GetParam().beforeFrame();
        Compositor::RenderScreen();
        Compositor::SetRasterizerOnly(false);
        return Compositor::screenFrame().pixels();
    }
};

// Renders the scene by quads, applies the change if there is one, then renders the final scene by
// both paths and compares them.
TEST_P(QuadPathTest, AgreesWithTheRasterizerWithinOneStep) {
    const Case& c = GetParam();
    c.build();
    auto& cache = engine::QuadSourceCache::Current();
    std::vector<Color32> before = Frame(false);
    uint64_t conversions = cache.conversions();
    // Read right after a composed frame. If every draw fell back to the rasteriser, the comparison
    // would hold but prove nothing.
    uint64_t quads = engine::RenderContext::Current().quadsComposed;
    EXPECT_GT(quads, 0u) << "nothing went the quad way";
    if (c.change) {
        c.change();
        // The count of conversions must rise in this frame, or the cache is still serving the old
        // texels.
        Frame(false);
        EXPECT_GT(cache.conversions(), conversions) << "the changed texture was not taken again";
    }
    std::vector<Color32> reference = Frame(true);
    std::vector<Color32> composed = Frame(false);
    ASSERT_EQ(reference.size(), composed.size());
    // Guards against two equal but empty pictures: at least one pixel must differ from the first.
    EXPECT_NE(std::count(composed.begin(), composed.end(), composed.front()), std::ptrdiff_t(composed.size()))
        << "nothing to see";
    if (c.change) {
        EXPECT_NE(reference, before) << "the change shows nowhere";
    }
    int worst = 0, differing = 0;
    std::string where;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const Color32 r = reference[i], q = composed[i];
        // The bytes are promoted to int before the subtraction, so a difference below zero does
        // not wrap around.
        int d = std::max({std::abs(r.r - q.r), std::abs(r.g - q.g), std::abs(r.b - q.b), std::abs(r.a - q.a)});
        if (d > 0) ++differing;
        // Lists only pixels that break the limit, and stops adding once the text has reached 600
        // characters.
        if (d > 1 && where.size() < 600) {
            std::ostringstream os;
            // Index 200 is pixel (8, 3): 200 % 64 = 8 and 200 / 64 = 3.
            os << " (" << i % WIDTH << ", " << i / WIDTH << ") " << r << " vs " << q;
            where += os.str();
        }
        worst = std::max(worst, d);
    }
    // One check after the loop gives a single report with the count and places instead of a
    // failure for each pixel.
    EXPECT_LE(worst, 1) << differing << " pixels differ;" << where;
}

INSTANTIATE_TEST_SUITE_P(Draws, QuadPathTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Between an opaque red texel and a clear green one the rasteriser blends the colours as they stand, so the
// green of a texel nobody sees tints the edge; the quad path blends premultiplied colours, where a clear texel
// adds nothing.
TEST_F(RenderTest, BilinearEdgeAgainstAClearTexelTakesNoColourFromIt) {
    PixelCamera(40, 30);
    auto t = std::make_shared<engine::Texture2D>(2, 1);
    t->SetPixels32({RED, Color32(0, 255, 0, 0)});
    t->filterMode = engine::FilterMode::Bilinear;
    t->wrapMode = engine::TextureWrapMode::Clamp;
    t->Apply();
    // Each texel becomes 8 x 8 pixels, so the blend between the two spreads over several columns.
    AddSprite(t, Vector3(4, 4, 0))->transform()->SetLocalScale(Vector3(8, 8, 1));
    // The largest green anywhere on the screen; 0 means that no pixel took any.
    auto greenest = [] {
        int g = 0;
        for (const Color32& c : Compositor::screenFrame().pixels()) g = std::max(g, int(c.g));
        return g;
    };
    Compositor::SetRasterizerOnly(true);
    Compositor::RenderScreen();
    // At a share t of the clear texel the green is t * (1 - t) * 255, which peaks near 63 halfway,
    // so 40 is well below it.
    EXPECT_GT(greenest(), 40);
    // Pixel 10 samples 5/16 of the way from the red texel to the clear one: (11/16 red, 5/16 green) at 11/16.
    EXPECT_TRUE(Near(ScreenPixel(10, 6), Color32(121, 55, 0, 255)));
    // Switches to the quad path for the second half and leaves the setting as other tests expect
    // it.
    Compositor::SetRasterizerOnly(false);
    Compositor::RenderScreen();
    EXPECT_EQ(greenest(), 0);
    EXPECT_TRUE(Near(ScreenPixel(10, 6), Color32(175, 0, 0, 255))); // 11/16 red
}

// A premultiplied copy lives as long as its texture is drawn; once the texture is gone, so is the copy.
TEST_F(RenderTest, CopiesOfTexturesThatAreGoneAreDropped) {
    PixelCamera(40, 30);
    auto* r = AddSprite(Picture(engine::FilterMode::Point), Vector3(2, 2, 0));
    auto& cache = engine::QuadSourceCache::Current();
    Compositor::RenderScreen();
    const std::size_t held = cache.entries();
    EXPECT_GE(held, 1u);
    // The sprite held the only reference to the first picture, so the assignment destroys both.
    r->sprite = PixelSprite(Picture(engine::FilterMode::Point)); // the first picture goes with its sprite
    // The old copy may outlive its texture by some frames; the check only asks that it is gone
    // after 600. An equal count then means that the new picture came in and the old one went out.
    for (int i = 0; i < 600; ++i) Compositor::RenderScreen();
    EXPECT_EQ(cache.entries(), held);
}

} // namespace
