#pragma once
// Static state of the bridge classes, kept per run: it lives in the running engine (so a new runtime starts
// fresh, as a restarted app does) and, while no runtime exists, in one process-wide fallback, so a call made
// outside a run never finds it missing.
//
// Script events on such state are bound as events owned by the state,
// `c.StaticEvent(name, BridgeState<S>::Shared(), &S::member)`: the event value holds the state weakly, so an
// interpreter that outlives its run sees a dead event (an error on Add) instead of a dangling one.
#include <memory>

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
