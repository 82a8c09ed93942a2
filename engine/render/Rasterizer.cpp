/*
 * Draws indexed triangles into a pixel buffer in index order, with no depth test, so later
 * triangles land on top of earlier ones. DrawTriangles turns the kernel kind into a shade object
 * and hands it to DrawAll, which rejects, clips and projects each triangle and passes the
 * resulting polygon on as a fan. FillTriangle then walks the covered rows, interpolates texture
 * coordinates and colour, and calls the shade for each pixel, or once per row when the shade has a
 * Row function and the triangle allows it. Reading the destination, blending and writing are left
 * to the shade.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/MaterialTextures.h"
#include "engine/render/ShaderKernel.h"
#include "engine/render/TextureSampler.h"
#include "engine/render/TriangleCoverage.h"

namespace engine {
namespace {

// A vertex after the divide by w: pixel position, 1/w and its attributes.
struct ScreenVertex {
    float x, y, iw;
    float u, v;
    float r, g, b, a;
};

// Interpolates before the divide by w, where position and attributes are still linear along an
// edge, so a corner made by clipping keeps the right perspective.
RasterVertex LerpVertex(const RasterVertex& p, const RasterVertex& q, float t) {
    RasterVertex o;
    o.clip = Vector4::LerpUnclamped(p.clip, q.clip, t);
    o.uv = Vector2::LerpUnclamped(p.uv, q.uv, t);
    o.color = Color::LerpUnclamped(p.color, q.color, t);
    return o;
}

// Keeps the part of a convex polygon where dist >= 0.
template <class Dist>
int ClipPolygon(const RasterVertex* in, int count, RasterVertex* out, Dist dist) {
    // Walks the edges a to b, keeping a when it is inside and adding the point where the edge
    // crosses. A convex polygon gains at most one vertex per plane, so a triangle cut by three
    // planes has at most 6, which fits DrawAll's arrays of 8. The output must not be the input
    // array; an empty input returns 0.
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const RasterVertex& a = in[i];
        const RasterVertex& b = in[(i + 1) % count];
        float da = dist(a), db = dist(b);
        if (da >= 0) out[n++] = a;
        // The signs differ here, so the divisor cannot be zero. With da = 3 and db = -1 the
        // crossing lies at t = 3 / 4 of the way to b.
        if ((da >= 0) != (db >= 0)) out[n++] = LerpVertex(a, b, da / (da - db));
    }
    return n;
}

// Needed because comparisons with NaN are false: such a corner would pass the rejection and inside
// tests of DrawAll and reach the projection.
bool Finite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

// The clip rectangle is already cut to the buffer and the scissor, which is why FillTriangle does
// no bounds check of its own when it writes.
struct Coverage {
    PixelBuffer& target;
    RectInt clip; // viewport within the buffer
};

template <class Shade>
void FillTriangle(const Coverage& cov, ScreenVertex v0, ScreenVertex v1, ScreenVertex v2, Shade& shade) {
    TriangleCoverage tri;
    if (!tri.Setup({v0.x, v1.x, v2.x}, {v0.y, v1.y, v2.y}, cov.clip)) return;
    // The corners are copies, so they can be exchanged to match the order the coverage uses;
    // otherwise edge values 1 and 2 would weight the wrong attributes.
    if (tri.swapped()) std::swap(v1, v2);
    const double invArea = 1.0 / static_cast<double>(tri.area());
    const float du1 = v1.u - v0.u, du2 = v2.u - v0.u, dv1 = v1.v - v0.v, dv2 = v2.v - v0.v;
    const float dr1 = v1.r - v0.r, dr2 = v2.r - v0.r, dg1 = v1.g - v0.g, dg2 = v2.g - v0.g;
    const float db1 = v1.b - v0.b, db2 = v2.b - v0.b, da1 = v1.a - v0.a, da2 = v2.a - v0.a;
    // With equal 1/w at all corners attributes are linear on screen, and the per-pixel perspective
    // correction can be left out.
    const bool affine = v0.iw == v1.iw && v1.iw == v2.iw;
    const bool flat = dr1 == 0 && dr2 == 0 && dg1 == 0 && dg2 == 0 && db1 == 0 && db2 == 0 && da1 == 0 && da2 == 0;
    const Color flatColor(v0.r, v0.g, v0.b, v0.a);
    const int width = cov.target.width();
    Color32* pixels = cov.target.data();
    const std::int64_t step1 = tri.Step(1), step2 = tri.Step(2);

    // A shade that takes whole runs gets each row at once when the coordinates are affine and the colour flat.
    constexpr bool ROWS = requires(Shade& s, Color32* p, const Color& c) { s.Row(p, 0, 0, 0, Vector2(), Vector2(), c); };
    for (int y = tri.firstRow(); y <= tri.lastRow(); ++y) {
        int begin, end;
        tri.Row(y, begin, end);
        if (begin >= end) continue;
        // Edge values are integers, evaluated once at the row's start and then advanced by a
        // constant step, so no rounding error builds up along the row.
        std::int64_t e1 = tri.Edge(1, begin, y), e2 = tri.Edge(2, begin, y);
        Color32* row = pixels + static_cast<std::size_t>(y) * width;
        // Discarded at compile time for shades without Row, such as the lambdas in DrawTriangles,
        // which would not compile otherwise.
        if constexpr (ROWS) {
            if (affine && flat) {
                const double w1 = static_cast<double>(e1) * invArea, w2 = static_cast<double>(e2) * invArea;
                const double s1 = static_cast<double>(step1) * invArea, s2 = static_cast<double>(step2) * invArea;
                Vector2 uv(static_cast<float>(v0.u + w1 * du1 + w2 * du2), static_cast<float>(v0.v + w1 * dv1 + w2 * dv2));
                Vector2 uvStep(static_cast<float>(s1 * du1 + s2 * du2), static_cast<float>(s1 * dv1 + s2 * dv2));
                shade.Row(row + begin, end - begin, begin, y, uv, uvStep, flatColor);
                continue;
            }
        }
        for (int x = begin; x < end; ++x, e1 += step1, e2 += step2) {
            // Weights of vertices 1 and 2; attributes as a0 + w1 (a1 - a0) + w2 (a2 - a0), so that an attribute
            // equal at all three corners comes out exactly.
            float w1 = static_cast<float>(static_cast<double>(e1) * invArea);
            float w2 = static_cast<float>(static_cast<double>(e2) * invArea);
            // Turns screen weights into perspective-correct ones by scaling with 1/w. Halfway
            // between corner 0 (iw 1) and corner 1 (iw 0.5), q0 = 0.5 and q1 = 0.25, so w1 becomes
            // 0.25 / 0.75 = 1/3: the nearer corner counts for more. A zero sum keeps the screen
            // weights.
            if (!affine) {
                float q0 = (1.0f - w1 - w2) * v0.iw, q1 = w1 * v1.iw, q2 = w2 * v2.iw;
                float sum = q0 + q1 + q2;
                if (sum != 0) {
                    w1 = q1 / sum;
                    w2 = q2 / sum;
                }
            }
            Vector2 uv(v0.u + w1 * du1 + w2 * du2, v0.v + w1 * dv1 + w2 * dv2);
            Color col = flat ? flatColor
                             : Color(v0.r + w1 * dr1 + w2 * dr2, v0.g + w1 * dg1 + w2 * dg2,
                                     v0.b + w1 * db1 + w2 * db2, v0.a + w1 * da1 + w2 * da2);
            shade(row[x], uv, col, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        }
    }
}

// Takes the full viewport rather than the clipped rectangle, since a scissor must cut the picture
// without moving or scaling it. Attributes stay undivided; FillTriangle corrects the weights
// instead.
ScreenVertex Project(const RasterVertex& v, const RectInt& vp) {
    ScreenVertex s;
    TriangleCoverage::ToPixels(v.clip, vp, s.x, s.y, s.iw);
    s.u = v.uv.x;
    s.v = v.uv.y;
    s.r = v.color.r;
    s.g = v.color.g;
    s.b = v.color.b;
    s.a = v.color.a;
    return s;
}

template <class Shade>
void DrawAll(PixelBuffer& target, const RectInt& viewport, const RectInt* scissor,
             const std::vector<RasterVertex>& vertices, const std::vector<int>& indices, Shade& shade) {
    RectInt clip = viewport;
    clip.ClampToBounds(target.bounds());
    if (scissor) clip.ClampToBounds(*scissor);
    if (clip.width <= 0 || clip.height <= 0) return;
    Coverage cov{target, clip};
    const int count = static_cast<int>(vertices.size());
    RasterVertex polyA[8], polyB[8];
    // One or two indices left over at the end are ignored: 7 indices give two triangles.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= count || i1 >= count || i2 >= count) continue;
        const RasterVertex* tri[3] = {&vertices[i0], &vertices[i1], &vertices[i2]};
        if (!Finite(tri[0]->clip) || !Finite(tri[1]->clip) || !Finite(tri[2]->clip)) continue;
        // Wholly outside one side of the view volume: nothing to do.
        auto allOut = [&](auto dist) { return dist(*tri[0]) < 0 && dist(*tri[1]) < 0 && dist(*tri[2]) < 0; };
        auto nearD = [](const RasterVertex& v) { return v.clip.z + v.clip.w; };
        auto farD = [](const RasterVertex& v) { return v.clip.w - v.clip.z; };
        // The four sides only reject. A triangle partly across them is not cut here; its pixels
        // are limited by the clip rectangle during the fill.
        if (allOut(nearD) || allOut(farD) || allOut([](const RasterVertex& v) { return v.clip.w - v.clip.x; }) ||
            allOut([](const RasterVertex& v) { return v.clip.w + v.clip.x; }) ||
            allOut([](const RasterVertex& v) { return v.clip.w - v.clip.y; }) ||
            allOut([](const RasterVertex& v) { return v.clip.w + v.clip.y; }))
            continue;
        int n = 3;
        const RasterVertex* poly = nullptr;
        bool inside = true;
        for (const RasterVertex* v : tri)
            if (nearD(*v) < 0 || farD(*v) < 0 || v->clip.w <= 0) inside = false;
        if (inside) {
            polyA[0] = *tri[0];
            polyA[1] = *tri[1];
            polyA[2] = *tri[2];
            poly = polyA;
        } else {
            RasterVertex in[3] = {*tri[0], *tri[1], *tri[2]};
            // The passes alternate between the two arrays because ClipPolygon cannot work in
            // place; the third one ends in polyB.
            n = ClipPolygon(in, 3, polyB, nearD);
            n = ClipPolygon(polyB, n, polyA, farD);
            // Points at w <= 0 cannot be projected; they survive clipping only in degenerate projections.
            n = ClipPolygon(polyA, n, polyB, [](const RasterVertex& v) { return v.clip.w - 1e-6f; });
            poly = polyB;
        }
        if (n < 3) continue;
        ScreenVertex s0 = Project(poly[0], viewport);
        // A clipped triangle stays convex, so a fan around corner 0 covers it: n = 5 gives
        // (0,1,2), (0,2,3) and (0,3,4).
        for (int k = 1; k + 1 < n; ++k) FillTriangle(cov, s0, Project(poly[k], viewport), Project(poly[k + 1], viewport), shade);
    }
    // Reached once per call, even if no triangle covered a pixel; an empty clip rectangle returns
    // before it.
    target.MarkChanged();
}

Color Load(const Color32& c) { return TextureSampler::ToColor(c); }

// A custom kernel with a span function: runs of a row go to it, other pixels to its per-pixel function.
class SpanShade {
public:
    SpanShade(const ShaderKernel& kernel, const RasterDraw& draw, const TextureSampler& main)
        : m_kernel(kernel), m_main(main) {
        m_fragment.materialColor = draw.materialColor;
        m_fragment.material = draw.material;
        m_fragment.textures = draw.textures;
        m_span.materialColor = draw.materialColor;
        m_span.material = draw.material;
        m_span.textures = draw.textures;
        // The kernel picks its span function from the colour, material and textures, so these must
        // be set first. The result may be null, which Row checks.
        m_run = kernel.span(m_span);
    }
    void operator()(Color32& px, const Vector2& uv, const Color& col, float x, float y) {
        m_fragment.destination = Load(px);
        m_fragment.texel = m_main.Sample(uv);
        m_fragment.vertexColor = col;
        m_fragment.uv = uv;
        m_fragment.pixel = Vector2(x, y);
        px = Rasterizer::ToColor32(m_kernel.Shade(m_fragment));
    }
    // x and y are whole pixel indices here, while the per-pixel function takes pixel centres; the
    // fallback loop adds the 0.5.
    void Row(Color32* pixels, int count, int x, int y, const Vector2& uv, const Vector2& uvStep, const Color& col) {
        m_span.pixels = pixels;
        m_span.count = count;
        m_span.x = x;
        m_span.y = y;
        m_span.uv = uv;
        m_span.uvStep = uvStep;
        m_span.vertexColor = col;
        if (m_run) {
            m_run(m_span);
            return;
        }
        for (int i = 0; i < count; ++i)
            (*this)(pixels[i], Vector2(uv.x + uvStep.x * i, uv.y + uvStep.y * i), col, x + i + 0.5f, y + 0.5f);
    }

private:
    // Both references must outlive the shade, which DrawTriangles keeps on its stack for one draw.
    const ShaderKernel& m_kernel;
    const TextureSampler& m_main;
    ShaderFragment m_fragment;
    ShaderSpan m_span;
    ShaderSpanFunction m_run;
};

} // namespace

void Rasterizer::DrawTriangles(PixelBuffer& target, const RectInt& viewport, const RasterDraw& draw,
                               const std::vector<RasterVertex>& vertices, const std::vector<int>& indices,
                               const RectInt* scissor) {
    if (target.empty() || vertices.empty() || indices.size() < 3) return;
    static const TextureSampler white;
    const TextureSampler& main = draw.textures ? draw.textures->main() : white;
    // Custom can only come from a kernel that is present, so its case below uses draw.kernel
    // without a null test.
    ShaderKernelKind kind = draw.kernel ? draw.kernel->kind : ShaderKernelKind::Textured;
    const Color tint = draw.materialColor;

    auto over = [](Color32& px, const Color& src) {
        if (src.a <= 0.0f) return;
        if (src.a >= 1.0f) {
            px = ToColor32(src);
            return;
        }
        // Source-over with a colour not yet multiplied by its alpha. Red 1 at alpha 0.25 over
        // opaque black gives red 0.25, stored as 64, and alpha 0.25 + 0.75 = 1.
        Color dst = Load(px);
        float k = 1.0f - src.a;
        px = Color32(ToByte(src.r * src.a + dst.r * k), ToByte(src.g * src.a + dst.g * k),
                     ToByte(src.b * src.a + dst.b * k), ToByte(src.a + dst.a * k));
    };

    switch (kind) {
    case ShaderKernelKind::Textured: {
        auto shade = [&](Color32& px, const Vector2& uv, const Color& col, float, float) {
            over(px, main.Sample(uv) * col);
        };
        DrawAll(target, viewport, scissor, vertices, indices, shade);
        break;
    }
    case ShaderKernelKind::Tinted: {
        auto shade = [&](Color32& px, const Vector2& uv, const Color& col, float, float) {
            over(px, main.Sample(uv) * col * tint);
        };
        DrawAll(target, viewport, scissor, vertices, indices, shade);
        break;
    }
    case ShaderKernelKind::Colored: {
        auto shade = [&](Color32& px, const Vector2&, const Color& col, float, float) { over(px, col * tint); };
        DrawAll(target, viewport, scissor, vertices, indices, shade);
        break;
    }
    // Replaces the pixel, alpha included, so a transparent source clears what was there instead of
    // leaving it.
    case ShaderKernelKind::Copy: {
        auto shade = [&](Color32& px, const Vector2& uv, const Color& col, float, float) {
            px = ToColor32(main.Sample(uv) * col);
        };
        DrawAll(target, viewport, scissor, vertices, indices, shade);
        break;
    }
    case ShaderKernelKind::Custom: {
        if (draw.kernel->span) {
            SpanShade shade(*draw.kernel, draw, main);
            DrawAll(target, viewport, scissor, vertices, indices, shade);
            break;
        }
        // One fragment serves the whole draw: these fields stay fixed, and the lambda overwrites
        // the others for each pixel.
        ShaderFragment f;
        f.materialColor = tint;
        f.material = draw.material;
        f.textures = draw.textures;
        const ShaderKernel& kernel = *draw.kernel;
        auto shade = [&](Color32& px, const Vector2& uv, const Color& col, float x, float y) {
            f.destination = Load(px);
            f.texel = main.Sample(uv);
            f.vertexColor = col;
            f.uv = uv;
            f.pixel = Vector2(x, y);
            px = ToColor32(kernel.Shade(f));
        };
        DrawAll(target, viewport, scissor, vertices, indices, shade);
        break;
    }
    }
}

} // namespace engine
