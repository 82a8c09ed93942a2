#include "engine/skeleton/SkeletonDataAsset.h"

namespace engine::skeleton {

std::shared_ptr<AtlasRegion> SkeletonDataAsset::FindRegion(const std::string& regionName) const {
    for (const auto& atlas : atlasAssets)
        if (atlas)
            if (auto region = atlas->FindRegion(regionName)) return region;
    return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonDataAsset::GetSkeletonData() {
    return m_data;
}

} // namespace engine::skeleton
