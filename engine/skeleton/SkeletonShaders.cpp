/*
 * Sets up the two skeleton shaders with their drawing kernels, and makes premultiplied copies of
 * pictures. Register pairs each shader with a kernel under the same name; the sprite kernel reads
 * its blend factors from the material for each fragment, while the cloth shader uses the built-in
 * copy kernel.
 */
#include "engine/skeleton/SkeletonShaders.h"

#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/render/Blend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderKernelRegistry.h"

namespace engine::skeleton {
namespace {

// The sprite shader's properties and its kernel's lookups share these names, so both must keep
// using the same constants.
const std::string SRC_BLEND = "_SrcBlend";
const std::string DST_BLEND = "_DstBlend";
const std::string APPLY_PMA = "_ApplyPMA";

// Every shader made here gets the main texture and a white main colour, which leaves the tint
// unchanged, before its extra properties.
std::shared_ptr<Shader> MakeShader(const char* name, const std::vector<ShaderProperty>& extra) {
    auto s = std::make_shared<Shader>(name, Shader::TRANSPARENT_QUEUE);
    s->properties.push_back({Material::MAIN_TEXTURE, ShaderPropertyType::Texture, {0, 0, 0, 0}});
    s->properties.push_back({Material::MAIN_COLOR, ShaderPropertyType::Color, {1, 1, 1, 1}});
    for (const auto& p : extra) s->properties.push_back(p);
    return s;
}

Color SpriteUnlit(const ShaderFragment& f) {
    const Color src = f.texel * f.vertexColor * f.materialColor;
    // Without a material the factors fall back to 5 and 10, the same defaults Register gives the
    // properties; change them together.
    const auto srcFactor = static_cast<BlendMode>(f.material ? f.material->GetInt(SRC_BLEND) : 5);
    const auto dstFactor = static_cast<BlendMode>(f.material ? f.material->GetInt(DST_BLEND) : 10);
    // The usual straight alpha pair goes to SourceOver; other pairs take the general factor blend.
    if (srcFactor == BlendMode::SrcAlpha && dstFactor == BlendMode::OneMinusSrcAlpha) return Blend::SourceOver(src, f.destination);
    return Blend::Factors(src, f.destination, srcFactor, dstFactor);
}


} // namespace

// Shader and kernel are looked up separately, so a repeated call adds just what is missing and
// keeps existing entries.
void SkeletonShaders::Register() {
    if (!Shader::Find(SPRITE_UNLIT))
        Shader::Register(MakeShader(SPRITE_UNLIT, {{SRC_BLEND, ShaderPropertyType::Int, {5, 0, 0, 0}},
                                                   {DST_BLEND, ShaderPropertyType::Int, {10, 0, 0, 0}},
                                                   {"_StencilComp", ShaderPropertyType::Float, {8, 0, 0, 0}}}));
    if (!Shader::Find(CLOTH_RENDER)) Shader::Register(MakeShader(CLOTH_RENDER, {{APPLY_PMA, ShaderPropertyType::Int, {0, 0, 0, 0}}}));
    if (!ShaderKernelRegistry::Has(SPRITE_UNLIT)) ShaderKernelRegistry::Register(SPRITE_UNLIT, SpriteUnlit);
    if (!ShaderKernelRegistry::Has(CLOTH_RENDER)) ShaderKernelRegistry::Register(CLOTH_RENDER, ShaderKernelKind::Copy);
}

// Builds the copy pixel by pixel, keeping the source's size, name, filter and wrap modes. Alpha
// itself is not changed.
std::shared_ptr<Texture2D> SkeletonShaders::PremultipliedCopy(const Texture& picture) {
    const int w = picture.width(), h = picture.height();
    auto out = std::make_shared<Texture2D>(w, h);
    out->name = picture.name;
    out->filterMode = picture.filterMode;
    out->wrapMode = picture.wrapMode;
    std::vector<Color32> px(static_cast<std::size_t>(w) * h);
    const auto* source = dynamic_cast<const Texture2D*>(&picture);
    const auto* target = dynamic_cast<const RenderTexture*>(&picture);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A picture that is neither a Texture2D nor a RenderTexture comes out fully
            // transparent.
            const Color32 c = source ? source->GetPixel32(x, y) : target ? Color32(target->GetPixel(x, y)) : Color32(0, 0, 0, 0);
            // Adding 127 rounds to nearest instead of down: value 3 at alpha 128 gives 511 / 255 =
            // 2, where plain division would give 1. Alpha 255 leaves a value as it was.
            const auto mul = [&](uint8_t v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
            px[static_cast<std::size_t>(y) * w + x] = Color32(mul(c.r), mul(c.g), mul(c.b), c.a);
        }
    out->SetPixels32(px);
    out->Apply();
    return out;
}

} // namespace engine::skeleton
