/*
 * Turns a skeleton file into shared data and makes instances of it. Load parses the file for its
 * settings, resolves the atlases and then has GetSkeletonData read the rest, with FindRegion
 * supplying regions from those atlases. The result is kept in m_data, which the skeletons from
 * NewSkeleton share.
 */
#include "engine/skeleton/SkeletonDataAsset.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/skeleton/SkeletonAssetKinds.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine::skeleton {

std::shared_ptr<AtlasRegion> SkeletonDataAsset::FindRegion(const std::string& regionName) const {
    for (const auto& atlas : atlasAssets)
        if (atlas)
            if (auto region = atlas->FindRegion(regionName)) return region;
    return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonDataAsset::GetSkeletonData() {
    // With no text and no data the result is none and nothing is logged. A failed read leaves
    // m_data empty, so the next call reads and logs again.
    if (m_data || skeletonJson.empty()) return m_data;
    std::string error;
    m_data = SkeletonJson::Read(skeletonJson, [this](const std::string& path) { return FindRegion(path); }, scale, &error);
    if (!m_data) Log::Error("Skeleton " + name + " could not be read: " + error);
    return m_data;
}

std::shared_ptr<Skeleton> SkeletonDataAsset::NewSkeleton(const std::string& skinName, const Object* owner) {
    auto data = GetSkeletonData();
    if (!data) {
        Log::Error("Skeleton " + name + " has no data to show", owner);
        return nullptr;
    }
    auto skeleton = std::make_shared<Skeleton>(data);
    // The default skin is searched as a fallback anyway, so naming it needs no SetSkin.
    if (!skinName.empty() && skinName != "default") skeleton->SetSkin(skinName);
    // Comes after the skin is set, so that setup keys are looked up in it.
    skeleton->SetSlotsToSetupPose();
    skeleton->UpdateWorldTransform();
    return skeleton;
}

std::shared_ptr<Object> SkeletonDataAsset::Load(const std::string& name, std::string_view bytes,
                                                const AssetLoadContext& context) {
    auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Skeleton " + context.path + " is not a JSON object");
        return nullptr;
    }
    auto asset = std::make_shared<SkeletonDataAsset>();
    asset->name = name;
    asset->skeletonJson = std::string(bytes);
    // Scale and atlases both sit inside the "skeleton" object; if that is not an object, find
    // matches nothing and the defaults stay.
    const auto& skeleton = json.value("skeleton", nlohmann::json::object());
    if (auto s = skeleton.find("scale"); s != skeleton.end() && s->is_number()) asset->scale = s->get<float>();
    if (auto list = skeleton.find("atlases"); list != skeleton.end() && list->is_array()) {
        for (const auto& ref : *list) {
            if (!ref.is_string()) continue;
            const std::string path = SkeletonAssetKinds::Beside(context, ref.get<std::string>());
            auto atlas = std::dynamic_pointer_cast<AtlasAsset>(context.Resolve(path, AtlasAsset::KIND));
            if (!atlas) Log::Warning("Skeleton " + context.path + ": atlas " + path + " not found");
            else asset->atlasAssets.push_back(atlas);
        }
    }
    // Needs the scale and atlases set above; reading now makes a bad file fail at load.
    if (!asset->GetSkeletonData()) return nullptr;
    return asset;
}

} // namespace engine::skeleton
