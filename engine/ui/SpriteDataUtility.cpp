#include "engine/ui/SpriteDataUtility.h"

#include "engine/assets/Sprite.h"

namespace engine {

Vector4 SpriteDataUtility::GetOuterUV(const Sprite* sprite) {
    if (!sprite) return Vector4();
    Rect r = sprite->UVRect();
    return Vector4(r.xMin(), r.yMin(), r.xMax(), r.yMax());
}

Vector4 SpriteDataUtility::GetInnerUV(const Sprite* sprite) {
    if (!sprite || !sprite->texture || sprite->texture->width() == 0 || sprite->texture->height() == 0) return Vector4();
    float w = static_cast<float>(sprite->texture->width()), h = static_cast<float>(sprite->texture->height());
    const Rect& r = sprite->rect;
    const Vector4& b = sprite->border;
    return Vector4((r.xMin() + b.x) / w, (r.yMin() + b.y) / h, (r.xMax() - b.z) / w, (r.yMax() - b.w) / h);
}

Vector4 SpriteDataUtility::GetPadding(const Sprite*) { return Vector4(); }

Vector2 SpriteDataUtility::GetMinSize(const Sprite* sprite) {
    if (!sprite) return Vector2();
    return Vector2(sprite->border.x + sprite->border.z, sprite->border.y + sprite->border.w);
}

} // namespace engine
