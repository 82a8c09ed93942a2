#pragma once
// Static state of the bridge classes, kept per run: it lives in the running engine (so a new runtime starts
// fresh, as a restarted app does) and, while no runtime exists, in one process-wide fallback, so a call made
// outside a run never finds it missing.
//
// Script events on such state are bound with BindRunEvent: the event value holds the state weakly, so an
// interpreter that outlives its run sees a dead event (an error on Add) instead of a dangling one.
#include <memory>
#include <string>
#include <utility>

#include "engine/lua/ClassBuilder.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Runtime.h"

template <class S>
class BridgeState {
public:
    static S& Get() { return *Shared(); }

    static std::shared_ptr<S> Shared() {
        if (engine::Runtime* rt = engine::Runtime::Current()) return rt->Service<Holder>().state;
        static const std::shared_ptr<S> fallback = std::make_shared<S>();
        return fallback;
    }

private:
    struct Holder {
        std::shared_ptr<S> state = std::make_shared<S>();
    };
};

// `Cls.name:Add(fn)` on an event of the run's state S, reached through member.
template <class S, class T, class... A>
void BindRunEvent(engine::lua::ClassBuilder<T>& c, const char* name, engine::Event<A...> S::*member) {
    std::shared_ptr<S> state = BridgeState<S>::Shared();
    std::weak_ptr<void> owner = state;
    engine::Event<A...>* event = &((*state).*member);
    std::string eventName = name;
    c.Info().draft.values.push_back({eventName, [event, owner, eventName](lua_State* L) {
                                         engine::lua::PushEventProxy(
                                             L, std::make_unique<engine::lua::EventProxy<A...>>(
                                                    event, eventName, engine::lua::EventOwner::Shared, nullptr, owner));
                                     }});
    c.Info().pending = true;
}
