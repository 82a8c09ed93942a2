/*
 * Gives Lua its view of a promise of an object list. Each chaining entry wraps the script
 * functions in C++ lambdas that call them, pass errors to Check and return a list, so the promise
 * code can settle the next link. What a script callback returns is not used: the list itself, or
 * an empty one after a handled rejection, carries on.
 */
#include "engine/promise/ObjectListPromise.h"

#include <stdexcept>
#include <string>

#include "engine/lua/ClassBuilder.h"
#include "engine/lua/LuaRef.h"

namespace engine {
namespace {

using List = std::vector<std::shared_ptr<Object>>;

// Turns a failed Lua call into a C++ exception, which the promise code catches and makes a
// rejection, or an unhandled report in Done.
void Check(const LuaCallResult& r) {
    if (!r.ok) throw std::runtime_error(r.error);
}

} // namespace

void BindObjectListPromise(lua::ClassBuilder<ObjectListPromise>& c) {
    c.ValueType(); // a copy is another handle on the same promise
    c.Method("Then", [](const ObjectListPromise& p, LuaFunction f) {
        return p.Then([f](const List& v) {
            Check(f.Call(v));
            return v;
        });
    });
    c.Method("Then", [](const ObjectListPromise& p, LuaFunction f, LuaFunction g) {
        return p.Then(
            [f](const List& v) {
                // An invalid function is skipped and the list still passes through.
                if (f.IsValid()) Check(f.Call(v));
                return v;
            },
            [g](const PromiseError& e) {
                // With no handler the rejection must continue, so its message is thrown again;
                // returning a list here would count as recovery.
                if (!g.IsValid()) throw std::runtime_error(e.message());
                Check(g.Call(e.message()));
                return List();
            });
    });
    c.Method("Catch", [](const ObjectListPromise& p, LuaFunction g) {
        return p.Catch([g](const PromiseError& e) {
            Check(g.Call(e.message()));
            return List();
        });
    });
    // Without onRejected a rejection is reported as unhandled, as is an error inside a callback.
    c.Method("Done", [](const ObjectListPromise& p, LuaFunction f, LuaFunction g) {
        // Left empty when the script gave no function, since Done tests these to see whether a
        // handler exists.
        std::function<void(const List&)> resolved;
        std::function<void(const PromiseError&)> rejected;
        if (f.IsValid()) resolved = [f](const List& v) { Check(f.Call(v)); };
        if (g.IsValid()) rejected = [g](const PromiseError& e) { Check(g.Call(e.message())); };
        p.Done(std::move(resolved), std::move(rejected));
    });
    c.Property("isPending", &ObjectListPromise::IsPending);
    c.Property("isResolved", &ObjectListPromise::IsResolved);
    c.Property("isRejected", &ObjectListPromise::IsRejected);
    // A resolved empty list comes back as an empty list, while a pending or rejected promise gives
    // no value.
    c.Property("value", [](const ObjectListPromise& p) { return p.value() ? std::optional<List>(*p.value()) : std::nullopt; });
    c.Property("error", [](const ObjectListPromise& p) {
        return p.error() ? std::optional<std::string>(p.error()->message()) : std::nullopt;
    });
}

} // namespace engine
