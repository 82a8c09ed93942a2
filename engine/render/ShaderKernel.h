#pragma once
// A shader's pixel work on the CPU: given what the target holds, the main texture's texel and the interpolated
// vertex colour at one fragment, and the material's values, answer the new pixel (blending included).
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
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

// A run of pixels of one row for a kernel that shades whole runs at once: count pixels from pixels[0] (at
// column x of row y), the texture coordinate uv at the first pixel's centre moving by uvStep per pixel, one
// vertex colour for all. Full-target passes and stamped quads come this way, so the kernel looks up its
// material values once per draw instead of once per pixel.
struct ShaderSpan {
    Color32* pixels = nullptr;
    int count = 0;
    int x = 0;
    int y = 0;
    Vector2 uv;
    Vector2 uvStep;
    Color vertexColor;
    Color materialColor;
    const Material* material = nullptr;
    const MaterialTextures* textures = nullptr;
};

using ShaderSpanFunction = std::function<void(const ShaderSpan&)>;
// Called once per draw with the draw's material, textures and material colour (no pixels yet); answers the
// function that shades the draw's runs, or none to shade them pixel by pixel.
using ShaderSpanPrepare = std::function<ShaderSpanFunction(const ShaderSpan& draw)>;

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
    // Optional, beside function: used for triangles whose texture coordinates are affine across the screen and
    // whose vertex colour is the same at all corners; it must give what function gives pixel by pixel.
    ShaderSpanPrepare span;

    Color Shade(const ShaderFragment& f) const;
};

} // namespace engine
