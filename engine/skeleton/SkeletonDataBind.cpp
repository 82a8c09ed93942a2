/*
 * Binds the shared skeleton data for scripts: animations, skins, the data itself and the asset
 * that reads it. Skins can be edited through AddSkin and RemoveAttachment, and since skeletons
 * share the data's skins, a script that wants a look for one skeleton starts from Copy.
 */
#include "engine/lua/ClassBuilder.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skin.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataAsset.h"

namespace engine::skeleton {

void Animation::Bind(lua::ClassBuilder<Animation>& c) {
    c.Property("name", [](const Animation& a) { return a.name(); });
    c.Property("duration", [](const Animation& a) { return a.duration(); });
}

void Skin::Bind(lua::ClassBuilder<Skin>& c) {
    c.Property("name", [](const Skin& s) { return s.name(); });
    c.Property("count", &Skin::count);
    c.Method("FindNamesForSlot", &Skin::FindNamesForSlot);
    c.Method("RemoveAttachment", &Skin::RemoveAttachment);
    c.Method("HasAttachment", [](const Skin& s, int slot, const std::string& key) { return s.GetAttachment(slot, key) != nullptr; });
    c.Method("Copy", [](const Skin& s, const std::string& name) { return s.Copy(name); });
    // None as the other skin changes nothing; the check is needed because AddSkin is given a
    // reference.
    c.Method("AddSkin", [](Skin& s, const std::shared_ptr<Skin>& other) {
        if (other) s.AddSkin(*other);
    });
}

void SkeletonData::Bind(lua::ClassBuilder<SkeletonData>& c) {
    c.Field("name", &SkeletonData::name);
    c.Property("skinCount", [](const SkeletonData& d) { return static_cast<int>(d.skins.size()); });
    c.Property("defaultSkin", &SkeletonData::defaultSkin);
    // Skins by position, 0 the default; none out of range.
    c.Method("GetSkin", [](const SkeletonData& d, int index) {
        // The sign is tested before the cast, which would turn -1 into a huge position.
        return index >= 0 && index < static_cast<int>(d.skins.size()) ? d.skins[static_cast<std::size_t>(index)] : nullptr;
    });
    c.Method("FindSkin", &SkeletonData::FindSkin);
    c.Method("FindAnimation", &SkeletonData::FindAnimation);
    c.Method("FindSlotIndex", &SkeletonData::FindSlotIndex);
}

void SkeletonDataAsset::Bind(lua::ClassBuilder<SkeletonDataAsset>& c) {
    c.Base<Object>();
    // Applied while the file is read, so a new value shows after Clear and another
    // GetSkeletonData.
    c.Field("scale", &SkeletonDataAsset::scale);
    c.Method("GetSkeletonData", [](SkeletonDataAsset& a) { return a.GetSkeletonData(); });
    // The flag (quiet) is accepted for callers that pass it; problems are logged either way.
    c.Method("GetSkeletonData", [](SkeletonDataAsset& a, bool) { return a.GetSkeletonData(); });
    // Skeletons already made hold the old data themselves and keep it. Data given in code without
    // any text cannot be read again.
    c.Method("Clear", &SkeletonDataAsset::Clear);
}

} // namespace engine::skeleton
