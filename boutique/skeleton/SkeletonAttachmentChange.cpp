/*
 * Swaps garment pictures by replacing the attachment held in a slot, leaving the skin untouched. A
 * swap copies the current attachment's geometry, points it at a region over the new texture and
 * records the new material in m_slotDict. That map tells later calls which slots are swapped, and
 * it gives UpdateRenderQuene the materials that the character's atlases do not list.
 */
#include "boutique/skeleton/SkeletonAttachmentChange.h"

#include "boutique/skeleton/GarmentRegion.h"
#include "engine/assets/Shader.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonRenderer.h"

using namespace engine::skeleton;

namespace {

// Size, placement and offset come from the old attachment, so the new picture is stretched over
// the same area whatever its pixel size: a 200 by 300 texture on a 1 by 2 attachment still draws 1
// by 2. Kinds other than region and mesh give null.
std::shared_ptr<Attachment> WholeTextureCopy(const Attachment& old, const std::shared_ptr<AtlasRegion>& region) {
    if (old.type() == AttachmentType::Region) {
        const auto& o = static_cast<const RegionAttachment&>(old);
        auto a = std::make_shared<RegionAttachment>(o.name);
        a->x = o.x;
        a->y = o.y;
        a->rotation = o.rotation;
        a->scaleX = o.scaleX;
        a->scaleY = o.scaleY;
        a->width = o.width;
        a->height = o.height;
        a->offset = o.offset;
        a->path = o.path;
        a->region = region;
        a->SetUVs(0, 1, 1, 0, false);
        return a;
    }
    if (old.type() == AttachmentType::Mesh) {
        const auto& o = static_cast<const MeshAttachment&>(old);
        auto a = std::make_shared<MeshAttachment>(o.name);
        a->path = o.path;
        a->geometry = o.geometry; // bones, vertices, triangles, edges, hull and region UVs stay shared
        a->region = region;
        a->regionU = 0;
        a->regionV = 1;
        a->regionU2 = 1;
        a->regionV2 = 0;
        a->regionRotate = false;
        // Must follow the region bounds above, since the mesh's final texture coordinates are
        // computed from them.
        a->UpdateUVs();
        return a;
    }
    return nullptr;
}

// A skeleton draws with its atlas pages' materials (or their overrides); other renderers with their own.
std::vector<std::shared_ptr<engine::Material>> CharacterMaterials(engine::Renderer& r) {
    std::vector<std::shared_ptr<engine::Material>> out;
    if (auto* sr = dynamic_cast<SkeletonRenderer*>(&r); sr && sr->skeletonDataAsset) {
        for (const auto& atlas : sr->skeletonDataAsset->atlasAssets)
            for (const auto& m : atlas ? atlas->materials() : std::vector<std::shared_ptr<engine::Material>>{})
                if (m) out.push_back(sr->MaterialFor(m));
    }
    // Reached for renderers that are not skeletons and for skeletons whose atlases have no
    // materials.
    if (out.empty())
        if (auto own = r.material()) out.push_back(own);
    return out;
}

} // namespace

// Until this has run, a swap without texture on an unswapped slot changes nothing, as there is no
// placeholder to show.
void SkeletonAttachmentChange::Preload() { TextureNone = GarmentRegion::LoadPlaceholder(); }

void SkeletonAttachmentChange::ChangeTexture(const std::shared_ptr<Skeleton>& sk, engine::Renderer* renderer,
                                             const std::vector<std::string>& slotNames,
                                             const std::vector<std::shared_ptr<engine::Sprite>>& sprites) {
    for (std::size_t i = 0; i < slotNames.size(); ++i) {
        const auto& sprite = i < sprites.size() ? sprites[i] : nullptr;
        ChangeTexture(sk, renderer, slotNames[i], sprite ? sprite->texture : nullptr);
    }
}

void SkeletonAttachmentChange::ChangeTexture(const std::shared_ptr<Skeleton>& sk, engine::Renderer* renderer,
                                             const std::string& slotName, const std::shared_ptr<engine::Texture>& texture) {
    // The first skeleton and renderer given are kept, so while they are set, the arguments of
    // later calls are ignored.
    if (!skeleton) skeleton = sk;
    if (!render.Get()) render = renderer;
    if (!skeleton) return;
    Slot* slot = skeleton->FindSlot(slotName);
    if (!slot) return;
    std::shared_ptr<engine::Texture> picture = texture;
    const bool swapped = m_slotDict.count(slotName) > 0;
    if (!picture) {
        if (swapped) {
            m_slotDict.erase(slotName);
            skeleton->SetAttachment(*slot, slot->data().attachmentName);
            return;
        }
        picture = TextureNone;
        if (!picture) return;
    }
    // Forgotten before the new attachment is built: if the slot is empty or holds an unsupported
    // kind, it no longer counts as swapped.
    if (swapped) m_slotDict.erase(slotName);
    // The geometry has to come from somewhere, so an empty slot cannot be dressed. On a repeated
    // swap it comes from the previous copy, which still has the original's shape.
    if (!slot->attachment()) return;

    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
    material->name = picture->name;
    material->SetMainTexture(picture);
    if (engine::Renderer* r = render.Get()) {
        const auto own = CharacterMaterials(*r);
        // The garment takes the queue of the character's first material so that it is sorted
        // together with the body.
        if (!own.empty()) material->SetRenderQueue(own.front()->renderQueue());
    }
    auto attachment = WholeTextureCopy(*slot->attachment(), GarmentRegion::Make(*picture, material, picture->name));
    if (!attachment) return; // other kinds are left alone
    // The key is kept and only the slot changes. The skin still holds the original, which is how
    // the setup attachment can be found again by name.
    slot->SetAttachment(attachment, slot->attachmentKey());
    m_slotDict[slotName] = material;
}

void SkeletonAttachmentChange::UpdateRenderQuene(int renderQueue) {
    if (auto* r = gameObject() ? GetComponent<engine::Renderer>() : nullptr)
        for (const auto& own : CharacterMaterials(*r)) own->SetRenderQueue(renderQueue);
    // Swapped slots draw from pages of their own, outside the skeleton's atlas assets, so the loop
    // above does not reach their materials.
    for (auto& [slot, material] : m_slotDict)
        if (material) material->SetRenderQueue(renderQueue);
}
