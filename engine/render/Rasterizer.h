#pragma once
// Fills triangles given in clip space into a pixel buffer: clipped at the near and far planes, mapped into a
// viewport, covered by pixel centres with a fill rule that gives shared edges to one side only, and shaded per
// pixel with perspective-correct interpolation of texture coordinates and colours.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/RectInt.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/PixelBuffer.h"

namespace engine {

class Material;
class MaterialTextures;
struct ShaderKernel;

struct RasterVertex {
    Vector4 clip;
    Vector2 uv;
    Color color;
};

// What one draw call shades with.
struct RasterDraw {
    const ShaderKernel* kernel = nullptr; // none: the plain textured kernel
    const Material* material = nullptr;
    const MaterialTextures* textures = nullptr;
    Color materialColor = Color::white;
};

class Rasterizer {
public:
    // viewport is the pixel rectangle that clip space -1..1 maps onto; nothing is drawn outside it, nor outside
    // the scissor rectangle when one is given. Each three indices make a triangle; a triangle with an index
    // out of range is skipped.
    static void DrawTriangles(PixelBuffer& target, const RectInt& viewport, const RasterDraw& draw,
                              const std::vector<RasterVertex>& vertices, const std::vector<int>& indices,
                              const RectInt* scissor = nullptr);

    // The byte a colour channel is stored as: clamped to 0..1 and rounded.
    static std::uint8_t ToByte(float channel) {
        if (!(channel > 0.0f)) return 0;
        if (channel >= 1.0f) return 255;
        return static_cast<std::uint8_t>(channel * 255.0f + 0.5f);
    }
    static Color32 ToColor32(const Color& c) { return Color32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }
};

} // namespace engine
