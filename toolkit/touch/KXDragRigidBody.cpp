/*
 * Pulls one point of a rigid body towards the pointer with a spring. A press saves the body's
 * settings, overwrites them and, if the pointer's ray hits this object, fixes a local anchor, a
 * distance ratio and a start point. Drag notifications only store the screen position; FixedUpdate
 * turns the latest one into a world target and a force, so the pull goes on while the pointer
 * rests. The release puts the saved settings back, which is why saving has to come before
 * overwriting.
 */
#include "toolkit/touch/KXDragRigidBody.h"

#include <algorithm>

#include "core/bridge/ZNUtils.h"
#include "engine/input/Input.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {
struct DragRigidBodyRunState {
    std::shared_ptr<engine::PhysicMaterial> antiShake;
};

// The pointer's point on the sphere around the camera whose radius is ratio times the near-plane distance along
// the ray through the screen point.
engine::Vector3 OnDragSphere(const engine::Camera& camera, const engine::Vector3& screen, float ratio) {
    // The near-plane distance is measured along this ray, so it grows towards the screen edges.
    // With a perspective camera whose rays start on the near plane, the points for one ratio
    // therefore lie on a plane parallel to it.
    engine::Ray ray = camera.ScreenPointToRay(screen);
    engine::Vector3 eye = camera.transform()->position();
    return eye + ray.direction.Normalized() * (ray.origin - eye).Magnitude() * ratio;
}
} // namespace

// Null without a runtime, and also before the first Awake has made the material.
std::shared_ptr<engine::PhysicMaterial> KXDragRigidBody::antiShakeMaterial() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->Service<DragRigidBodyRunState>().antiShake : nullptr;
}

void KXDragRigidBody::Awake() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    auto& state = rt->Service<DragRigidBodyRunState>();
    if (state.antiShake) return;
    auto material = std::make_shared<engine::PhysicMaterial>("AntiShake");
    material->frictionCombine = engine::PhysicMaterialCombine::Minimum;
    material->bounceCombine = engine::PhysicMaterialCombine::Minimum;
    material->bounciness = 0.0f;
    material->staticFriction = 0.0f;
    material->dynamicFriction = 0.0f;
    state.antiShake = std::move(material);
}

engine::Rigidbody* KXDragRigidBody::Body() const { return gameObject()->GetComponent<engine::Rigidbody>(); }

int KXDragRigidBody::PointerId() {
    return engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).fingerId : MOUSE_TOUCH_ID;
}

engine::Vector3 KXDragRigidBody::PointerScreenPos(const engine::Camera& camera) {
    engine::Vector3 mouse = engine::Input::mousePosition();
    return engine::Vector3(mouse.x, mouse.y, camera.nearClipPlane());
}

bool KXDragRigidBody::OnMessage(const std::string& method, const std::any& argument) {
    if (method == "OnPress") {
        // The pointer form of any_cast yields null on a wrong type, so such a press is consumed
        // without effect, while OnDrag below still runs with a zero delta.
        if (const bool* pressed = std::any_cast<bool>(&argument)) OnPress(*pressed);
        return true;
    }
    if (method == "OnDrag") {
        const engine::Vector2* delta = std::any_cast<engine::Vector2>(&argument);
        OnDrag(delta ? *delta : engine::Vector2());
        return true;
    }
    return engine::Component::OnMessage(method, argument);
}

void KXDragRigidBody::OnPress(bool isPressed) {
    const int finger = PointerId();
    // While finger 3 owns the drag, a call made with finger 5 as the first touch changes nothing;
    // NO_TOUCH lets any pointer in.
    if (mCurrentTouchID != NO_TOUCH && finger != mCurrentTouchID) return;
    if (!isPressed) {
        RestoreRigidbodyState();
        mCurrentTouchID = NO_TOUCH;
        mIsDragging = false;
        OnTouchEnd.Invoke(this);
        return;
    }
    mCurrentTouchID = finger;
    SaveRigidbodyState();
    ReadRigidbodyState();
    mIsDragging = true;
    if (engine::Camera* camera = engine::Camera::main()) {
        mCurScreenPos = PointerScreenPos(*camera);
        Grab(*camera);
    }
    OnTouchBegin.Invoke(this);
}

void KXDragRigidBody::Grab(engine::Camera& camera) {
    engine::RaycastHit hit;
    if (!ZNUtils::IsScreenPointHitObject(mCurScreenPos, gameObject(), &camera, hit, false)) return;
    engine::Rigidbody* body = Body();
    engine::Transform* t = transform();
    engine::Vector3 grab = hit.point;
    if (IsCenter) grab = IsMassCenter && body ? body->worldCenterOfMass() : t->position();
    engine::Vector3 eye = camera.transform()->position();
    // The ratio is taken from a point moved towards the camera, while the force still acts at the
    // grabbed point. Grabbed 10 units away with ApproachDistance 2 and a near distance of 0.5, the
    // ratio is 8 / 0.5 = 16.
    engine::Vector3 anchor = grab + (eye - grab).Normalized() * ApproachDistance;
    engine::Ray ray = camera.ScreenPointToRay(mCurScreenPos);
    float nearDistance = (eye - ray.origin).Magnitude();
    mNearPlaneRatio = nearDistance > 0.0f ? (eye - anchor).Magnitude() / nearDistance : 1.0f;
    // Kept in local space so that the anchor follows the body as it moves and turns.
    mForceAnchorLocal = t->InverseTransformPoint(grab);
    // With camera and pointer unmoved, FixedUpdate gets this same point, so MoveScale scales only
    // the movement since the press.
    mTouchPointWorld = OnDragSphere(camera, mCurScreenPos, mNearPlaneRatio);
}

void KXDragRigidBody::OnDrag(const engine::Vector2& delta) {
    (void)delta;
    if (engine::Camera* camera = engine::Camera::main()) mCurScreenPos = PointerScreenPos(*camera);
    OnMoving.Invoke(this);
}

void KXDragRigidBody::FixedUpdate() {
    if (!mIsDragging) return;
    engine::Rigidbody* body = Body();
    engine::Camera* camera = engine::Camera::main();
    if (!body || !camera) return;
    engine::Vector3 p0 = OnDragSphere(*camera, mCurScreenPos, mNearPlaneRatio);
    mTargetPointWorld = mTouchPointWorld + engine::Vector3::Scale(p0 - mTouchPointWorld, MoveScale);
    engine::Vector3 g = transform()->TransformPoint(mForceAnchorLocal);
    engine::Vector3 d = mTargetPointWorld - g;
    // Multiplying by the mass makes an impulse change the linear velocity by d * Spring whatever
    // the body weighs; applied at g rather than at the centre of mass, it can also turn the body.
    body->AddForceAtPosition(d * Spring * body->mass, g, DragForceMode);
    if (OpenAngularLimit && d.Magnitude() < AngularLimitRadius) {
        engine::Vector3 w = body->angularVelocity();
        // At 15 per second and a step of 0.02 s, 30% of the spin is removed; the clamp keeps a
        // long step from reversing it.
        body->SetAngularVelocity(w - w * std::clamp(AngularDamping * engine::Time::deltaTime(), 0.0f, 1.0f));
    }
    OnDragging.Invoke(this);
}

void KXDragRigidBody::SaveRigidbodyState() {
    if (engine::Rigidbody* body = Body()) {
        mOldDrag = body->drag;
        mOldAngularDrag = body->angularDrag;
        mOldUseGravity = body->useGravity;
    }
    if (IsOpenAntiShake)
        if (auto* collider = gameObject()->GetComponent<engine::Collider>()) mOldPhysicMaterial = collider->sharedMaterial;
}

void KXDragRigidBody::ReadRigidbodyState() {
    if (engine::Rigidbody* body = Body()) {
        body->drag = Drag;
        body->angularDrag = AngularDrag;
        body->useGravity = UseGravity;
    }
    if (IsOpenAntiShake)
        if (auto* collider = gameObject()->GetComponent<engine::Collider>()) collider->sharedMaterial = antiShakeMaterial();
}

void KXDragRigidBody::RestoreRigidbodyState() {
    if (engine::Rigidbody* body = Body()) {
        body->drag = mOldDrag;
        body->angularDrag = mOldAngularDrag;
        body->useGravity = mOldUseGravity;
    }
    if (IsOpenAntiShake)
        if (auto* collider = gameObject()->GetComponent<engine::Collider>()) collider->sharedMaterial = mOldPhysicMaterial;
}
