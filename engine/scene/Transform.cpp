/*
 * Works out world values by climbing the parents and turns world writes back into local ones. Only
 * the local position, rotation and scale are stored, and nothing is cached, so a world getter
 * costs more the deeper the transform sits. The world setters convert their value against the
 * parent and end in the local setters, which store it and then call OnTransformChanged. Hierarchy
 * calls go to the scene object; without one they answer null, 0 or false, or do nothing.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void Transform::SetLocalPosition(const Vector3& v) {
    m_localPosition = v;
    OnTransformChanged();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalizing at each write keeps rounding errors from building up over many Rotate calls.
    m_localRotation = Quaternion::Normalize(q);
    OnTransformChanged();
}
void Transform::SetLocalScale(const Vector3& v) {
    m_localScale = v;
    OnTransformChanged();
}
void Transform::SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

Transform* Transform::parent() const {
    SceneObject* o = gameObject();
    return (o && o->parent()) ? o->parent()->transform() : nullptr;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    Transform* p = parent();
    // The local matrix applies first and the parents' after it; swapping the factors would place
    // children wrongly.
    return p ? p->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

Vector3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(const Vector3& v) {
    Transform* p = parent();
    // The stored position is in the parent's space. Under an unrotated, unscaled parent at (10, 0,
    // 0), the world position (12, 0, 0) is stored as (2, 0, 0).
    SetLocalPosition(p ? p->InverseTransformPoint(v) : v);
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(const Quaternion& q) {
    Transform* p = parent();
    // Solves parent * local = q for local, the reverse of rotation().
    SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * q : q);
}

void Transform::SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    // Multiplies axis by axis: a parent scale of (2, 2, 2) and a local (1, 3, 1) give (2, 6, 2).
    // Rotations between the levels are not taken into account.
    return p ? Vector3::Scale(p->lossyScale(), m_localScale) : m_localScale;
}

Vector3 Transform::right() const { return rotation() * Vector3::right; }
Vector3 Transform::up() const { return rotation() * Vector3::up; }
Vector3 Transform::forward() const { return rotation() * Vector3::forward; }

Vector3 Transform::TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
// Uses the rotation alone, so scale does not change the length; TransformVector goes through the
// matrix and does apply scale.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

// In Self space the delta is turned by the rotation but not scaled, so its length counts in world
// units.
void Transform::Translate(const Vector3& delta, Space relativeTo) {
    if (relativeTo == Space::World)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    // Swings the offset from the point: with the point at the origin, a half turn about the y axis
    // takes (1, 0, 0) to (-1, 0, 0). The same turn is then applied to the rotation, so the
    // transform keeps its side towards the point.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // The limit is on the squared length, so a target nearer than about 1e-6 gives no usable
    // direction and the rotation stays as it is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (gameObject()) gameObject()->SetParent(p ? p->gameObject() : nullptr, worldPositionStays);
}
int Transform::childCount() const { return gameObject() ? gameObject()->childCount() : 0; }
Transform* Transform::GetChild(int index) const {
    SceneObject* c = gameObject() ? gameObject()->GetChild(index) : nullptr;
    return c ? c->transform() : nullptr;
}
Transform* Transform::Find(const std::string& path) const {
    SceneObject* c = gameObject() ? gameObject()->FindChild(path) : nullptr;
    return c ? c->transform() : nullptr;
}
Transform* Transform::root() const { return gameObject() ? gameObject()->root()->transform() : nullptr; }
bool Transform::IsChildOf(const Transform* p) const {
    return p && gameObject() && gameObject()->IsChildOf(p->gameObject());
}
int Transform::GetSiblingIndex() const { return gameObject() ? gameObject()->GetSiblingIndex() : 0; }
void Transform::SetSiblingIndex(int index) {
    if (gameObject()) gameObject()->SetSiblingIndex(index);
}
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
// Passes an index far above any real child count instead of asking the parent for its count.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

} // namespace engine
