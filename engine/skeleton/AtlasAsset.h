#pragma once
// An atlas as an asset: its pages with their materials, and the regions on them by name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetLoadContext.h"
#include "engine/assets/Material.h"
#include "engine/lua/BindFwd.h"
#include "engine/scene/Object.h"
#include "engine/skeleton/Atlas.h"

namespace engine::skeleton {

class AtlasAsset : public Object {
public:
    static void Bind(engine::lua::ClassBuilder<AtlasAsset>& c);

    static constexpr const char* KIND = "SkeletonAtlas";

    AtlasAsset() : m_atlas(std::make_shared<Atlas>()) {}
    explicit AtlasAsset(std::shared_ptr<Atlas> atlas) : m_atlas(atlas ? std::move(atlas) : std::make_shared<Atlas>()) {}

    const std::shared_ptr<Atlas>& atlas() const { return m_atlas; }
    // One per page, in page order (a page without a material gives none).
    std::vector<std::shared_ptr<Material>> materials() const;
    std::shared_ptr<AtlasRegion> FindRegion(const std::string& regionName) const { return m_atlas->FindRegion(regionName); }

    // The atlas text (see engine/skeleton/README.md); each page's picture is resolved beside the text.
    static std::shared_ptr<Object> Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context);

private:
    std::shared_ptr<Atlas> m_atlas;
};

} // namespace engine::skeleton
