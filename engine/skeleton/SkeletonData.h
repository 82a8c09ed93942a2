#pragma once
// The shared, read-mostly description of a skeleton: bones, slots, skins and animations. Instances
// (Skeleton) point at it and keep their own pose, skin choice and slot pictures.
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skin.h"

namespace engine::skeleton {

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1; // bone index; -1 for the root
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    // The key the slot shows in the setup pose; empty for none.
    std::string attachmentName;
};

class SkeletonData {
public:
    static void Bind(engine::lua::ClassBuilder<SkeletonData>& c);

    std::string name;
    std::vector<BoneData> bones;   // parents before children
    std::vector<SlotData> slots;   // in draw order
    // Skin 0 is the default skin ("default"), when there is one.
    std::vector<std::shared_ptr<Skin>> skins;
    std::vector<std::shared_ptr<Animation>> animations;
    float width = 0, height = 0;

    std::shared_ptr<Skin> defaultSkin() const;
    // None when absent.
    const BoneData* FindBone(const std::string& boneName) const;
    const SlotData* FindSlot(const std::string& slotName) const;
    int FindSlotIndex(const std::string& slotName) const;
    std::shared_ptr<Skin> FindSkin(const std::string& skinName) const;
    std::shared_ptr<Animation> FindAnimation(const std::string& animationName) const;
};

} // namespace engine::skeleton
