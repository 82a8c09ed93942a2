// The compositor composing two 1280 x 720 screen frames, each against a plain copy of as many pixels as it
// draws: 500 scattered sprites (a 64 x 64 texture each), and an interface (an overlay canvas of 200 sliced
// images and 200 text glyph quads, some translucent, under a rect mask). The program prints how many times
// slower composing is than copying; the goals are 12 times for the sprites and 15 for the interface.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ComparisonReporter.h"
#include "bench/support/ScreenOptions.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

// Times Compositor::RenderScreen on two prepared screens and sets each against a memcpy of as many
// pixels as the screen draws. The scene constructors do all the building before the timed loops
// start, and they draw their sizes and places from one shared random state. Work is counted in
// drawn pixels, with overlapping elements counted once for each element, so a count can exceed the
// 921,600 pixels of the screen. Every benchmark reports that count as items processed. The
// reporter must run the benchmarks before main asks it for ratios, because those are made from the
// collected rates.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int SPRITES = 500;
constexpr int SIDE = 64;
// 500 * 64 * 64 = 2,048,000 pixels, about 2.2 times the screen. The count is exact only while
// every sprite lies wholly on the screen, which the placement in Scene ensures.
constexpr std::int64_t PIXELS = std::int64_t{SPRITES} * SIDE * SIDE;

std::uint32_t g_random = 0x2545F491u;
// A xorshift generator: a nonzero state never becomes zero, while a zero seed would return zero
// for ever. The state carries on from one scene to the next, so a second scene built in the same
// run gets other values than the first.
std::uint32_t Next() {
    g_random ^= g_random << 13;
    g_random ^= g_random >> 17;
    g_random ^= g_random << 5;
    return g_random;
}

// A screen with a pixel camera and the sprites, some translucent, at fixed pseudo-random places.
struct Scene {
    engine::Runtime runtime;

    Scene() : runtime(benchsupport::ScreenOptions(WIDTH, HEIGHT)) {
        engine::Log::SetConsoleEcho(false);
        auto* cameraObject = engine::SceneObject::Create("Camera");
        // The camera sits over the middle of the screen and its half height is 360, so the view
        // spans 0 to 1280 by 0 to 720 and one world unit is one pixel. Changing only one of the
        // two values would break the pixel count.
        cameraObject->transform()->SetPosition(engine::Vector3(WIDTH / 2.0f, HEIGHT / 2.0f, -10));
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = HEIGHT / 2.0f;
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        for (int i = 0; i < SPRITES; ++i) {
            auto texture = std::make_shared<engine::Texture2D>(SIDE, SIDE);
            std::vector<engine::Color32> pixels(SIDE * SIDE);
            // Alpha is the same for a whole sprite. Together with the filter choice below, this
            // gives 125 translucent bilinear sprites, 125 opaque bilinear ones and 250 opaque
            // point-sampled ones; no translucent sprite is point-sampled.
            std::uint8_t alpha = i % 4 == 0 ? 160 : 255;
            for (auto& p : pixels) p = engine::Color32(Next() & 255, Next() & 255, Next() & 255, alpha);
            texture->SetPixels32(pixels);
            texture->filterMode = i % 2 ? engine::FilterMode::Point : engine::FilterMode::Bilinear;
            texture->Apply();
            // With the pivot in the corner and one pixel per unit, the sprite covers exactly 64 x
            // 64 units up and to the right of its position.
            auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, SIDE, SIDE), engine::Vector2(0, 0), 1.0f);
            auto* o = engine::SceneObject::Create("Sprite");
            // The remainders keep x within 0 to 1215 and y within 0 to 655, so the far edges reach
            // 1279 and 719 at most. Nothing is clipped, and PIXELS holds without measuring.
            o->transform()->SetPosition(engine::Vector3(static_cast<float>(Next() % (WIDTH - SIDE)),
                                                        static_cast<float>(Next() % (HEIGHT - SIDE)), 0));
            auto* r = o->AddComponent<engine::SpriteRenderer>();
            r->sprite = sprite;
            // Eight orders shared by 500 sprites make the drawing order differ from the order of
            // creation.
            r->sortingOrder = static_cast<int>(Next() % 8);
        }
    }
};

constexpr int IMAGES = 200;
constexpr int LABELS = 20;
constexpr int GLYPHS_PER_LABEL = 10; // 200 glyph quads in all
constexpr float MASK_X = 40, MASK_Y = 30, MASK_W = WIDTH - 80, MASK_H = HEIGHT - 60;

// Anchors and pivot all at the lower left make x and y the offset of the element's lower-left
// corner from its parent's, and make the size delta its plain size. Callers holding screen
// coordinates must therefore subtract the parent's corner first.
engine::SceneObject* Place(engine::SceneObject* parent, float x, float y, float w, float h) {
    auto* o = engine::SceneObject::Create("Element");
    o->SetParent(parent, false);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin(engine::Vector2(0, 0));
    rect->SetAnchorMax(engine::Vector2(0, 0));
    rect->SetPivot(engine::Vector2(0, 0));
    rect->SetSizeDelta(engine::Vector2(w, h));
    rect->SetAnchoredPosition(engine::Vector2(x, y));
    return o;
}

// An overlay canvas: a rect mask holding nine-sliced panels (a 32 x 32 bilinear picture with an 8-pixel
// border), a quarter of them translucent, and labels, half of them in a translucent group. Some panels reach
// out of the mask.
struct InterfaceScene {
    engine::Runtime runtime;
    std::int64_t pixels = 0; // drawn pixels, inside the mask

    InterfaceScene() : runtime(benchsupport::ScreenOptions(WIDTH, HEIGHT)) {
        engine::Log::SetConsoleEcho(false);
        auto* canvasObject = engine::SceneObject::Create("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        auto* mask = Place(canvasObject, MASK_X, MASK_Y, MASK_W, MASK_H);
        mask->AddComponent<engine::RectMask2D>();
        auto texture = std::make_shared<engine::Texture2D>(32, 32);
        std::vector<engine::Color32> texels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The dark frame is 3 texels wide on each side (0 to 2 and 29 to 31). It lies
                // inside the 8-texel border of the sprite, so slicing does not stretch its
                // thickness along with the middle.
                bool edge = x < 3 || y < 3 || x > 28 || y > 28;
                texels[static_cast<std::size_t>(y) * 32 + x] =
                    edge ? engine::Color32(40, 40, 60, 255) : engine::Color32(200, 210, 230, 255);
            }
        texture->SetPixels32(texels);
        texture->filterMode = engine::FilterMode::Bilinear;
        texture->wrapMode = engine::TextureWrapMode::Clamp;
        texture->Apply();
        auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 32, 32), engine::Vector2(0.5f, 0.5f), 100.0f, 0,
                                             engine::SpriteMeshType::FullRect,
                                             engine::Vector4(8, 8, 8, 8));
        for (int i = 0; i < IMAGES; ++i) {
            // Widths run from 48 to 207 and heights from 32 to 127, so even the smallest panel has
            // room for two 8-pixel borders each way.
            float w = static_cast<float>(48 + Next() % 160), h = static_cast<float>(32 + Next() % 96);
            // The random point is the panel's centre and may be anywhere on the screen, so a panel
            // can be cut by the mask or miss it altogether. A 48-wide panel centred at x = 0 ends
            // at 24, left of the mask's edge at 40, and adds no pixels.
            float x = static_cast<float>(Next() % WIDTH) - w / 2, y = static_cast<float>(Next() % HEIGHT) - h / 2;
            auto* image = Place(mask, x - MASK_X, y - MASK_Y, w, h)->AddComponent<engine::Image>();
            image->SetSprite(sprite);
            image->SetType(engine::Image::Type::Sliced);
            image->SetColor(i % 4 == 0 ? engine::Color(1, 1, 1, 0.7f) : engine::Color::white);
            // Covered takes screen coordinates, so it gets x and y as drawn above and not the
            // mask-relative values given to Place.
            pixels += Covered(x, y, w, h);
        }
        // The group has the same corner and size as the mask, so a label needs the same offset
        // whether its parent is the group or the mask.
        auto* group = Place(mask, 0, 0, MASK_W, MASK_H);
        group->AddComponent<engine::CanvasGroup>()->SetAlpha(0.6f);
        for (int i = 0; i < LABELS; ++i) {
            float x = static_cast<float>(Next() % (WIDTH - 300)), y = static_cast<float>(Next() % (HEIGHT - 100));
            auto* text = Place(i % 2 ? group : mask, x - MASK_X, y - MASK_Y, 200, 24)->AddComponent<engine::Text>();
            text->SetText(std::string(GLYPHS_PER_LABEL, 'W'));
            text->SetFontSize(16);
            text->SetColor(engine::Color(0.1f, 0.1f, 0.2f, 1));
            // The advance comes from the font, so the count follows the real spacing. Each glyph
            // is then counted as a box one advance wide and 16 high from the label's corner, which
            // is an estimate and not the area of the quad actually drawn.
            float advance = text->fontForLayout()->GetCharacterAdvance(U'W', 16);
            for (int g = 0; g < GLYPHS_PER_LABEL; ++g) pixels += Covered(x + g * advance, y, advance, 16);
        }
    }

    static std::int64_t Covered(float x, float y, float w, float h) {
        float x0 = std::max(x, MASK_X), y0 = std::max(y, MASK_Y);
        float x1 = std::min(x + w, MASK_X + MASK_W), y1 = std::min(y + h, MASK_Y + MASK_H);
        // Both differences must be tested before multiplying: for a box beyond a corner of the
        // mask both are negative and their product would be a positive count. A box at (-24, 100)
        // of 100 x 50 is cut to x 40 to 76 and gives 36 * 50 = 1800. Fractions of a pixel are
        // dropped.
        return x1 > x0 && y1 > y0 ? static_cast<std::int64_t>((x1 - x0) * (y1 - y0)) : 0;
    }
};

void Copy(benchmark::State& state, std::int64_t pixels) {
    std::vector<engine::Color32> from(static_cast<std::size_t>(pixels), engine::Color32(1, 2, 3, 4));
    std::vector<engine::Color32> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(engine::Color32));
        // These two calls make the compiler treat the copied bytes as read, since otherwise it
        // could drop a memcpy whose result is not used.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
}

void ComposeSprites(benchmark::State& state) {
    // Built outside the loop, so textures and objects cost no measured time. The library may call
    // this function several times while it looks for an iteration count, and each call builds a
    // new scene.
    Scene scene;
    for (auto _ : state) {
        engine::Compositor::RenderScreen();
        benchmark::DoNotOptimize(engine::Compositor::screenFrame().data());
    }
    state.SetItemsProcessed(state.iterations() * PIXELS);
}

void CopyPixels(benchmark::State& state) { Copy(state, PIXELS); }

std::int64_t InterfacePixels() {
    // Builds a whole scene just to read its count, once per run. The temporary scene is destroyed
    // as soon as the number is taken, before the copy is timed.
    static const std::int64_t pixels = InterfaceScene().pixels;
    return pixels;
}

void ComposeInterface(benchmark::State& state) {
    InterfaceScene scene;
    for (auto _ : state) {
        engine::Compositor::RenderScreen();
        benchmark::DoNotOptimize(engine::Compositor::screenFrame().data());
    }
    // The count must come from this very scene: its random sizes differ from those of the scene
    // behind InterfacePixels. Comparing rates per pixel allows for the two counts being different.
    state.SetItemsProcessed(state.iterations() * scene.pixels);
}

void CopyInterfacePixels(benchmark::State& state) { Copy(state, InterfacePixels()); }

// The function names become the benchmark names that main passes to PrintRatio, so renaming one
// means changing both.
BENCHMARK(ComposeSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyPixels)->Unit(benchmark::kMillisecond);
BENCHMARK(ComposeInterface)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyInterfacePixels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::ComparisonReporter reporter;
    reporter.RunBenchmarks();
    // Each pair processes the same pixels, so the copy's rate over composing's is how many times as long it takes.
    reporter.PrintRatio("CopyPixels", "ComposeSprites", "items_per_second",
                        "Composing 500 sprites of 64 x 64 takes %.1f times as long as copying their pixels (goal: 12)\n");
    reporter.PrintRatio("CopyInterfacePixels", "ComposeInterface", "items_per_second",
                        "Composing the interface of 200 sliced images and 200 glyphs takes %.1f times as long as copying "
                        "its pixels (goal: 15)\n");
    return 0;
}
