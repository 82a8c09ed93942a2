#include "engine/skeleton/AtlasAsset.h"

namespace engine::skeleton {

std::vector<std::shared_ptr<Material>> AtlasAsset::materials() const {
    std::vector<std::shared_ptr<Material>> out;
    for (const auto& page : m_atlas->pages) out.push_back(page->material);
    return out;
}

} // namespace engine::skeleton
