// What the compositor draws of a mannequin wearing a trimmed dress with three coins lying in its coin area, and of
// the same mannequin while the player decorates.
#include <memory>

#include "engine/math/Color32.h"
#include "engine/render/Compositor.h"
#include "tests/boutique/shopfloor/MannequinFixture.h"

namespace {

using namespace shopfloortest;

constexpr Color32 RED{255, 0, 0, 255};
constexpr Color32 YELLOW{255, 255, 0, 255};

class MannequinCaptureTest : public MannequinFixture {
protected:
    static std::shared_ptr<Texture2D> Flat(Color32 colour, int w, int h) {
        auto texture = std::make_shared<Texture2D>(w, h);
        texture->SetPixels32(std::vector<Color32>(static_cast<std::size_t>(w * h), colour));
        texture->filterMode = FilterMode::Point;
        texture->Apply();
        return texture;
    }
    Color32 PixelAt(float x, float y) const {
        const Vector3 s = camera->WorldToScreenPoint(Vector3(x, y, 0));
        return Compositor::screenFrame().Get(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    // World points (on a 0.05 grid over x -3..3, y -2..4) whose pixel has the colour.
    std::vector<Vector2> Where(Color32 colour) const {
        std::vector<Vector2> found;
        for (float y = -2; y <= 4; y += 0.05f)
            for (float x = -3; x <= 3; x += 0.05f)
                if (PixelAt(x, y) == colour) found.emplace_back(x, y);
        return found;
    }
};

TEST_F(MannequinCaptureTest, TheTrimmedDressSitsByItsOffsetAndTheCoinsLieInTheLowerLeftQuarterUnlessDecorating) {
    Screen::SetResolution(384, 216); // 21.6 pixels per world unit
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->transform()->SetPosition(Vector3(0, 1, -10)); // shows y -4 to 6
    // The dress: a red 100 x 100 picture (1 x 1 unit), trimmed with its centre 50 right and 20 below the canvas's.
    RegisterDressSheet("Sheets/dress", Vector2(50, -20));
    Resources::Register(GAME + "Sheets/dress_picture",
                        std::make_shared<TextAsset>("dress_picture", Flat(RED, 100, 100)->EncodeToPNG()));
    DynamicAssetData& sheet = *std::dynamic_pointer_cast<DynamicAssetData>(Resources::Load(GAME + "Sheets/dress", DynamicAssetData::KIND));
    sheet.sprites.clear();
    sheet.Add("dress", Rect(0, 0, 100, 100), "guid-dress");
    Resources::Register(GAME + "Pictures/clear", Sprite::Create(Flat(Color32{0, 0, 0, 0}, 8, 8), Rect(0, 0, 8, 8), Vector2(0.5f, 0.5f), 8), "Sprite");
    MakeCounter();
    auto record = NewRecord(Vector3(0, 0, 0), 3);
    Mannequin* m = PlaceMannequin(record, "Pictures/clear.png|P002:Dress:001#Sheets/dress.asset");
    ASSERT_EQ(m->CoinList.size(), 3u);
    auto coinPicture = Sprite::Create(Flat(YELLOW, 4, 4), Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f), 40); // 0.1 x 0.1
    for (const Ref<Coin>& coin : m->CoinList) coin->SpriteRenderer->sprite = coinPicture;
    Frame(15);
    ASSERT_EQ(m->IsLoadedSprites, MovableDecoration::ELoadSpriteStatus::Loaded);
    Compositor::RenderScreen();

    // At rest the dress would cover x -0.5..0.5, y 0..1; it covers x 0..1, y -0.2..0.8.
    EXPECT_EQ(PixelAt(0.9f, 0.7f), RED);
    EXPECT_EQ(PixelAt(0.1f, -0.1f), RED);
    EXPECT_NE(PixelAt(-0.3f, 0.5f), RED) << "no longer at its rest";
    EXPECT_NE(PixelAt(0.5f, 0.9f), RED);
    // The coins: inside x -0.5..0.5, y 1..1.5 (bobbing up to 0.2 more), the picture half a tenth around each.
    const std::vector<Vector2> coins = Where(YELLOW);
    EXPECT_FALSE(coins.empty());
    for (Vector2 p : coins) {
        EXPECT_GE(p.x, -0.5f - 0.1f);
        EXPECT_LE(p.x, 0.5f + 0.1f);
        EXPECT_GE(p.y, 1.0f - 0.1f);
        EXPECT_LE(p.y, 1.5f + CoinTab::BREATH_HEIGHT + 0.1f);
    }

    Model()->IsDecorating = true;
    Frame();
    Compositor::RenderScreen();
    EXPECT_TRUE(Where(YELLOW).empty()) << "no coin while decorating";
    EXPECT_EQ(PixelAt(0.9f, 0.7f), RED);
}

} // namespace
