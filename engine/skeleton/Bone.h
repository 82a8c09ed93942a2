#pragma once
// One bone of a skeleton instance: its local pose and the world transform UpdateWorldTransform makes from it.
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : m_data(&data), m_parent(parent) { SetToSetupPose(); }

    const BoneData& data() const { return *m_data; }
    Bone* parent() const { return m_parent; }

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World = parent world x local: (a b; c d) maps local x, y onto the skeleton's space, plus worldX, worldY.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void SetToSetupPose();
    // The parent's world transform must be current.
    void UpdateWorldTransform();
    float worldRotationX() const;

private:
    const BoneData* m_data;
    Bone* m_parent;
};

} // namespace engine::skeleton
