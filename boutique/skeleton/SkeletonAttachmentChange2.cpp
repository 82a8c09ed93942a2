/*
 * Dresses a character by putting remapped attachment clones into a private copy of its skin, so
 * the skin shared through the skeleton data stays unchanged. A texture change passes through
 * PrepareSlot, which readies the skin, and PutClone, which swaps the entry using a clone function
 * from the caller. Three maps record the swaps: m_slotDict holds each slot's material,
 * m_AttachmentDict the changed skin entries, and m_replaced what those entries held before.
 * Restore undoes a slot from them, and ChangeSkin uses them to carry swaps into another skin.
 */
#include "boutique/skeleton/SkeletonAttachmentChange2.h"

#include "boutique/skeleton/GarmentRegion.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonShaders.h"
#include "packages/dynamic/DynamicAssetData.h"
#include "packages/dynamic/DynamicAssetManager.h"

using namespace engine::skeleton;

namespace {

constexpr float PIXEL_SCALE = 0.01f; // world units per pixel of a new picture
constexpr int KEEP_SIZE_ABOVE = 16;   // pixels of the old region's width

// Empty for a missing material or shader, so comparing it with a shader's name simply fails.
std::string ShaderName(const std::shared_ptr<engine::Material>& m) { return m && m->shader ? m->shader->name : std::string(); }

// Removes the suffix wherever it occurs, not just at the end: "coat.png.bytes" becomes "coat".
std::string WithoutBytesSuffix(std::string name) {
    static const std::string suffix = ".png.bytes";
    for (auto at = name.find(suffix); at != std::string::npos; at = name.find(suffix)) name.erase(at, suffix.size());
    return name;
}

// A region or mesh without an atlas region, and other kinds, count as width 0, which puts them
// below KEEP_SIZE_ABOVE.
int RegionWidth(const Attachment& a) {
    std::shared_ptr<AtlasRegion> r;
    if (a.type() == AttachmentType::Region) r = static_cast<const RegionAttachment&>(a).region;
    if (a.type() == AttachmentType::Mesh) r = static_cast<const MeshAttachment&>(a).region;
    return r ? r->width : 0;
}

// A linked mesh shares its parent's geometry, while Copy makes a separate attachment; kinds other
// than meshes are copied in both modes.
std::shared_ptr<Attachment> CarriedClone(const Attachment& a, bool meshesAsLinked) {
    if (meshesAsLinked && a.type() == AttachmentType::Mesh) return static_cast<const MeshAttachment&>(a).NewLinkedMesh();
    return a.Copy();
}

} // namespace

void SkeletonAttachmentChange2::Preload() { TextureNone = GarmentRegion::LoadPlaceholder(); }

void SkeletonAttachmentChange2::ChangeTexture(SkeletonAnimation* sk, const std::vector<std::string>& slotNames,
                                              const std::vector<std::shared_ptr<engine::Sprite>>& sprites) {
    for (std::size_t i = 0; i < slotNames.size(); ++i) {
        const auto& sprite = i < sprites.size() ? sprites[i] : nullptr;
        // List swaps use the defaults: no masking, the slot's first attachment and no
        // premultiplied alpha.
        ChangeTexture(sk, slotNames[i], sprite ? sprite->texture : nullptr, STENCIL_ALWAYS, 0, false);
    }
}

// Run this before Restore or PutClone, which use skeleton and customSkin unchecked. Null means
// there is no character, no built skeleton or no such slot.
Slot* SkeletonAttachmentChange2::PrepareSlot(SkeletonAnimation* sk, const std::string& slotName) {
    if (!skeleton.Get()) skeleton = sk;
    SkeletonAnimation* character = skeleton.Get();
    if (!character || !character->skeleton()) return nullptr;
    Skeleton& k = *character->skeleton();
    // The first material of the first atlas serves as the model for new garment materials.
    if (!sourceMaterial && character->skeletonDataAsset && !character->skeletonDataAsset->atlasAssets.empty() &&
        character->skeletonDataAsset->atlasAssets.front()) {
        const auto materials = character->skeletonDataAsset->atlasAssets.front()->materials();
        if (!materials.empty()) sourceMaterial = materials.front();
    }
    // Also true after ChangeSkin has put another skin on the skeleton, so the next swap starts
    // from a fresh copy of that one.
    if (!customSkin || k.skin() != customSkin) {
        const auto current = k.skin();
        const auto defaults = k.data().defaultSkin();
        auto copy = std::make_shared<Skin>(current ? current->name() : std::string("default"));
        // Defaults go in first, so the current skin's entries win where both define the same slot
        // and name.
        if (defaults) copy->AddSkin(*defaults);
        if (current) copy->AddSkin(*current);
        k.SetSkin(copy);
        // Applying the animation state again lets the current animation set its attachments from
        // the new skin.
        if (character->state()) character->state()->Apply(k);
        customSkin = copy;
    }
    return k.FindSlot(slotName);
}

void SkeletonAttachmentChange2::Restore(Slot& slot) {
    m_slotDict.erase(slot.name());
    for (auto it = m_AttachmentDict.begin(); it != m_AttachmentDict.end();) {
        if (it->first.first != slot.index()) {
            ++it;
            continue;
        }
        // After ChangeSkin without keepChanged there is nothing saved, and the entry stays as the
        // new skin has it.
        if (auto old = m_replaced.find(it->first); old != m_replaced.end()) {
            customSkin->SetAttachment(it->first.first, it->first.second, old->second);
            m_replaced.erase(old);
        }
        it = m_AttachmentDict.erase(it);
    }
    // Comes after the skin entries are back, because the setup attachment is looked up by name and
    // would otherwise still be the clone.
    skeleton.Get()->skeleton()->SetAttachment(slot, slot.data().attachmentName);
}

// SlotIndex picks among the names the skin holds for this slot; it is not the slot's own number.
// With two names, 0 and 1 are valid and 2 logs a warning and changes nothing. The clone function
// runs before this method returns, so callers may capture locals by reference.
void SkeletonAttachmentChange2::PutClone(Slot& slot, int SlotIndex, int maskFunction,
                                         const std::function<std::shared_ptr<Attachment>(const Attachment&)>& clone) {
    const std::vector<std::string> keys = customSkin->FindNamesForSlot(slot.index());
    if (SlotIndex < 0 || SlotIndex >= static_cast<int>(keys.size())) {
        engine::Log::Warning("Not attachment found for slot: " + slot.name());
        return;
    }
    std::string key = keys[static_cast<std::size_t>(SlotIndex)];
    const auto a = customSkin->GetAttachment(slot.index(), key);
    if (!a) {
        engine::Log::Warning("Not attachment found for slot: " + slot.name());
        return;
    }
    if (sourceMaterial) sourceMaterial->SetFloat(STENCIL_COMP, static_cast<float>(maskFunction));
    const auto c = clone(*a);
    // A failed clone leaves the skin and the maps unchanged.
    if (!c) return;
    // An unnamed attachment's clone is stored under a made-up name: for the slot "hat" it is
    // "hat_a_1".
    if (key.empty()) key = slot.name() + "_a_1";
    const Skin::Key entry{slot.index(), key};
    // Only the first original is saved. On a second swap the entry already holds a clone, and
    // saving that would make Restore bring back the earlier garment.
    if (!m_replaced.count(entry)) m_replaced[entry] = customSkin->GetAttachment(entry.first, entry.second);
    customSkin->SetAttachment(entry.first, key, c);
    // Resets every slot, not just this one, so that the slots take their attachments from the
    // changed skin.
    skeleton.Get()->skeleton()->SetSlotsToSetupPose();
    m_slotDict[slot.name()] = c->material();
    // The mask is common to the swapped slots: the latest call's maskFunction replaces the one
    // that earlier swaps were given.
    for (auto& [name, material] : m_slotDict)
        if (material) material->SetFloat(STENCIL_COMP, static_cast<float>(maskFunction));
    m_AttachmentDict[entry] = slot.name();
}

void SkeletonAttachmentChange2::ChangeTexture(SkeletonAnimation* sk, const std::string& slotName,
                                              const std::shared_ptr<engine::Texture>& texture, int maskFunction,
                                              int SlotIndex, bool isUsePMA) {
    Slot* slot = PrepareSlot(sk, slotName);
    if (!slot) return;
    std::shared_ptr<engine::Texture> picture = texture;
    if (!picture) {
        // Without a texture, a swapped slot goes back to its original, while an unswapped one gets
        // the placeholder.
        if (m_slotDict.count(slotName)) {
            Restore(*slot);
            return;
        }
        picture = TextureNone;
        if (!picture) return; // the placeholder comes when the component starts
    }
    PutClone(*slot, SlotIndex, maskFunction, [&](const Attachment& a) {
        const auto r = CreateRegion(picture, sourceMaterial, maskFunction, isUsePMA);
        // The width test looks at the entry as it is now, which on a repeated swap is the previous
        // clone.
        return GetRemappedClone(a, r, true, RegionWidth(a) > KEEP_SIZE_ABOVE, PIXEL_SCALE, false);
    });
}

void SkeletonAttachmentChange2::ChangeTexture2(SkeletonAnimation* sk, const std::string& slotName,
                                               const DynamicAssetData& data, int maskFunction, int SlotIndex) {
    Slot* slot = PrepareSlot(sk, slotName);
    if (!slot) return;
    PutClone(*slot, SlotIndex, maskFunction, [&](const Attachment& a) -> std::shared_ptr<Attachment> {
        const auto r = CreateRegion(data, sourceMaterial, maskFunction);
        // When the texture cannot be had, null makes PutClone give up, so the slot keeps what it
        // shows.
        if (!r) return nullptr;
        return GetRemappedClone(a, r, true, RegionWidth(a) > KEEP_SIZE_ABOVE, PIXEL_SCALE, data.IsTrimValid());
    });
}

// An unknown name logs a warning and keeps the present skin. With keepChanged the swapped parts
// move over to the new skin; otherwise the data's own skin is used directly, and the next swap
// makes a private copy of it.
void SkeletonAttachmentChange2::ChangeSkin(SkeletonAnimation* sk, const std::string& skinName, bool keepChanged,
                                           bool cloneMeshesAsLinked) {
    if (!skeleton.Get()) skeleton = sk;
    SkeletonAnimation* character = skeleton.Get();
    if (!character || !character->skeleton()) return;
    Skeleton& k = *character->skeleton();
    const auto old = k.skin();
    auto named = k.data().FindSkin(skinName);
    if (!named) {
        engine::Log::Warning("No skin " + skinName + " in " + k.data().name);
        return;
    }
    if (keepChanged) {
        // Into a copy: written into the data's skin, the parts would dress every character made from it.
        named = named->Copy(named->name());
        std::map<Skin::Key, std::shared_ptr<Attachment>> replaced;
        if (old)
            for (const auto& [key, attachment] : old->entries()) {
                if (!m_AttachmentDict.count(key)) continue;
                // The new skin's own part is saved before the clone overwrites it, so a later
                // Restore shows the new skin's garment rather than the old skin's.
                replaced[key] = named->GetAttachment(key.first, key.second);
                named->SetAttachment(key.first, key.second, CarriedClone(*attachment, cloneMeshesAsLinked));
            }
        m_replaced = std::move(replaced);
    } else {
        m_replaced.clear();
    }
    k.SetSkin(named);
    k.SetSlotsToSetupPose();
}

std::shared_ptr<AtlasRegion> SkeletonAttachmentChange2::CreateRegion(const std::shared_ptr<engine::Texture>& texture,
                                                                     const std::shared_ptr<engine::Material>& source,
                                                                     int maskFunction, bool isUsePma) {
    if (!texture) return nullptr;
    // The shaders have to be registered before Find can look one up by name.
    SkeletonShaders::Register();
    auto material = std::make_shared<engine::Material>(engine::Shader::Find(SkeletonShaders::SPRITE_UNLIT));
    bool pma = isUsePma;
    if (source) {
        material->CopyPropertiesFromMaterial(*source);
        // With a source, premultiplied alpha needs both the flag and a source that already uses
        // the sprite shader; without one, the flag alone decides.
        pma = ShaderName(source) == SkeletonShaders::SPRITE_UNLIT && isUsePma;
    }
    if (pma) {
        material->DisableKeyword("_ALPHABLEND_ON");
        material->EnableKeyword("_ALPHAPREMULTIPLY_ON");
        material->SetInt("_SrcBlend", 1);
        material->SetInt("_DstBlend", 10);
    }
    // Mask, name and texture are set after the source's properties are copied, as the copy would
    // otherwise replace the mask and texture.
    material->SetFloat(STENCIL_COMP, static_cast<float>(maskFunction));
    material->name = texture->name + ShaderName(source);
    material->SetMainTexture(texture);
    return GarmentRegion::Make(*texture, material, material->name);
}

std::shared_ptr<AtlasRegion> SkeletonAttachmentChange2::CreateRegion(const DynamicAssetData& data,
                                                                     const std::shared_ptr<engine::Material>& source,
                                                                     int maskFunction) {
    const auto texture = DynamicAssetManager::Instance()->GetTexture(data.path, false, data.name);
    if (!texture) return nullptr;
    SkeletonShaders::Register();
    // Here the source is copied whole, shader included, whereas the texture overload keeps the
    // sprite shader and takes over only the properties.
    auto material = source ? std::make_shared<engine::Material>(*source)
                           : std::make_shared<engine::Material>(engine::Shader::Find(SkeletonShaders::SPRITE_UNLIT));
    material->SetFloat(STENCIL_COMP, static_cast<float>(maskFunction));
    material->name = WithoutBytesSuffix(texture->name) + ShaderName(source);
    material->SetTexture(engine::Material::MAIN_TEXTURE, texture);
    auto region = GarmentRegion::Make(*texture, material, material->name);
    const bool trimmed = data.IsTrimValid();
    // The original size and offset describe the picture before trimming: an origin width of 300
    // with xMin 20 gives originalWidth 300 and offsetX 20. Untrimmed data gets 0, and its clone is
    // sized from the region's width and height instead.
    region->originalWidth = trimmed ? data.trimInfo->originWidth : 0;
    region->originalHeight = trimmed ? data.trimInfo->originHeight : 0;
    region->offsetX = trimmed ? data.trimInfo->trimRect.xMin() : 0;
    region->offsetY = trimmed ? data.trimInfo->trimRect.yMin() : 0;
    return region;
}

std::shared_ptr<Attachment> SkeletonAttachmentChange2::GetRemappedClone(const Attachment& o,
                                                                        const std::shared_ptr<AtlasRegion>& region,
                                                                        bool linked, bool keepSize, float scale,
                                                                        bool trimmedSize) {
    if (o.type() == AttachmentType::Region) {
        auto c = std::static_pointer_cast<RegionAttachment>(o.Copy());
        c->SetRegion(region);
        // A trimmed picture takes its original size even when keepSize is set: 300 pixels at scale
        // 0.01 become 3 units. Otherwise the region's size applies, unless keepSize leaves the old
        // one.
        if (region && trimmedSize) {
            c->width = region->originalWidth * scale;
            c->height = region->originalHeight * scale;
        } else if (region && !keepSize) {
            c->width = region->width * scale;
            c->height = region->height * scale;
        }
        // Comes last because the corners depend on both the region and the size just set.
        c->UpdateOffset();
        return c;
    }
    if (o.type() == AttachmentType::Mesh) {
        // The size arguments have no effect on a mesh, whose vertices fix its shape; only its
        // texture coordinates are recomputed for the new region.
        const auto& mesh = static_cast<const MeshAttachment&>(o);
        auto c = linked ? mesh.NewLinkedMesh() : std::static_pointer_cast<MeshAttachment>(mesh.Copy());
        c->SetRegion(region);
        c->UpdateUVs();
        return c;
    }
    // Other kinds are copied as they are, without the region.
    return o.Copy();
}
