#pragma once
// Advanced images on an overlay canvas of the UI tests' 1920 x 1080 screen, and the sprites they draw.
#include <memory>
#include <vector>

#include "engine/assets/Sprite.h"
#include "shell/ShellBindings.h"
#include "shell/widgets/AdvancedImage.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace advanced_image_test {

using namespace engine;

// A point-sampled texture of one colour.
inline std::shared_ptr<Texture2D> Blank(int w, int h, Color32 c = Color32(255, 255, 255, 255)) {
    auto t = std::make_shared<Texture2D>(w, h);
    t->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(w) * h, c));
    t->filterMode = FilterMode::Point;
    t->Apply();
    return t;
}

// An 8 x 8 rect at (4, 4) of a 20 x 20 texture (outer uv 0.2 to 0.6), trimmed from a 12 x 12 picture by 2
// pixels on every side, with the nine-slice border 4, 4, 6, 6 (left, bottom, right, top) of the whole
// picture (inner uv 0.3 to 0.4); 100 pixels per unit, which is one pixel per canvas unit.
inline std::shared_ptr<Sprite> Framed() {
    auto s = Sprite::Create(Blank(20, 20), Rect(4, 4, 8, 8), Vector2(0.5f, 0.5f), 100.0f, 0, SpriteMeshType::Tight,
                            Vector4(4, 4, 6, 6));
    s->margins = Vector4(2, 2, 2, 2);
    return s;
}

// The whole of a w x h texture, one pixel per canvas unit, with an optional border.
inline std::shared_ptr<Sprite> Plain(int w, int h, Vector4 border = Vector4(), Vector2 pivot = Vector2(0.5f, 0.5f)) {
    return Sprite::Create(Blank(w, h), Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), pivot, 100.0f, 0,
                          SpriteMeshType::Tight, border);
}

// A 30 x 30 "U": a bar 10 high along the bottom and two pillars 10 wide, the notch between them open at the top.
inline std::shared_ptr<Sprite> Cup() {
    auto s = Plain(30, 30);
    std::vector<Vector2> v = {{0, 0},   {30, 0},  {30, 10}, {0, 10},  {0, 30},
                              {10, 30}, {10, 10}, {20, 10}, {20, 30}, {30, 30}};
    std::vector<int> t = {0, 3, 2, 2, 1, 0, 3, 4, 5, 5, 6, 3, 7, 8, 9, 9, 2, 7};
    if (!s->SetMeshFromPixels(v, t)) return nullptr;
    return s;
}

class AdvancedImageFixture : public uitest::UiFixture {
protected:
    AdvancedImageFixture() {
        RegisterShellTypes();
        canvas = MakeCanvas("Canvas");
    }

    // Centred on the canvas unless moved; the pivot in the middle unless given.
    AdvancedImage* MakeAdvanced(Vector2 size, std::shared_ptr<Sprite> sprite, Vector2 pivot = Vector2(0.5f, 0.5f)) {
        SceneObject* o = SceneObject::Create("Advanced");
        o->SetParent(canvas->gameObject(), false);
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        auto* image = o->AddComponent<AdvancedImage>();
        image->SetSprite(std::move(sprite));
        return image;
    }

    Canvas* canvas = nullptr;
};

} // namespace advanced_image_test
