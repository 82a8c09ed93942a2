/*
 * Builds a bone's local matrix from its pose and chains it onto the parent's world transform.
 */
#include "engine/skeleton/Bone.h"

#include <cmath>

namespace engine::skeleton {

namespace {
constexpr float DEG = 3.14159265358979f / 180.0f;
}

void Bone::SetToSetupPose() {
    x = m_data->x;
    y = m_data->y;
    rotation = m_data->rotation;
    scaleX = m_data->scaleX;
    scaleY = m_data->scaleY;
}

void Bone::UpdateWorldTransform() {
    const float cr = std::cos(rotation * DEG), sr = std::sin(rotation * DEG);
    // Rotation and scale make the local matrix: rotation 90 with scaleX 2 sends local (1, 0) to
    // (0, 2).
    const float la = cr * scaleX, lb = -sr * scaleY, lc = sr * scaleX, ld = cr * scaleY;
    if (!m_parent) {
        a = la;
        b = lb;
        c = lc;
        d = ld;
        worldX = x;
        worldY = y;
        return;
    }
    const Bone& p = *m_parent;
    worldX = p.a * x + p.b * y + p.worldX;
    worldY = p.c * x + p.d * y + p.worldY;
    a = p.a * la + p.b * lc;
    b = p.a * lb + p.b * ld;
    c = p.c * la + p.d * lc;
    d = p.c * lb + p.d * ld;
}

// The angle in degrees of the bone's x axis in world space, from -180 to 180.
float Bone::worldRotationX() const { return std::atan2(c, a) / DEG; }

} // namespace engine::skeleton
