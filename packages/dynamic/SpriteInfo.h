#pragma once
// One sprite of a sprite sheet: its rectangle on the picture, borders and pivot, and the sprite built from
// it on first use (not stored).
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/BindFwd.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

class SpriteInfo {
public:
    std::string name;
    engine::Rect rect;       // pixels: x, y, width, height
    engine::Vector4 border;  // nine-slice borders
    engine::Vector2 pivot{0.5f, 0.5f};
    std::string textureGUID;
    std::string originalName;
    int alignment = 0;
    std::shared_ptr<engine::Sprite> sprite;       // not stored
    std::shared_ptr<engine::Texture2D> texture;   // not stored, not used at run time
    bool isDirty = false;

    // The built sprite while its texture lives and nothing asks for a rebuild; else a new one on texture,
    // over rect clipped to the texture (the whole texture for an empty rect). None without a texture.
    std::shared_ptr<engine::Sprite> CreateSprite(const std::shared_ptr<engine::Texture2D>& onTexture, bool forceReload);

    template <class V>
    void VisitFields(V& v) {
        v("name", name);
        v("rect", rect);
        v("border", border);
        v("pivot", pivot);
        v("textureGUID", textureGUID);
        v("originalName", originalName);
        v("alignment", alignment);
        v("isDirty", isDirty);
    }

    static void Bind(engine::lua::ClassBuilder<SpriteInfo>& c);
};
