#pragma once
// Shader names to CPU kernels, for the whole process. Built in: "Unlit/Texture" (texture times vertex
// colour, over the target), "Sprites/Default", "UI/Default" and "Unlit/Transparent" (the same tinted by the
// material colour), "Unlit/Color" (vertex colour times material colour) and "Hidden/BlitCopy" (replaces the
// target). An unknown name draws with the plain textured kernel and is warned about once.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ShaderKernel.h"

namespace engine {

class Material;

class ShaderKernelRegistry {
public:
    static constexpr const char* PLAIN = "Unlit/Texture";
    static constexpr const char* TINTED = "Sprites/Default";
    static constexpr const char* UI_DEFAULT = "UI/Default";
    static constexpr const char* COPY = "Hidden/BlitCopy";

    // Replaces a kernel of the same name; an empty function is ignored.
    static void Register(const std::string& shaderName, ShaderKernelFunction kernel);
    // Draws the shader with one of the built-in kinds (and its fast paths); Custom is ignored.
    static void RegisterKind(const std::string& shaderName, ShaderKernelKind kind);
    static void Unregister(const std::string& shaderName);
    static bool Has(const std::string& shaderName);
    static std::vector<std::string> Names();

    static std::shared_ptr<const ShaderKernel> Find(const std::string& shaderName);
    // The kernel of the material's shader; the plain one without a material or shader.
    static std::shared_ptr<const ShaderKernel> ForMaterial(const Material* material);
    static std::shared_ptr<const ShaderKernel> Plain();

    // Back to the built-in kernels only; the warnings about unknown names are given again.
    static void Reset();
};

} // namespace engine
