/*
 * Ties two shader names to the way their surfaces are coloured, and finds or makes the shader for
 * a name.
 */
#include "toolkit/effects/KXSurfaceKernels.h"

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Blend.h"
#include "engine/render/Camera.h"
#include "engine/render/ShaderKernelRegistry.h"
#include "toolkit/effects/Water.h"

using engine::Color;
using engine::ShaderFragment;

namespace {

Color WaterSurface(const ShaderFragment& f) {
    // The refraction picture covers the camera's picture: the fragment's place there is its texture point.
    engine::Vector2 at = f.uv;
    // Without a current camera, or with an empty picture, the mesh's own texture coordinates stay
    // in use. In a picture starting at x = 100 and 800 wide, pixel 500 samples at 0.5.
    if (const engine::Camera* camera = engine::Camera::current()) {
        const engine::Rect r = camera->pixelRect();
        if (r.width > 0 && r.height > 0) at = engine::Vector2((f.pixel.x - r.x) / r.width, (f.pixel.y - r.y) / r.height);
    }
    const Color refraction = f.Sample(Water::REFRACTION_TEXTURE, at) * f.vertexColor;
    const Color tint = f.materialColor;
    const float k = tint.a;
    // The tint's alpha is the mixing weight, not the opacity: at 0.25, a refraction red of 0.8 and
    // a tint red of 0.4 give 0.7. The result's alpha is 1, so it covers the target.
    const Color mixed(refraction.r * (1 - k) + tint.r * k, refraction.g * (1 - k) + tint.g * k,
                      refraction.b * (1 - k) + tint.b * k, 1.0f);
    return engine::Blend::SourceOver(mixed, f.destination);
}

} // namespace

void KXSurfaceKernels::Register() {
    engine::ShaderKernelRegistry::Register(FLUID_WAVE, engine::ShaderKernelKind::Colored);
    engine::ShaderKernelRegistry::Register(WATER, WaterSurface);
}

std::shared_ptr<engine::Shader> KXSurfaceKernels::ShaderNamed(const std::string& name) {
    if (auto shader = engine::Shader::Find(name)) return shader;
    auto standIn = std::make_shared<engine::Shader>(name, engine::Shader::TRANSPARENT_QUEUE);
    standIn->properties.push_back({engine::Material::MAIN_COLOR, engine::ShaderPropertyType::Color, {1, 1, 1, 1}});
    return standIn;
}
