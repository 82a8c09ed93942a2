#pragma once
// The drawing kernels of the surface effects' shaders, and the shaders by name. The shaders themselves come
// with the app's assets; a material made for a name no asset registered carries a stand-in shader of that
// name, so that it still draws through the kernel registered here.
#include <memory>
#include <string>

namespace engine {
class Shader;
}

class KXSurfaceKernels {
public:
    static constexpr const char* FLUID_WAVE = "KXShader/Fluid Wave";
    static constexpr const char* WATER = "KXShader/Water";

    // "KXShader/Fluid Wave": vertex colour tinted by the material colour, over the target.
    // "KXShader/Water": the refraction texture at the fragment's place on the camera's picture, tinted by the
    // material colour and mixed with it by its alpha, over the target.
    static void Register();

    // The registered shader of that name, or a stand-in carrying the name and a white "_Color".
    static std::shared_ptr<engine::Shader> ShaderNamed(const std::string& name);
};
