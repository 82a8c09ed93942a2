#pragma once
// Keeps a bone's local rotation inside an allowed range measured from its rest (default) local rotation. Axes
// and rotations are in the bone's parent space relative to the rest rotation; angles are in degrees. Each
// enabled limit corrects its bone once per frame after every component's LateUpdate (RotationLimitLatePass), so
// after the inverse kinematics; the solver also applies a bone's limit after every step that turns it.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

class RotationLimit : public engine::Component {
public:
    engine::Vector3 axis = engine::Vector3::forward;
    engine::Quaternion defaultLocalRotation = engine::Quaternion::identity;
    bool initiated = false;
    bool applicationQuit = false; // kept for authored data; the limits do not read it

    engine::Vector3 secondaryAxis() const { return engine::Vector3(axis.y, axis.z, axis.x); }
    engine::Vector3 crossAxis() const { return engine::Vector3::Cross(axis, secondaryAxis()); }

    // The bone's current local rotation becomes the rest rotation.
    void SetDefaultLocalRotation();
    // Limits the bone's local rotation; true when that changed it.
    bool Apply();
    // Stops the per-frame correction; the solver still calls Apply.
    void Disable();

    // The limited form of a rotation relative to the rest rotation.
    virtual engine::Quaternion LimitRotation(const engine::Quaternion& rotation) = 0;

    // Keeps only the part of rotation that turns about axis.
    static engine::Quaternion Limit1DOF(const engine::Quaternion& rotation, const engine::Vector3& axis);
    // Removes the twist about the turned axis beyond twistLimit degrees (0 .. 180; 180 leaves any twist).
    static engine::Quaternion LimitTwist(const engine::Quaternion& rotation, const engine::Vector3& axis,
                                         const engine::Vector3& orthoAxis, float twistLimit);
    // The angle (0 .. 180) between first and second once both are made perpendicular to normal.
    static float GetOrthogonalAngle(engine::Vector3 first, engine::Vector3 second, engine::Vector3 normal);

    void Awake() override { Initiate(); }
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void VisitFields(V& v) {
        v("axis", axis);
    }

protected:
    // The swing of rotation (the turn taking axis where rotation takes it) cut back to at most maxDegrees.
    static engine::Quaternion SwingWithin(const engine::Quaternion& rotation, const engine::Vector3& axis,
                                          float maxDegrees);

private:
    // What waking does: takes the rest rotation and checks the axis.
    void Initiate();
};
