// What the compositor draws of two decorations on the floor: the one farther up smaller and behind, and the
// selected one, resting on an illegal place, with its disable marker.
#include <memory>

#include "engine/math/Color32.h"
#include "engine/render/Compositor.h"
#include "tests/boutique/decoration/ShopFloorFixture.h"

namespace {

using namespace shopfloortest;

constexpr Color32 RED{255, 0, 0, 255};
constexpr Color32 GREEN{0, 255, 0, 255};
constexpr Color32 BLUE{0, 0, 255, 255};
constexpr Color32 BLACK{0, 0, 0, 255};

class DecorationCaptureTest : public ShopFloorFixture {
protected:
    // A flat-coloured picture of w x h world units, its pivot at the bottom centre.
    static void RegisterFlat(const std::string& relative, Color32 colour, int w, int h) {
        auto texture = std::make_shared<Texture2D>(w * 8, h * 8);
        texture->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(w * 8 * h * 8), colour));
        texture->filterMode = FilterMode::Point;
        texture->Apply();
        Resources::Register(GAME + relative,
                            Sprite::Create(texture, Rect(0, 0, w * 8.0f, h * 8.0f), Vector2(0.5f, 0), 8), "Sprite");
    }
    Color32 PixelAt(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return Compositor::screenFrame().Get(static_cast<int>(s.x), static_cast<int>(s.y));
    }
};

TEST_F(DecorationCaptureTest, TheUpperDecorationIsSmallerAndBehindAndTheSelectedIllegalOneShowsItsMarker) {
    Screen::SetResolution(384, 216); // 21.6 pixels per world unit
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->transform()->SetPosition(Vector3(0, 2, -10)); // shows y -3 to 7
    RegisterFlat("Pictures/red", RED, 2, 5);
    RegisterFlat("Pictures/green", GREEN, 2, 5);
    RegisterFlat("Pictures/clear", Color32{0, 0, 0, 0}, 1, 1);
    auto marker = std::make_shared<Texture2D>(16, 4);
    marker->SetPixels32(std::vector<Color32>(64, BLUE));
    marker->filterMode = FilterMode::Point;
    marker->Apply();
    MakeScene();

    MovableDecoration* lower = PlaceSaved(Vector3(0, 0, 0), "Pictures/red.png|Pictures/clear.png");
    MovableDecoration* upper = PlaceSaved(Vector3(1.5f, 3, 0), "Pictures/green.png|Pictures/clear.png");
    for (MovableDecoration* d : {lower, upper}) d->IndicationDisable->sprite = Sprite::Create(marker, Rect(0, 0, 16, 4), Vector2(0.5f, 0.5f), 8);
    Tool()->SetDecorationTool(upper, {}, {}, {});
    Frame(3);
    ASSERT_EQ(upper->IsLoadedSprites, MovableDecoration::ELoadSpriteStatus::Loaded);
    ASSERT_FALSE(upper->IsLegal);
    ASSERT_TRUE(lower->IsLegal);
    Compositor::RenderScreen();

    // The lower one: 2 wide around x 0, y 0 to 5; the upper one at scale 0.7: 1.4 wide around x 1.5, y 3 to 6.5.
    EXPECT_EQ(PixelAt(Vector3(0.9f, 4, 0)), RED) << "where both overlap the nearer, lower one is in front";
    EXPECT_EQ(PixelAt(Vector3(1.5f, 4, 0)), GREEN);
    EXPECT_EQ(PixelAt(Vector3(1.5f, 6, 0)), GREEN) << "the upper one shows above the lower";
    EXPECT_EQ(PixelAt(Vector3(0.6f, 6, 0)), BLACK) << "and is narrower: 0.7 of the width";
    EXPECT_EQ(PixelAt(Vector3(2.1f, 6, 0)), GREEN);
    EXPECT_EQ(PixelAt(Vector3(2.3f, 6, 0)), BLACK);
    // The upper one's marker, at local y -0.5 (world 3 - 0.35), shows; the lower one's stays hidden.
    EXPECT_EQ(PixelAt(Vector3(2.0f, 2.65f, 0)), BLUE);
    EXPECT_EQ(PixelAt(Vector3(0, -0.5f, 0)), BLACK);
}

} // namespace
