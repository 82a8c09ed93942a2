/*
 * Turns primary button presses and releases into calls on collider listeners, polled once per
 * Update. A press casts a ray and remembers the listener it finds in mListener; a later frame with
 * a release tells that same listener, without casting again.
 */
#include "toolkit/touch/ColliderEventChecker.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/touch/ColliderEventTriggerListener.h"
#include "toolkit/touch/InputTool.h"

void ColliderEventChecker::Update() {
    if (engine::Input::GetMouseButtonDown(0) && !InputTool::CheckMouseOnUI()) {
        engine::Camera* camera = engine::Camera::main();
        if (!camera) return;
        engine::Vector3 mouse = engine::Input::mousePosition();
        engine::Ray ray = camera->ScreenPointToRay(engine::Vector2(mouse.x, mouse.y));
        // Nearest first, triggers included; a press is not also a release in the same frame.
        for (const engine::RaycastHit& hit :
             engine::Physics::RaycastAll(ray, engine::Physics::INF, engine::Physics::AllLayers,
                                         engine::QueryTriggerInteraction::Collide)) {
            engine::Collider* collider = hit.collider.Get();
            auto* listener = collider && collider->gameObject()
                                 ? collider->gameObject()->GetComponent<ColliderEventTriggerListener>()
                                 : nullptr;
            // Written for every hit, so it ends empty when none of the hit objects has a listener.
            // Objects without one do not block: with a bare wall in front of a listening box, the
            // box gets the press.
            mListener = engine::Ref<ColliderEventTriggerListener>(listener);
            if (!listener) continue;
            // The click handler may destroy the listener, so this shared flag is taken beforehand
            // and tested before the second call.
            auto life = listener->Life();
            listener->FixedOnMouseUpAsButton();
            if (life->alive) listener->FixedOnMouseDown();
            break;
        }
        return;
    }
    if (engine::Input::GetMouseButtonUp(0) && mListener) {
        engine::Ref<ColliderEventTriggerListener> listener = mListener;
        // Emptied before the call, so the handler already sees the press as finished and one press
        // yields at most one release.
        mListener = nullptr;
        listener->FixedOnMouseUp();
    }
}
