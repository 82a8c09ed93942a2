/*
 * Turns a sprite's pixel measurements into the vectors the UI draws and sizes with. Each method
 * accepts a null sprite and answers a default vector for it.
 */
#include "engine/ui/SpriteDataUtility.h"

#include <algorithm>

#include "engine/assets/Sprite.h"

namespace engine {

Vector4 SpriteDataUtility::GetOuterUV(const Sprite* sprite) {
    if (!sprite) return Vector4();
    Rect r = sprite->UVRect();
    return Vector4(r.xMin(), r.yMin(), r.xMax(), r.yMax());
}

Vector4 SpriteDataUtility::GetInnerUV(const Sprite* sprite) {
    // The texture size is the divisor below, so a missing or empty texture has to leave here.
    if (!sprite || !sprite->texture || sprite->texture->width() == 0 || sprite->texture->height() == 0) return Vector4();
    float w = static_cast<float>(sprite->texture->width()), h = static_cast<float>(sprite->texture->height());
    const Rect& r = sprite->rect;
    // The border is measured on the whole picture; trimmed margins already took their part of it away.
    const Vector4& b = sprite->border;
    const Vector4& m = sprite->margins;
    // With a border of 10 and a margin of 4, 6 pixels remain to inset; with 3 and 4 the result is
    // held at 0, so the inner edge never moves outside the rect.
    auto inset = [](float border, float margin) { return std::max(0.0f, border - margin); };
    return Vector4((r.xMin() + inset(b.x, m.x)) / w, (r.yMin() + inset(b.y, m.y)) / h, (r.xMax() - inset(b.z, m.z)) / w,
                   (r.yMax() - inset(b.w, m.w)) / h);
}

Vector4 SpriteDataUtility::GetPadding(const Sprite* sprite) { return sprite ? sprite->margins : Vector4(); }

Vector2 SpriteDataUtility::GetPixelSize(const Sprite* sprite) { return sprite ? sprite->pixelSize() : Vector2(); }

Vector2 SpriteDataUtility::GetMinSize(const Sprite* sprite) {
    if (!sprite) return Vector2();
    return Vector2(sprite->border.x + sprite->border.z, sprite->border.y + sprite->border.w);
}

} // namespace engine
