/*
 * Turns a list of vertices and indices into one rasterised draw. Triangles moves the positions to
 * clip space, settles the kernel, textures and colour, and passes them as a RasterDraw to either
 * the Rasterizer or the QuadCompositor, chosen by the context's rasterizerOnly flag.
 */
#include "engine/render/ImmediateDraw.h"

#include <cmath>

#include "engine/assets/Material.h"
#include "engine/render/MaterialTextures.h"
#include "engine/render/QuadCompositor.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ShaderKernelRegistry.h"

namespace engine {

Color ImmediateDraw::MaterialColor(const Material* material) {
    // A material whose shader has no colour property is not darkened by the zero an unset colour reads as.
    if (!material || !material->HasProperty(Material::MAIN_COLOR)) return Color::white;
    return material->color();
}

void ImmediateDraw::Triangles(PixelBuffer& target, const RectInt& viewport, const Matrix4x4& toClip,
                              const std::vector<DrawVertex>& vertices, const std::vector<int>& indices,
                              const Material* material, const Texture* mainTexture, const ShaderKernel* kernel,
                              const RectInt* scissor) {
    // Fewer than three indices make no triangle, and an empty target has no pixels to write.
    if (vertices.empty() || indices.size() < 3 || target.empty()) return;
    std::vector<RasterVertex> raster;
    raster.reserve(vertices.size());
    for (const DrawVertex& v : vertices) {
        // With w = 1 the translation part of toClip takes effect; the result is passed on without
        // dividing by w.
        Vector4 p(v.position.x, v.position.y, v.position.z, 1.0f);
        raster.push_back({toClip * p, v.uv, v.color});
    }
    // Owns a looked-up kernel until the draw is done, since RasterDraw takes only a raw pointer. A
    // kernel given by the caller must be kept alive by the caller.
    std::shared_ptr<const ShaderKernel> held;
    if (!kernel) {
        held = ShaderKernelRegistry::ForMaterial(material);
        kernel = held.get();
    }
    MaterialTextures textures(material, mainTexture);
    RasterDraw draw;
    draw.kernel = kernel;
    draw.material = material;
    draw.textures = &textures;
    draw.materialColor = MaterialColor(material);
    if (RenderContext::Current().rasterizerOnly) Rasterizer::DrawTriangles(target, viewport, draw, raster, indices, scissor);
    else QuadCompositor::DrawTriangles(target, viewport, draw, raster, indices, scissor);
}

RectInt ImmediateDraw::ViewportOf(const GLState& gl, const PixelBuffer& target) {
    if (!gl.hasViewport) return target.bounds();
    // Position and size are rounded separately, halves away from zero: x 0.5 and width 10.5 become
    // 1 and 11.
    return RectInt(static_cast<int>(std::lround(gl.viewport.x)), static_cast<int>(std::lround(gl.viewport.y)),
                   static_cast<int>(std::lround(gl.viewport.width)), static_cast<int>(std::lround(gl.viewport.height)));
}

} // namespace engine
