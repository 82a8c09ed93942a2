/*
 * Reads an atlas from JSON and hands out copies of its sprites. Load resolves the shared texture
 * first, because each sprite is cut from it and checked against it, then builds the sprites one by
 * one and stores them through Add. The first entry that fails drops the whole atlas, so a caller
 * gets a complete atlas or null.
 */
#include "engine/assets/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Texture2D.h"
#include "engine/runtime/Log.h"

namespace engine {

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& spriteName) const {
    auto it = m_sprites.find(spriteName);
    return it == m_sprites.end() ? nullptr : it->second->Clone(spriteName + CLONE_SUFFIX);
}

std::vector<std::shared_ptr<Sprite>> SpriteAtlas::GetSprites() const {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const auto& [spriteName, sprite] : m_sprites) out.push_back(sprite->Clone(spriteName + CLONE_SUFFIX));
    return out;
}

bool SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return false;
    // The map keeps its own copy of the name, so renaming the stored sprite later does not change
    // the name it is found under.
    const std::string key = sprite->name;
    m_sprites[key] = std::move(sprite);
    return true;
}

std::shared_ptr<Object> SpriteAtlas::Load(const std::string& name, std::string_view bytes,
                                          const AssetLoadContext& context) {
    auto fail = [&context](const std::string& why) -> std::shared_ptr<Object> {
        Log::Error("Sprite atlas " + context.path + ": " + why);
        return nullptr;
    };
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // line turns into an error line.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
    auto texturePath = json.find("texture");
    if (texturePath == json.end() || !texturePath->is_string()) return fail("no \"texture\"");
    auto texture = std::dynamic_pointer_cast<Texture2D>(context.Resolve(texturePath->get<std::string>(), Texture2D::KIND));
    if (!texture) return fail("texture " + texturePath->get<std::string>() + " not found");
    auto atlas = std::make_shared<SpriteAtlas>(name);
    auto sprites = json.find("sprites");
    // A description without "sprites" is a valid, empty atlas.
    if (sprites == json.end()) return atlas;
    if (!sprites->is_array()) return fail("\"sprites\" is not a list");
    for (const auto& entry : *sprites) {
        auto spriteName = entry.is_object() ? entry.find("name") : entry.end();
        if (!entry.is_object() || spriteName == entry.end() || !spriteName->is_string())
            return fail("a sprite without a name");
        std::string problem;
        auto sprite = Sprite::FromImportSettings(texture, entry, &problem);
        if (!sprite) return fail("sprite " + spriteName->get<std::string>() + " does not fit the texture");
        // FromImportSettings still returns a sprite when only its mesh was left out; here that
        // refuses the atlas too.
        if (!problem.empty()) return fail("sprite " + sprite->name + ": " + problem);
        atlas->Add(std::move(sprite));
    }
    return atlas;
}

} // namespace engine
