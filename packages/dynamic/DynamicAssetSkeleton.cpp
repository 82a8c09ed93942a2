// A scene skeleton takes the picture through a copy of its atlas material, drawn in the atlas material's
// place, so the shared atlas and other skeletons on it stay as they are.
#include <string>
#include <vector>

#include "engine/runtime/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/AtlasAsset.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonRenderer.h"
#include "packages/dynamic/DynamicAsset.h"

namespace {

using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

// The atlas materials of a skeleton with exactly one atlas; empty otherwise.
MaterialList AtlasMaterials(const engine::skeleton::SkeletonRenderer& skeleton) {
    const auto& data = skeleton.skeletonDataAsset;
    // The tests run left to right, so element 0 is read only once the list is known to hold
    // exactly one atlas.
    if (!data || data->atlasAssets.size() != 1 || !data->atlasAssets[0]) return {};
    return data->atlasAssets[0]->materials();
}

std::string WithoutClone(std::string name) {
    const std::string clone = "(Clone)";
    // The search restarts after each erase, so "hero(Clone)(Clone)" becomes "hero".
    for (std::size_t at; (at = name.find(clone)) != std::string::npos;) name.erase(at, clone.size());
    return name;
}

} // namespace

// Uses the atlas material remembered by ApplyToSkeleton, or looks it up by materialIndex when none
// is remembered yet. The lookup result is not stored, as the method is const. Null comes back when
// there is no single atlas or the index is out of range.
std::shared_ptr<engine::Material> DynamicAsset::SkeletonMaterialShown(engine::skeleton::SkeletonRenderer& skeleton) const {
    std::shared_ptr<engine::Material> source = m_atlasMaterial;
    if (!source) {
        MaterialList materials = AtlasMaterials(skeleton);
        if (materialIndex >= 0 && materialIndex < static_cast<int>(materials.size()))
            source = materials[static_cast<std::size_t>(materialIndex)];
    }
    return source ? skeleton.MaterialFor(source) : nullptr;
}

// Checks the setup, settles which atlas material is the source, then registers a copy with the new
// picture under that source. Each failed check logs and returns before the skeleton is touched.
void DynamicAsset::ApplyToSkeleton(engine::skeleton::SkeletonRenderer& skeleton) {
    if (materialIndex < 0) {
        engine::Log::Error("Please set the right material index.", gameObject());
        return;
    }
    const auto& data = skeleton.skeletonDataAsset;
    if (!data) {
        engine::Log::Error("No skeleton data asset is set on " + gameObject()->name, gameObject());
        return;
    }
    if (data->atlasAssets.size() > 1) {
        engine::Log::Error("Not support more than 1 atlas, but you may have more than 1 page for 1 atlas", gameObject());
        return;
    }
    if (data->atlasAssets.empty() || !data->atlasAssets[0]) {
        engine::Log::Error("Not atlas, error file need be fixed", gameObject());
        return;
    }
    const MaterialList materials = data->atlasAssets[0]->materials();
    const auto index = static_cast<std::size_t>(materialIndex);
    // The material remembered from an earlier call is kept here; the index is used only when there
    // is none.
    if (!m_atlasMaterial) {
        if (index < materials.size()) m_atlasMaterial = materials[index];
        else engine::Log::Error("Please fixed atlas file config, using materials larger than atlas have", gameObject());
    }
    if (!m_atlasMaterial) {
        engine::Log::Error("material with index " + std::to_string(materialIndex) + " could not be found.", gameObject());
        return;
    }
    std::shared_ptr<engine::Material> found;
    // A remembered material may itself be a clone, which is not the object the atlas holds. Its
    // original is then found by name: "hero(Clone)" leads to the atlas material "hero". Any other
    // name is resolved again by index.
    if (m_atlasMaterial->name.find("Clone") != std::string::npos) {
        const std::string original = WithoutClone(m_atlasMaterial->name);
        for (const auto& m : materials)
            if (m && m->name == original) {
                found = m;
                break;
            }
    } else if (index < materials.size()) {
        found = materials[index];
    }
    // If neither way finds a material, the remembered one stays in use.
    if (found) m_atlasMaterial = found;
    auto copy = std::make_shared<engine::Material>(*m_atlasMaterial);
    copy->name = m_atlasMaterial->name;
    copy->SetTexture(nameId, m_mainTexture);
    // The override is keyed by the source material, so applying another picture to the same source
    // replaces the earlier copy.
    skeleton.customMaterialOverride[m_atlasMaterial] = copy;
}
