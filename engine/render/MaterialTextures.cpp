/*
 * Builds the samplers a kernel reads during one draw. The main one is made in the constructor;
 * others are made on first request and cached.
 */
#include "engine/render/MaterialTextures.h"

namespace engine {
namespace {

// Scale and offset come from the material even when the texture is an override, so a blit source
// is tiled as the material's main texture would be.
TextureSampler SamplerFor(const Material* material, const std::string& property, const Texture* texture) {
    if (!material) return TextureSampler(texture);
    return TextureSampler(texture, material->GetTextureScale(property), material->GetTextureOffset(property));
}

} // namespace

MaterialTextures::MaterialTextures(const Material* material, const Texture* mainOverride)
    : m_material(material), m_mainOverride(mainOverride) {
    const Texture* main = mainOverride;
    std::shared_ptr<Texture> held;
    if (!main && material) {
        held = material->mainTexture();
        main = held.get();
    }
    // The material keeps its texture alive for the draw; the sampler only points into its pixels.
    m_main = SamplerFor(material, Material::MAIN_TEXTURE, main);
}

const TextureSampler& MaterialTextures::Get(const std::string& property) const {
    if (property == Material::MAIN_TEXTURE) return m_main;
    auto it = m_others.find(property);
    if (it != m_others.end()) return it->second;
    std::shared_ptr<Texture> texture = m_material ? m_material->GetTexture(property) : nullptr;
    // Map nodes do not move on insertion, so references returned earlier stay valid.
    return m_others.emplace(property, SamplerFor(m_material, property, texture.get())).first->second;
}

} // namespace engine
