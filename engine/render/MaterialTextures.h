#pragma once
// The samplers of one draw: the main texture (the draw's own, or the material's) and any other texture
// property a kernel asks for, each made once per draw.
#include <map>
#include <string>

#include "engine/assets/Material.h"
#include "engine/render/TextureSampler.h"

namespace engine {

class MaterialTextures {
public:
    // mainOverride, when set, stands in for the material's "_MainTex" (a sprite's texture, a blit source).
    MaterialTextures(const Material* material, const Texture* mainOverride);
    MaterialTextures(const MaterialTextures&) = delete;
    MaterialTextures& operator=(const MaterialTextures&) = delete;

    const TextureSampler& main() const { return m_main; }
    // White samples for a property the material does not hold.
    const TextureSampler& Get(const std::string& property) const;

private:
    const Material* m_material;
    const Texture* m_mainOverride;
    TextureSampler m_main;
    mutable std::map<std::string, TextureSampler> m_others;
};

} // namespace engine
