/*
 * Teaches the asset registry to load atlases and skeleton data, from their own kinds and from
 * stored text, with the same two Load functions serving both routes. Beside turns a reference
 * inside a file into a path the loader can resolve.
 */
#include "engine/skeleton/SkeletonAssetKinds.h"

#include <mutex>

#include "engine/assets/AssetKindRegistry.h"
#include "engine/assets/AssetPath.h"
#include "engine/assets/TextAsset.h"
#include "engine/skeleton/AtlasAsset.h"
#include "engine/skeleton/SkeletonDataAsset.h"

namespace engine::skeleton {

// With the file in folder "units", "hero.atlas" becomes "units/hero.atlas"; with no folder the
// reference stays as written.
std::string SkeletonAssetKinds::Beside(const AssetLoadContext& context, const std::string& reference) {
    const std::string folder = AssetPath::Folder(context.path);
    return folder.empty() ? reference : folder + "/" + reference;
}

void SkeletonAssetKinds::Register() {
    static std::once_flag once;
    std::call_once(once, [] {
        AssetKindRegistry::Register<AtlasAsset>(AtlasAsset::KIND, &AtlasAsset::Load);
        AssetKindRegistry::Register<SkeletonDataAsset>(SkeletonDataAsset::KIND, &SkeletonDataAsset::Load);
        // Adapts a loader to stored objects: the text's name and bytes go to it, and an object
        // that is not a TextAsset gives none.
        auto fromText = [](auto load) {
            return [load](const std::shared_ptr<Object>& stored, const AssetLoadContext& context) -> std::shared_ptr<Object> {
                auto text = std::dynamic_pointer_cast<TextAsset>(stored);
                return text ? load(text->name, text->bytes(), context) : nullptr;
            };
        };
        AssetKindRegistry::RegisterConversion(TextAsset::KIND, AtlasAsset::KIND, fromText(&AtlasAsset::Load));
        AssetKindRegistry::RegisterConversion(TextAsset::KIND, SkeletonDataAsset::KIND, fromText(&SkeletonDataAsset::Load));
    });
}

} // namespace engine::skeleton
