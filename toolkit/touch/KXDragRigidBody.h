#pragma once
// Drags a 3D rigid body physically: while the player holds it, every physics step pulls the grabbed point of the
// body towards the point under the finger with a spring force, so that the object swings and tumbles instead of
// being moved directly. During the drag the body's drag, angular drag and gravity (and, optionally, its
// collider's surface material) are replaced, and restored at the release.
//
// A host delivers the press (with a pressed flag) and drag notifications, as calls or as the messages "OnPress"
// (bool) and "OnDrag" (2D delta); nothing in the system sends them. The press belongs to the device's first touch;
// with no touch down it belongs to the mouse, under MOUSE_TOUCH_ID, so that a release by another finger than the
// one that pressed is ignored either way.
#include <any>
#include <memory>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class PhysicMaterial;
class Rigidbody;
} // namespace engine

class KXDragRigidBody : public engine::Component {
public:
    using EventDragRigidBody = engine::Event<KXDragRigidBody*>;
    static constexpr int NO_TOUCH = -2147483648;
    // The finger a mouse press is owned by.
    static constexpr int MOUSE_TOUCH_ID = -1;

    EventDragRigidBody OnTouchBegin; // press
    EventDragRigidBody OnTouchEnd;   // release
    EventDragRigidBody OnMoving;     // pointer moved
    EventDragRigidBody OnDragging;   // each physics step while dragging

    float Drag = 10.0f;        // linear drag while dragged
    float AngularDrag = 3.0f;  // angular drag while dragged
    bool UseGravity = false;   // gravity while dragged
    bool IsCenter = true;      // grab at a centre rather than at the touched point
    bool IsMassCenter = true;  // with IsCenter: the centre of mass (false: the object's origin)
    float Spring = 1.0f;       // spring factor of the pull
    float AngularLimitRadius = 0.1f; // distance below which rotation is damped
    float AngularDamping = 15.0f;    // damping rate of the rotation near the target, per second
    bool OpenAngularLimit = false;   // whether that damping is on
    int Tag = 0;                     // kept for callers
    engine::Vector3 MoveScale{1.0f, 1.0f, 1.0f}; // per-axis factor on the pointer's movement (0 locks an axis)
    float ApproachDistance = 0.0f;   // how much nearer the camera than the grabbed point the drag sphere lies
    engine::ForceMode DragForceMode = engine::ForceMode::Impulse;
    bool IsOpenAntiShake = false;    // frictionless, bounceless collider material while dragged
    engine::Ref<engine::Camera> eventCamera; // kept for callers; the main camera does the work

    void Awake() override;
    void FixedUpdate() override;
    bool OnMessage(const std::string& method, const std::any& argument) override;

    // Starts (true) or ends (false) a drag.
    void OnPress(bool isPressed);
    // Records the pointer position; the delta is not used.
    void OnDrag(const engine::Vector2& delta);
    void RemoveFoucs() {}

    // Save the body's settings; apply the drag-time ones; put the saved ones back.
    void SaveRigidbodyState();
    void ReadRigidbodyState();
    void RestoreRigidbodyState();

    int currentTouchID() const { return mCurrentTouchID; }
    bool isDragging() const { return mIsDragging; }
    const engine::Vector3& forceAnchorLocal() const { return mForceAnchorLocal; }
    const engine::Vector3& targetPointWorld() const { return mTargetPointWorld; }
    const engine::Vector3& touchPointWorld() const { return mTouchPointWorld; }
    float nearPlaneRatio() const { return mNearPlaneRatio; }
    // The material shared by every instance of the run, made by the first one to awake.
    static std::shared_ptr<engine::PhysicMaterial> antiShakeMaterial();

    template <class V>
    void VisitFields(V& v) {
        v("Drag", Drag);
        v("AngularDrag", AngularDrag);
        v("UseGravity", UseGravity);
        v("IsCenter", IsCenter);
        v("IsMassCenter", IsMassCenter);
        v("Spring", Spring);
        v("AngularLimitRadius", AngularLimitRadius);
        v("AngularDamping", AngularDamping);
        v("OpenAngularLimit", OpenAngularLimit);
        v("Tag", Tag);
        v("MoveScale", MoveScale);
        v("ApproachDistance", ApproachDistance);
        v("DragForceMode", DragForceMode);
        v("IsOpenAntiShake", IsOpenAntiShake);
        v("eventCamera", eventCamera);
    }

private:
    engine::Rigidbody* Body() const;
    // The finger of this call: the first touch, or the mouse when no touch is down.
    static int PointerId();
    static engine::Vector3 PointerScreenPos(const engine::Camera& camera);
    void Grab(engine::Camera& camera);

    float mOldDrag = 0.0f;
    bool mOldUseGravity = false;
    float mOldAngularDrag = 0.0f;
    std::shared_ptr<engine::PhysicMaterial> mOldPhysicMaterial;
    int mCurrentTouchID = NO_TOUCH;
    bool mIsDragging = false;
    engine::Vector3 mForceAnchorLocal;
    engine::Vector3 mTargetPointWorld;
    engine::Vector3 mCurScreenPos;
    engine::Vector3 mTouchPointWorld;
    float mNearPlaneRatio = 1.0f;
};
