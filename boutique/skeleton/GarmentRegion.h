#pragma once
// What the skeleton swaps share: an atlas region over one whole garment texture on a page of its own, and
// the placeholder picture a swap without texture shows.
#include <memory>
#include <string>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/skeleton/Atlas.h"

class GarmentRegion {
public:
    static constexpr const char* PLACEHOLDER = "UI/Cloth/none";

    // Width, height and untrimmed size = the texture's, index -1, not rotated, u 0 v 1 to u 1 v 0, on a new
    // clamped page of the texture's size named pageName that draws with material.
    static std::shared_ptr<engine::skeleton::AtlasRegion> Make(const engine::Texture& texture,
                                                              std::shared_ptr<engine::Material> material,
                                                              const std::string& pageName);
    // The built-in placeholder when it is a texture, else none.
    static std::shared_ptr<engine::Texture> LoadPlaceholder();
};
