// A sprite trimmed of its transparent margins still sizes and places like the whole picture.
#include "UiTestSupport.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/SpriteDataUtility.h"

namespace uitest {
namespace {

// An 8 x 8 rect at (4, 4) of a 20 x 20 texture, trimmed from a 12 x 12 picture (2 pixels each side), with a
// nine-slice border of 4 pixels on the whole picture; 100 pixels per unit, one pixel per canvas unit.
std::shared_ptr<Sprite> Trimmed(const Color& opaque = Color(1, 1, 1, 1)) {
    auto t = std::make_shared<Texture2D>(20, 20);
    std::vector<Color32> pixels(400, Color32(0, 0, 0, 0));
    // Opaque pixels cover 4 to 11 on both axes, exactly the sprite's rect, and the rest of the
    // texture keeps alpha 0.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) pixels[static_cast<std::size_t>(y) * 20 + x] = Color32(opaque);
    t->SetPixels32(pixels);
    t->filterMode = FilterMode::Point;
    t->Apply();
    auto s = Sprite::Create(t, Rect(4, 4, 8, 8), Vector2(0.5f, 0.5f), 100.0f, 0, SpriteMeshType::Tight,
                            Vector4(4, 4, 4, 4));
    // Create takes the rect and border but no margins, so they are set afterwards: 2 + 8 + 2 gives
    // the whole size of 12.
    s->margins = Vector4(2, 2, 2, 2);
    return s;
}

class SpriteMargins : public UiFixture {
protected:
    void SetUp() override { canvas = MakeCanvas("Canvas"); }
    Canvas* canvas = nullptr;
};

TEST_F(SpriteMargins, DataUtilityReadsMarginsWholeSizeAndTheBorderLessTheTrim) {
    auto s = Trimmed();
    EXPECT_EQ(SpriteDataUtility::GetPadding(s.get()), Vector4(2, 2, 2, 2));
    EXPECT_EQ(SpriteDataUtility::GetPixelSize(s.get()), Vector2(12, 12));
    // The outer UV is the stored rect over the texture size: 4 / 20 = 0.2 and 12 / 20 = 0.6.
    EXPECT_EQ(SpriteDataUtility::GetOuterUV(s.get()), Vector4(0.2f, 0.2f, 0.6f, 0.6f));
    // Of the 4 border pixels 2 were trimmed away, which leaves 2 inside the stored rect: 6 / 20 =
    // 0.3 and 10 / 20 = 0.5.
    EXPECT_EQ(SpriteDataUtility::GetInnerUV(s.get()), Vector4(0.3f, 0.3f, 0.5f, 0.5f));
    EXPECT_EQ(SpriteDataUtility::GetPadding(nullptr), Vector4());
    EXPECT_EQ(SpriteDataUtility::GetPixelSize(nullptr), Vector2());
}

TEST_F(SpriteMargins, ImageSizesToTheWholePictureAndDrawsTheStoredPartInsideIt) {
    Image* image = MakeImage("Picture", canvas, Vector2(), Vector2(24, 24));
    image->SetSprite(Trimmed());
    EXPECT_FLOAT_EQ(image->preferredWidth(), 12);
    EXPECT_FLOAT_EQ(image->preferredHeight(), 12);
    image->RebuildIfDirty();
    ASSERT_EQ(image->vertices().size(), 4u);
    // A 12 pixel picture in a 24 unit rect doubles its margins to 4, so the quad runs from -12 + 4
    // = -8 to 8.
    EXPECT_EQ(image->vertices()[0].position, Vector3(-8, -8, 0));
    EXPECT_EQ(image->vertices()[2].position, Vector3(8, 8, 0));

    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(12, 12));
}

TEST_F(SpriteMargins, AlphaTestTreatsTheTrimmedMarginsAsTransparent) {
    Image* image = MakeImage("Picture", canvas, Vector2(), Vector2(12, 12));
    image->SetSprite(Trimmed());
    image->alphaHitTestMinimumThreshold = 0.5f;
    Vector2 c = Centre(image);
    EXPECT_TRUE(image->IsRaycastLocationValid(c, nullptr));
    // The stored part reaches 4 units from the centre and the picture 6, so 3.5 hits an opaque
    // pixel while 5.5 below falls in a margin.
    EXPECT_TRUE(image->IsRaycastLocationValid(c + Vector2(-3.5f, 3.5f), nullptr));
    EXPECT_FALSE(image->IsRaycastLocationValid(c + Vector2(-5.5f, 0), nullptr)) << "in the left margin";
    EXPECT_FALSE(image->IsRaycastLocationValid(c + Vector2(0, 5.5f), nullptr)) << "in the top margin";
}

} // namespace
} // namespace uitest
