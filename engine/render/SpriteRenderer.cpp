/*
 * Turns a sprite into one world-space batch per camera pass and reports its bounds. BuildDraws has
 * BuildLocal produce geometry around the pivot in local units, fades its vertex alpha by the
 * canvas groups, then moves the vertices into world space. Both the bounds and the sliced grid
 * take their extent from size(), so a sliced sprite's local box and its unflipped mesh agree.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/assets/Material.h"
#include "engine/render/DefaultMaterials.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

SpriteRenderer::SpriteRenderer() { SetSharedMaterial(DefaultMaterials::Sprite()); }

// A stored size of (0, 0) counts as unset and falls back to the sprite's own extent; one nonzero
// component is enough to count as set.
Vector2 SpriteRenderer::size() const {
    if (drawMode != SpriteDrawMode::Simple && (m_size.x != 0 || m_size.y != 0)) return m_size;
    if (!sprite) return m_size;
    Vector3 s = sprite->bounds().size();
    return Vector2(s.x, s.y);
}

Bounds SpriteRenderer::localBounds() const {
    if (!sprite) return Bounds();
    if (drawMode == SpriteDrawMode::Simple) return sprite->bounds();
    Vector2 s = size();
    Vector2 p = sprite->pivot;
    // The box centre is offset from the pivot: with pivot (0, 0) and size (4, 2) it lies at (2,
    // 1), with pivot (0.5, 0.5) at the origin.
    return Bounds(Vector3((0.5f - p.x) * s.x, (0.5f - p.y) * s.y, 0), Vector3(s.x, s.y, 0));
}

Bounds SpriteRenderer::bounds() const {
    Transform* t = transform();
    if (!t) return localBounds();
    return TransformBounds(t->localToWorldMatrix(), localBounds());
}

// Dereferences sprite unchecked, so the caller must have ruled out null, as BuildDraws does.
void SpriteRenderer::BuildLocal(std::vector<DrawVertex>& vertices, std::vector<int>& indices) const {
    // Slicing needs the texture's dimensions for its coordinates, so a sprite without a texture
    // uses its own mesh in every mode.
    if (drawMode == SpriteDrawMode::Simple || !sprite->texture) {
        auto pos = sprite->vertices();
        auto uv = sprite->uv();
        for (std::size_t i = 0; i < pos.size() && i < uv.size(); ++i) vertices.push_back({pos[i], uv[i], color});
        indices = sprite->triangles();
        return;
    }
    // Nine slices: the corners keep their size in units, the edges and centre stretch.
    const Texture2D& tex = *sprite->texture;
    float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : Sprite::DEFAULT_PIXELS_PER_UNIT;
    Vector2 s = size();
    Vector2 origin(-sprite->pivot.x * s.x, -sprite->pivot.y * s.y);
    float l = sprite->border.x / ppu, b = sprite->border.y / ppu, r = sprite->border.z / ppu, t = sprite->border.w / ppu;
    // Borders wider than the size shrink together.
    if (l + r > s.x && l + r > 0) {
        // Borders of 3 and 1 on a width of 2 give k = 0.5, so they become 1.5 and 0.5 and the
        // middle column has no width.
        float k = s.x / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > s.y && b + t > 0) {
        float k = s.y / (b + t);
        b *= k;
        t *= k;
    }
    float xs[4] = {origin.x, origin.x + l, origin.x + s.x - r, origin.x + s.x};
    float ys[4] = {origin.y, origin.y + b, origin.y + s.y - t, origin.y + s.y};
    const Rect& pr = sprite->rect;
    float tw = static_cast<float>(tex.width()), th = static_cast<float>(tex.height());
    // Texture coordinates use the unshrunk borders in texels: a rect from 32 to 96 with borders of
    // 8 in a 128-wide texture gives 0.25, 0.3125, 0.6875, 0.75.
    float us[4] = {pr.x / tw, (pr.x + sprite->border.x) / tw, (pr.xMax() - sprite->border.z) / tw, pr.xMax() / tw};
    float vs[4] = {pr.y / th, (pr.y + sprite->border.y) / th, (pr.yMax() - sprite->border.w) / th, pr.yMax() / th};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) vertices.push_back({Vector3(xs[i], ys[j], 0), Vector2(us[i], vs[j]), color});
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Vertices lie in rows of four from the bottom, so a is the cell's lower left corner
            // and a + 4 the one above it.
            int a = j * 4 + i;
            indices.insert(indices.end(), {a, a + 4, a + 5, a + 5, a + 1, a});
        }
}

void SpriteRenderer::BuildDraws(const RenderView&, std::vector<DrawBatch>& out) {
    Transform* t = transform();
    if (!sprite || !t) return;
    DrawBatch batch;
    BuildLocal(batch.vertices, batch.indices);
    // Group opacity fades whole sprite hierarchies as it fades UI.
    const float groupAlpha = CanvasGroup::GroupAlpha(gameObject());
    if (groupAlpha < 1.0f)
        for (DrawVertex& v : batch.vertices) v.color.a *= groupAlpha;
    // The flip applies before the object's matrix, so it mirrors the sprite about its own pivot
    // whatever the object's rotation.
    Matrix4x4 m = t->localToWorldMatrix() * Matrix4x4::Scale(Vector3(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f));
    for (DrawVertex& v : batch.vertices) v.position = m.MultiplyPoint3x4(v.position);
    batch.material = sharedMaterial();
    batch.mainTexture = sprite->texture;
    out.push_back(std::move(batch));
}

} // namespace engine
