/*
 * Extends the image with mirrored halves, border strips, the sprite's own mesh, a visibility
 * switch and custom hit areas. The mesh setters only mark the vertices dirty; OnPopulateMesh later
 * picks a generator by image type. Simple and sliced layouts end in AddQuad, AddMirror or
 * AddBorders, which append to the helper that the generator has cleared. Drawing the sprite's mesh
 * and hit-testing it share SpriteMeshPlacement, so a click lands on what is drawn. Visibility
 * works through the renderer's cull flag and leaves the mesh settings alone.
 */
#include "shell/widgets/AdvancedImage.h"

#include <cmath>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/ICameraProjection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteDataUtility.h"

using engine::Color32;
using engine::Rect;
using engine::SpriteDataUtility;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::VertexHelper;

namespace {

bool IsZero(const Vector4& v) { return v.x == 0 && v.y == 0 && v.z == 0 && v.w == 0; }

void Vert(VertexHelper& vh, float x, float y, const Color32& color, float u, float v) {
    vh.AddVert(Vector3(x, y, 0.0f), color, Vector2(u, v));
}

} // namespace

AdvancedImage::AdvancedImage() {
    // A mask that lets the image back in clears the cull; a hidden image stays culled.
    onCullStateChanged.Add([this](bool) {
        if (!m_Visible) m_canvasRenderer.cull = true;
    });
}

template <class T>
void AdvancedImage::SetMeshSetting(T& field, const T& value) {
    // Compared before the assignment, so that setting the same value again costs no mesh rebuild.
    const bool changed = !(value == field);
    field = value;
    if (changed) SetVerticesDirty();
}

void AdvancedImage::SetVisible(bool value) {
    if (value == m_Visible) return;
    // Showing the image also asks for a rebuild; hiding needs none, as the cull flag is enough.
    m_Visible = value;
    UpdateVisible();
    if (m_Visible)
        if (engine::CanvasUpdateRegistry* reg = engine::CanvasUpdateRegistry::Current())
            reg->RegisterCanvasElementForGraphicRebuild(this);
}

void AdvancedImage::SetEnabledPopulateMesh(bool value) { SetMeshSetting(m_EnabledPopulateMesh, value); }

void AdvancedImage::SetIsUseSpriteMesh(bool value) { SetMeshSetting(m_IsUseSpriteMesh, value); }

void AdvancedImage::SetHorizontalMirror(bool value) { SetMeshSetting(m_HorizontalMirror, value); }

void AdvancedImage::SetVerticalMirror(bool value) { SetMeshSetting(m_VerticalMirror, value); }

void AdvancedImage::SetFillBorders(const Vector4& value) { SetMeshSetting(m_FillBorders, value); }

void AdvancedImage::OnEnable() {
    Image::OnEnable();
    UpdateVisible();
}

// Two reasons to cull are joined: a hidden image stays culled whatever the mask says, and showing
// it does not override the mask.
void AdvancedImage::UpdateVisible() { m_canvasRenderer.cull = !m_Visible || culledByMask(); }

void AdvancedImage::OnPopulateMesh(VertexHelper& vh) {
    // The mesh is emptied, but the component stays enabled and goes on with its other work.
    if (!m_EnabledPopulateMesh) {
        vh.Clear();
        return;
    }
    if (!activeSprite()) {
        Image::OnPopulateMesh(vh);
        return;
    }
    // The sprite's own mesh applies to the simple type alone and takes no account of mirrors or
    // fill borders. Types other than simple and sliced are drawn by the base image, without these
    // settings.
    switch (type()) {
        case Type::Simple:
            if (m_IsUseSpriteMesh)
                GenerateSpriteSprite(vh, preserveAspect());
            else
                GenerateSimpleSprite(vh, preserveAspect());
            break;
        case Type::Sliced: GenerateSlicedSprite(vh); break;
        default: Image::OnPopulateMesh(vh); break;
    }
}

// Both vectors pack an area as left, bottom, right, top in x, y, z, w; the other mesh helpers here
// use the same order.
void AdvancedImage::AddQuad(VertexHelper& vh, const Vector4& pos, const Color32& color, const Vector4& uv) {
    // The image's quad: (left, bottom), (left, top), (right, top), (right, bottom); (s, s+1, s+2), (s+2, s+3, s).
    Image::AddQuad(vh, Vector2(pos.x, pos.y), Vector2(pos.z, pos.w), color, Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
}

void AdvancedImage::PreserveAspect(Rect& r, const Vector2& size) const {
    // A picture without a width or a height has no aspect to keep.
    if (!(size.x > 0 && size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y)) return;
    const float a = size.x / size.y;
    const Vector2 pivot = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
    // The side that is too long shrinks, and the pivot decides how the freed space is shared. A
    // 200 by 100 picture in a 100 by 100 rectangle has aspect 2 against 1, so the height becomes
    // 50 and, with pivot 0.5, y moves up by 25. Testing the height first avoids a division by
    // zero.
    if (r.height > 0 && a > r.width / r.height) {
        const float oldHeight = r.height;
        r.height = r.width / a;
        r.y += (oldHeight - r.height) * pivot.y;
    } else {
        const float oldWidth = r.width;
        r.width = r.height * a;
        r.x += (oldWidth - r.width) * pivot.x;
    }
}

Vector4 AdvancedImage::GetDrawingDimensions(bool shouldPreserveAspect) const {
    auto sprite = activeSprite();
    Rect r = GetPixelAdjustedRect();
    const Vector2 size = SpriteDataUtility::GetPixelSize(sprite.get());
    const Vector4 margin = SpriteDataUtility::GetPadding(sprite.get());
    const float w = std::round(size.x), h = std::round(size.y);
    // A sprite without pixels draws nothing: the area collapses onto the rectangle's corner.
    if (!(w > 0 && h > 0)) return Vector4(r.x, r.y, r.x, r.y);
    // Padding becomes fractions of the sprite's size, which then scale with the rectangle. For a
    // sprite 100 wide with padding 10 left and 20 right these are 0.1 and 0.8, so in a rectangle
    // 200 wide the picture runs from 20 to 160.
    const Vector4 f(margin.x / w, margin.y / h, (w - margin.z) / w, (h - margin.w) / h);
    if (shouldPreserveAspect) PreserveAspect(r, size);
    return Vector4(r.x + r.width * f.x, r.y + r.height * f.y, r.x + r.width * f.z, r.y + r.height * f.w);
}

void AdvancedImage::GenerateSimpleSprite(VertexHelper& vh, bool shouldPreserveAspect) {
    const Vector4 v = GetDrawingDimensions(shouldPreserveAspect);
    const Vector4 u = SpriteDataUtility::GetOuterUV(activeSprite().get());
    vh.Clear();
    // Written as a negated test so that NaN coordinates end here too; the helper is already
    // cleared, so nothing is drawn.
    if (!(v.x < v.z && v.y < v.w)) return; // a rectangle or sprite of no size
    const Color32 color(m_color);
    // With the centre filled, the mirrors apply. Without it only the border strips are drawn,
    // unmirrored, and with zero borders the mesh stays empty.
    if (fillCenter()) {
        if (m_HorizontalMirror || m_VerticalMirror)
            AddMirror(vh, v, color, u, m_HorizontalMirror, m_VerticalMirror);
        else
            AddQuad(vh, v, color, u);
    } else if (!IsZero(m_FillBorders)) {
        AddBorders(vh, v, m_FillBorders, color, u);
    }
}

namespace {

// A mirrored layout as data: each vertex picks its column, row and uv corner, then the index triples.
enum Column { LEFT, X_MIDDLE, RIGHT };
// The values of Column and Row serve as indices into xs and ys in AddMirror, so their order must
// match those arrays.
enum Row { BOTTOM, Y_MIDDLE, TOP };
// uRight picks the right uv edge over the left one, and vTop the top over the bottom.
struct MirrorVertex {
    Column x;
    Row y;
    bool uRight, vTop;
};
// Indices count from the layout's first vertex. Neighbouring parts share the vertices on the
// mirror axis, where both need the same uv, so two halves take 6 vertices instead of 8 and four
// quarters take 9 instead of 16.
struct MirrorLayout {
    std::vector<MirrorVertex> vertices;
    std::vector<int> triangles;
};

// The sprite fills the upper half; the lower half is its mirror image.
const MirrorLayout VERTICAL_MIRROR{
    {{LEFT, Y_MIDDLE, false, false}, {LEFT, TOP, false, true}, {RIGHT, TOP, true, true}, {RIGHT, Y_MIDDLE, true, false},
     {LEFT, BOTTOM, false, true}, {RIGHT, BOTTOM, true, true}},
    {0, 1, 2, 2, 3, 0, 0, 3, 5, 0, 5, 4}};
// The sprite fills the left half; the right half is its mirror image.
const MirrorLayout HORIZONTAL_MIRROR{
    {{LEFT, BOTTOM, false, false}, {LEFT, TOP, false, true}, {X_MIDDLE, TOP, true, true}, {X_MIDDLE, BOTTOM, true, false},
     {RIGHT, TOP, false, true}, {RIGHT, BOTTOM, false, false}},
    {0, 1, 2, 2, 3, 0, 3, 2, 5, 5, 2, 4}};
// The sprite fills the upper-left quarter, mirrored into the other three.
const MirrorLayout BOTH_MIRRORS{
    {{LEFT, Y_MIDDLE, false, false}, {LEFT, TOP, false, true}, {X_MIDDLE, TOP, true, true},
     {X_MIDDLE, Y_MIDDLE, true, false}, {RIGHT, TOP, false, true}, {RIGHT, Y_MIDDLE, false, false},
     {LEFT, BOTTOM, false, true}, {X_MIDDLE, BOTTOM, true, true}, {RIGHT, BOTTOM, false, true}},
    {0, 1, 2, 2, 3, 0, 3, 2, 5, 5, 2, 4, 0, 3, 7, 0, 7, 6, 3, 5, 7, 5, 8, 7}};

} // namespace

void AdvancedImage::AddMirror(VertexHelper& vh, const Vector4& v, const Color32& color, const Vector4& uv, bool hMirror,
                              bool vMirror) {
    // An empty or inverted area adds nothing; the sliced grid counts on this for cells that have
    // no room.
    if (v.x >= v.z || v.y >= v.w) return;
    if (!hMirror && !vMirror) {
        AddQuad(vh, v, color, uv);
        return;
    }
    const MirrorLayout& layout = hMirror && vMirror ? BOTH_MIRRORS : hMirror ? HORIZONTAL_MIRROR : VERTICAL_MIRROR;
    // An area from 0 to 200 gives the columns 0, 100 and 200, with the mirror axis at 100.
    const float xs[3] = {v.x, (v.x + v.z) * 0.5f, v.z};
    const float ys[3] = {v.y, (v.y + v.w) * 0.5f, v.w};
    // The helper may already hold earlier cells of a sliced image, so the layout's indices are
    // shifted past their vertices.
    const int s = vh.currentVertCount();
    for (const MirrorVertex& m : layout.vertices)
        Vert(vh, xs[m.x], ys[m.y], color, m.uRight ? uv.z : uv.x, m.vTop ? uv.w : uv.y);
    for (std::size_t t = 0; t + 2 < layout.triangles.size(); t += 3)
        vh.AddTriangle(s + layout.triangles[t], s + layout.triangles[t + 1], s + layout.triangles[t + 2]);
}

void AdvancedImage::AddBorders(VertexHelper& vh, const Vector4& pos, const Vector4& border, const Color32& color,
                               const Vector4& uv) {
    // Border values are fractions of the area, in the order left, bottom, right, top, and cut the
    // uv range by the same share. With a width of 200 and border.x of 0.1 the left strip is 20
    // wide and shows the left tenth of the picture. The bottom and top strips span the full width
    // and the side strips fit between them, so the corners are not drawn twice.
    const float W = pos.z - pos.x, H = pos.w - pos.y;
    const float UW = uv.z - uv.x, UH = uv.w - uv.y;
    const Vector4 inner(pos.x + W * border.x, pos.y + H * border.y, pos.z - W * border.z, pos.w - H * border.w);
    const Vector4 innerUV(uv.x + UW * border.x, uv.y + UH * border.y, uv.z - UW * border.z, uv.w - UH * border.w);
    if (border.y > 0) AddQuad(vh, Vector4(pos.x, pos.y, pos.z, inner.y), color, Vector4(uv.x, uv.y, uv.z, innerUV.y));
    if (border.w > 0) AddQuad(vh, Vector4(pos.x, inner.w, pos.z, pos.w), color, Vector4(uv.x, innerUV.w, uv.z, uv.w));
    if (border.x > 0)
        AddQuad(vh, Vector4(pos.x, inner.y, inner.x, inner.w), color, Vector4(uv.x, innerUV.y, innerUV.x, innerUV.w));
    if (border.z > 0)
        AddQuad(vh, Vector4(inner.z, inner.y, pos.z, inner.w), color, Vector4(innerUV.z, innerUV.y, uv.z, innerUV.w));
}

Vector4 AdvancedImage::GetAdjustedBorders(Vector4 border, const Rect& rect) {
    // Both borders of an axis shrink in proportion where the rectangle is smaller than their sum.
    return Image::GetAdjustedBorders(border, rect);
}

// Cuts the area with four lines on each axis into nine cells. Corners keep the border size while
// the middle column and row stretch. A sprite without borders falls back to the simple layout,
// stretched without keeping its aspect.
void AdvancedImage::GenerateSlicedSprite(VertexHelper& vh) {
    if (!hasBorder()) {
        GenerateSimpleSprite(vh, false);
        return;
    }
    auto sprite = activeSprite();
    const Vector4 outer = SpriteDataUtility::GetOuterUV(sprite.get());
    const Vector4 inner = SpriteDataUtility::GetInnerUV(sprite.get());
    const Vector4 margin = SpriteDataUtility::GetPadding(sprite.get());
    const Vector4 border = sprite ? sprite->border : Vector4();
    const float ppu = multipliedPixelsPerUnit();
    vh.Clear();
    // The scale is a divisor below; without a usable one the mesh stays empty.
    if (!(ppu > 0) || !std::isfinite(ppu)) return;
    const Rect r = GetPixelAdjustedRect();
    // Sprite borders come in pixels: 20 pixels at 2 pixels per unit become 10 units, before they
    // are shrunk to fit the rectangle.
    Vector4 b = GetAdjustedBorders(border / ppu, r);
    const Vector4 p = margin / ppu;
    // The mirrored side shows the border of the side the sprite holds.
    if (m_HorizontalMirror) b.z = b.x;
    if (m_VerticalMirror) b.y = b.w;

    Vector2* vert = s_VertScratch;
    Vector2* uv = s_UVScratch;
    // Each entry holds one vertical line in x and one horizontal line in y: 0 and 3 are the outer
    // edges inside the padding, 1 and 2 the border lines. The uv entries follow the same order, so
    // one index serves both.
    vert[0] = Vector2(p.x, p.y);
    vert[1] = Vector2(b.x, b.y);
    vert[2] = Vector2(r.width - b.z, r.height - b.w);
    vert[3] = Vector2(r.width - p.z, r.height - p.w);
    // Up to here the lines are relative to the rectangle's corner.
    for (int i = 0; i < 4; ++i) vert[i] += r.position();
    uv[0] = Vector2(outer.x, outer.y);
    uv[1] = Vector2(inner.x, inner.y);
    uv[2] = Vector2(inner.z, inner.w);
    uv[3] = Vector2(outer.z, outer.w);

    const Color32 color(m_color);
    const bool both = m_HorizontalMirror && m_VerticalMirror;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            // The centre cell is left open when the centre is not filled, apart from optional
            // strips along its inner edge.
            if (x == 1 && y == 1 && !fillCenter()) {
                if (!IsZero(m_FillBorders))
                    AddBorders(vh, Vector4(vert[1].x, vert[1].y, vert[2].x, vert[2].y), m_FillBorders, color,
                               Vector4(uv[1].x, uv[1].y, uv[2].x, uv[2].y));
                continue;
            }
            const Vector4 pos(vert[x].x, vert[y].y, vert[x + 1].x, vert[y + 1].y);
            Vector4 cellUV(uv[x].x, uv[y].y, uv[x + 1].x, uv[y + 1].y);
            // The right column reuses the left column's picture reversed: with uv[0].x at 0 and
            // uv[1].x at 0.25 it runs from 0.25 to 0. The bottom row reuses the top row in the
            // same way, from uv[3].y to uv[2].y. The corner that needs both flips must be tested
            // first, as each later branch flips one axis only.
            if (x == 2 && y == 0 && both)
                cellUV = Vector4(uv[1].x, uv[3].y, uv[0].x, uv[2].y);
            else if (x == 2 && m_HorizontalMirror)
                cellUV = Vector4(uv[1].x, uv[y].y, uv[0].x, uv[y + 1].y);
            else if (y == 0 && m_VerticalMirror)
                cellUV = Vector4(uv[x].x, uv[3].y, uv[x + 1].x, uv[2].y);
            // Only the middle column and row lie across a mirror axis, so they are split and
            // mirrored within the cell; the outer cells got their reflection from the swapped uv
            // above.
            AddMirror(vh, pos, color, cellUV, x == 1 && m_HorizontalMirror, y == 1 && m_VerticalMirror);
        }
}

// Finds the scale that stretches the sprite's bounds over the rectangle: bounds 2 wide in a
// rectangle 200 wide give 100. On false the out values must not be used, as some paths leave them
// unset.
bool AdvancedImage::SpriteMeshPlacement(bool shouldPreserveAspect, Vector2& scale, Vector2& centre) const {
    auto sprite = activeSprite();
    if (!sprite) return false;
    Rect r = GetPixelAdjustedRect();
    if (shouldPreserveAspect) PreserveAspect(r, sprite->pixelSize());
    const engine::Bounds bounds = sprite->bounds();
    const Vector3 size = bounds.size();
    if (!(size.x > 0 && size.y > 0 && r.width > 0 && r.height > 0)) return false;
    scale = Vector2(r.width / size.x, r.height / size.y);
    centre = Vector2(bounds.center.x, bounds.center.y);
    // Dividing extreme sizes can still give zero or infinity, and IsRaycastSprite divides by this
    // scale.
    return std::isfinite(scale.x) && std::isfinite(scale.y) && scale.x > 0 && scale.y > 0;
}

void AdvancedImage::GenerateSpriteSprite(VertexHelper& vh, bool shouldPreserveAspect) {
    vh.Clear();
    Vector2 scale, centre;
    if (!SpriteMeshPlacement(shouldPreserveAspect, scale, centre)) return;
    auto sprite = activeSprite();
    // Puts the centre of the sprite's bounds on the local origin. With scale 100 and centre.x 0.5
    // the offset is -50, so a vertex at x 0.5 lands on 0 and one at 1 lands on 50.
    const Vector2 offset(-scale.x * centre.x, -scale.y * centre.y);
    const std::vector<Vector2> vertices = sprite->vertices();
    const std::vector<Vector2> uvs = sprite->uv();
    const Color32 color(m_color);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        Vert(vh, offset.x + vertices[i].x * scale.x, offset.y + vertices[i].y * scale.y, color,
             i < uvs.size() ? uvs[i].x : 0.0f, i < uvs.size() ? uvs[i].y : 0.0f);
    // The helper was cleared above, so the sprite's indices fit the new vertices without a shift.
    const std::vector<int> triangles = sprite->triangles();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) vh.AddTriangle(triangles[t], triangles[t + 1], triangles[t + 2]);
}

// Writes P as A + u(C - A) + v(B - A) and accepts it when u and v are not negative and add up to
// at most 1, so the edges count as inside and the corners may run either way round. With A (0,0),
// B (4,0) and C (0,4), the point (1,1) gives u and v of 0.25 and is inside; (3,3) gives 0.75 each,
// a sum of 1.5, and is outside.
bool AdvancedImage::PointinTriangle(const Vector2& A, const Vector2& B, const Vector2& C, const Vector2& P) {
    const Vector2 e0 = C - A, e1 = B - A, e2 = P - A;
    const float d00 = Vector2::Dot(e0, e0), d01 = Vector2::Dot(e0, e1), d02 = Vector2::Dot(e0, e2);
    const float d11 = Vector2::Dot(e1, e1), d12 = Vector2::Dot(e1, e2);
    const float denominator = d00 * d11 - d01 * d01;
    if (denominator == 0 || !std::isfinite(denominator)) return false; // the corners lie on one line
    const float k = 1.0f / denominator;
    const float u = (d11 * d02 - d01 * d12) * k;
    if (!(u >= 0 && u <= 1)) return false;
    const float v = (d00 * d12 - d01 * d02) * k;
    if (!(v >= 0 && v <= 1)) return false;
    return u + v <= 1;
}

bool AdvancedImage::IsRaycastSprite(const Vector2& point) const {
    Vector2 scale, centre;
    if (!SpriteMeshPlacement(preserveAspect(), scale, centre)) return false;
    auto sprite = activeSprite();
    // Undoes the placement of GenerateSpriteSprite to reach the sprite's own space: at scale 100
    // with centre 0.5, a point at 50 becomes (50 + 50) / 100 = 1, the vertex drawn there.
    const Vector2 q((point.x + scale.x * centre.x) / scale.x, (point.y + scale.y * centre.y) / scale.y);
    const std::vector<Vector2> vertices = sprite->vertices();
    const std::vector<int> triangles = sprite->triangles();
    const int count = static_cast<int>(vertices.size());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // A triangle that points outside the vertex list is skipped, and the search goes on with
        // the next one.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        if (PointinTriangle(vertices[a], vertices[b], vertices[c], q)) return true;
    }
    return false;
}

// Without a custom hit setting the base image decides. Otherwise the point is taken to world
// space, adjusted for hitScale and tested against the sprite's mesh and the hit area; a hit in
// either one is enough.
bool AdvancedImage::IsRaycastLocationValid(const Vector2& screenPoint, const engine::Component* eventCamera) const {
    const bool unitScale = hitScale == Vector2(1.0f, 1.0f);
    if (!useSpriteHitArea && !hitArea && unitScale) return Image::IsRaycastLocationValid(screenPoint, eventCamera);
    Vector2 p = screenPoint;
    // Without a camera projection the screen point is used as a world point unchanged.
    if (const engine::ICameraProjection* camera = engine::ICameraProjection::Of(eventCamera)) {
        const Vector3 world = camera->ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
        p = Vector2(world.x, world.y);
    }
    if (!unitScale) {
        // A hit area scaled to nothing holds no point.
        if (hitScale.x == 0 || hitScale.y == 0) return false;
        const Vector3 position = transform()->position();
        const Vector2 c(position.x, position.y);
        // Instead of enlarging the area, the point is drawn towards the transform's position. With
        // hitScale 2 a point 60 units away is tested at 30, which makes the area act twice as
        // large.
        p = c + Vector2((p.x - c.x) / hitScale.x, (p.y - c.y) / hitScale.y);
    }
    const engine::RectTransform* rect = rectTransform();
    // Captures p by reference and is called only after the scaling, so it converts the adjusted
    // point. The sprite and rectangle tests need local space, while hitArea takes the world point.
    auto local = [&] {
        const Vector3 l = rect ? rect->InverseTransformPoint(Vector3(p.x, p.y, 0.0f)) : Vector3(p.x, p.y, 0.0f);
        return Vector2(l.x, l.y);
    };
    if (useSpriteHitArea && IsRaycastSprite(local())) return true;
    if (hitArea && hitArea->OverlapPoint(p)) return true;
    // Reached with neither area set when only hitScale differs from 1; the plain rectangle is then
    // the area.
    if (!useSpriteHitArea && !hitArea) return rect && rect->rect().Contains(local());
    return false;
}

// A mirrored axis shows the sprite twice, so its native length doubles: a sprite 100 units wide
// with a horizontal mirror becomes 200 wide. Unmirrored images and other types keep the base
// behaviour.
void AdvancedImage::SetNativeSize() {
    auto sprite = activeSprite();
    const bool mirrored = m_HorizontalMirror || m_VerticalMirror;
    engine::RectTransform* rect = rectTransform();
    if (!sprite || !(type() == Type::Simple || type() == Type::Sliced) || !mirrored || !rect) {
        Image::SetNativeSize();
        return;
    }
    const float ppu = pixelsPerUnit();
    if (!(ppu > 0)) return;
    const Vector2 size = sprite->pixelSize() / ppu;
    // With both anchors at one point the size delta is the size itself; stretched anchors would
    // add the parent's share.
    rect->SetAnchorMax(rect->anchorMin());
    rect->SetSizeDelta(Vector2(m_HorizontalMirror ? 2 * size.x : size.x, m_VerticalMirror ? 2 * size.y : size.y));
    SetAllDirty();
}
