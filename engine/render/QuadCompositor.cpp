#include "engine/render/QuadCompositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/assets/Texture.h"
#include "engine/render/MaterialTextures.h"
#include "engine/render/QuadSourceCache.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ShaderKernel.h"
#include "engine/render/TextureSampler.h"
#include "engine/render/TriangleCoverage.h"

namespace engine {
namespace {

// pixman works in 16.16 fixed point: positions and texel coordinates stay well inside its range.
constexpr float PIXEL_LIMIT = 16384.0f;
constexpr double TEXEL_LIMIT = 30000.0;
// Two triangles make one affine map when they agree on the far corner to this part of a texel.
constexpr double MAP_TOLERANCE = 1.0 / 1024.0;
// pixman picks the texel below a sample exactly on a texel edge, the rasteriser the one above: a nudge of one
// fixed-point step agrees with it. pixman's bilinear weights keep 7 bits, cut off: half a step rounds them.
constexpr pixman_fixed_t NEAREST_NUDGE = 1;
constexpr pixman_fixed_t BILINEAR_NUDGE = 1 << (16 - 7 - 1);

bool Finite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

bool SameVertex(const RasterVertex& a, const RasterVertex& b) {
    return a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.z == b.clip.z && a.clip.w == b.clip.w &&
           a.uv.x == b.uv.x && a.uv.y == b.uv.y && a.color == b.color;
}

bool InUnitRange(const Color& c) {
    auto in = [](float v) { return v >= 0.0f && v <= 1.0f; }; // false for NaN
    return in(c.r) && in(c.g) && in(c.b) && in(c.a);
}

pixman_color_t PixmanColor(Color32 c) { // 8 bits to pixman's 16, which it cuts back to exactly these
    return pixman_color_t{static_cast<uint16_t>(c.r * 257), static_cast<uint16_t>(c.g * 257),
                          static_cast<uint16_t>(c.b * 257), static_cast<uint16_t>(c.a * 257)};
}

Color32 Premultiplied(const Color& s) {
    return Color32(Rasterizer::ToByte(s.r * s.a), Rasterizer::ToByte(s.g * s.a), Rasterizer::ToByte(s.b * s.a),
                   Rasterizer::ToByte(s.a));
}

pixman_repeat_t RepeatOf(TextureWrapMode mode) {
    switch (mode) {
    case TextureWrapMode::Repeat: return PIXMAN_REPEAT_NORMAL;
    case TextureWrapMode::Clamp: return PIXMAN_REPEAT_PAD;
    case TextureWrapMode::Mirror: return PIXMAN_REPEAT_REFLECT;
    case TextureWrapMode::MirrorOnce: break;
    }
    return PIXMAN_REPEAT_PAD;
}

pixman_fixed_t ToFixed(double v) { return static_cast<pixman_fixed_t>(std::llround(v * 65536.0)); }

// An affine map from target pixels (centres at half units) to texels: t = m[0] X + m[1] Y + m[2], and likewise
// from m[3].
struct TexelMap {
    double m[6];
    double U(double x, double y) const { return m[0] * x + m[1] * y + m[2]; }
    double V(double x, double y) const { return m[3] * x + m[4] * y + m[5]; }
};

class QuadPass {
public:
    // beforeDrawing runs before each quad's first pixel, for the triangles the rasteriser holds back.
    QuadPass(PixelBuffer& target, const RectInt& viewport, const RasterDraw& draw,
             const std::vector<RasterVertex>& vertices, const RectInt& clip, std::function<void()> beforeDrawing)
        : m_target(target), m_viewport(viewport), m_draw(draw), m_vertices(vertices), m_clip(clip),
          m_beforeDrawing(std::move(beforeDrawing)) {
        m_kind = draw.kernel ? draw.kernel->kind : ShaderKernelKind::Textured;
        const TextureSampler* main = draw.textures ? &draw.textures->main() : nullptr;
        if (m_kind != ShaderKernelKind::Colored && main && main->texture()) m_sampler = main;
    }
    ~QuadPass() {
        if (m_dest) pixman_image_unref(m_dest);
    }
    QuadPass(const QuadPass&) = delete;
    QuadPass& operator=(const QuadPass&) = delete;

    // Draws triangles a and b (three indices each) when they make a quad this path can compose; false leaves
    // them to the rasteriser.
    bool TryQuad(const int* a, const int* b) {
        const int count = static_cast<int>(m_vertices.size());
        for (int k = 0; k < 3; ++k)
            if (a[k] < 0 || a[k] >= count || b[k] < 0 || b[k] >= count) return false;
        // The shared edge: two corners of a that are corners of b.
        int sharedA[2], sharedB[2], n = 0, loneA = -1;
        for (int i = 0; i < 3; ++i) {
            int match = -1;
            for (int j = 0; j < 3 && match < 0; ++j)
                if (a[i] == b[j] || SameVertex(m_vertices[a[i]], m_vertices[b[j]])) match = j;
            if (match < 0) {
                if (loneA >= 0) return false;
                loneA = i;
            } else {
                if (n == 2) return false;
                sharedA[n] = i;
                sharedB[n++] = match;
            }
        }
        if (n != 2 || sharedB[0] == sharedB[1]) return false;
        const int loneB = 3 - sharedB[0] - sharedB[1];
        const RasterVertex* corner[4] = {&m_vertices[a[0]], &m_vertices[a[1]], &m_vertices[a[2]], &m_vertices[b[loneB]]};
        // In front of the camera, between the near and far planes, all at one depth of the perspective divide.
        for (const RasterVertex* v : corner) {
            if (!Finite(v->clip) || !(v->clip.w > 0) || v->clip.w != corner[0]->clip.w) return false;
            if (v->clip.z + v->clip.w < 0 || v->clip.w - v->clip.z < 0) return false;
            if (!(v->color == corner[0]->color)) return false;
        }
        float x[4], y[4], iw;
        for (int k = 0; k < 4; ++k) {
            TriangleCoverage::ToPixels(corner[k]->clip, m_viewport, x[k], y[k], iw);
            if (!(std::fabs(x[k]) < PIXEL_LIMIT && std::fabs(y[k]) < PIXEL_LIMIT)) return false;
        }
        const int bSlot[3] = {sharedB[0] == 0 ? sharedA[0] : sharedB[1] == 0 ? sharedA[1] : 3,
                              sharedB[0] == 1 ? sharedA[0] : sharedB[1] == 1 ? sharedA[1] : 3,
                              sharedB[0] == 2 ? sharedA[0] : sharedB[1] == 2 ? sharedA[1] : 3};
        TriangleCoverage first, second;
        bool firstCovers = first.Setup({x[0], x[1], x[2]}, {y[0], y[1], y[2]}, m_clip);
        bool secondCovers = second.Setup({x[bSlot[0]], x[bSlot[1]], x[bSlot[2]]}, {y[bSlot[0]], y[bSlot[1]], y[bSlot[2]]}, m_clip);
        if (first.area() == 0 || second.area() == 0) return false;
        // The lone corners on either side of the shared edge: the triangles do not overlap.
        auto side = [&](int k) {
            const int s0 = sharedA[0], s1 = sharedA[1];
            std::int64_t ex = TriangleCoverage::Snap(x[s1]) - TriangleCoverage::Snap(x[s0]);
            std::int64_t ey = TriangleCoverage::Snap(y[s1]) - TriangleCoverage::Snap(y[s0]);
            std::int64_t px = TriangleCoverage::Snap(x[k]) - TriangleCoverage::Snap(x[s0]);
            std::int64_t py = TriangleCoverage::Snap(y[k]) - TriangleCoverage::Snap(y[s0]);
            std::int64_t cross = ex * py - ey * px;
            return cross > 0 ? 1 : cross < 0 ? -1 : 0;
        };
        if (side(loneA) * side(3) != -1) return false;

        Color colour = corner[0]->color;
        const Source* source = SourceOf();
        if (m_sampler && source && !source->empty && !source->uniform) {
            TexelMap map;
            if (!MapOf(first, corner, x, y, map)) return false;
            return DrawTextured(first, firstCovers, second, secondCovers, map, colour, x, y);
        }
        if (!firstCovers && !secondCovers) return true;
        return DrawSolid(first, firstCovers, second, secondCovers, colour);
    }

    bool drewAny() const { return m_drew; }

private:
    using Source = QuadSourceCache::Source;

    const Source* SourceOf() {
        if (!m_sampler) return nullptr;
        if (!m_source) m_source = &QuadSourceCache::Current().Find(*m_sampler->texture());
        return m_source;
    }

    // The first triangle's map from pixels to texels; false when the second triangle's lone corner is off it
    // (two different maps) or the texels lie beyond pixman's range.
    bool MapOf(const TriangleCoverage& tri, const RasterVertex* const (&corner)[4], const float (&x)[4],
               const float (&y)[4], TexelMap& map) const {
        const RasterVertex* v0 = corner[0];
        const RasterVertex* v1 = tri.swapped() ? corner[2] : corner[1];
        const RasterVertex* v2 = tri.swapped() ? corner[1] : corner[2];
        // uv = uv0 + (uv1 - uv0) E1 / area + (uv2 - uv0) E2 / area, as the rasteriser interpolates.
        double d1x, d1y, c1, d2x, d2y, c2;
        tri.EdgePlane(1, d1x, d1y, c1);
        tri.EdgePlane(2, d2x, d2y, c2);
        const double inv = 1.0 / static_cast<double>(tri.area());
        const double du1 = double(v1->uv.x) - v0->uv.x, du2 = double(v2->uv.x) - v0->uv.x;
        const double dv1 = double(v1->uv.y) - v0->uv.y, dv2 = double(v2->uv.y) - v0->uv.y;
        double u[3] = {(du1 * d1x + du2 * d2x) * inv, (du1 * d1y + du2 * d2y) * inv, v0->uv.x + (du1 * c1 + du2 * c2) * inv};
        double v[3] = {(dv1 * d1x + dv2 * d2x) * inv, (dv1 * d1y + dv2 * d2y) * inv, v0->uv.y + (dv1 * c1 + dv2 * c2) * inv};
        // Then the material's scale and offset, and texels.
        const Source& s = *m_source;
        const double sx = m_sampler->scale().x * double(s.width), sy = m_sampler->scale().y * double(s.height);
        map.m[0] = u[0] * sx;
        map.m[1] = u[1] * sx;
        map.m[2] = u[2] * sx + double(m_sampler->offset().x) * s.width;
        map.m[3] = v[0] * sy;
        map.m[4] = v[1] * sy;
        map.m[5] = v[2] * sy + double(m_sampler->offset().y) * s.height;
        for (double m : map.m)
            if (!std::isfinite(m)) return false;
        auto snapped = [](float p) { return static_cast<double>(TriangleCoverage::Snap(p)) / TriangleCoverage::ONE; };
        double fx = snapped(x[3]), fy = snapped(y[3]);
        const RasterVertex* far = corner[3];
        double wantU = (double(far->uv.x) * m_sampler->scale().x + m_sampler->offset().x) * s.width;
        double wantV = (double(far->uv.y) * m_sampler->scale().y + m_sampler->offset().y) * s.height;
        if (std::fabs(map.U(fx, fy) - wantU) > MAP_TOLERANCE || std::fabs(map.V(fx, fy) - wantV) > MAP_TOLERANCE)
            return false;
        for (int k = 0; k < 4; ++k) {
            double px = snapped(x[k]), py = snapped(y[k]);
            if (!(std::fabs(map.U(px, py)) < TEXEL_LIMIT && std::fabs(map.V(px, py)) < TEXEL_LIMIT)) return false;
        }
        return true;
    }

    // The pixels both triangles cover, as boxes: rows with the same span make one box.
    void BoxesOf(const TriangleCoverage& a, bool aCovers, const TriangleCoverage& b, bool bCovers) {
        m_boxes.clear();
        int top = std::max(aCovers ? a.lastRow() : -1, bCovers ? b.lastRow() : -1);
        int bottom = std::min(aCovers ? a.firstRow() : m_clip.yMax(), bCovers ? b.firstRow() : m_clip.yMax());
        bool merging = false;
        for (int y = bottom; y <= top; ++y) {
            int spans[2][2], n = 0;
            for (int k = 0; k < 2; ++k) {
                const TriangleCoverage& t = k ? b : a;
                if (!(k ? bCovers : aCovers) || y < t.firstRow() || y > t.lastRow()) continue;
                int begin, end;
                t.Row(y, begin, end);
                if (begin >= end) continue;
                if (n == 1 && begin <= spans[0][1] && spans[0][0] <= end) {
                    spans[0][0] = std::min(spans[0][0], begin);
                    spans[0][1] = std::max(spans[0][1], end);
                } else {
                    spans[n][0] = begin;
                    spans[n++][1] = end;
                }
            }
            if (n == 1 && merging) {
                pixman_box32_t& last = m_boxes.back();
                if (last.x1 == spans[0][0] && last.x2 == spans[0][1] && last.y2 == y) {
                    last.y2 = y + 1;
                    continue;
                }
            }
            for (int k = 0; k < n; ++k) m_boxes.push_back({spans[k][0], y, spans[k][1], y + 1});
            merging = n == 1;
        }
    }

    pixman_image_t* Dest() {
        if (!m_dest)
            m_dest = pixman_image_create_bits(PIXMAN_a8b8g8r8, m_target.width(), m_target.height(),
                                              reinterpret_cast<uint32_t*>(m_target.data()), m_target.width() * 4);
        return m_dest;
    }

    void Fill(pixman_op_t op, Color32 colour) {
        if (m_boxes.empty()) return;
        pixman_color_t c = PixmanColor(colour);
        pixman_image_fill_boxes(op, Dest(), &c, static_cast<int>(m_boxes.size()), m_boxes.data());
    }

    // Called once a quad is sure to be drawn here, before its first pixel.
    void Commit() {
        m_beforeDrawing();
        m_drew = true;
        ++RenderContext::Current().quadsComposed;
    }

    // A quad of one colour: no texture, a texture of one texel colour, or one without pixels.
    bool DrawSolid(const TriangleCoverage& a, bool aCovers, const TriangleCoverage& b, bool bCovers,
                   const Color& vertexColour) {
        Color texel = Color::white;
        if (const Source* s = SourceOf()) texel = s->empty ? Color::clear : TextureSampler::ToColor(s->texel);
        Color src = m_kind == ShaderKernelKind::Colored ? vertexColour * m_draw.materialColor : texel * vertexColour;
        if (m_kind == ShaderKernelKind::Tinted) src = src * m_draw.materialColor;
        if (!(std::isfinite(src.r) && std::isfinite(src.g) && std::isfinite(src.b) && std::isfinite(src.a))) return false;
        BoxesOf(a, aCovers, b, bCovers);
        Commit();
        if (m_kind == ShaderKernelKind::Copy || src.a >= 1.0f) Fill(PIXMAN_OP_SRC, Rasterizer::ToColor32(src));
        else if (src.a > 0.0f) Fill(PIXMAN_OP_OVER, Premultiplied(src));
        return true;
    }

    bool DrawTextured(const TriangleCoverage& a, bool aCovers, const TriangleCoverage& b, bool bCovers,
                      const TexelMap& map, const Color& vertexColour, const float (&x)[4], const float (&y)[4]) {
        if (m_sampler->wrap() == TextureWrapMode::MirrorOnce) return false;
        Color tint = m_kind == ShaderKernelKind::Tinted ? vertexColour * m_draw.materialColor : vertexColour;
        if (!InUnitRange(tint)) return false;
        const Color32 tint32 = Rasterizer::ToColor32(tint);
        const bool white = tint.r == 1.0f && tint.g == 1.0f && tint.b == 1.0f && tint.a == 1.0f;
        if (m_kind == ShaderKernelKind::Copy && !white) return false;
        if (!aCovers && !bCovers) return true;
        BoxesOf(a, aCovers, b, bCovers);
        if (m_boxes.empty()) return true;
        Commit();

        const Source& s = *m_source;
        pixman_image_t* src = m_kind == ShaderKernelKind::Copy ? s.straight : s.premultiplied;
        int offsetX = 0, offsetY = 0;
        const bool bilinear = m_sampler->bilinear();
        if (UnitTranslation(map, x, y, bilinear, offsetX, offsetY)) {
            pixman_image_set_transform(src, nullptr);
            pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
        } else {
            pixman_fixed_t nudge = bilinear ? BILINEAR_NUDGE : NEAREST_NUDGE;
            pixman_transform_t t = {{{ToFixed(map.m[0]), ToFixed(map.m[1]), ToFixed(map.m[2]) + nudge},
                                     {ToFixed(map.m[3]), ToFixed(map.m[4]), ToFixed(map.m[5]) + nudge},
                                     {0, 0, pixman_fixed_1}}};
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
        pixman_image_set_repeat(src, RepeatOf(m_sampler->wrap()));

        pixman_image_t* dest = Dest();
        if (m_kind == ShaderKernelKind::Copy || white) {
            pixman_op_t op = m_kind == ShaderKernelKind::Copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
            for (const pixman_box32_t& bx : m_boxes)
                pixman_image_composite32(op, src, nullptr, dest, bx.x1 + offsetX, bx.y1 + offsetY, 0, 0, bx.x1, bx.y1,
                                         bx.x2 - bx.x1, bx.y2 - bx.y1);
            return true;
        }
        if (tint32.a == 0) return true;
        if (tint32.r == 255 && tint32.g == 255 && tint32.b == 255) {
            // Translucency alone: the texels in a solid alpha, over the target.
            pixman_color_t c = PixmanColor(Color32(0, 0, 0, tint32.a));
            pixman_image_t* mask = pixman_image_create_solid_fill(&c);
            for (const pixman_box32_t& bx : m_boxes)
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dest, bx.x1 + offsetX, bx.y1 + offsetY, 0, 0, bx.x1,
                                         bx.y1, bx.x2 - bx.x1, bx.y2 - bx.y1);
            pixman_image_unref(mask);
            return true;
        }
        // A coloured tint multiplies each channel: the texels in the tint as a component-alpha mask make the
        // tinted picture, then that goes over the target. (Over with the mask itself would take the tint's
        // channels for coverage and let the target show through where the tint has no red, say.)
        pixman_color_t c = PixmanColor(Premultiplied(tint));
        pixman_image_t* mask = pixman_image_create_solid_fill(&c);
        pixman_image_set_component_alpha(mask, 1);
        QuadSourceCache& cache = QuadSourceCache::Current();
        for (const pixman_box32_t& bx : m_boxes) {
            int w = bx.x2 - bx.x1, h = bx.y2 - bx.y1;
            pixman_image_t* scratch =
                pixman_image_create_bits(PIXMAN_a8b8g8r8, w, h, cache.Scratch(static_cast<std::size_t>(w) * h), w * 4);
            pixman_image_composite32(PIXMAN_OP_SRC, src, mask, scratch, bx.x1 + offsetX, bx.y1 + offsetY, 0, 0, 0, 0, w, h);
            pixman_image_composite32(PIXMAN_OP_OVER, scratch, nullptr, dest, 0, 0, 0, 0, bx.x1, bx.y1, w, h);
            pixman_image_unref(scratch);
        }
        pixman_image_unref(mask);
        return true;
    }

    // A map that moves whole texels without scaling (a picture drawn one to one) composes without a transform:
    // each pixel is one texel, offset from it by a whole number.
    static bool UnitTranslation(const TexelMap& map, const float (&x)[4], const float (&y)[4], bool bilinear,
                                int& offsetX, int& offsetY) {
        float w = std::max({x[0], x[1], x[2], x[3]}) - std::min({x[0], x[1], x[2], x[3]});
        float h = std::max({y[0], y[1], y[2], y[3]}) - std::min({y[0], y[1], y[2], y[3]});
        double reach = std::max(1.0, double(std::max(w, h)));
        constexpr double EXACT = 1e-4; // of a texel across the quad
        if (std::fabs(map.m[0] - 1) * reach > EXACT || std::fabs(map.m[1]) * reach > EXACT ||
            std::fabs(map.m[3]) * reach > EXACT || std::fabs(map.m[4] - 1) * reach > EXACT)
            return false;
        // Pixel x's centre, x + 0.5, samples texel coordinate x + 0.5 + m[2].
        auto whole = [&](double t, int& offset) {
            if (bilinear) {
                double r = std::round(t);
                if (std::fabs(t - r) > EXACT) return false;
                offset = static_cast<int>(r);
            } else {
                offset = static_cast<int>(std::floor(0.5 + t));
            }
            return true;
        };
        return whole(map.m[2], offsetX) && whole(map.m[5], offsetY);
    }

    PixelBuffer& m_target;
    const RectInt& m_viewport;
    const RasterDraw& m_draw;
    const std::vector<RasterVertex>& m_vertices;
    RectInt m_clip;
    ShaderKernelKind m_kind;
    const TextureSampler* m_sampler = nullptr; // none: white texels
    const Source* m_source = nullptr;
    pixman_image_t* m_dest = nullptr;
    std::function<void()> m_beforeDrawing;
    std::vector<pixman_box32_t> m_boxes;
    bool m_drew = false;
};

} // namespace

void QuadCompositor::DrawTriangles(PixelBuffer& target, const RectInt& viewport, const RasterDraw& draw,
                                   const std::vector<RasterVertex>& vertices, const std::vector<int>& indices,
                                   const RectInt* scissor) {
    if (target.empty() || vertices.empty() || indices.size() < 3) return;
    if (draw.kernel && draw.kernel->kind == ShaderKernelKind::Custom) {
        Rasterizer::DrawTriangles(target, viewport, draw, vertices, indices, scissor);
        return;
    }
    RectInt clip = viewport;
    clip.ClampToBounds(target.bounds());
    if (scissor) clip.ClampToBounds(*scissor);
    if (clip.width <= 0 || clip.height <= 0) return;

    std::vector<int> loose; // triangles for the rasteriser, drawn before the next quad
    auto flush = [&] {
        if (loose.empty()) return;
        Rasterizer::DrawTriangles(target, viewport, draw, vertices, loose, scissor);
        loose.clear();
    };
    QuadPass pass(target, viewport, draw, vertices, clip, flush);
    const std::size_t count = indices.size() - indices.size() % 3;
    for (std::size_t t = 0; t < count;) {
        if (t + 6 <= count && pass.TryQuad(&indices[t], &indices[t + 3])) {
            t += 6;
            continue;
        }
        loose.insert(loose.end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                     indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
        t += 3;
    }
    flush();
    if (pass.drewAny()) target.MarkChanged();
}

} // namespace engine
