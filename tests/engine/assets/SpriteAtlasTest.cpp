/*
 * Checks sprite atlases served from an asset bundle built in memory. A bundle is written with a
 * PNG and a JSON atlas that names the picture by its path in the bundle, then loaded back and
 * asked for the atlas. Sprites come out by name as separate copies that share one texture, and a
 * malformed atlas yields no asset although its bundle still loads.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetFileTypes.h"
#include "engine/assets/BundleArchive.h"
#include "engine/assets/SpriteAtlas.h"

namespace {

using engine::BundleArchivePayload;
using engine::SpriteAtlas;

class SpriteAtlasTest : public assets_test::AssetTest {};

TEST_F(SpriteAtlasTest, ABundleServesNamedSpritesOfOneTextureAsCopies) {
    const std::string atlasText = R"({"texture": "p/icons.png", "sprites": [
        {"name": "star", "rect": {"x": 0, "y": 0, "width": 4, "height": 2}, "pixelsPerUnit": 2},
        {"name": "moon", "rect": {"x": 4, "y": 0, "width": 4, "height": 4}, "pivot": {"x": 0, "y": 0}}]})";
    auto bundle = engine::AssetBundle::LoadFromMemory(engine::BundleArchive::Write(
        "p/atlas", {},
        {BundleArchivePayload{"p/icons.png", "Texture2D", assets_test::PngBytes(8, 4), nullptr},
         BundleArchivePayload{"p/icons.spriteatlas", engine::AssetFileTypes::KindForPath("icons.spriteatlas"),
                              atlasText, nullptr}}));
    ASSERT_TRUE(bundle);
    // Both payloads are called "icons" without their extension, so the requested type selects the
    // atlas.
    auto atlas = bundle->LoadAsset<SpriteAtlas>("icons");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteCount(), 2);

    auto star = atlas->GetSprite("star");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->name, "star(Clone)");
    EXPECT_EQ(star->rect.width, 4);
    EXPECT_EQ(star->pixelsPerUnit, 2);
    // The texture keeps its full width of 8; the sprite's rect of 4 marks its part.
    EXPECT_EQ(star->texture->width(), 8);
    auto moon = atlas->GetSprite("moon");
    ASSERT_TRUE(moon);
    EXPECT_EQ(moon->rect.x, 4);
    EXPECT_EQ(moon->pivot, engine::Vector2(0, 0));
    EXPECT_EQ(moon->texture, star->texture); // one texture

    star->rect.width = 1; // a copy: the atlas keeps its own
    EXPECT_NE(atlas->GetSprite("star"), star);
    // The caller's copy now has width 1, so a fresh one with 4 proves the atlas was not changed
    // through it.
    EXPECT_EQ(atlas->GetSprite("star")->rect.width, 4);
    EXPECT_EQ(atlas->GetSprite("sun"), nullptr);
    EXPECT_EQ(atlas->GetSprites().size(), 2u);
}

TEST_F(SpriteAtlasTest, MalformedAtlasesAreRefused) {
    // In order: no JSON, no texture, a texture the bundle lacks, a sprite without a name, and a
    // rect 9 pixels wide on a texture of 8.
    const std::string cases[] = {
        "not json",
        R"({"sprites": []})",
        R"({"texture": "p/missing.png"})",
        R"({"texture": "p/icons.png", "sprites": [{"rect": {"x": 0, "y": 0, "width": 1, "height": 1}}]})",
        R"({"texture": "p/icons.png", "sprites": [{"name": "big", "rect": {"x": 0, "y": 0, "width": 9, "height": 1}}]})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        auto bundle = engine::AssetBundle::LoadFromMemory(engine::BundleArchive::Write(
            "p/bad", {},
            {BundleArchivePayload{"p/icons.png", "Texture2D", assets_test::PngBytes(8, 4), nullptr},
             BundleArchivePayload{"p/bad.spriteatlas", SpriteAtlas::KIND, text, nullptr}}));
        ASSERT_TRUE(bundle);
        EXPECT_FALSE(bundle->LoadAsset<SpriteAtlas>("bad"));
        // Each round builds a bundle of the same name, so the last one is unloaded together with
        // its assets before the next is loaded.
        bundle->Unload(true);
    }
}

} // namespace
