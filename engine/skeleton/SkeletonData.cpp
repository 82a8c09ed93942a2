/*
 * Looks up parts of a skeleton by name with linear searches that return the first match, or none
 * (-1 for an index) without a warning when nothing matches.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

std::shared_ptr<Skin> SkeletonData::defaultSkin() const { return skins.empty() ? nullptr : skins.front(); }

// The pointer leads into the bones vector, so it must not be kept while bones are added or
// removed.
const BoneData* SkeletonData::FindBone(const std::string& boneName) const {
    for (const auto& b : bones)
        if (b.name == boneName) return &b;
    return nullptr;
}

const SlotData* SkeletonData::FindSlot(const std::string& slotName) const {
    for (const auto& s : slots)
        if (s.name == slotName) return &s;
    return nullptr;
}

int SkeletonData::FindSlotIndex(const std::string& slotName) const {
    const SlotData* s = FindSlot(slotName);
    // Uses the stored index, which the JSON reader sets to the slot's position.
    return s ? s->index : -1;
}

std::shared_ptr<Skin> SkeletonData::FindSkin(const std::string& skinName) const {
    for (const auto& s : skins)
        if (s->name() == skinName) return s;
    return nullptr;
}

std::shared_ptr<Animation> SkeletonData::FindAnimation(const std::string& animationName) const {
    for (const auto& a : animations)
        if (a->name() == animationName) return a;
    return nullptr;
}

} // namespace engine::skeleton
