#pragma once
// A posed instance of shared skeleton data. The skin it shows and the attachments its slots show belong to
// the instance alone: nothing here writes to the data or its skins.
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/BindFwd.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

namespace engine::skeleton {

class Skeleton : public std::enable_shared_from_this<Skeleton> {
public:
    static void Bind(engine::lua::ClassBuilder<Skeleton>& c);

    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *m_data; }
    const std::shared_ptr<const SkeletonData>& sharedData() const { return m_data; }

    const std::vector<std::unique_ptr<Bone>>& bones() const { return m_bones; }
    const std::vector<std::unique_ptr<Slot>>& slots() const { return m_slots; }
    // Slots in the order they are drawn (the data's slot order).
    std::vector<Slot*> drawOrder() const;
    Bone* rootBone() const { return m_bones.empty() ? nullptr : m_bones.front().get(); }
    Bone* BoneAt(int index) const;
    Slot* SlotAt(int index) const;
    Bone* FindBone(const std::string& name) const;
    // None (no warning) when absent.
    Slot* FindSlot(const std::string& name) const;
    int FindSlotIndex(const std::string& name) const;

    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    Color color{1, 1, 1, 1};
    void UpdateWorldTransform();

    const std::shared_ptr<Skin>& skin() const { return m_skin; }
    // Shows a skin of the data by name; false (and a warning) when the data has none of that name.
    bool SetSkin(const std::string& skinName);
    // Any skin, the data's or a private one; none shows the default skin alone. Slots showing an attachment
    // of the old skin take the new skin's attachment under the same key; with no skin before, slots take
    // their setup attachments.
    void SetSkin(std::shared_ptr<Skin> newSkin);

    // Looks the key up in the current skin, then the default skin; none when neither has it.
    std::shared_ptr<Attachment> GetAttachment(int slotIndex, const std::string& key) const;
    std::shared_ptr<Attachment> GetAttachment(const std::string& slotName, const std::string& key) const;
    // Shows the attachment found under key on the slot (an empty key clears it). False with a warning when
    // the slot or the attachment is missing; the slot is then unchanged.
    bool SetAttachment(const std::string& slotName, const std::string& key);
    bool SetAttachment(Slot& slot, const std::string& key);

    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    // The box around every attachment's world vertices (after UpdateWorldTransform); false when nothing shows.
    bool GetBounds(float& minX, float& minY, float& maxX, float& maxY) const;

private:
    std::shared_ptr<const SkeletonData> m_data;
    std::vector<std::unique_ptr<Bone>> m_bones;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::shared_ptr<Skin> m_skin;
};

} // namespace engine::skeleton
