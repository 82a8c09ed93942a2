#include "shell/widgets/ExtendImage.h"

#include "engine/assets/Sprite.h"
#include "shell/widgets/ExtendMargin.h"

void ExtendImage::SetExtend(const engine::Vector2& value) {
    if (value == m_Extend) return;
    m_Extend = value;
    SetVerticesDirty();
}

void ExtendImage::SetNativeSize() {
    const auto& s = sprite();
    if (!s) return;
    const float ppu = pixelsPerUnit();
    ExtendMargin::SetNativeSize(*this, engine::Vector2(s->rect.width / ppu, s->rect.height / ppu), m_Extend);
}

void ExtendImage::OnPopulateMesh(engine::VertexHelper& vh) {
    Image::OnPopulateMesh(vh);
    ExtendMargin::Apply(vh, GetPixelAdjustedRect(), m_Extend);
}
