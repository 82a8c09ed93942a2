/*
 * Turns pixel rectangles into texture coordinates and finds regions by a linear search through
 * names.
 */
#include "engine/skeleton/Atlas.h"

namespace engine::skeleton {

void AtlasRegion::ComputeUVs() {
    if (!page || page->width <= 0 || page->height <= 0) return;
    // On the page a rotated region covers its height across and its width down, so the two swap.
    const float w = static_cast<float>(rotate ? height : width);
    const float h = static_cast<float>(rotate ? width : height);
    u = static_cast<float>(x) / page->width;
    u2 = (x + w) / page->width;
    v = 1.0f - static_cast<float>(y) / page->height;
    v2 = 1.0f - (y + h) / page->height;
}

std::shared_ptr<AtlasRegion> Atlas::FindRegion(const std::string& name) const {
    for (const auto& region : regions)
        if (region->name == name) return region;
    return nullptr;
}

} // namespace engine::skeleton
