#pragma once
// Dresses a skeleton character slot by slot: a swapped slot shows a new region or mesh attachment with the
// old one's geometry and one whole garment texture on a page and material of its own. A swap without a
// texture puts a swapped slot's setup attachment back (an unswapped one shows the placeholder).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/skeleton/Skeleton.h"

class SkeletonAttachmentChange : public engine::Component {
public:
    // Taken from the first swap when empty; later swaps use these.
    std::shared_ptr<engine::skeleton::Skeleton> skeleton;
    engine::Ref<engine::Renderer> render;
    std::map<std::string, std::shared_ptr<engine::Material>> m_slotDict;
    std::shared_ptr<engine::Texture> TextureNone;

    void Start() override { Preload(); }
    void Preload();

    // Slot i takes the texture of sprite i (none for a missing sprite); the lists have the same length.
    void ChangeTexture(const std::shared_ptr<engine::skeleton::Skeleton>& sk, engine::Renderer* renderer,
                       const std::vector<std::string>& slotNames, const std::vector<std::shared_ptr<engine::Sprite>>& sprites);
    void ChangeTexture(const std::shared_ptr<engine::skeleton::Skeleton>& sk, engine::Renderer* renderer,
                       const std::string& slotName, const std::shared_ptr<engine::Texture>& texture);
    // The character's own material and every swapped slot's.
    void UpdateRenderQuene(int renderQueue);
};
