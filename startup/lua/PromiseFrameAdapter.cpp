/*
 * Lets C++ code and Lua scripts create a promise from a body that receives a resolve and a reject
 * function. The C++ constructor and the Lua constructor in Bind do the same job separately,
 * because a C++ body fails by throwing while a Lua call reports failure in its result. Bind also
 * exposes the PromiseExtensions helpers as methods, wrapping each script function with Callback.
 */
#include "startup/lua/PromiseFrameAdapter.h"

#include "engine/assets/Texture2D.h"
#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaRef.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/serial/Template.h"
#include "startup/lua/LuaBehaviour.h"
#include "startup/lua/PromiseExtensions.h"

PromiseFrameAdapter::PromiseFrameAdapter(const std::function<void(ResolveFn, RejectFn)>& body) {
    // The copy is another handle on the same promise. The lambdas own it, so the body may store
    // them and settle the promise after this constructor has returned and this object is gone.
    engine::ObjectPromise self = *this;
    try {
        body([self](std::shared_ptr<engine::Object> v) { self.Resolve(std::move(v)); },
             [self](std::string message) { self.Reject(engine::PromiseError(std::move(message))); });
    } catch (...) {
        // A body that throws rejects the promise instead of letting the exception out of the
        // constructor.
        Reject(engine::PromiseError::FromCurrentException());
    }
}

namespace {
// A script callback as a typed one; an error inside it rejects the continuation.
template <class X>
std::function<void(X)> Callback(engine::LuaFunction f) {
    return [f](X x) {
        engine::LuaCallResult r = f.Call(x);
        // Call reports a Lua error in its result, so without this throw the continuation would
        // resolve as if the script had succeeded.
        if (!r.ok) throw std::runtime_error(r.error);
    };
}
} // namespace

void PromiseFrameAdapter::Bind(engine::lua::ClassBuilder<PromiseFrameAdapter>& c) {
    c.ValueType(); // a copy is another handle on the same promise
    c.Base<engine::ObjectPromise>();
    c.Constructor([](engine::LuaFunction body) {
        PromiseFrameAdapter p;
        // Both functions capture p by value, so a script can keep them and call them frames later,
        // when the local p no longer exists.
        std::function<void(std::shared_ptr<engine::Object>)> resolve = [p](std::shared_ptr<engine::Object> v) {
            p.Resolve(std::move(v));
        };
        std::function<void(std::string)> reject = [p](std::string m) { p.Reject(engine::PromiseError(std::move(m))); };
        engine::LuaCallResult r = body.Call(resolve, reject);
        // An error in the body, such as one raised before it calls resolve, becomes the rejection
        // message.
        if (!r.ok) p.Reject(engine::PromiseError(r.error));
        return p;
    });
    // The template argument of Callback fixes the type the script function receives. The result is
    // the helper's ObjectPromise, not another PromiseFrameAdapter.
    c.Method("ToTexture2D", [](const PromiseFrameAdapter& p, engine::LuaFunction f) {
        return PromiseExtensions::ToTexture2D(p, Callback<engine::Texture2D*>(std::move(f)));
    });
    c.Method("ToSceneObject", [](const PromiseFrameAdapter& p, engine::LuaFunction f) {
        return PromiseExtensions::ToSceneObject(p, Callback<std::shared_ptr<engine::Template>>(std::move(f)));
    });
    c.Method("ToSceneObjectInstantiate", [](const PromiseFrameAdapter& p, engine::LuaFunction f, engine::Transform* parent) {
        return PromiseExtensions::ToSceneObjectInstantiate(p, Callback<engine::SceneObject*>(std::move(f)), parent);
    });
    c.Method("ToTransform", [](const PromiseFrameAdapter& p, engine::LuaFunction f) {
        return PromiseExtensions::ToTransform(p, Callback<engine::Transform*>(std::move(f)));
    });
    c.Method("ToLuaBehaviour", [](const PromiseFrameAdapter& p, engine::LuaFunction f) {
        return PromiseExtensions::ToLuaBehaviour(p, Callback<LuaBehaviour*>(std::move(f)));
    });
}
