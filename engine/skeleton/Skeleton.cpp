/*
 * Builds a posed instance from shared skeleton data and keeps its bones, slots and skin in step.
 * Bones and slots are created once, in data order, and callers get raw pointers to objects the
 * skeleton owns. Attachments are looked up by slot index and key, first in the current skin and
 * then in the default one. After a pose change UpdateWorldTransform has to run before bounds are
 * read, since those use the bones' stored world transforms.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <limits>

#include "engine/runtime/Log.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine::skeleton {

// Only bones already built can be parents, so a bone listed before its parent becomes a root. Each
// bone is allocated separately, so the parent pointers stay valid while the vector grows.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {
    if (!m_data) m_data = std::make_shared<SkeletonData>();
    for (const auto& boneData : m_data->bones) {
        Bone* parent = boneData.parent >= 0 && boneData.parent < static_cast<int>(m_bones.size())
                           ? m_bones[static_cast<std::size_t>(boneData.parent)].get()
                           : nullptr;
        m_bones.push_back(std::make_unique<Bone>(boneData, parent));
    }
    for (const auto& slotData : m_data->slots) {
        Bone* bone = BoneAt(slotData.bone);
        // A slot with an invalid bone index hangs on the root bone instead.
        if (!bone) bone = rootBone();
        if (!bone) continue; // slots need a bone; the loader refuses data without one
        m_slots.push_back(std::make_unique<Slot>(slotData, *bone));
    }
    SetSlotsToSetupPose();
}

std::vector<Slot*> Skeleton::drawOrder() const {
    std::vector<Slot*> order;
    for (const auto& s : m_slots) order.push_back(s.get());
    return order;
}

Bone* Skeleton::BoneAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_bones.size()) ? m_bones[static_cast<std::size_t>(index)].get() : nullptr;
}

Slot* Skeleton::SlotAt(int index) const {
    return index >= 0 && index < static_cast<int>(m_slots.size()) ? m_slots[static_cast<std::size_t>(index)].get() : nullptr;
}

Bone* Skeleton::FindBone(const std::string& name) const {
    for (const auto& b : m_bones)
        if (b->data().name == name) return b.get();
    return nullptr;
}

Slot* Skeleton::FindSlot(const std::string& name) const {
    for (const auto& s : m_slots)
        if (s->name() == name) return s.get();
    return nullptr;
}

int Skeleton::FindSlotIndex(const std::string& name) const {
    const Slot* s = FindSlot(name);
    return s ? s->index() : -1;
}

void Skeleton::UpdateWorldTransform() {
    // List order puts parents before children, so a parent's transform is finished when a child
    // reads it.
    for (const auto& bone : m_bones) {
        bone->UpdateWorldTransform();
        // Only roots take the skeleton's scale and position; children inherit them through the
        // parent. With scaleX -1 and x 100, a root at 10 lands at 90. Each pass starts from a
        // freshly computed matrix, so the scale does not build up.
        if (bone->parent()) continue;
        bone->a *= scaleX;
        bone->b *= scaleX;
        bone->c *= scaleY;
        bone->d *= scaleY;
        bone->worldX = bone->worldX * scaleX + x;
        bone->worldY = bone->worldY * scaleY + y;
    }
}

bool Skeleton::SetSkin(const std::string& skinName) {
    auto found = m_data->FindSkin(skinName);
    if (!found) {
        Log::Warning("Skin not found: " + skinName);
        return false;
    }
    SetSkin(found);
    return true;
}

void Skeleton::SetSkin(std::shared_ptr<Skin> newSkin) {
    if (newSkin == m_skin) return;
    const bool hadSkin = m_skin != nullptr;
    // Set before the loop because GetAttachment reads m_skin.
    m_skin = std::move(newSkin);
    for (const auto& slot : m_slots) {
        // Going from one skin to another swaps only what is shown now, by key; a slot whose key
        // the new skin lacks keeps its old attachment. With no skin before, slots take their setup
        // attachment instead.
        if (hadSkin) {
            if (slot->attachment() && !slot->attachmentKey().empty())
                if (auto replacement = m_skin ? m_skin->GetAttachment(slot->index(), slot->attachmentKey()) : nullptr)
                    slot->SetAttachment(replacement, slot->attachmentKey());
        } else {
            const std::string& key = slot->data().attachmentName;
            if (!key.empty())
                if (auto found = GetAttachment(slot->index(), key)) slot->SetAttachment(found, key);
        }
    }
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(int slotIndex, const std::string& key) const {
    if (key.empty()) return nullptr;
    if (m_skin)
        if (auto found = m_skin->GetAttachment(slotIndex, key)) return found;
    auto fallback = m_data->defaultSkin();
    return fallback ? fallback->GetAttachment(slotIndex, key) : nullptr;
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(const std::string& slotName, const std::string& key) const {
    return GetAttachment(m_data->FindSlotIndex(slotName), key);
}

bool Skeleton::SetAttachment(const std::string& slotName, const std::string& key) {
    Slot* slot = FindSlot(slotName);
    if (!slot) {
        Log::Warning("Slot not found: " + slotName);
        return false;
    }
    return SetAttachment(*slot, key);
}

bool Skeleton::SetAttachment(Slot& slot, const std::string& key) {
    // An empty key clears the slot and counts as success; a key that finds nothing leaves the slot
    // as it was.
    if (key.empty()) {
        slot.SetAttachment(nullptr);
        return true;
    }
    auto found = GetAttachment(slot.index(), key);
    if (!found) {
        Log::Warning("Attachment not found: " + key + ", for slot: " + slot.name());
        return false;
    }
    slot.SetAttachment(found, key);
    return true;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (const auto& b : m_bones) b->SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    for (const auto& slot : m_slots) {
        slot->color = Color(1, 1, 1, 1);
        slot->deform.clear();
        slot->deformGeometry = nullptr;
        const std::string& key = slot->data().attachmentName;
        // An unknown key passes null here, whereas SetAttachment by key keeps the old attachment.
        slot->SetAttachment(GetAttachment(slot->index(), key), key);
    }
}

bool Skeleton::GetBounds(float& minX, float& minY, float& maxX, float& maxY) const {
    minX = minY = std::numeric_limits<float>::max();
    // lowest() is the most negative float; min() would be the smallest positive one and miss
    // negative coordinates.
    maxX = maxY = std::numeric_limits<float>::lowest();
    bool any = false;
    auto take = [&](const float* v, std::size_t n) {
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            minX = std::min(minX, v[i]);
            maxX = std::max(maxX, v[i]);
            minY = std::min(minY, v[i + 1]);
            maxY = std::max(maxY, v[i + 1]);
            any = true;
        }
    };
    for (const auto& slot : m_slots) {
        // An empty slot's null pointer fails both casts and adds nothing, as do plain attachments.
        const Attachment* a = slot->attachment().get();
        if (auto* region = dynamic_cast<const RegionAttachment*>(a)) {
            const auto w = region->ComputeWorldVertices(slot->bone());
            take(w.data(), w.size());
        } else if (auto* mesh = dynamic_cast<const MeshAttachment*>(a)) {
            const auto w = mesh->ComputeWorldVertices(*slot, *this);
            take(w.data(), w.size());
        }
    }
    // With no vertices taken, the start values would leak out, so the box becomes zeros.
    if (!any) minX = minY = maxX = maxY = 0;
    return any;
}

} // namespace engine::skeleton
