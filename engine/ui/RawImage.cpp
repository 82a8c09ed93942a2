/*
 * Draws a whole texture, or the part its uv rect selects, as a single quad tinted with the
 * graphic's color. Setters ignore equal values and otherwise mark only what must be rebuilt.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/assets/Texture.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<Texture> t) {
    if (t == m_texture) return;
    m_texture = std::move(t);
    SetVerticesDirty();
    SetMaterialDirty();
}

void RawImage::SetUVRect(const Rect& r) {
    if (r == m_uvRect) return;
    m_uvRect = r;
    // The uvs are stored in the vertices, so the material can stay.
    SetVerticesDirty();
}

std::shared_ptr<Texture> RawImage::mainTexture() const { return m_texture ? m_texture : Graphic::mainTexture(); }

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!m_texture || !rt) return;
    float w = std::round(m_texture->width() * m_uvRect.width);
    float h = std::round(m_texture->height() * m_uvRect.height);
    // Bringing the anchors together makes the size delta the actual size, whatever the parent's
    // size. A 256 by 128 texture with a uv rect 0.5 wide and 1 high becomes 128 by 128.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(Vector2(w, h));
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    Color32 c(m_color);
    const Rect& u = m_uvRect;
    // The corners run bottom left, top left, top right, bottom right, each with the matching uv
    // corner; the triangle indices below rely on this order.
    vh.AddVert(Vector3(r.xMin(), r.yMin()), c, Vector2(u.xMin(), u.yMin()));
    vh.AddVert(Vector3(r.xMin(), r.yMax()), c, Vector2(u.xMin(), u.yMax()));
    vh.AddVert(Vector3(r.xMax(), r.yMax()), c, Vector2(u.xMax(), u.yMax()));
    vh.AddVert(Vector3(r.xMax(), r.yMin()), c, Vector2(u.xMax(), u.yMin()));
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void RawImage::Bind(lua::ClassBuilder<RawImage>& c) {
    c.Base<MaskableGraphic>();
    c.Property("texture", &RawImage::texture, &RawImage::SetTexture);
    c.Property("uvRect", &RawImage::uvRect, &RawImage::SetUVRect);
}

} // namespace engine
