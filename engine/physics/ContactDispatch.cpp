/*
 * Delivers one contact message to the collider's object and, if different, its rigid body's
 * object: first a direct call per component, then the message by name. Handlers may destroy things
 * midway, so targets are held as Refs and checked again before use.
 */
#include "engine/physics/ContactHandlers.h"

#include <vector>

#include "engine/physics/Collision2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void ContactDispatch::Deliver(Component* collider, Component* rigidbody, const char* message, const std::any& argument,
                              const std::function<void(Component*)>& call) {
    std::vector<Ref<SceneObject>> targets;
    if (collider && collider->gameObject()) targets.emplace_back(collider->gameObject());
    // Without this test, a body on the collider's own object would hear everything twice.
    if (rigidbody && rigidbody->gameObject() && (!collider || rigidbody->gameObject() != collider->gameObject()))
        targets.emplace_back(rigidbody->gameObject());
    for (auto& target : targets) {
        SceneObject* object = target.Get();
        // An object on its way out hears nothing more.
        if (!object || !object->activeInHierarchy() || object->IsDestroyRequested()) continue;
        // A copy, because a handler may add or remove components during the loop.
        std::vector<Ref<Component>> components(object->components().begin(), object->components().end());
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c || c->IsDoomed()) continue;
            Runtime::Guard(message, [&] { call(c); });
        }
        // Resolved again, since a handler may have destroyed the object.
        if ((object = target.Get()) != nullptr) object->SendMessage(message, argument);
    }
}

SceneObject* Collision2D::gameObject() const {
    Collider2D* c = collider.Get();
    return c ? c->gameObject() : nullptr;
}

Transform* Collision2D::transform() const {
    Collider2D* c = collider.Get();
    return c ? c->transform() : nullptr;
}

} // namespace engine
