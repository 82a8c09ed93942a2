/*
 * Exposes skeletons and their slots to scripts: position, scale and color as fields, skin and data
 * through getters, and the calls that find slots, change what they show and reset the pose.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

void Slot::Bind(lua::ClassBuilder<Slot>& c) {
    c.Property("name", [](const Slot& s) { return s.name(); });
    c.Property("index", &Slot::index);
    c.Field("color", &Slot::color);
    // The key of the attachment shown, "" for none.
    c.Property("attachmentName", [](const Slot& s) { return s.attachment() ? s.attachmentKey() : std::string(); });
}

void Skeleton::Bind(lua::ClassBuilder<Skeleton>& c) {
    c.Field("x", &Skeleton::x);
    c.Field("y", &Skeleton::y);
    c.Field("scaleX", &Skeleton::scaleX);
    c.Field("scaleY", &Skeleton::scaleY);
    c.Field("color", &Skeleton::color);
    c.Property("skin", &Skeleton::skin);
    // The bound class is the non-const SkeletonData, hence the cast. Skeletons made from the same
    // data share it, so a script's write to it reaches them all.
    c.Property("data", [](const Skeleton& s) { return std::const_pointer_cast<SkeletonData>(s.sharedData()); });
    // Slots are handed out sharing the skeleton, so a script's slot keeps its skeleton alive.
    c.Method("FindSlot", [](Skeleton& s, const std::string& name) -> std::shared_ptr<Slot> {
        Slot* slot = s.FindSlot(name);
        // The aliasing constructor points at the slot but counts the skeleton; shared_from_this
        // needs the skeleton to be held by a shared_ptr already.
        return slot ? std::shared_ptr<Slot>(s.shared_from_this(), slot) : nullptr;
    });
    c.Method("FindSlotIndex", &Skeleton::FindSlotIndex);
    c.Method("SetSkin", lua::Overload<bool(const std::string&)>(&Skeleton::SetSkin));
    // A second form under the same name, taking a skin object; none leaves the default skin alone.
    c.Method("SetSkin", [](Skeleton& s, const std::shared_ptr<Skin>& skin) { s.SetSkin(skin); });
    c.Method("SetAttachment", lua::Overload<bool(const std::string&, const std::string&)>(&Skeleton::SetAttachment));
    c.Method("SetToSetupPose", &Skeleton::SetToSetupPose);
    c.Method("SetBonesToSetupPose", &Skeleton::SetBonesToSetupPose);
    c.Method("SetSlotsToSetupPose", &Skeleton::SetSlotsToSetupPose);
    c.Method("UpdateWorldTransform", &Skeleton::UpdateWorldTransform);
}

} // namespace engine::skeleton
