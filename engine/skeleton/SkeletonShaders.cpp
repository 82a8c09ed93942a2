#include "engine/skeleton/SkeletonShaders.h"

#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Blend.h"
#include "engine/render/ShaderKernelRegistry.h"

namespace engine::skeleton {
namespace {

const std::string SRC_BLEND = "_SrcBlend";
const std::string DST_BLEND = "_DstBlend";
const std::string APPLY_PMA = "_ApplyPMA";

std::shared_ptr<Shader> MakeShader(const char* name, const std::vector<ShaderProperty>& extra) {
    auto s = std::make_shared<Shader>(name, Shader::TRANSPARENT_QUEUE);
    s->properties.push_back({Material::MAIN_TEXTURE, ShaderPropertyType::Texture, {0, 0, 0, 0}});
    s->properties.push_back({Material::MAIN_COLOR, ShaderPropertyType::Color, {1, 1, 1, 1}});
    for (const auto& p : extra) s->properties.push_back(p);
    return s;
}

Color SpriteUnlit(const ShaderFragment& f) {
    const Color src = f.texel * f.vertexColor * f.materialColor;
    const auto srcFactor = static_cast<BlendMode>(f.material ? f.material->GetInt(SRC_BLEND) : 5);
    const auto dstFactor = static_cast<BlendMode>(f.material ? f.material->GetInt(DST_BLEND) : 10);
    if (srcFactor == BlendMode::SrcAlpha && dstFactor == BlendMode::OneMinusSrcAlpha) return Blend::SourceOver(src, f.destination);
    return Blend::Factors(src, f.destination, srcFactor, dstFactor);
}

Color ClothRender(const ShaderFragment& f) {
    Color c = f.texel;
    if (f.material && f.material->GetInt(APPLY_PMA) == 1) c = Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    return c;
}

} // namespace

void SkeletonShaders::Register() {
    if (!Shader::Find(SPRITE_UNLIT))
        Shader::Register(MakeShader(SPRITE_UNLIT, {{SRC_BLEND, ShaderPropertyType::Int, {5, 0, 0, 0}},
                                                   {DST_BLEND, ShaderPropertyType::Int, {10, 0, 0, 0}},
                                                   {"_StencilComp", ShaderPropertyType::Float, {8, 0, 0, 0}}}));
    if (!Shader::Find(CLOTH_RENDER)) Shader::Register(MakeShader(CLOTH_RENDER, {{APPLY_PMA, ShaderPropertyType::Int, {0, 0, 0, 0}}}));
    if (!ShaderKernelRegistry::Has(SPRITE_UNLIT)) ShaderKernelRegistry::Register(SPRITE_UNLIT, SpriteUnlit);
    if (!ShaderKernelRegistry::Has(CLOTH_RENDER)) ShaderKernelRegistry::Register(CLOTH_RENDER, ClothRender);
}

} // namespace engine::skeleton
