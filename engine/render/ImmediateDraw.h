#pragma once
// One draw of triangles through a material into a pixel buffer: the shared end of GL, Graphics and the
// compositor. Positions go to clip space through toClip.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/RectInt.h"
#include "engine/render/GLState.h"
#include "engine/render/PixelBuffer.h"

namespace engine {

class Material;
class Texture;
struct ShaderKernel;

class ImmediateDraw {
public:
    // kernel, when given, replaces the material's (a plain copy); mainTexture, when given, stands in for the
    // material's main texture.
    static void Triangles(PixelBuffer& target, const RectInt& viewport, const Matrix4x4& toClip,
                          const std::vector<DrawVertex>& vertices, const std::vector<int>& indices,
                          const Material* material, const Texture* mainTexture = nullptr,
                          const ShaderKernel* kernel = nullptr, const RectInt* scissor = nullptr);

    // The material's "_Color", white when it has none.
    static Color MaterialColor(const Material* material);

    // The immediate-mode viewport on a target, in whole pixels.
    static RectInt ViewportOf(const GLState& gl, const PixelBuffer& target);
};

} // namespace engine
