/*
 * Wraps a whole texture in an atlas region, so that a loose picture can stand in for a packed one
 * on a skeleton. The region holds its page and the page its material, which keeps both alive as
 * long as the region is used.
 */
#include "boutique/skeleton/GarmentRegion.h"

#include "engine/assets/Resources.h"

using engine::skeleton::AtlasPage;
using engine::skeleton::AtlasRegion;
using engine::skeleton::AtlasWrap;

std::shared_ptr<AtlasRegion> GarmentRegion::Make(const engine::Texture& texture, std::shared_ptr<engine::Material> material,
                                                 const std::string& pageName) {
    auto page = std::make_shared<AtlasPage>();
    page->name = pageName;
    page->width = texture.width();
    page->height = texture.height();
    page->uWrap = page->vWrap = AtlasWrap::ClampToEdge;
    page->material = std::move(material);
    auto region = std::make_shared<AtlasRegion>();
    region->page = page;
    region->name = pageName;
    // Equal packed and original sizes mean that nothing was trimmed; a caller with trim data
    // overwrites the original size afterwards.
    region->width = region->originalWidth = texture.width();
    region->height = region->originalHeight = texture.height();
    region->index = -1;
    region->rotate = false;
    region->u = 0;
    region->v = 1;
    region->u2 = 1;
    region->v2 = 0;
    return region;
}

std::shared_ptr<engine::Texture> GarmentRegion::LoadPlaceholder() {
    // The cast gives null for a missing asset as well as for one of another type, and callers take
    // null as having no placeholder.
    return std::dynamic_pointer_cast<engine::Texture>(engine::Resources::Load(PLACEHOLDER));
}
