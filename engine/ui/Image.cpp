/*
 * Turns a sprite and the object's rect into a mesh, and answers size and pointer-hit queries about
 * the same picture. Setters return early on an unchanged value, else store it and mark the graphic
 * dirty; OnPopulateMesh then chooses a generator by the image type. The queries and generators
 * work on activeSprite, so an override replaces the sprite throughout. Borders and sizes come in
 * sprite pixels and are divided by a pixels-per-unit factor before they meet the rect.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Sprite.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/SpriteDataUtility.h"

namespace engine {

namespace {
// Past this many quads a tiled image grows its tiles instead, so the mesh stays drawable.
constexpr long long MAX_TILED_QUADS = 16250;
} // namespace

// The sprite decides the texture and preferred size as well as the vertices, so everything is
// marked dirty. Pointers are compared, so setting the same sprite object again after editing it
// has no effect.
void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (s == m_sprite) return;
    m_sprite = std::move(s);
    SetAllDirty();
}
// Passing null drops the override, and activeSprite falls back to the plain sprite.
void Image::SetOverrideSprite(std::shared_ptr<Sprite> s) {
    if (s == m_overrideSprite) return;
    m_overrideSprite = std::move(s);
    SetAllDirty();
}
void Image::SetType(Type t) {
    if (t == m_type) return;
    m_type = t;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool v) {
    if (v == m_preserveAspect) return;
    m_preserveAspect = v;
    SetVerticesDirty();
}
void Image::SetFillCenter(bool v) {
    if (v == m_fillCenter) return;
    m_fillCenter = v;
    SetVerticesDirty();
}
// Origin numbers mean different sides for each method: 1 is Right for Horizontal, Top for Vertical
// and Left for Radial180. The old number is therefore reset to 0, and a caller who wants another
// origin must set it after the method.
void Image::SetFillMethod(FillMethod m) {
    if (m == m_fillMethod) return;
    m_fillMethod = m;
    m_fillOrigin = 0;
    SetVerticesDirty();
}
void Image::SetFillAmount(float v) {
    // Clamping before the comparison means that setting 1.5 on a full image counts as no change
    // and rebuilds nothing.
    v = Mathf::Clamp01(v);
    if (v == m_fillAmount) return;
    m_fillAmount = v;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool v) {
    if (v == m_fillClockwise) return;
    m_fillClockwise = v;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int v) {
    if (v == m_fillOrigin) return;
    m_fillOrigin = v;
    SetVerticesDirty();
}
void Image::SetUseSpriteMesh(bool v) {
    if (v == m_useSpriteMesh) return;
    m_useSpriteMesh = v;
    SetVerticesDirty();
}
void Image::SetPixelsPerUnitMultiplier(float v) {
    // The sliced and tiled generators divide by a product containing this factor, so it must not
    // reach zero.
    v = std::max(0.01f, v);
    if (v == m_pixelsPerUnitMultiplier) return;
    m_pixelsPerUnitMultiplier = v;
    SetVerticesDirty();
}

bool Image::hasBorder() const {
    auto s = activeSprite();
    // The squared length covers all four sides, so a border on a single side is enough.
    return s && s->border.SqrMagnitude() > 0.0f;
}

// A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so 64 pixels take up 32
// canvas units. Without a canvas, or with a reference that isn't positive, 100 stands in for it.
float Image::pixelsPerUnit() const {
    auto s = activeSprite();
    float spritePpu = s ? s->pixelsPerUnit : 100.0f;
    Canvas* c = canvas();
    float referencePpu = c ? c->referencePixelsPerUnit : 100.0f;
    return referencePpu > 0 ? spritePpu / referencePpu : spritePpu / 100.0f;
}

std::shared_ptr<Texture> Image::mainTexture() const {
    auto s = activeSprite();
    if (s && s->texture) return s->texture;
    return Graphic::mainTexture();
}

void Image::SetNativeSize() {
    auto s = activeSprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    float ppu = pixelsPerUnit();
    // Guards the division below; the rect is left as it was.
    if (ppu <= 0) return;
    // Once both anchors coincide, sizeDelta is the size itself; with stretched anchors it would be
    // added to the anchored area.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(s->pixelSize() / ppu);
    SetAllDirty();
}

// The limits are settled before any texture is read: at 0 or less every point passes, and above 1
// no alpha could reach the threshold. An image without a sprite or texture has no alpha to test,
// so it accepts the hit.
bool Image::IsRaycastLocationValid(const Vector2& screenPoint, const Component* eventCamera) const {
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    auto s = activeSprite();
    if (!s || !s->texture) return true;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, eventCamera, local))
        return false;
    Rect r = GetPixelAdjustedRect();
    if (r.width <= 0 || r.height <= 0) return false;
    // The rect shows the whole picture; its trimmed margins were transparent.
    Vector2 whole = s->pixelSize();
    // The point becomes a fraction of the rect, then a pixel of the untrimmed picture, then a
    // texture pixel. For a rect 200 wide hit 50 from its left, nx is 0.25; with a 64 pixel
    // picture, a left margin of 8 and a sprite rect starting at 100, px is 100 - 8 + 16 = 108.
    float nx = (local.x - r.x) / r.width, ny = (local.y - r.y) / r.height;
    float px = s->rect.x - s->margins.x + nx * whole.x, py = s->rect.y - s->margins.y + ny * whole.y;
    // Such a point lies in the trimmed margin. Sampling there would read texture pixels that don't
    // belong to this sprite.
    if (px < s->rect.xMin() || px > s->rect.xMax() || py < s->rect.yMin() || py > s->rect.yMax()) return false;
    float u = px / static_cast<float>(s->texture->width()), v = py / static_cast<float>(s->texture->height());
    return s->texture->GetPixelBilinear(u, v).a >= alphaHitTestMinimumThreshold;
}

float Image::minWidth() const { return 0.0f; }
float Image::minHeight() const { return 0.0f; }

// Sliced and tiled images ask only for the sprite's minimum size, since their middle can stretch
// or repeat; the other types ask for the whole picture. The pixels-per-unit multiplier plays no
// part here.
float Image::preferredWidth() const {
    auto s = activeSprite();
    if (!s) return 0.0f;
    if (m_type == Type::Sliced || m_type == Type::Tiled) return SpriteDataUtility::GetMinSize(s.get()).x / pixelsPerUnit();
    return s->pixelSize().x / pixelsPerUnit();
}

float Image::preferredHeight() const {
    auto s = activeSprite();
    if (!s) return 0.0f;
    if (m_type == Type::Sliced || m_type == Type::Tiled) return SpriteDataUtility::GetMinSize(s.get()).y / pixelsPerUnit();
    return s->pixelSize().y / pixelsPerUnit();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    // The generators use the sprite without a null check, so an image without one is handed to the
    // plain Graphic mesh here.
    if (!activeSprite()) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (m_type) {
        case Type::Simple:
            if (m_useSpriteMesh)
                GenerateSpriteMesh(vh, m_preserveAspect);
            else
                GenerateSimpleSprite(vh, m_preserveAspect);
            break;
        case Type::Sliced: GenerateSlicedSprite(vh); break;
        case Type::Tiled: GenerateTiledSprite(vh); break;
        case Type::Filled: GenerateFilledSprite(vh, m_preserveAspect); break;
    }
}

// Shrinks the side that is too long and shifts the rect so that the pivot point stays in place. A
// square sprite in a 200 by 100 rect gets width 100, and with pivot 0.5 its x moves right by 50.
// Empty sprites and rects of zero height are left alone, as their ratios would divide by zero.
void Image::PreserveSpriteAspectRatio(Rect& rect, const Vector2& spriteSize) const {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.height == 0) return;
    float spriteRatio = spriteSize.x / spriteSize.y;
    float rectRatio = rect.width / rect.height;
    Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
    if (spriteRatio > rectRatio) {
        float oldHeight = rect.height;
        rect.height = rect.width / spriteRatio;
        rect.y += (oldHeight - rect.height) * pivot.y;
    } else {
        float oldWidth = rect.width;
        rect.width = rect.height * spriteRatio;
        rect.x += (oldWidth - rect.width) * pivot.x;
    }
}

Vector4 Image::GetDrawingDimensions(bool shouldPreserveAspect) const {
    auto s = activeSprite();
    Vector4 padding = SpriteDataUtility::GetPadding(s.get());
    Vector2 size = SpriteDataUtility::GetPixelSize(s.get());
    Rect r = GetPixelAdjustedRect();
    float w = std::round(size.x), h = std::round(size.y);
    Vector4 v(0, 0, 1, 1);
    // Padding becomes a fraction of the whole picture, so trimmed margins stay empty at any rect
    // size. A left padding of 8 in 64 pixels gives 0.125, which in a rect 200 wide starts the
    // drawing 25 in. A sprite of no size keeps the default and fills the rect.
    if (w > 0 && h > 0) v = Vector4(padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h);
    // The aspect is fitted with the untrimmed size and before the fractions are applied, so the
    // margins scale along with the picture.
    if (shouldPreserveAspect && size.SqrMagnitude() > 0) PreserveSpriteAspectRatio(r, size);
    return Vector4(r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w);
}

// Corners run bottom left, top left, top right, bottom right, and the two triangles share the
// diagonal from the first to the third. Indices are offset by the vertices already present, so
// quads can be appended one after another.
void Image::AddQuad(VertexHelper& vh, const Vector2& posMin, const Vector2& posMax, const Color32& color,
                    const Vector2& uvMin, const Vector2& uvMax) {
    int start = vh.currentVertCount();
    vh.AddVert(Vector3(posMin.x, posMin.y), color, Vector2(uvMin.x, uvMin.y));
    vh.AddVert(Vector3(posMin.x, posMax.y), color, Vector2(uvMin.x, uvMax.y));
    vh.AddVert(Vector3(posMax.x, posMax.y), color, Vector2(uvMax.x, uvMax.y));
    vh.AddVert(Vector3(posMax.x, posMin.y), color, Vector2(uvMax.x, uvMin.y));
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

void Image::GenerateSimpleSprite(VertexHelper& vh, bool preserveAspect) {
    Vector4 v = GetDrawingDimensions(preserveAspect);
    Vector4 uv = SpriteDataUtility::GetOuterUV(activeSprite().get());
    vh.Clear();
    AddQuad(vh, Vector2(v.x, v.y), Vector2(v.z, v.w), Color32(m_color), Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
}

// Uses the sprite's own vertices instead of a quad. Each one is placed by its relative position
// within the sprite's bounds, so a vertex a quarter of the way across the bounds lands a quarter
// of the way across the drawn area.
void Image::GenerateSpriteMesh(VertexHelper& vh, bool preserveAspect) {
    auto s = activeSprite();
    Vector4 d = GetDrawingDimensions(preserveAspect);
    Bounds b = s->bounds();
    Vector3 bmin = b.min(), bsize = b.size();
    vh.Clear();
    auto verts = s->vertices();
    auto uvs = s->uv();
    Color32 c(m_color);
    for (size_t i = 0; i < verts.size(); ++i) {
        // Bounds that are flat on an axis would divide by zero; their vertices go to the left or
        // bottom edge instead.
        float nx = bsize.x != 0 ? (verts[i].x - bmin.x) / bsize.x : 0.0f;
        float ny = bsize.y != 0 ? (verts[i].y - bmin.y) / bsize.y : 0.0f;
        vh.AddVert(Vector3(d.x + (d.z - d.x) * nx, d.y + (d.w - d.y) * ny), c, i < uvs.size() ? uvs[i] : Vector2());
    }
    auto tris = s->triangles();
    // The test adds to t rather than subtracting from the unsigned size, which would wrap for an
    // empty list. An incomplete last triple is ignored.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) vh.AddTriangle(tris[t], tris[t + 1], tris[t + 2]);
}

// Components axis and axis + 2 are the opposite sides: left and right, then bottom and top.
// Borders of 30 and 30 on a width of 40 are scaled by 2/3 to 20 each, so they meet without
// overlapping. Each axis is scaled separately.
Vector4 Image::GetAdjustedBorders(Vector4 border, const Rect& adjustedRect) {
    Vector2 size = adjustedRect.size();
    for (int axis = 0; axis <= 1; ++axis) {
        float combined = border[axis] + border[axis + 2];
        if (size[axis] < combined && combined != 0) {
            float ratio = size[axis] / combined;
            border[axis] *= ratio;
            border[axis + 2] *= ratio;
        }
    }
    return border;
}

void Image::GenerateSlicedSprite(VertexHelper& vh) {
    // With no border there is nothing to slice. The image is then stretched over the rect, and the
    // aspect setting is not applied.
    if (!hasBorder()) {
        GenerateSimpleSprite(vh, false);
        return;
    }
    auto s = activeSprite();
    Vector4 outer = SpriteDataUtility::GetOuterUV(s.get());
    Vector4 inner = SpriteDataUtility::GetInnerUV(s.get());
    float ppu = multipliedPixelsPerUnit();
    Vector4 padding = SpriteDataUtility::GetPadding(s.get()) / ppu;
    Rect r = GetPixelAdjustedRect();
    Vector4 b = GetAdjustedBorders(s->border / ppu, r);

    // The four points hold the grid lines: their x values bound the three columns and their y
    // values the three rows. A width of 100 with borders of 10 and no padding gives x lines at 0,
    // 10, 90 and 100. The uv array follows the same order, so one index picks both position and
    // texture coordinate.
    Vector2 vert[4] = {Vector2(padding.x, padding.y), Vector2(b.x, b.y), Vector2(r.width - b.z, r.height - b.w),
                       Vector2(r.width - padding.z, r.height - padding.w)};
    for (auto& p : vert) p += r.position();
    Vector2 uv[4] = {Vector2(outer.x, outer.y), Vector2(inner.x, inner.y), Vector2(inner.z, inner.w),
                     Vector2(outer.z, outer.w)};
    vh.Clear();
    Color32 c(m_color);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            // Leaving out the middle cell draws a frame of eight quads.
            if (!m_fillCenter && x == 1 && y == 1) continue;
            AddQuad(vh, Vector2(vert[x].x, vert[y].y), Vector2(vert[x + 1].x, vert[y + 1].y), c,
                    Vector2(uv[x].x, uv[y].y), Vector2(uv[x + 1].x, uv[y + 1].y));
        }
}

void Image::GenerateTiledSprite(VertexHelper& vh) {
    auto s = activeSprite();
    Vector4 outer = SpriteDataUtility::GetOuterUV(s.get());
    Vector4 inner = SpriteDataUtility::GetInnerUV(s.get());
    Vector4 border = s->border;
    float ppu = multipliedPixelsPerUnit();
    Rect r = GetPixelAdjustedRect();
    // One tile is the part of the sprite between its borders, in canvas units: 64 pixels with
    // borders of 8 and 8 at a factor of 1 give 48.
    float tileWidth = (s->rect.width - border.x - border.z) / ppu;
    float tileHeight = (s->rect.height - border.y - border.w) / ppu;
    // From here the border is in canvas units and may have been shrunk to the rect. The tile sizes
    // above need the pixel values, so this must follow them.
    border = GetAdjustedBorders(border / ppu, r);

    float xMin = border.x, xMax = r.width - border.z;
    float yMin = border.y, yMax = r.height - border.w;
    // When the borders use up the whole sprite, a single tile spans the interior.
    if (tileWidth <= 0) tileWidth = xMax - xMin;
    if (tileHeight <= 0) tileHeight = yMax - yMin;
    vh.Clear();
    // The loops below step by the tile size and would never end if it weren't positive. The mesh
    // is already cleared, so returning here draws nothing, borders included.
    if (tileWidth <= 0 || tileHeight <= 0 || xMax <= xMin || yMax <= yMin) return;
    long long nx = static_cast<long long>(std::ceil((xMax - xMin) / tileWidth));
    long long ny = static_cast<long long>(std::ceil((yMax - yMin) / tileHeight));
    // Both sides grow by the square root of the excess, which keeps the tile's shape: 65000 tiles
    // are four times the limit, so each side doubles and the count falls to about a quarter. Only
    // interior tiles are counted, not edges or corners.
    if (nx * ny > MAX_TILED_QUADS) {
        double grow = std::sqrt(static_cast<double>(nx * ny) / MAX_TILED_QUADS);
        tileWidth *= static_cast<float>(grow);
        tileHeight *= static_cast<float>(grow);
    }
    Vector2 uvMin(inner.x, inner.y), uvMax(inner.z, inner.w);
    Color32 c(m_color);
    Vector2 o = r.position();
    // A tile cut off at the far edge must show only its first part, not a squeezed whole. With
    // tiles 48 wide and a last piece of 12, the u range stops a quarter of the way across.
    auto cropU = [&](float from, float to) { return uvMin.x + (uvMax.x - uvMin.x) * (to - from) / tileWidth; };
    auto cropV = [&](float from, float to) { return uvMin.y + (uvMax.y - uvMin.y) * (to - from) / tileHeight; };

    // Tiles start at the lower left of the interior, so partial ones fall at the right and top.
    if (m_fillCenter)
        for (float y = yMin; y < yMax; y += tileHeight) {
            float y2 = std::min(y + tileHeight, yMax);
            for (float x = xMin; x < xMax; x += tileWidth) {
                float x2 = std::min(x + tileWidth, xMax);
                AddQuad(vh, o + Vector2(x, y), o + Vector2(x2, y2), c, uvMin, Vector2(cropU(x, x2), cropV(y, y2)));
            }
        }
    if (!hasBorder()) return;
    // Edges repeat along their length; corners are drawn once.
    for (float y = yMin; y < yMax; y += tileHeight) {
        float y2 = std::min(y + tileHeight, yMax);
        float v2 = cropV(y, y2);
        AddQuad(vh, o + Vector2(0, y), o + Vector2(xMin, y2), c, Vector2(outer.x, uvMin.y), Vector2(uvMin.x, v2));
        AddQuad(vh, o + Vector2(xMax, y), o + Vector2(r.width, y2), c, Vector2(uvMax.x, uvMin.y), Vector2(outer.z, v2));
    }
    // The bottom and top edges follow the interior's columns in the same way.
    for (float x = xMin; x < xMax; x += tileWidth) {
        float x2 = std::min(x + tileWidth, xMax);
        float u2 = cropU(x, x2);
        AddQuad(vh, o + Vector2(x, 0), o + Vector2(x2, yMin), c, Vector2(uvMin.x, outer.y), Vector2(u2, uvMin.y));
        AddQuad(vh, o + Vector2(x, yMax), o + Vector2(x2, r.height), c, Vector2(uvMin.x, uvMax.y), Vector2(u2, outer.w));
    }
    // Corners keep the border's size and use their full texture area, so they are neither repeated
    // nor cropped.
    AddQuad(vh, o, o + Vector2(xMin, yMin), c, Vector2(outer.x, outer.y), Vector2(uvMin.x, uvMin.y));
    AddQuad(vh, o + Vector2(xMax, 0), o + Vector2(r.width, yMin), c, Vector2(uvMax.x, outer.y), Vector2(outer.z, uvMin.y));
    AddQuad(vh, o + Vector2(0, yMax), o + Vector2(xMin, r.height), c, Vector2(outer.x, uvMax.y), Vector2(uvMin.x, outer.w));
    AddQuad(vh, o + Vector2(xMax, yMax), o + Vector2(r.width, r.height), c, Vector2(uvMax.x, uvMax.y),
            Vector2(outer.z, outer.w));
}

void Image::Bind(lua::ClassBuilder<Image>& c) {
    c.Base<MaskableGraphic>();
    c.Enum<Type>("Type", {{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Tiled", Type::Tiled},
                          {"Filled", Type::Filled}});
    c.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
                                      {"Radial90", FillMethod::Radial90}, {"Radial180", FillMethod::Radial180},
                                      {"Radial360", FillMethod::Radial360}});
    c.Enum<OriginHorizontal>("OriginHorizontal", {{"Left", OriginHorizontal::Left}, {"Right", OriginHorizontal::Right}});
    c.Enum<OriginVertical>("OriginVertical", {{"Bottom", OriginVertical::Bottom}, {"Top", OriginVertical::Top}});
    c.Enum<Origin90>("Origin90", {{"BottomLeft", Origin90::BottomLeft}, {"TopLeft", Origin90::TopLeft},
                                  {"TopRight", Origin90::TopRight}, {"BottomRight", Origin90::BottomRight}});
    c.Enum<Origin180>("Origin180", {{"Bottom", Origin180::Bottom}, {"Left", Origin180::Left}, {"Top", Origin180::Top},
                                    {"Right", Origin180::Right}});
    c.Enum<Origin360>("Origin360", {{"Bottom", Origin360::Bottom}, {"Right", Origin360::Right}, {"Top", Origin360::Top},
                                    {"Left", Origin360::Left}});
    c.Property("sprite", &Image::sprite, &Image::SetSprite);
    // Reading this from a script gives the active sprite, so without an override it returns the
    // plain sprite rather than null.
    c.Property("overrideSprite", &Image::overrideSprite, &Image::SetOverrideSprite);
    c.Property("type", &Image::type, &Image::SetType);
    c.Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
    c.Property("fillCenter", &Image::fillCenter, &Image::SetFillCenter);
    c.Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod);
    c.Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
    c.Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise);
    c.Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin);
    c.Property("useSpriteMesh", &Image::useSpriteMesh, &Image::SetUseSpriteMesh);
    c.Property("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier, &Image::SetPixelsPerUnitMultiplier);
    // A plain field is enough, as the threshold is read at each hit test and does not affect the
    // mesh.
    c.Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
    // The remaining properties are computed from the sprite, type and canvas on each read, so they
    // are bound without setters.
    c.Property("hasBorder", &Image::hasBorder);
    c.Property("pixelsPerUnit", &Image::pixelsPerUnit);
    c.Property("minWidth", &Image::minWidth);
    c.Property("preferredWidth", &Image::preferredWidth);
    c.Property("minHeight", &Image::minHeight);
    c.Property("preferredHeight", &Image::preferredHeight);
}

} // namespace engine
