/*
 * Loads atlas text into an asset, handing the reader a lookup that resolves page pictures through
 * the load context, and lists the page materials.
 */
#include "engine/skeleton/AtlasAsset.h"

#include "engine/runtime/Log.h"
#include "engine/skeleton/AtlasReader.h"
#include "engine/skeleton/SkeletonAssetKinds.h"

namespace engine::skeleton {

std::vector<std::shared_ptr<Material>> AtlasAsset::materials() const {
    std::vector<std::shared_ptr<Material>> out;
    for (const auto& page : m_atlas->pages) out.push_back(page->material);
    return out;
}

std::shared_ptr<Object> AtlasAsset::Load(const std::string& name, std::string_view bytes, const AssetLoadContext& context) {
    auto pictures = [&context](const std::string& file) -> std::shared_ptr<Texture> {
        auto texture = std::dynamic_pointer_cast<Texture>(context.Resolve(SkeletonAssetKinds::Beside(context, file), "Texture2D"));
        // A missing picture is only a warning here; the page can still load without a texture if
        // the text states its width and height.
        if (!texture) Log::Warning("Atlas " + context.path + ": page picture " + file + " not found");
        return texture;
    };
    std::string error;
    auto atlas = AtlasReader::Read(bytes, pictures, &error);
    // Text the reader refuses yields no asset at all rather than a partial one.
    if (!atlas) {
        Log::Error("Atlas " + context.path + " could not be read: " + error);
        return nullptr;
    }
    auto asset = std::make_shared<AtlasAsset>(atlas);
    asset->name = name;
    return asset;
}

} // namespace engine::skeleton
