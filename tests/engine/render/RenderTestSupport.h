#pragma once
// Small scenes for the rendering tests: a runtime with a tiny screen, solid and four-colour textures, sprites
// one pixel per world unit and a camera that maps world units onto screen pixels.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Color32.h"
#include "engine/render/Camera.h"
#include "engine/render/Compositor.h"
#include "engine/render/RenderContext.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color32& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
} // namespace engine

namespace render_test {

constexpr engine::Color32 RED{255, 0, 0, 255};
constexpr engine::Color32 GREEN{0, 255, 0, 255};
constexpr engine::Color32 BLUE{0, 0, 255, 255};
constexpr engine::Color32 WHITE{255, 255, 255, 255};
constexpr engine::Color32 BLACK{0, 0, 0, 255};
constexpr engine::Color32 CLEAR{0, 0, 0, 0};

inline engine::RuntimeOptions SmallScreen(int width, int height) {
    engine::RuntimeOptions o;
    o.screen.width = width;
    o.screen.height = height;
    o.screen.safeArea = engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
    return o;
}

inline std::shared_ptr<engine::Texture2D> Solid(int w, int h, engine::Color32 c) {
    auto t = std::make_shared<engine::Texture2D>(w, h);
    t->SetPixels32(std::vector<engine::Color32>(static_cast<std::size_t>(w) * h, c));
    t->filterMode = engine::FilterMode::Point;
    t->Apply();
    return t;
}

// 2 x 2, point sampled: bottom-left red, bottom-right green, top-left blue, top-right white.
inline std::shared_ptr<engine::Texture2D> FourColours() {
    auto t = std::make_shared<engine::Texture2D>(2, 2);
    t->SetPixels32({RED, GREEN, BLUE, WHITE});
    t->filterMode = engine::FilterMode::Point;
    t->wrapMode = engine::TextureWrapMode::Clamp;
    t->Apply();
    return t;
}

// One pixel per world unit, the pivot at the bottom left.
inline std::shared_ptr<engine::Sprite> PixelSprite(std::shared_ptr<engine::Texture2D> t) {
    float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    return engine::Sprite::Create(t, engine::Rect(0, 0, w, h), engine::Vector2(0, 0), 1.0f);
}

// An orthographic camera at z = -10 whose view shows world x 0..width and y 0..height, one unit per pixel.
inline engine::Camera* PixelCamera(int width, int height, engine::Color clearTo = engine::Color(0, 0, 0, 1)) {
    auto* o = engine::SceneObject::Create("Camera");
    o->tag = engine::Camera::MAIN_CAMERA_TAG;
    o->transform()->SetPosition(engine::Vector3(width * 0.5f, height * 0.5f, -10.0f));
    auto* cam = o->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = height * 0.5f;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = clearTo;
    return cam;
}

inline engine::Color32 ScreenPixel(int x, int y) { return engine::Compositor::screenFrame().Get(x, y); }

// Every channel within one step: blending in bytes (the quad path) may round a half the other way than
// blending in floats (the rasteriser).
inline ::testing::AssertionResult Near(engine::Color32 actual, engine::Color32 expected) {
    auto off = [](int a, int b) { return a > b + 1 || b > a + 1; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || off(actual.a, expected.a))
        return ::testing::AssertionFailure() << actual << " is not within one step of " << expected;
    return ::testing::AssertionSuccess();
}

// Keeps the console quiet and gives each test its own runtime.
class RenderTest : public ::testing::Test {
protected:
    explicit RenderTest(int width = 40, int height = 30) : rt(SmallScreen(width, height)) {
        engine::Log::SetConsoleEcho(false);
    }
    engine::Runtime rt;
};

} // namespace render_test
