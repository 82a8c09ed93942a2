// What the compositor draws of the dress-up scene's mannequin after the set-up: its own picture and nothing of
// the outfit it wore.
#include "boutique/dress/P003Scene.h"
#include "engine/math/Color32.h"
#include "engine/render/Compositor.h"
#include "tests/boutique/decoration/ShopFloorFixture.h"

namespace {

using namespace shopfloortest;

// Renders the mannequin twice, before and after the controller wakes, and counts pixels of two
// exact colours. Red marks the outfit, grey the mannequin's own picture, and the background is
// black, so a plain equality test on each pixel tells them apart. The first pass proves that red
// can be seen at all; the second expects it gone with some grey remaining.
constexpr Color32 GREY{128, 128, 128, 255};
constexpr Color32 RED{255, 0, 0, 255};

class P003SceneCaptureTest : public ShopFloorFixture {
protected:
    // At 8 pixels per unit a 16 x 32 picture covers 2 x 4 world units. Point filtering keeps
    // neighbouring texels from blending, which suits the exact colour counts.
    static std::shared_ptr<Sprite> Flat(Color32 colour, int w, int h) {
        auto texture = std::make_shared<Texture2D>(w, h);
        texture->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(w * h), colour));
        texture->filterMode = FilterMode::Point;
        texture->Apply();
        return Sprite::Create(texture, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), Vector2(0.5f, 0.5f), 8);
    }
};

TEST_F(P003SceneCaptureTest, AfterTheSetUpTheMannequinShowsNoOutfit) {
    Screen::SetResolution(384, 216);
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);
    auto body = Flat(GREY, 16, 32);
    auto outfit = Flat(RED, 12, 12);
    SceneObject* o = SceneObject::Create("P003Scene");
    o->SetActive(false);
    auto* s = o->AddComponent<P003Scene>();
    SceneObject* mannequin = SceneObject::Create("Mannequin"); // drawn while the controller waits
    s->Sprite = Child(mannequin, "Sprite")->AddComponent<SpriteRenderer>();
    s->Sprite->sprite = body;
    // These point at the fields themselves, so the loop below fills the controller's own
    // references and not copies of them.
    engine::Ref<SpriteRenderer>* fields[] = {&s->Dress,    &s->Dress_s,    &s->Clothes,    &s->Clothes_s, &s->Pants,
                                             &s->Pants_s,  &s->Coat,       &s->Coat_s,     &s->Shoes,     &s->Hair,
                                             &s->Hair_s,   &s->Headwear,   &s->Headwear_s, &s->Handwear,  &s->Handwear_s,
                                             &s->Necklace, &s->Earring,    &s->Makeup};
    int i = 0;
    for (engine::Ref<SpriteRenderer>* field : fields) {
        // The x offset steps by 0.25 from -2 (i = 0) to 1.75 (i = 15) and then wraps, so i = 16 is
        // at -2 again. At z -0.1 a layer is nearer to the camera, which stands at z -10.
        SceneObject* layer = Child(mannequin, "Layer" + std::to_string(i), Vector3(-2.0f + 0.25f * (i % 16), 0, -0.1f));
        *field = layer->AddComponent<SpriteRenderer>();
        (*field)->sprite = outfit;
        (*field)->sortingOrder = 1;
        ++i;
    }
    s->Dress_DA = s->Dress->gameObject()->AddComponent<DynamicAsset>();
    s->Dress_DA_s = s->Dress_s->gameObject()->AddComponent<DynamicAsset>();

    Compositor::RenderScreen();
    int red = 0;
    const PixelBuffer& before = Compositor::screenFrame();
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) red += before.Get(x, y) == RED;
    ASSERT_GT(red, 0) << "the layers wear their outfit before the set-up";

    o->SetActive(true);
    Frame();
    Compositor::RenderScreen();
    const PixelBuffer& frame = Compositor::screenFrame();
    int grey = 0;
    red = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            red += frame.Get(x, y) == RED;
            grey += frame.Get(x, y) == GREY;
        }
    EXPECT_EQ(red, 0) << "no outfit pixels";
    // A blank frame would hold no red either, so this keeps the check above from passing on
    // nothing.
    EXPECT_GT(grey, 0) << "the mannequin itself shows";
}

} // namespace
