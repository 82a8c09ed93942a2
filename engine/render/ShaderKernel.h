#pragma once
// A shader's pixel work on the CPU: given what the target holds, the main texture's texel and the interpolated
// vertex colour at one fragment, and the material's values, answer the new pixel (blending included).
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {

class Material;
class MaterialTextures;

struct ShaderFragment {
    Color destination;          // the target's pixel before this draw
    Color texel;                // the main texture at uv (after its scale and offset); white without a texture
    Color vertexColor;          // interpolated vertex colour
    Color materialColor;        // the material's "_Color"; white without a material
    Vector2 uv;                 // the interpolated texture coordinate, before any texture's scale and offset
    Vector2 pixel;              // the target pixel's centre
    const Material* material = nullptr;
    const MaterialTextures* textures = nullptr;

    // Another texture property of the material (with that property's scale and offset); white when unset.
    Color Sample(const std::string& property) const;
    Color Sample(const std::string& property, const Vector2& at) const;
};

using ShaderKernelFunction = std::function<Color(const ShaderFragment&)>;

// The built-in kernels are recognised by kind so that the rasteriser runs them in its own loop.
enum class ShaderKernelKind {
    Custom,   // the function
    Textured, // texel * vertex colour, source over destination
    Tinted,   // texel * vertex colour * material colour, source over destination
    Colored,  // vertex colour * material colour, source over destination
    Copy,     // texel * vertex colour, replacing the destination
};

struct ShaderKernel {
    std::string name;
    ShaderKernelKind kind = ShaderKernelKind::Custom;
    ShaderKernelFunction function;

    Color Shade(const ShaderFragment& f) const;
};

} // namespace engine
