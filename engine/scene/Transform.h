/*
 * Declares the component that places a scene object in space. Local getters return the stored
 * fields, while world getters compute their answer at each call. Writes through the methods, local
 * or world, end in the three local setters, so a subtype can follow them in OnTransformChanged.
 * The hierarchy calls keep no state here.
 */
#pragma once
// Position, rotation and scale of a scene object, local to its parent; world values derive from the parents.
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World = 0, Self = 1 };

class Transform : public Component {
public:
    Transform() = default;

    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& v);
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& v);
    // The angles are worked out from the quaternion, so they can differ from those last written
    // while meaning the same rotation, for instance when a full turn was added.
    Vector3 localEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e);

    Vector3 position() const;
    void SetPosition(const Vector3& v);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e);
    // Has no setter; scale is changed through SetLocalScale.
    Vector3 lossyScale() const;

    Vector3 right() const;
    Vector3 up() const;
    Vector3 forward() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);

    // Hierarchy, delegated to the scene object.
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(const std::string& path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* parent) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();

    // Called when the parent changed; layout-driven subtypes recompute here.
    virtual void OnParentChanged() {}

    static void Bind(lua::ClassBuilder<Transform>& c);

    template <class V>
    void VisitFields(V& v) {
        // The visitor is handed the members themselves. One that writes to them bypasses the
        // setters, so the rotation is not normalized and OnTransformChanged does not run.
        v("localPosition", m_localPosition);
        v("localRotation", m_localRotation);
        v("localScale", m_localScale);
    }

protected:
    // The local setters call this after storing the value, so an override reads the new one. They
    // call it on this transform alone and do not tell the children, though their world values
    // change too.
    virtual void OnTransformChanged() {}

private:
    // Gives SceneObject access to the fields without going through the setters.
    friend class SceneObject;
    Vector3 m_localPosition = Vector3::zero;
    Quaternion m_localRotation = Quaternion::identity;
    Vector3 m_localScale = Vector3::one;
};

} // namespace engine
