/*
 * Gives Lua its view of a promise of one engine object, including making and settling promises
 * from scripts. Then and Catch go through OnResolved and OnRejected, which call the script
 * function and hand its answer to Continue; that always yields an ObjectPromise, whose outcome the
 * promise code forwards to the next link. Finally and Done ignore answers and use Check to raise
 * script errors as exceptions.
 */
#include "engine/promise/ObjectPromise.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaRef.h"

namespace engine {
namespace {

// What a script continuation answered, as the promise that carries on: nothing passes `value` on.
ObjectPromise Continue(const LuaCallResult& r, const std::shared_ptr<Object>& value) {
    // A script error becomes a rejected promise rather than an exception; the next link is
    // rejected either way.
    if (!r.ok) return ObjectPromise::Rejected(PromiseError(r.error));
    LuaRef first = r.First();
    // After a rejection `value` is null, so a handler that answers nothing recovers with a null
    // object.
    if (!first.IsValid() || first.IsNil()) return ObjectPromise::Resolved(value);
    // A promise is returned as it is, so the chain waits until that one settles.
    if (auto next = first.As<ObjectPromise>()) return *next;
    if (auto object = first.As<std::shared_ptr<Object>>()) return ObjectPromise::Resolved(*object);
    return ObjectPromise::Rejected(
        PromiseError("a promise continuation answers nothing, an engine asset or a promise"));
}

// The explicit return type matters: both callbacks of Then must continue with the same kind of
// value, or its static_assert fails.
auto OnResolved(LuaFunction f) {
    return [f](const std::shared_ptr<Object>& v) -> ObjectPromise { return Continue(f.Call(v), v); };
}
auto OnRejected(LuaFunction f) {
    return [f](const PromiseError& e) -> ObjectPromise { return Continue(f.Call(e.message()), nullptr); };
}

void Check(const LuaCallResult& r) {
    if (!r.ok) throw std::runtime_error(r.error);
}

} // namespace

void BindObjectPromise(lua::ClassBuilder<ObjectPromise>& c) {
    c.ValueType(); // a copy is another handle on the same promise
    c.Constructor([] { return ObjectPromise(); });
    c.Constructor([](LuaFunction body) {
        ObjectPromise p;
        // The copies of p captured here share its state, so a script may keep resolve or reject
        // and call them long after the body has returned.
        std::function<void(std::shared_ptr<Object>)> resolve = [p](std::shared_ptr<Object> v) { p.Resolve(std::move(v)); };
        std::function<void(std::string)> reject = [p](std::string message) { p.Reject(PromiseError(std::move(message))); };
        LuaCallResult r = body.Call(resolve, reject);
        // Does nothing if the body had already called resolve or reject before failing, because
        // the first settlement claims the promise.
        if (!r.ok) p.Reject(PromiseError(r.error));
        return p;
    });
    c.Static("Resolved", [](std::shared_ptr<Object> v) { return ObjectPromise::Resolved(std::move(v)); });
    c.Static("Rejected", [](std::string message) { return ObjectPromise::Rejected(PromiseError(std::move(message))); });
    // An empty list gives a rejected promise.
    c.Static("Race", [](const std::vector<ObjectPromise>& promises) { return ObjectPromise::Race(promises); });

    c.Method("Resolve", [](const ObjectPromise& p, std::shared_ptr<Object> v) { p.Resolve(std::move(v)); });
    c.Method("Reject", [](const ObjectPromise& p, std::string message) { p.Reject(PromiseError(std::move(message))); });
    c.Method("Then", [](const ObjectPromise& p, LuaFunction f) { return p.Then(OnResolved(std::move(f))); });
    c.Method("Then", [](const ObjectPromise& p, LuaFunction f, LuaFunction g) {
        return p.Then(OnResolved(std::move(f)), OnRejected(std::move(g)));
    });
    c.Method("Catch", [](const ObjectPromise& p, LuaFunction g) { return p.Catch(OnRejected(std::move(g))); });
    // The script function gets no arguments and cannot see the outcome. If it succeeds the outcome
    // passes on; if it fails, its error replaces the outcome.
    c.Method("Finally", [](const ObjectPromise& p, LuaFunction f) { return p.Finally([f] { Check(f.Call()); }); });
    // Without onRejected a rejection is reported as unhandled, as is an error inside a callback.
    c.Method("Done", [](const ObjectPromise& p, LuaFunction f, LuaFunction g) {
        // An empty function tells Done that no handler was given, so a wrapper is made only around
        // a valid one.
        std::function<void(const std::shared_ptr<Object>&)> resolved;
        std::function<void(const PromiseError&)> rejected;
        if (f.IsValid()) resolved = [f](const std::shared_ptr<Object>& v) { Check(f.Call(v)); };
        if (g.IsValid()) rejected = [g](const PromiseError& e) { Check(g.Call(e.message())); };
        p.Done(std::move(resolved), std::move(rejected));
    });

    c.Property("isPending", &ObjectPromise::IsPending);
    c.Property("isResolved", &ObjectPromise::IsResolved);
    c.Property("isRejected", &ObjectPromise::IsRejected);
    // Null while pending or rejected, but also when resolved with null; isResolved tells these
    // apart.
    c.Property("value", [](const ObjectPromise& p) { return p.value() ? *p.value() : nullptr; });
    c.Property("error", [](const ObjectPromise& p) {
        return p.error() ? std::optional<std::string>(p.error()->message()) : std::nullopt;
    });
}

} // namespace engine
