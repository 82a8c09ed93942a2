/*
 * Adds a typed step to a promise of an engine object. Each helper chains a lambda with Then that
 * casts the resolved value, checks the result with Live, runs the optional callback and passes the
 * original value on. Failures leave the lambda in two ways: a rejected promise built by Rejection,
 * or an exception. The two helpers that need a scene object go through AsSceneObject, which
 * raises.
 */
#include "startup/lua/PromiseExtensions.h"

#include <stdexcept>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "startup/lua/LuaBehaviour.h"

namespace {

using engine::Object;
using engine::ObjectPromise;
using ObjectPtr = std::shared_ptr<Object>;

// An object whose destruction has been requested counts as absent even while its memory is still
// held.
bool Live(const Object* o) { return o && !o->IsDestroyRequested(); }

// A null value leaves just the prefix as the message.
ObjectPromise Rejection(const ObjectPtr& value) {
    return ObjectPromise::Rejected(engine::PromiseError("vlaue is " + (value ? value->name : std::string())));
}

// The value as a live scene object: an asset never is one, so this raises.
[[noreturn]] engine::SceneObject* AsSceneObject(const ObjectPtr& value) {
    throw std::runtime_error("vlaue is not a scene object: " + (value ? value->name : std::string()));
}

} // namespace

ObjectPromise PromiseExtensions::ToTexture2D(const ObjectPromise& p, std::function<void(engine::Texture2D*)> callback) {
    return p.Then([callback](const ObjectPtr& value) -> ObjectPromise {
        // The cast gives null both for a null value and for another type, so one Live check covers
        // both.
        auto* texture = dynamic_cast<engine::Texture2D*>(value.get());
        if (!Live(texture)) return Rejection(value);
        if (callback) callback(texture);
        return ObjectPromise::Resolved(value);
    });
}

ObjectPromise PromiseExtensions::ToSceneObject(const ObjectPromise& p,
                                               std::function<void(std::shared_ptr<engine::Template>)> callback) {
    return p.Then([callback](const ObjectPtr& value) -> ObjectPromise {
        // The pointer cast shares ownership with the value, so a callback may keep the template
        // after the promise is gone.
        auto tpl = std::dynamic_pointer_cast<engine::Template>(value);
        if (!Live(tpl.get())) return Rejection(value);
        if (callback) callback(tpl);
        return ObjectPromise::Resolved(value);
    });
}

ObjectPromise PromiseExtensions::ToSceneObjectInstantiate(const ObjectPromise& p,
                                                          std::function<void(engine::SceneObject*)> callback,
                                                          engine::Transform* parent) {
    // The parent is held as a Ref and looked up only when the promise settles, which can be much
    // later than this call. If the lookup then gives null, the copy is created without a parent.
    engine::Ref<engine::Transform> under(parent);
    return p.Then([callback, under](const ObjectPtr& value) -> ObjectPromise {
        auto tpl = std::dynamic_pointer_cast<engine::Template>(value);
        // A value that is not a template raises here, before anything is instantiated; Rejection
        // below is for a copy that is not live.
        if (!tpl) throw std::runtime_error("cannot instantiate " + (value ? value->name : std::string("nothing")));
        engine::Transform* t = under.Get();
        engine::SceneObject* copy = engine::Instantiate(*tpl, t ? t->gameObject() : nullptr);
        if (!Live(copy)) return Rejection(value);
        if (callback) callback(copy);
        // The next step receives the template, not the copy; the callback is the one place that
        // gets the copy.
        return ObjectPromise::Resolved(value);
    });
}

ObjectPromise PromiseExtensions::ToTransform(const ObjectPromise& p, std::function<void(engine::Transform*)> callback) {
    return p.Then([callback](const ObjectPtr& value) -> ObjectPromise {
        engine::Transform* t = AsSceneObject(value)->transform();
        if (!Live(t)) return Rejection(value);
        if (callback) callback(t);
        return ObjectPromise::Resolved(value);
    });
}

ObjectPromise PromiseExtensions::ToLuaBehaviour(const ObjectPromise& p, std::function<void(LuaBehaviour*)> callback) {
    return p.Then([callback](const ObjectPtr& value) -> ObjectPromise {
        LuaBehaviour* b = AsSceneObject(value)->GetComponent<LuaBehaviour>();
        if (!Live(b)) return Rejection(value);
        if (callback) callback(b);
        return ObjectPromise::Resolved(value);
    });
}
