/*
 * Builds a sprite from a stored rectangle and keeps it for reuse, and exposes the record to Lua.
 */
#include "packages/dynamic/SpriteInfo.h"

#include <algorithm>

#include "engine/lua/ClassBuilder.h"

std::shared_ptr<engine::Sprite> SpriteInfo::CreateSprite(const std::shared_ptr<engine::Texture2D>& onTexture,
                                                         bool forceReload) {
    if (!onTexture) return nullptr;
    // Reuse also needs the old sprite's texture to be alive; onTexture is not compared with it, so
    // a different texture alone causes no rebuild.
    if (sprite && sprite->texture && sprite->texture->Life()->alive && !isDirty && !forceReload) return sprite;
    isDirty = false;
    engine::Rect r = rect;
    const float w = static_cast<float>(onTexture->width());
    const float h = static_cast<float>(onTexture->height());
    // A zero width or height selects the whole texture.
    if (r.width == 0 || r.height == 0) r = engine::Rect(0, 0, w, h);
    // Clipping works on edges: x -10, y 20, width 100, height 50 on a 64 x 64 texture gives left
    // 0, right 64, bottom 20, top 64, so a 64 x 44 rectangle. The stored rect is unchanged.
    const float left = std::max(0.0f, r.xMin());
    const float right = std::min(w, r.xMax());
    const float bottom = std::max(0.0f, r.yMin());
    const float top = std::min(h, r.yMax());
    r = engine::Rect::MinMaxRect(left, bottom, right, top);
    sprite = engine::Sprite::Create(onTexture, r, pivot, engine::Sprite::DEFAULT_PIXELS_PER_UNIT, 1,
                                    engine::SpriteMeshType::FullRect, border);
    if (sprite) sprite->name = name.empty() ? onTexture->name : name;
    return sprite;
}

void SpriteInfo::Bind(engine::lua::ClassBuilder<SpriteInfo>& c) {
    c.Constructor<>();
    c.Field("name", &SpriteInfo::name);
    c.Field("rect", &SpriteInfo::rect);
    c.Field("border", &SpriteInfo::border);
    c.Field("pivot", &SpriteInfo::pivot);
    c.Field("textureGUID", &SpriteInfo::textureGUID);
    c.Field("originalName", &SpriteInfo::originalName);
    c.Field("alignment", &SpriteInfo::alignment);
    c.Field("sprite", &SpriteInfo::sprite);
    c.Field("texture", &SpriteInfo::texture);
    c.Field("isDirty", &SpriteInfo::isDirty);
    c.Method("CreateSprite", &SpriteInfo::CreateSprite);
}
