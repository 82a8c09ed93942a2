// What the compositor draws of mirrored advanced images, compared pixel by pixel.
#include <functional>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "shell/ShellBindings.h"
#include "shell/widgets/AdvancedImage.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Color32;
using engine::Vector2;
using namespace render_test;

// A 40 x 30 screen cleared to black, with an overlay canvas whose units are screen pixels.
class AdvancedImageCapture : public RenderTest {
protected:
    AdvancedImageCapture() {
        RegisterShellTypes();
        PixelCamera(40, 30);
        canvasObject = engine::SceneObject::Create("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
    }

    // Covers screen pixels [x, x + w) x [y, y + h).
    AdvancedImage* Place(float x, float y, float w, float h, std::shared_ptr<engine::Texture2D> texture) {
        auto* o = engine::SceneObject::Create("Advanced");
        o->SetParent(canvasObject, false);
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->SetAnchorMin(Vector2(0, 0));
        rect->SetAnchorMax(Vector2(0, 0));
        rect->SetPivot(Vector2(0, 0));
        rect->SetSizeDelta(Vector2(w, h));
        rect->SetAnchoredPosition(Vector2(x, y));
        auto* image = o->AddComponent<AdvancedImage>();
        image->SetSprite(PixelSprite(std::move(texture)));
        return image;
    }

    void Draw() {
        rt.Step(1.0f / 60);
        engine::Compositor::RenderScreen();
    }

    // Every screen pixel against the expected picture; the first few differences are reported.
    void ExpectScreen(const std::function<Color32(int, int)>& expected) {
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (!(ScreenPixel(x, y) == expected(x, y)) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << ScreenPixel(x, y) << ", not "
                                  << expected(x, y);
        EXPECT_EQ(wrong, 0);
    }

    engine::SceneObject* canvasObject = nullptr;
};

// 4 x 4: the left two columns red, the right two green.
std::shared_ptr<engine::Texture2D> RedGreen() {
    std::vector<Color32> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels.push_back(x < 2 ? RED : GREEN);
    auto t = std::make_shared<engine::Texture2D>(4, 4);
    t->SetPixels32(pixels);
    t->filterMode = engine::FilterMode::Point;
    t->wrapMode = engine::TextureWrapMode::Clamp;
    t->Apply();
    return t;
}

TEST_F(AdvancedImageCapture, HorizontalMirrorDrawsTheHalfSpriteAndItsFlippedImage) {
    Place(2, 3, 16, 8, RedGreen())->SetHorizontalMirror(true);
    Draw();
    // Left half: red then green, 4 pixels each; right half the same flipped.
    auto expected = [](int x, int y) {
        if (x < 2 || x >= 18 || y < 3 || y >= 11) return BLACK;
        int i = x - 2;
        if (i >= 8) i = 15 - i;
        return i < 4 ? RED : GREEN;
    };
    ExpectScreen(expected);
    for (int y = 3; y < 11; ++y)
        for (int i = 0; i < 8; ++i) ASSERT_EQ(ScreenPixel(2 + i, y), ScreenPixel(17 - i, y)) << i << ", " << y;
}

TEST_F(AdvancedImageCapture, BothMirrorsDrawFourMirroredQuarters) {
    AdvancedImage* image = Place(20, 10, 16, 16, FourColours());
    image->SetHorizontalMirror(true);
    image->SetVerticalMirror(true);
    Draw();
    // The upper-left quarter is the sprite: red and green below, blue and white above, 4 pixels each.
    auto quarter = [](int i, int j) {
        bool right = i >= 4, top = j >= 4;
        return top ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
    };
    auto expected = [&](int x, int y) {
        if (x < 20 || x >= 36 || y < 10 || y >= 26) return BLACK;
        int i = x - 20, j = y - 10;
        if (i >= 8) i = 15 - i;
        if (j < 8) j = 15 - j;
        return quarter(i, j - 8);
    };
    ExpectScreen(expected);
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(ScreenPixel(20 + i, 10 + j), ScreenPixel(35 - i, 10 + j)) << i << ", " << j;
            ASSERT_EQ(ScreenPixel(20 + i, 10 + j), ScreenPixel(20 + i, 25 - j)) << i << ", " << j;
        }
}

TEST_F(AdvancedImageCapture, HiddenImageIsNotDrawnUntilShownAgain) {
    AdvancedImage* image = Place(2, 3, 16, 8, RedGreen());
    image->SetHorizontalMirror(true);
    image->SetVisible(false);
    Draw();
    ExpectScreen([](int, int) { return BLACK; });
    image->SetVisible(true);
    Draw();
    EXPECT_EQ(ScreenPixel(2, 3), RED);
    EXPECT_EQ(ScreenPixel(17, 3), RED);
    EXPECT_EQ(ScreenPixel(9, 3), GREEN);
}

} // namespace
