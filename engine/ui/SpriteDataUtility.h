#pragma once
// What the UI reads from a sprite: its texture rectangles as uv (left, bottom, right, top), the inner
// rectangle inside its nine-slice border, its transparent margins, its whole pixel size and its smallest
// drawable size.
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class Sprite;

class SpriteDataUtility {
public:
    static Vector4 GetOuterUV(const Sprite* sprite);
    static Vector4 GetInnerUV(const Sprite* sprite);
    // The transparent margins trimmed away around the sprite's rect, in pixels (left, bottom, right, top).
    static Vector4 GetPadding(const Sprite* sprite);
    // The whole picture in pixels, margins included.
    static Vector2 GetPixelSize(const Sprite* sprite);
    // The border widths in pixels, summed per axis.
    static Vector2 GetMinSize(const Sprite* sprite);
};

} // namespace engine
