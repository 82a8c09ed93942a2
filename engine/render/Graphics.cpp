/*
 * Copies a texture over a whole target, draws textured quads through the current immediate-mode
 * matrices, and draws meshes at once. The Blit overloads end in FullTarget, which works in clip
 * space and never reads the GL state, while both DrawTexture overloads go through DrawQuad and
 * take matrices, viewport and active target from the RenderContext. DrawMeshNow also uses the
 * material left by SetPass. Every path builds DrawVertex and index lists and hands them to
 * ImmediateDraw::Triangles, so the drawing is finished when the call returns.
 */
#include "engine/render/Graphics.h"

#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/render/ImmediateDraw.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderKernelRegistry.h"

namespace engine {
namespace {

// The whole target as a quad in clip space, texture coordinates 0..1 (scaled and offset).
void FullTarget(PixelBuffer& target, const Material* material, const Texture* source, const ShaderKernel* kernel,
                const Vector2& scale = Vector2(1, 1), const Vector2& offset = Vector2(0, 0)) {
    // Corners run lower left, upper left, upper right, lower right. A scale of (0.5, 0.5) with an
    // offset of (0.25, 0.25) gives texture coordinates from 0.25 to 0.75, the middle of the source
    // stretched over the whole target.
    std::vector<DrawVertex> v = {
        {Vector3(-1, -1, 0), Vector2(offset.x, offset.y), Color::white},
        {Vector3(-1, 1, 0), Vector2(offset.x, offset.y + scale.y), Color::white},
        {Vector3(1, 1, 0), Vector2(offset.x + scale.x, offset.y + scale.y), Color::white},
        {Vector3(1, -1, 0), Vector2(offset.x + scale.x, offset.y), Color::white},
    };
    // Passing the target's own bounds and the identity matrix keeps a blit independent of the
    // current viewport and matrices, so nothing has to be saved and restored around it.
    ImmediateDraw::Triangles(target, target.bounds(), Matrix4x4::identity, v, {0, 1, 2, 0, 2, 3}, material, source,
                             kernel);
}

PixelBuffer& TargetOf(RenderTexture* dest) { return dest ? dest->buffer() : RenderContext::Current().screen(); }

// A source drawn into itself would read pixels it is overwriting.
bool SameTexture(const Texture* source, const RenderTexture* dest) {
    // A null on either side counts as different, so blits to the screen and material blits without
    // a source go through.
    return source && dest && static_cast<const Texture*>(dest) == source;
}

void DrawQuad(const Rect& r, const Texture* texture, const Rect& src, const Color& color, const Material* material) {
    RenderContext& ctx = RenderContext::Current();
    PixelBuffer& target = ctx.ActiveBuffer();
    // v is swapped against y: with the full source rectangle, the corners at r.yMin get v = 1 and
    // those at r.yMax get v = 0.
    std::vector<DrawVertex> v = {
        {Vector3(r.xMin(), r.yMin(), 0), Vector2(src.xMin(), src.yMax()), color},
        {Vector3(r.xMax(), r.yMin(), 0), Vector2(src.xMax(), src.yMax()), color},
        {Vector3(r.xMax(), r.yMax(), 0), Vector2(src.xMax(), src.yMin()), color},
        {Vector3(r.xMin(), r.yMax(), 0), Vector2(src.xMin(), src.yMin()), color},
    };
    const ShaderKernel* kernel = nullptr;
    // Declared outside the if so that the shared pointer still holds the kernel during the draw
    // below. With a material the kernel stays null, and Triangles then looks it up from the
    // material.
    std::shared_ptr<const ShaderKernel> plain;
    if (!material) {
        plain = ShaderKernelRegistry::Find(ShaderKernelRegistry::PLAIN);
        kernel = plain.get();
    }
    // The modelview applies to a position first, then the projection.
    ImmediateDraw::Triangles(target, ImmediateDraw::ViewportOf(ctx.gl, target), ctx.gl.projection * ctx.gl.modelview,
                             v, {0, 1, 2, 0, 2, 3}, material, texture, kernel);
}

} // namespace

void Graphics::SetRenderTarget(RenderTexture* target) { RenderTexture::SetActive(target); }
RenderTexture* Graphics::activeRenderTarget() { return RenderTexture::active(); }

void Graphics::Blit(const Texture* source, RenderTexture* dest) { Blit(source, dest, Vector2(1, 1), Vector2(0, 0)); }

void Graphics::Blit(const Texture* source, RenderTexture* dest, const Vector2& scale, const Vector2& offset) {
    if (!source || SameTexture(source, dest)) return;
    auto copy = ShaderKernelRegistry::Find(ShaderKernelRegistry::COPY);
    FullTarget(TargetOf(dest), nullptr, source, copy.get(), scale, offset);
}

void Graphics::Blit(const Texture* source, RenderTexture* dest, const Material* material, int) {
    if (!material) {
        Blit(source, dest);
        return;
    }
    // A null source is allowed here, unlike in the plain copy: the material's own main texture is
    // then drawn.
    if (SameTexture(source, dest)) return;
    FullTarget(TargetOf(dest), material, source, nullptr);
}

void Graphics::DrawTexture(const Rect& screenRect, const Texture* texture, const Material* material, int) {
    DrawQuad(screenRect, texture, Rect(0, 0, 1, 1), Color::white, material);
}

void Graphics::DrawTexture(const Rect& screenRect, const Texture* texture, const Rect& sourceRect,
                           const engine::Color& color, const Material* material, int) {
    DrawQuad(screenRect, texture, sourceRect, color, material);
}

void Graphics::DrawMeshNow(const Mesh& mesh, const Matrix4x4& matrix, int subMesh) {
    RenderContext& ctx = RenderContext::Current();
    GLState& gl = ctx.gl;
    std::vector<DrawVertex> v;
    v.reserve(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        // The uv and colour arrays may be shorter than the vertex array; the missing entries
        // become a default Vector2 and white.
        Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2();
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white;
        v.push_back({mesh.vertices[i], uv, c});
    }
    std::vector<int> idx = subMesh < 0 ? mesh.triangles() : mesh.GetTriangles(subMesh);
    // The state holds a raw pointer, so the life token decides whether the material still exists;
    // a destroyed one is treated as none.
    const Material* material = (gl.materialLife && gl.materialLife->alive) ? gl.material : nullptr;
    PixelBuffer& target = ctx.ActiveBuffer();
    // Read right to left: mesh space through matrix to world, then the modelview, then the
    // projection.
    ImmediateDraw::Triangles(target, ImmediateDraw::ViewportOf(gl, target), gl.projection * gl.modelview * matrix, v,
                             idx, material);
}

void Graphics::DrawMeshNow(const Mesh& mesh, const Vector3& position, const Quaternion& rotation, int subMesh) {
    DrawMeshNow(mesh, Matrix4x4::TRS(position, rotation, Vector3::one), subMesh);
}

} // namespace engine
