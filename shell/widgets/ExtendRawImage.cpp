#include "shell/widgets/ExtendRawImage.h"

#include "shell/widgets/ExtendMargin.h"

void ExtendRawImage::SetExtend(const engine::Vector2& value) {
    if (value == m_Extend) return;
    m_Extend = value;
    SetVerticesDirty();
}

void ExtendRawImage::SetNativeSize() {
    const auto& t = texture();
    if (!t) return;
    ExtendMargin::SetNativeSize(*this, engine::Vector2(static_cast<float>(t->width()), static_cast<float>(t->height())),
                                m_Extend);
}

void ExtendRawImage::OnPopulateMesh(engine::VertexHelper& vh) {
    RawImage::OnPopulateMesh(vh);
    ExtendMargin::Apply(vh, GetPixelAdjustedRect(), m_Extend);
}
