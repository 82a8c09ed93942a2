#pragma once
// Dresses a skeleton character through an unshared copy of its skin: a swapped slot's skin entry becomes a
// clone of the old attachment pointed at a new region over the garment texture (or a trimmed run-time
// picture), with a material derived from the character's atlas material. Skins can be changed with the
// swapped parts carried over; the skeleton data and its skins are never written.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/Skin.h"

class DynamicAssetData;

class SkeletonAttachmentChange2 : public engine::Component {
public:
    // The mask function of the list form: the stencil test always passes.
    static constexpr int STENCIL_ALWAYS = 8;
    static constexpr const char* STENCIL_COMP = "_StencilComp";

    engine::Ref<engine::skeleton::SkeletonAnimation> skeleton;
    engine::Ref<engine::Renderer> render;
    std::shared_ptr<engine::skeleton::Skin> customSkin;
    std::shared_ptr<engine::Material> sourceMaterial;
    std::map<std::string, std::shared_ptr<engine::Material>> m_slotDict;
    // (slot index, key in the skin) -> slot name, for every swap made.
    std::map<engine::skeleton::Skin::Key, std::string> m_AttachmentDict;
    std::shared_ptr<engine::Texture> TextureNone;

    void Start() override { Preload(); }
    void Preload();

    void ChangeTexture(engine::skeleton::SkeletonAnimation* sk, const std::vector<std::string>& slotNames,
                       const std::vector<std::shared_ptr<engine::Sprite>>& sprites);
    // SlotIndex picks the slot's key in the custom skin (keys in the skin's order).
    void ChangeTexture(engine::skeleton::SkeletonAnimation* sk, const std::string& slotName,
                       const std::shared_ptr<engine::Texture>& texture, int maskFunction, int SlotIndex, bool isUsePMA);
    // The same with a run-time picture description; trimmed pictures take their untrimmed size.
    void ChangeTexture2(engine::skeleton::SkeletonAnimation* sk, const std::string& slotName, const DynamicAssetData& data,
                        int maskFunction, int SlotIndex);
    // Shows the named skin; with keepChanged an unshared copy of it that holds the swapped parts.
    void ChangeSkin(engine::skeleton::SkeletonAnimation* sk, const std::string& skinName, bool keepChanged,
                    bool cloneMeshesAsLinked);

    static std::shared_ptr<engine::skeleton::AtlasRegion> CreateRegion(const std::shared_ptr<engine::Texture>& texture,
                                                                      const std::shared_ptr<engine::Material>& sourceMaterial,
                                                                      int maskFunction, bool isUsePma);
    // None when the picture cache has no texture for the description's path.
    static std::shared_ptr<engine::skeleton::AtlasRegion> CreateRegion(const DynamicAssetData& data,
                                                                      const std::shared_ptr<engine::Material>& sourceMaterial,
                                                                      int maskFunction);
    static std::shared_ptr<engine::skeleton::Attachment> GetRemappedClone(const engine::skeleton::Attachment& o,
                                                                         const std::shared_ptr<engine::skeleton::AtlasRegion>& region,
                                                                         bool linked, bool keepSize, float scale,
                                                                         bool trimmedSize);

private:
    // Steps shared by both swaps: the remembered character with its custom skin, and the slot's skin entry.
    engine::skeleton::Slot* PrepareSlot(engine::skeleton::SkeletonAnimation* sk, const std::string& slotName);
    void PutClone(engine::skeleton::Slot& slot, int SlotIndex, int maskFunction,
                  const std::function<std::shared_ptr<engine::skeleton::Attachment>(const engine::skeleton::Attachment&)>& clone);
    void Restore(engine::skeleton::Slot& slot);

    // What each swapped key held before, so that a restore takes the garment out of the custom skin again.
    std::map<engine::skeleton::Skin::Key, std::shared_ptr<engine::skeleton::Attachment>> m_replaced;
};
