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
          m_context(RenderContext::Current()), m_cache(QuadSourceCache::Current()),
          m_beforeDrawing(std::move(beforeDrawing)) {
        m_kind = draw.kernel ? draw.kernel->kind : ShaderKernelKind::Textured;
        const TextureSampler* main = draw.textures ? &draw.textures->main() : nullptr;
        if (m_kind != ShaderKernelKind::Colored && main && main->texture()) m_sampler = main;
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
        std::int64_t sx[4], sy[4];
        for (int k = 0; k < 4; ++k) {
            sx[k] = TriangleCoverage::Snap(x[k]);
            sy[k] = TriangleCoverage::Snap(y[k]);
        }
        TriangleCoverage first, second;
        bool firstCovers = first.Setup({sx[0], sx[1], sx[2]}, {sy[0], sy[1], sy[2]}, m_clip);
        bool secondCovers = second.Setup({sx[bSlot[0]], sx[bSlot[1]], sx[bSlot[2]]}, {sy[bSlot[0]], sy[bSlot[1]], sy[bSlot[2]]}, m_clip);
        if (first.area() == 0 || second.area() == 0) return false;
        // The lone corners on either side of the shared edge: the triangles do not overlap.
        auto side = [&](int k) {
            const int s0 = sharedA[0], s1 = sharedA[1];
            std::int64_t cross = (sx[s1] - sx[s0]) * (sy[k] - sy[s0]) - (sy[s1] - sy[s0]) * (sx[k] - sx[s0]);
            return cross > 0 ? 1 : cross < 0 ? -1 : 0;
        };
        if (side(loneA) * side(3) != -1) return false;
        // Upright: the corners on two columns and two rows (no two corners are one point, the areas say so).
        m_upright = TwoValuesTwice(sx) && TwoValuesTwice(sy);

        const Color& colour = corner[0]->color;
        const Source* source = SourceOf();
        if (!m_sampler || !source || source->empty || source->uniform) {
            Color texel = !source ? Color::white : source->empty ? Color::clear : TextureSampler::ToColor(source->texel);
            if (!firstCovers && !secondCovers) return true;
            BoxesOf(first, firstCovers, second, secondCovers);
            return DrawSolid(texel, colour);
        }
        TexelMap map;
        if (!MapOf(first, corner, x, y, map) || m_sampler->wrap() == TextureWrapMode::MirrorOnce) return false;
        Color tint = m_kind == ShaderKernelKind::Tinted ? colour * m_draw.materialColor : colour;
        if (!InUnitRange(tint)) return false;
        const bool white = tint.r == 1.0f && tint.g == 1.0f && tint.b == 1.0f && tint.a == 1.0f;
        if (m_kind == ShaderKernelKind::Copy && !white) return false;
        if (!firstCovers && !secondCovers) return true;
        BoxesOf(first, firstCovers, second, secondCovers);
        if (m_boxes.empty()) return true;
        Color32 texel;
        if (OneTexel(map, texel)) return DrawSolid(TextureSampler::ToColor(texel), colour);
        DrawTextured(map, tint, white, x, y);
        return true;
    }

    bool drewAny() const { return m_drew; }

private:
    using Source = QuadSourceCache::Source;

    const Source* SourceOf() {
        if (!m_sampler) return nullptr;
        if (!m_source) m_source = &m_cache.Find(*m_sampler->texture());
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

    // The covered spans of row y, one or two (the triangles' spans joined when they touch); the count.
    static int SpansOf(int y, const TriangleCoverage& a, bool aCovers, const TriangleCoverage& b, bool bCovers,
                       int (&spans)[2][2]) {
        int n = 0;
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
        return n;
    }

    // The pixels both triangles cover, as boxes: rows with the same span make one box. An upright rectangle
    // covers the same span on every row it covers, so only its first and last rows are looked for.
    void BoxesOf(const TriangleCoverage& a, bool aCovers, const TriangleCoverage& b, bool bCovers) {
        const bool upright = m_upright;
        m_boxes.clear();
        int top = std::max(aCovers ? a.lastRow() : -1, bCovers ? b.lastRow() : -1);
        int bottom = std::min(aCovers ? a.firstRow() : m_clip.yMax(), bCovers ? b.firstRow() : m_clip.yMax());
        int spans[2][2], last[2][2];
        if (upright) {
            while (bottom <= top && SpansOf(bottom, a, aCovers, b, bCovers, spans) == 0) ++bottom;
            while (top > bottom && SpansOf(top, a, aCovers, b, bCovers, last) == 0) --top;
            if (bottom > top) return;
            if (top == bottom || (SpansOf(top, a, aCovers, b, bCovers, last) == 1 && last[0][0] == spans[0][0] &&
                                  last[0][1] == spans[0][1])) {
                m_boxes.push_back({spans[0][0], bottom, spans[0][1], top + 1});
                return;
            }
        }
        bool merging = false;
        for (int y = bottom; y <= top; ++y) {
            int n = SpansOf(y, a, aCovers, b, bCovers, spans);
            if (n == 1 && merging) {
                pixman_box32_t& box = m_boxes.back();
                if (box.x1 == spans[0][0] && box.x2 == spans[0][1] && box.y2 == y) {
                    box.y2 = y + 1;
                    continue;
                }
            }
            for (int k = 0; k < n; ++k) m_boxes.push_back({spans[k][0], y, spans[k][1], y + 1});
            merging = n == 1;
        }
    }

    pixman_image_t* Dest() {
        if (!m_dest)
            m_dest.reset(pixman_image_create_bits(PICTURE_FORMAT, m_target.width(), m_target.height(),
                                                  reinterpret_cast<uint32_t*>(m_target.data()), m_target.width() * 4));
        return m_dest.get();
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
        ++m_context.quadsComposed;
    }

    // The boxes in one colour: no texture, a texture of one texel colour, one without pixels, or a part of a
    // texture where all the texels sampled are the same.
    bool DrawSolid(const Color& texel, const Color& vertexColour) {
        Color src = m_kind == ShaderKernelKind::Colored ? vertexColour * m_draw.materialColor : texel * vertexColour;
        if (m_kind == ShaderKernelKind::Tinted) src = src * m_draw.materialColor;
        if (!(std::isfinite(src.r) && std::isfinite(src.g) && std::isfinite(src.b) && std::isfinite(src.a))) return false;
        if (m_boxes.empty()) return true;
        Commit();
        if (m_kind == ShaderKernelKind::Copy || src.a >= 1.0f) Fill(PIXMAN_OP_SRC, Rasterizer::ToColor32(src));
        else if (src.a > 0.0f) Fill(PIXMAN_OP_OVER, Premultiplied(src));
        return true;
    }

    // The boxes from the texture under the map, in the tint (white: none).
    void DrawTextured(const TexelMap& map, const Color& tint, bool white, const float (&x)[4], const float (&y)[4]) {
        Commit();
        const Color32 tint32 = Rasterizer::ToColor32(tint);

        const Source& s = *m_source;
        pixman_image_t* src = m_kind == ShaderKernelKind::Copy ? s.straight : s.premultiplied;
        int offsetX = 0, offsetY = 0;
        const bool bilinear = m_sampler->bilinear();
        pixman_image_set_repeat(src, RepeatOf(m_sampler->wrap()));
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
            if (m_boxes.size() == 1) {
                const pixman_box32_t& bx = m_boxes[0];
                QuadSourceCache::SampleKey key;
                key.texture = s.id;
                key.version = s.version;
                key.straight = m_kind == ShaderKernelKind::Copy;
                key.filter = bilinear ? 1 : 0;
                key.repeat = static_cast<int>(RepeatOf(m_sampler->wrap()));
                key.step[0] = t.matrix[0][0];
                key.step[1] = t.matrix[0][1];
                key.step[2] = t.matrix[1][0];
                key.step[3] = t.matrix[1][1];
                pixman_vector_t first = {{pixman_int_to_fixed(bx.x1) + pixman_fixed_1 / 2,
                                          pixman_int_to_fixed(bx.y1) + pixman_fixed_1 / 2, pixman_fixed_1}};
                pixman_transform_point_3d(&t, &first);
                key.origin[0] = first.vector[0];
                key.origin[1] = first.vector[1];
                key.width = bx.x2 - bx.x1;
                key.height = bx.y2 - bx.y1;
                bool opaque = s.opaque && !key.straight;
                if (pixman_image_t* samples = m_cache.Samples(key, src, bx.x1, bx.y1, opaque)) {
                    src = samples;
                    offsetX = -bx.x1;
                    offsetY = -bx.y1;
                }
            }
        }

        pixman_image_t* dest = Dest();
        if (m_kind == ShaderKernelKind::Copy || white) {
            pixman_op_t op = m_kind == ShaderKernelKind::Copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
            for (const pixman_box32_t& bx : m_boxes)
                pixman_image_composite32(op, src, nullptr, dest, bx.x1 + offsetX, bx.y1 + offsetY, 0, 0, bx.x1, bx.y1,
                                         bx.x2 - bx.x1, bx.y2 - bx.y1);
            return;
        }
        if (tint32.a == 0) return;
        if (tint32.r == 255 && tint32.g == 255 && tint32.b == 255) {
            // Translucency alone: the texels in a solid alpha, over the target.
            pixman_color_t c = PixmanColor(Color32(0, 0, 0, tint32.a));
            PixmanImage mask(pixman_image_create_solid_fill(&c));
            for (const pixman_box32_t& bx : m_boxes)
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask.get(), dest, bx.x1 + offsetX, bx.y1 + offsetY, 0, 0, bx.x1,
                                         bx.y1, bx.x2 - bx.x1, bx.y2 - bx.y1);
            return;
        }
        // A coloured tint multiplies each channel: the texels in the tint as a component-alpha mask make the
        // tinted picture, then that goes over the target. (Over with the mask itself would take the tint's
        // channels for coverage and let the target show through where the tint has no red, say.)
        pixman_color_t c = PixmanColor(Premultiplied(tint));
        PixmanImage mask(pixman_image_create_solid_fill(&c));
        pixman_image_set_component_alpha(mask.get(), 1);
        for (const pixman_box32_t& bx : m_boxes) {
            int w = bx.x2 - bx.x1, h = bx.y2 - bx.y1;
            PixmanImage scratch(
                pixman_image_create_bits(PICTURE_FORMAT, w, h, m_cache.Scratch(static_cast<std::size_t>(w) * h), w * 4));
            pixman_image_composite32(PIXMAN_OP_SRC, src, mask.get(), scratch.get(), bx.x1 + offsetX, bx.y1 + offsetY, 0,
                                     0, 0, 0, w, h);
            pixman_image_composite32(PIXMAN_OP_OVER, scratch.get(), nullptr, dest, 0, 0, 0, 0, bx.x1, bx.y1, w, h);
        }
    }

    // True when every texel the boxes sample (with the filter's neighbours) is one colour, inside the texture:
    // a stretched middle of a panel, say. Only parts no larger than the boxes are looked through.
    bool OneTexel(const TexelMap& map, Color32& texel) const {
        const Source& s = *m_source;
        double u0 = INFINITY, u1 = -INFINITY, v0 = INFINITY, v1 = -INFINITY;
        std::int64_t covered = 0;
        for (const pixman_box32_t& bx : m_boxes) {
            covered += std::int64_t(bx.x2 - bx.x1) * (bx.y2 - bx.y1);
            for (int k = 0; k < 4; ++k) {
                double px = (k & 1 ? bx.x2 : bx.x1) + (k & 1 ? -0.5 : 0.5);
                double py = (k & 2 ? bx.y2 : bx.y1) + (k & 2 ? -0.5 : 0.5);
                double u = map.U(px, py), v = map.V(px, py);
                u0 = std::min(u0, u);
                u1 = std::max(u1, u);
                v0 = std::min(v0, v);
                v1 = std::max(v1, v);
            }
        }
        constexpr double SLACK = 1e-3;
        const double reach = m_sampler->bilinear() ? 0.5 : 0.0;
        const double xLow = std::floor(u0 - reach - SLACK), yLow = std::floor(v0 - reach - SLACK);
        const double xHigh = std::floor(u1 - reach + SLACK) + (reach > 0 ? 1 : 0);
        const double yHigh = std::floor(v1 - reach + SLACK) + (reach > 0 ? 1 : 0);
        if (xLow < 0 || yLow < 0 || xHigh >= s.width || yHigh >= s.height) return false;
        if ((xHigh - xLow + 1) * (yHigh - yLow + 1) > static_cast<double>(covered)) return false;
        const int x0 = static_cast<int>(xLow), x1 = static_cast<int>(xHigh);
        const int y0 = static_cast<int>(yLow), y1 = static_cast<int>(yHigh);
        texel = s.pixels[static_cast<std::size_t>(y0) * s.width + x0];
        for (int y = y0; y <= y1; ++y) {
            const Color32* row = s.pixels + static_cast<std::size_t>(y) * s.width;
            for (int x = x0; x <= x1; ++x)
                if (!(row[x] == texel)) return false;
        }
        return true;
    }

    static bool TwoValuesTwice(const std::int64_t (&v)[4]) {
        int first = 0, second = 0;
        for (int k = 0; k < 4; ++k) {
            if (v[k] == v[0]) ++first;
            else if (v[k] == (v[0] == v[1] ? v[2] : v[1])) ++second;
        }
        return first == 2 && second == 2;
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
    PixmanImage m_dest;
    RenderContext& m_context;
    QuadSourceCache& m_cache;
    std::function<void()> m_beforeDrawing;
    std::vector<pixman_box32_t> m_boxes;
    bool m_upright = false; // the quad being drawn is an upright rectangle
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
