/*
 * Sizes the rect to the sprite's rect in canvas units plus the margin; without a sprite the rect
 * stays as it is.
 */
#include "shell/widgets/ExtendImage.h"

#include "engine/assets/Sprite.h"

void ExtendImage::SetNativeSize() {
    const auto& s = sprite();
    if (!s) return;
    const float ppu = pixelsPerUnit();
    ExtendMargin::SetNativeSize(*this, engine::Vector2(s->rect.width / ppu, s->rect.height / ppu), extend());
}
