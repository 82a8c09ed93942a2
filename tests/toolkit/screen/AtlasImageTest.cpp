/*
 * Checks how an AtlasImage turns a sprite name into a picture from its SpriteAtlas, and how name
 * and picture keep in step when either is set. The fixture builds a two-sprite atlas and one image
 * on a canvas; the tests then change the name, the atlas or the sprite and read the result through
 * Shown and Drawn. Shown looks at the sprite as it stands, while Drawn rebuilds the mesh first.
 */
#include <gtest/gtest.h>

#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/Texture2D.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "toolkit/screen/AtlasImage.h"

namespace {

using engine::Rect;
using engine::Sprite;
using engine::SpriteAtlas;
using engine::Vector2;

class AtlasImageTest : public uitest::UiFixture {
protected:
    AtlasImageTest() {
        auto texture = std::make_shared<engine::Texture2D>(8, 4);
        texture->name = "icons";
        atlas = std::make_shared<SpriteAtlas>("icons");
        for (const char* n : {"star", "moon"}) {
            // The count before Add gives the left edge: star gets x 0 and moon x 4, side by side
            // in the 8 x 4 texture.
            auto s = Sprite::Create(texture, Rect(atlas->spriteCount() * 4.0f, 0, 4, 4), Vector2(0.5f, 0.5f));
            s->name = n;
            atlas->Add(s);
        }
        engine::Canvas* canvas = MakeCanvas("Canvas");
        engine::SceneObject* o = engine::SceneObject::Create("Icon");
        o->SetParent(canvas->gameObject(), false);
        o->AddComponent<engine::RectTransform>()->SetSizeDelta(Vector2(40, 40));
        image = o->AddComponent<AtlasImage>();
        image->SetSpriteAtlas(atlas);
    }
    std::size_t Drawn() {
        // Without the rebuild the vertices could still be those of the previous picture.
        image->RebuildIfDirty();
        return image->vertices().size();
    }
    std::string Shown() const { return image->sprite() ? image->sprite()->name : "none"; }

    std::shared_ptr<SpriteAtlas> atlas;
    AtlasImage* image = nullptr;
};

TEST_F(AtlasImageTest, TheNamePicksTheAtlasPicture) {
    EXPECT_EQ(Drawn(), 0u); // no picture yet
    image->SetSpriteName("star");
    EXPECT_EQ(Shown(), "star(Clone)");
    EXPECT_EQ(image->spriteName(), "star");
    EXPECT_GT(Drawn(), 0u);

    image->SetSpriteName("sun"); // not in the atlas
    EXPECT_EQ(Shown(), "none");
    EXPECT_EQ(Drawn(), 0u);

    image->SetSpriteName("moon");
    EXPECT_EQ(Shown(), "moon(Clone)");
}

TEST_F(AtlasImageTest, WithoutAnAtlasThePictureStaysUntilTheNameChanges) {
    image->SetSpriteName("star");
    // Dropping the atlas does not look the name up again; the next name change does, and then
    // finds nothing.
    image->SetSpriteAtlas(nullptr);
    EXPECT_EQ(Shown(), "star(Clone)");
    EXPECT_GT(Drawn(), 0u);
    image->SetSpriteName("moon");
    EXPECT_EQ(Shown(), "none");
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(AtlasImageTest, ADirectlySetPictureGivesItsNameWithoutTheCloneMark) {
    image->SetSpriteName("star");
    image->SetSprite(atlas->GetSprite("moon")); // "moon(Clone)"
    EXPECT_EQ(image->spriteName(), "moon");
    EXPECT_EQ(Shown(), "moon(Clone)");
    image->SetSpriteName("moon"); // the same name: nothing to do
    EXPECT_EQ(Shown(), "moon(Clone)");
}

} // namespace
