#pragma once
// Named sprites cut from one texture. A fetched sprite is a copy of the stored one named name + "(Clone)",
// so changing it leaves the atlas as it was.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/Sprite.h"
#include "engine/scene/Object.h"

namespace engine {

class SpriteAtlas : public Object {
public:
    static constexpr const char* KIND = "SpriteAtlas";
    static constexpr const char* CLONE_SUFFIX = "(Clone)";

    SpriteAtlas() = default;
    explicit SpriteAtlas(std::string assetName) : Object(std::move(assetName)) {}

    int spriteCount() const { return static_cast<int>(m_sprites.size()); }
    // None for a name the atlas does not hold.
    std::shared_ptr<Sprite> GetSprite(const std::string& spriteName) const;
    // Copies of every sprite, in name order.
    std::vector<std::shared_ptr<Sprite>> GetSprites() const;
    // Keeps the sprite under its name, replacing an earlier one of that name; false for none.
    bool Add(std::shared_ptr<Sprite> sprite);

    // {"texture": path of the picture, "sprites": [import settings of each sprite with its "name"]}; the
    // texture is resolved as a Texture2D. Malformed text, a missing texture or a sprite without a name or
    // outside the texture is refused with one error line.
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);

private:
    std::map<std::string, std::shared_ptr<Sprite>> m_sprites;
};

} // namespace engine
