/*
 * Offers immediate-mode drawing on top of the software renderer. Begin opens a primitive, Vertex3
 * stores positions with the texture coordinate and colour current at that moment, and End turns
 * the list into triangles and draws them into the active buffer. Matrices, viewport, material and
 * the open mode live in the GLState of the current render context and last from one primitive to
 * the next. A mode of -1 means no primitive is open.
 */
#include "engine/render/GL.h"

#include <cmath>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderContext.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

GLState& State() { return RenderContext::Current().gl; }

// The state holds a bare pointer, so the life record kept beside it is checked before use; once
// the material is gone, drawing goes on with a null one.
const Material* LiveMaterial(const GLState& gl) {
    if (!gl.material || !gl.materialLife || !gl.materialLife->alive) return nullptr;
    return gl.material;
}

// Leftover vertices that don't fill a primitive are dropped: 7 vertices as TRIANGLES give two
// triangles and the last vertex is ignored.
std::vector<int> TriangleIndices(int mode, int count) {
    std::vector<int> idx;
    switch (mode) {
    case GL::TRIANGLES:
        for (int i = 0; i + 2 < count; i += 3) idx.insert(idx.end(), {i, i + 1, i + 2});
        break;
    case GL::TRIANGLE_STRIP:
        for (int i = 0; i + 2 < count; ++i) {
            // Odd triangles swap their first two corners so the whole strip winds one way: 4
            // vertices give (0, 1, 2) and (2, 1, 3).
            if (i % 2 == 0) idx.insert(idx.end(), {i, i + 1, i + 2});
            else idx.insert(idx.end(), {i + 1, i, i + 2});
        }
        break;
    case GL::QUADS:
        // Split along the diagonal from the first to the third corner: (0, 1, 2) and (0, 2, 3).
        for (int i = 0; i + 3 < count; i += 4) idx.insert(idx.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
        break;
    default: break;
    }
    return idx;
}

// Lines are one pixel wide: each segment becomes a quad in pixel space, drawn with a pixel projection.
void DrawLines(GLState& gl, PixelBuffer& target, const RectInt& vp, const Material* material) {
    Matrix4x4 toClip = gl.projection * gl.modelview;
    int n = static_cast<int>(gl.vertices.size());
    std::vector<std::pair<int, int>> segments;
    // LINES takes vertices in pairs, LINE_STRIP joins neighbours: 5 vertices make 2 segments in
    // the first and 4 in the second.
    if (gl.mode == GL::LINES)
        for (int i = 0; i + 1 < n; i += 2) segments.push_back({i, i + 1});
    else
        for (int i = 0; i + 1 < n; ++i) segments.push_back({i, i + 1});
    std::vector<DrawVertex> quads;
    std::vector<int> idx;
    auto toPixel = [&](const DrawVertex& v, float& x, float& y, float& z) {
        Vector4 c = toClip * Vector4(v.position.x, v.position.y, v.position.z, 1.0f);
        // Written as a negated test so that NaN fails too. A segment with an end at or behind the
        // eye is left out whole.
        if (!(c.w > 1e-6f)) return false;
        x = vp.x + (c.x / c.w + 1.0f) * 0.5f * vp.width;
        y = vp.y + (c.y / c.w + 1.0f) * 0.5f * vp.height;
        z = c.z / c.w;
        return true;
    };
    for (auto [ia, ib] : segments) {
        const DrawVertex& a = gl.vertices[ia];
        const DrawVertex& b = gl.vertices[ib];
        float ax, ay, az, bx, by, bz;
        if (!toPixel(a, ax, ay, az) || !toPixel(b, bx, by, bz)) continue;
        float dx = bx - ax, dy = by - ay;
        float len = std::sqrt(dx * dx + dy * dy);
        // Ends on the same spot give no direction; the x axis stands in so the division by len
        // stays finite.
        if (len < 1e-6f) {
            dx = 1;
            dy = 0;
            len = 1;
        }
        // Half a pixel to either side of the line: from (10, 20) to (30, 20) the offset is (0,
        // 0.5), and the quad spans y 19.5 to 20.5.
        float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
        int base = static_cast<int>(quads.size());
        quads.push_back({Vector3(ax + nx, ay + ny, az), a.uv, a.color});
        quads.push_back({Vector3(bx + nx, by + ny, bz), b.uv, b.color});
        quads.push_back({Vector3(bx - nx, by - ny, bz), b.uv, b.color});
        quads.push_back({Vector3(ax - nx, ay - ny, az), a.uv, a.color});
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Takes the viewport's pixels back to clip space, undoing toPixel's mapping in x and y. The
    // division by w is already done, so the model matrices must not be applied again.
    Matrix4x4 pixelToClip = Matrix4x4::Ortho(static_cast<float>(vp.x), static_cast<float>(vp.x + vp.width),
                                             static_cast<float>(vp.y), static_cast<float>(vp.y + vp.height), 1.0f, -1.0f);
    ImmediateDraw::Triangles(target, vp, pixelToClip, quads, idx, material);
}

} // namespace

void GL::PushMatrix() {
    GLState& gl = State();
    // Both matrices are saved as a pair, so a pop also undoes projection changes made since the
    // push.
    gl.stack.emplace_back(gl.modelview, gl.projection);
}

void GL::PopMatrix() {
    GLState& gl = State();
    if (gl.stack.empty()) {
        Log::Error("GL.PopMatrix without a matching PushMatrix");
        return;
    }
    gl.modelview = gl.stack.back().first;
    gl.projection = gl.stack.back().second;
    gl.stack.pop_back();
}

// The projection stays as it is, unlike LoadOrtho and LoadPixelMatrix, which set both.
void GL::LoadIdentity() { State().modelview = Matrix4x4::identity; }

void GL::LoadOrtho() {
    GLState& gl = State();
    gl.projection = Matrix4x4::Ortho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
    gl.modelview = Matrix4x4::identity;
}

void GL::LoadPixelMatrix() {
    RenderContext& ctx = RenderContext::Current();
    RectInt vp = ImmediateDraw::ViewportOf(ctx.gl, ctx.ActiveBuffer());
    // Measured from the viewport's own corner: one 640 by 480 gives 0..640 and 0..480 wherever it
    // sits in the target.
    LoadPixelMatrix(0.0f, static_cast<float>(vp.width), 0.0f, static_cast<float>(vp.height));
}

void GL::LoadPixelMatrix(float left, float right, float bottom, float top) {
    GLState& gl = State();
    gl.projection = Matrix4x4::Ortho(left, right, bottom, top, -1.0f, 100.0f);
    gl.modelview = Matrix4x4::identity;
}

void GL::LoadProjectionMatrix(const Matrix4x4& projection) { State().projection = projection; }
// Multiplied on the right, so m acts on vertices before the transforms already loaded.
void GL::MultMatrix(const Matrix4x4& m) { State().modelview = State().modelview * m; }
Matrix4x4 GL::modelview() { return State().modelview; }
void GL::SetModelview(const Matrix4x4& m) { State().modelview = m; }
Matrix4x4 GL::projection() { return State().projection; }
Matrix4x4 GL::GetGPUProjectionMatrix(const Matrix4x4& projection, bool) { return projection; }

void GL::Viewport(const Rect& pixelRect) {
    GLState& gl = State();
    gl.hasViewport = true;
    gl.viewport = pixelRect;
}

void GL::Begin(int mode) {
    GLState& gl = State();
    if (gl.mode != -1) {
        Log::Error("GL.Begin inside another GL.Begin; the earlier vertices are dropped");
        gl.vertices.clear();
    }
    if (mode != LINES && mode != LINE_STRIP && mode != TRIANGLES && mode != TRIANGLE_STRIP && mode != QUADS) {
        Log::Error("GL.Begin with an unknown mode " + std::to_string(mode));
        // Closes the primitive, so the Vertex3 calls that follow are ignored and End draws
        // nothing.
        gl.mode = -1;
        return;
    }
    gl.mode = mode;
    gl.vertices.clear();
}

void GL::End() {
    RenderContext& ctx = RenderContext::Current();
    GLState& gl = ctx.gl;
    if (gl.mode == -1) {
        gl.vertices.clear();
        return;
    }
    // Target, viewport, material and matrices are read here and not at Begin, so the values in
    // force at End apply to the whole primitive.
    PixelBuffer& target = ctx.ActiveBuffer();
    RectInt vp = ImmediateDraw::ViewportOf(gl, target);
    const Material* material = LiveMaterial(gl);
    if (gl.mode == LINES || gl.mode == LINE_STRIP) {
        DrawLines(gl, target, vp, material);
    } else {
        std::vector<int> idx = TriangleIndices(gl.mode, static_cast<int>(gl.vertices.size()));
        ImmediateDraw::Triangles(target, vp, gl.projection * gl.modelview, gl.vertices, idx, material);
    }
    gl.vertices.clear();
    gl.mode = -1;
}

void GL::Vertex3(float x, float y, float z) {
    GLState& gl = State();
    if (gl.mode == -1) return;
    // Coordinate and colour are copied into the vertex, so they have to be set before the call;
    // later changes affect later vertices.
    gl.vertices.push_back({Vector3(x, y, z), gl.uv, gl.color});
}

void GL::TexCoord2(float x, float y) { State().uv = Vector2(x, y); }
void GL::TexCoord3(float x, float y, float) { State().uv = Vector2(x, y); }
void GL::MultiTexCoord2(int unit, float x, float y) {
    // Units other than 0 are ignored, as a vertex holds a single texture coordinate.
    if (unit == 0) TexCoord2(x, y);
}
void GL::Color(const engine::Color& c) { State().color = c; }

// The depth arguments have no effect, and the fill covers the current viewport, not the whole
// target.
void GL::Clear(bool, bool clearColor, const engine::Color& backgroundColor, float) {
    if (!clearColor) return;
    RenderContext& ctx = RenderContext::Current();
    PixelBuffer& target = ctx.ActiveBuffer();
    target.Fill(ImmediateDraw::ViewportOf(ctx.gl, target), Rasterizer::ToColor32(backgroundColor));
}

// Just remembers the material for the next End; the pass number is ignored and the result is true
// even for null.
bool GL::SetPass(const Material* material, int) {
    GLState& gl = State();
    gl.material = material;
    gl.materialLife = material ? material->Life() : nullptr;
    return true;
}

} // namespace engine
