/*
 * Computes one pixel on the CPU: Shade picks the formula by kernel kind, and Sample lets custom
 * functions read further textures.
 */
#include "engine/render/ShaderKernel.h"

#include "engine/render/Blend.h"
#include "engine/render/MaterialTextures.h"

namespace engine {

Color ShaderFragment::Sample(const std::string& property) const { return Sample(property, uv); }

Color ShaderFragment::Sample(const std::string& property, const Vector2& at) const {
    // White leaves a colour unchanged when multiplied by it.
    if (!textures) return Color::white;
    return textures->Get(property).Sample(at);
}

Color ShaderKernel::Shade(const ShaderFragment& f) const {
    switch (kind) {
    case ShaderKernelKind::Textured: return Blend::SourceOver(f.texel * f.vertexColor, f.destination);
    case ShaderKernelKind::Tinted: return Blend::SourceOver(f.texel * f.vertexColor * f.materialColor, f.destination);
    case ShaderKernelKind::Colored: return Blend::SourceOver(f.vertexColor * f.materialColor, f.destination);
    // Ignores both the material colour and the destination, so transparent texels overwrite too.
    case ShaderKernelKind::Copy: return f.texel * f.vertexColor;
    // The function's result is final, so any blending is its own job; without a function the
    // target keeps its pixel.
    case ShaderKernelKind::Custom: return function ? function(f) : f.destination;
    }
    return f.destination;
}

} // namespace engine
